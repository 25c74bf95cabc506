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

private:
    std::ofstream file_;
    std::ostream* stream_ = nullptr;
};

}  // namespace valdora
