#pragma once
#include <string>

namespace valdora {

// A picture to take at a time of the runner's clock.
struct TimedPicture {
    double time = 0.0;
    std::string file;
};

}  // namespace valdora
