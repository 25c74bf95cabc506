/*
 * Passes reads straight to the store, and traces a write only when the store's call returns true,
 * so a false result leaves no event.
 */
#include "engine/world/prefs.h"

#include "engine/store/prefs_store.h"
#include "engine/world/trace.h"

namespace engine {

int32_t Prefs::getInt(std::string_view key) const { return store_->getInt(key); }
float Prefs::getFloat(std::string_view key) const { return store_->getFloat(key); }
std::string Prefs::getString(std::string_view key) const { return store_->getString(key); }
bool Prefs::hasKey(std::string_view key) const { return store_->hasKey(key); }

// The event names the type beside the value, so a reader of the trace can tell which setter was
// used.
void Prefs::setInt(std::string_view key, int32_t value) {
    if (store_->setInt(key, value)) trace_->event("pref").str("key", key).str("type", "int").integer("value", value);
}

void Prefs::setFloat(std::string_view key, float value) {
    if (store_->setFloat(key, value)) trace_->event("pref").str("key", key).str("type", "float").num("value", value);
}

void Prefs::setString(std::string_view key, std::string_view value) {
    if (store_->setString(key, value)) trace_->event("pref").str("key", key).str("type", "string").str("value", value);
}

// One event stands for the whole clearing, without listing keys.
void Prefs::deleteAll() {
    if (store_->deleteAll()) trace_->event("prefs_cleared");
}

}  // namespace engine
