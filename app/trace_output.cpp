/*
 * Opening picks the stream pointer and finishing branches on it, a null one counting as success.
 */
#include "app/trace_output.h"

#include <iostream>

namespace valdora {

bool TraceOutput::open(const std::string& path) {
    stream_ = nullptr;
    path_ = path;
    if (path.empty()) return true;
    if (path == "-") {
        stream_ = &std::cout;
        return true;
    }
    file_.open(path, std::ios::binary | std::ios::trunc);
    if (!file_) return false;
    stream_ = &file_;
    return true;
}

bool TraceOutput::toStandardOutput() const { return stream_ == &std::cout; }

bool TraceOutput::finish() {
    if (!stream_) return true;
    if (stream_ == &file_) {
        file_.close();
        // Read only after close(), which writes out what is still buffered; it leaves an earlier
        // write failure set.
        return !file_.fail();
    }
    stream_->flush();
    return !stream_->fail();
}

std::string TraceOutput::name() const { return toStandardOutput() ? "standard output" : path_; }

}  // namespace valdora
