// valdora-sounds: every clip of an asset catalogue as the game synthesises it, one WAV file
// each, with its family, length, peak and loudness, so a sound designer can listen to and
// measure the clips without starting the game.
//   valdora-sounds [ASSETS_JSON] [OUT_DIR]   (defaults: scenes/assets.json, sounds-out)
#include <iostream>
#include <sstream>

#include "frontend/sound/sound_catalogue.h"

int main(int argc, char** argv) {
    if (argc > 3) {
        std::cerr << "usage: valdora-sounds [ASSETS_JSON] [OUT_DIR]\n";
        return 2;
    }
    std::ostringstream err;
    const int code = frontend::writeCatalogueSounds(argc > 1 ? argv[1] : "scenes/assets.json",
                                                    argc > 2 ? argv[2] : "sounds-out", std::cout, err);
    std::istringstream lines(err.str());
    for (std::string line; std::getline(lines, line);) std::cerr << "valdora-sounds: " << line << "\n";
    return code;
}
