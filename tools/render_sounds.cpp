// valdora-sounds: writes every clip of an asset catalogue as the game synthesises it, one
// WAV file each, and prints its family, length, peak and loudness, so a sound designer can
// listen to and measure the clips without starting the game.
//   valdora-sounds [ASSETS_JSON] [OUT_DIR]   (defaults: scenes/assets.json, sounds-out)
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "engine/json_source.h"
#include "engine/level_data_error.h"
#include "frontend/sound_recipe.h"
#include "frontend/sound_synth.h"
#include "frontend/wav_file.h"

int main(int argc, char** argv) {
    const std::string assets = argc > 1 ? argv[1] : "scenes/assets.json";
    const std::string outDir = argc > 2 ? argv[2] : "sounds-out";
    try {
        const engine::JsonSource source = engine::JsonSource::load(assets);
        const auto clips = source.root().find("clips");
        if (clips == source.root().end() || !clips->is_object()) {
            std::cerr << "valdora-sounds: " << assets << " has no \"clips\" section\n";
            return 3;
        }
        std::error_code ec;
        std::filesystem::create_directories(outDir, ec);
        int failures = 0;
        for (auto it = clips->begin(); it != clips->end(); ++it) {
            std::vector<std::string> problems;
            const frontend::SoundRecipe recipe = frontend::recipeFor(it.key(), &it.value(), &problems);
            for (const std::string& p : problems) std::cerr << "valdora-sounds: " << assets << ": " << p << "\n";
            failures += problems.empty() ? 0 : 1;
            const frontend::SynthSound sound = frontend::renderSound(recipe);
            const std::string path = (std::filesystem::path(outDir) / (it.key() + ".wav")).string();
            if (!frontend::writeWav(path, frontend::toPcm16(sound.samples), sound.sampleRate)) {
                std::cerr << "valdora-sounds: cannot write " << path << "\n";
                return 1;
            }
            std::printf("%-20s %-11s %6.2f s  peak %6.1f dBFS  loudest 0.3 s %6.1f dBFS\n", it.key().c_str(),
                        frontend::familyName(recipe.family),
                        static_cast<double>(sound.samples.size()) / sound.sampleRate,
                        20.0 * std::log10(std::max(1e-6f, sound.peak)),
                        static_cast<double>(frontend::loudestWindowDb(sound.samples, sound.sampleRate)));
        }
        return failures ? 3 : 0;
    } catch (const engine::LevelDataError& e) {
        std::cerr << e.what() << "\n";
        return 3;
    }
}
