/*
 * Renders each entry of the "clips" object to a WAV file and measures it on the way, then compares
 * all the clips with one another. Each key passes through recipeFor, renderSound and writeWav in
 * turn, while its name and band spectrum go into two parallel vectors. writeSimilarity runs last
 * because it needs every spectrum, and its table lands beside the clips. Problems in an entry only
 * change the final return code, whereas a failed write ends the run at once.
 */
#include "frontend/sound/sound_catalogue.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/level_data_error.h"
#include "engine/level/json_source.h"
#include "frontend/sound/band_spectrum.h"
#include "frontend/sound/sound_recipe.h"
#include "frontend/sound/sound_synth.h"
#include "frontend/sound/wav_file.h"

namespace frontend {

namespace {

// The similarity of every pair of clips (see BandSpectrum) as a table with a header row and
// column, and on `out` each clip's nearest other clip.
bool writeSimilarity(const std::vector<std::string>& names, const std::vector<BandSpectrum>& spectra,
                     const std::string& path, std::ostream& out) {
    // A file that cannot be opened leaves the stream in a failed state: the writes below then do
    // nothing, and the returned value is false.
    std::ofstream table(path);
    table << "clip";
    for (const std::string& n : names) table << '\t' << n;
    table << '\n';
    out << "nearest in band spectrum (similarity):\n";
    for (std::size_t i = 0; i < names.size(); ++i) {
        table << names[i];
        std::size_t nearest = i;
        // A lone clip has nothing to be compared with, so it is listed as its own nearest with
        // -2.000.
        float best = -2.0f;
        for (std::size_t j = 0; j < names.size(); ++j) {
            const float s = BandSpectrum::similarity(spectra[i], spectra[j]);
            char cell[16];
            std::snprintf(cell, sizeof cell, "\t%.3f", static_cast<double>(s));
            table << cell;
            // The strict comparison lets the earlier clip win a tie.
            if (j != i && s > best) {
                best = s;
                nearest = j;
            }
        }
        table << '\n';
        char line[160];
        std::snprintf(line, sizeof line, "  %-20s %-20s %.3f\n", names[i].c_str(), names[nearest].c_str(),
                      static_cast<double>(best));
        out << line;
    }
    return static_cast<bool>(table);
}

}  // namespace

int writeCatalogueSounds(const std::string& assetsPath, const std::string& outDir, std::ostream& out,
                         std::ostream& err) {
    try {
        const engine::JsonSource source = engine::JsonSource::load(assetsPath);
        const auto clips = source.root().find("clips");
        // The test for end() has to come first, as the iterator may not be dereferenced there.
        if (clips == source.root().end() || !clips->is_object()) {
            err << assetsPath << ": no \"clips\" section\n";
            return 3;
        }
        std::error_code ec;
        // The error code keeps this call from throwing over a directory it cannot make; that shows
        // up as a failed write further down.
        std::filesystem::create_directories(outDir, ec);
        bool sound = true;
        std::vector<std::string> names;
        std::vector<BandSpectrum> spectra;
        for (auto it = clips->begin(); it != clips->end(); ++it) {
            std::vector<std::string> problems;
            const SoundRecipe recipe = recipeFor(it.key(), &it.value(), &problems);
            for (const std::string& p : problems) err << assetsPath << ": " << p << "\n";
            // One faulty entry keeps this false to the end, but the loop goes on so that the later
            // entries are reported too.
            sound = sound && problems.empty();
            const SynthSound clip = renderSound(recipe);
            const std::string path = (std::filesystem::path(outDir) / (it.key() + ".wav")).string();
            if (!writeWav(path, toPcm16(clip.samples), clip.sampleRate)) {
                err << "cannot write " << path << "\n";
                return 1;
            }
            char line[160];
            // The floor of 1e-6 makes a silent clip read -120 dBFS instead of minus infinity; a
            // peak of 0.5 reads about -6.0.
            std::snprintf(line, sizeof line, "%-20s %-11s %6.2f s  peak %6.1f dBFS  loudest 0.3 s %6.1f dBFS\n",
                          it.key().c_str(), familyName(recipe.family),
                          static_cast<double>(clip.samples.size()) / clip.sampleRate,
                          20.0 * std::log10(std::max(1e-6, static_cast<double>(clip.peak))),
                          static_cast<double>(loudestWindowDb(clip.samples, clip.sampleRate)));
            out << line;
            names.push_back(it.key());
            spectra.emplace_back(clip.samples, clip.sampleRate);
        }
        // A failure here returns 1 even when some entries had problems, so 1 takes precedence over
        // 3.
        if (!writeSimilarity(names, spectra, (std::filesystem::path(outDir) / "similarity.tsv").string(), out)) {
            err << "cannot write " << (std::filesystem::path(outDir) / "similarity.tsv").string() << "\n";
            return 1;
        }
        return sound ? 0 : 3;
    } catch (const engine::LevelDataError& e) {
        err << e.what() << "\n";
        return 3;
    }
}

}  // namespace frontend
