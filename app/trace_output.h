#pragma once
#include <fstream>
#include <ostream>
#include <string>

namespace valdora {

// Where a run's trace goes: nowhere for an empty path, standard output for "-", else the
// file, truncated; open() is false when the file cannot be written.
class TraceOutput {
public:
    bool open(const std::string& path);
    std::ostream* stream() const { return stream_; }
    bool toStandardOutput() const;
    // Flushes and closes what was written to: false when any of the trace could not be written
    // (a full disk, /dev/full), which the run must not report as a success.
    bool finish();
    // Where the trace went, for messages.
    std::string name() const;

private:
    std::ofstream file_;
    std::ostream* stream_ = nullptr;
    std::string path_;
};

}  // namespace valdora
