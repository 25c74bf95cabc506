#pragma once

namespace valdora {

// What `run` and `check` return; `play` and `demo` keep the same meaning for the same number
// and add their own above it.
enum ExitCode { kDone = 0, kBadCommandLine = 2, kBadLevelData = 3, kBadInputScript = 4 };

}  // namespace valdora
