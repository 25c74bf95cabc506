#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class PrefsStore;
class Trace;

// The preference store as scripts see it: every change is traced once, and the Application
// commits the frame's changes in one transaction at the end of the frame.
class Prefs {
public:
    Prefs(PrefsStore& store, Trace& trace) : store_(&store), trace_(&trace) {}

    int32_t getInt(std::string_view key) const;
    float getFloat(std::string_view key) const;
    std::string getString(std::string_view key) const;
    bool hasKey(std::string_view key) const;
    void setInt(std::string_view key, int32_t value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);
    void deleteAll();

    PrefsStore& store() { return *store_; }

private:
    PrefsStore* store_;
    Trace* trace_;
};

}  // namespace engine
