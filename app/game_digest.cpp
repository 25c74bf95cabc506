/*
 * Sits in the trace's sink as a stream buffer, hashing the bytes on their way to the previous
 * sink, and mixes that running hash with the game's present state when value() is asked. The
 * constructor takes the sink and the destructor puts the old one back, so nested digests of one
 * application must end in the reverse order of their making. The application has to outlive the
 * digest.
 */
#include "app/game_digest.h"

#include <cstring>
#include <string_view>

#include "engine/store/prefs_store.h"
#include "engine/world/application.h"
#include "engine/world/game_object.h"
#include "engine/world/scene.h"
#include "engine/world/trace.h"

namespace valdora {

namespace {

// Hashes the raw bytes, so T must be trivially copyable and without padding. Equal means
// bit-equal: 0.0f and -0.0f hash differently.
template <class T>
void addBytes(engine::Fnv1a& hash, const T& value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    hash.add(std::string_view(bytes, sizeof(T)));
}

}  // namespace

GameDigest::GameDigest(engine::Application& app) : app_(app), forward_(app.trace().sink()), self_(this) {
    app_.trace().setSink(&self_);
}

GameDigest::~GameDigest() { app_.trace().setSink(forward_); }

uint64_t GameDigest::value() const {
    // Goes on from a copy of the trace's hash, so asking for the value leaves the running one
    // untouched.
    engine::Fnv1a hash(trace_.value());
    addBytes(hash, app_.random().position());
    if (const engine::Scene* scene = app_.scene()) {
        hash.add(scene->name());
        addBytes(hash, scene->objects().size());
        for (const auto& object : scene->objects()) {
            addBytes(hash, object->activeSelf());
            addBytes(hash, object->localPosition());
            addBytes(hash, object->localRotation());
            addBytes(hash, object->localScale());
        }
    }
    const engine::PrefsStore& store = app_.prefs().store();
    for (const std::string& key : store.keys()) {
        hash.add(key).add(std::string_view("\0", 1));
        addBytes(hash, store.getInt(key));
        addBytes(hash, store.getFloat(key));
        hash.add(store.getString(key)).add(std::string_view("\0", 1));
    }
    return hash.value();
}

std::streamsize GameDigest::xsputn(const char* text, std::streamsize size) {
    trace_.add(std::string_view(text, static_cast<std::size_t>(size)));
    if (forward_) forward_->write(text, size);
    return size;
}

GameDigest::int_type GameDigest::overflow(int_type c) {
    // An eof here carries no character: nothing is hashed, and a value other than eof reports
    // success.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char one = traits_type::to_char_type(c);
    xsputn(&one, 1);
    return c;
}

}  // namespace valdora
