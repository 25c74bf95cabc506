#pragma once

namespace valdora {

// What `run` and `check` return; `play` and `demo` keep the same meaning for the same number
// and add their own above it.
// 6 is every command's: a file it writes (the trace, a picture, a replay) could not be
// written completely.
enum ExitCode { kDone = 0, kBadCommandLine = 2, kBadLevelData = 3, kBadInputScript = 4, kOutputFailed = 6 };

}  // namespace valdora
