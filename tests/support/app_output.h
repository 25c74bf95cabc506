#pragma once
#include <ostream>

#include "engine/world/application.h"

namespace testing_support {

// A game whose trace and diagnostic log land in the test's own streams (either may be null).
inline engine::AppConfig writingTo(std::ostream* trace, std::ostream* log) {
    engine::AppConfig c;
    c.trace = trace;
    c.log = log;
    return c;
}

}  // namespace testing_support
