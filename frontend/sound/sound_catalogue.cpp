#include "frontend/sound/sound_catalogue.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/base/level_data_error.h"
#include "engine/level/json_source.h"
#include "frontend/sound/sound_recipe.h"
#include "frontend/sound/sound_synth.h"
#include "frontend/sound/wav_file.h"

namespace frontend {

int writeCatalogueSounds(const std::string& assetsPath, const std::string& outDir, std::ostream& out,
                         std::ostream& err) {
    try {
        const engine::JsonSource source = engine::JsonSource::load(assetsPath);
        const auto clips = source.root().find("clips");
        if (clips == source.root().end() || !clips->is_object()) {
            err << assetsPath << ": no \"clips\" section\n";
            return 3;
        }
        std::error_code ec;
        std::filesystem::create_directories(outDir, ec);
        bool sound = true;
        for (auto it = clips->begin(); it != clips->end(); ++it) {
            std::vector<std::string> problems;
            const SoundRecipe recipe = recipeFor(it.key(), &it.value(), &problems);
            for (const std::string& p : problems) err << assetsPath << ": " << p << "\n";
            sound = sound && problems.empty();
            const SynthSound clip = renderSound(recipe);
            const std::string path = (std::filesystem::path(outDir) / (it.key() + ".wav")).string();
            if (!writeWav(path, toPcm16(clip.samples), clip.sampleRate)) {
                err << "cannot write " << path << "\n";
                return 1;
            }
            char line[160];
            std::snprintf(line, sizeof line, "%-20s %-11s %6.2f s  peak %6.1f dBFS  loudest 0.3 s %6.1f dBFS\n",
                          it.key().c_str(), familyName(recipe.family),
                          static_cast<double>(clip.samples.size()) / clip.sampleRate,
                          20.0 * std::log10(std::max(1e-6, static_cast<double>(clip.peak))),
                          static_cast<double>(loudestWindowDb(clip.samples, clip.sampleRate)));
            out << line;
        }
        return sound ? 0 : 3;
    } catch (const engine::LevelDataError& e) {
        err << e.what() << "\n";
        return 3;
    }
}

}  // namespace frontend
