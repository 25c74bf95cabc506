// valdora-mix: a game played headless with its sound mixed offline, exactly as the window
// mixes it for a player (the same player, bus and OpenAL mixer, into memory), written as a
// stereo WAV file with a table of its loudness every 10 s.
//   valdora-mix SCENE INPUT SECONDS OUT_WAV    (INPUT: an input script, or - for none)
// The level data is read from $VALDORA_SCENES, else scenes/ under the working directory.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/input_script.h"
#include "app/offline_mix.h"
#include "frontend/sound/mix_meter.h"
#include "frontend/sound/wav_file.h"

namespace {

constexpr double kFps = 60.0;
constexpr int kSampleRate = 48000;

int usage() {
    std::cerr << "usage: valdora-mix SCENE INPUT SECONDS OUT_WAV   (INPUT: an input script, or - for none)\n";
    return 2;
}

std::vector<int16_t> toPcm(const std::vector<float>& samples) {
    std::vector<int16_t> pcm(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    return pcm;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) return usage();
    const std::string scene = argv[1], inputPath = argv[2], outPath = argv[4];
    char* end = nullptr;
    const double seconds = std::strtod(argv[3], &end);
    if (!end || *end || !(seconds > 0.0) || !std::isfinite(seconds)) {
        std::cerr << "valdora-mix: SECONDS must be a positive number, not \"" << argv[3] << "\"\n";
        return 2;
    }
    const char* scenesEnv = std::getenv("VALDORA_SCENES");
    const std::string scenesDir = scenesEnv && *scenesEnv ? scenesEnv : "scenes";

    valdora::RunOptions options;
    options.scene = scene;
    options.seconds = seconds;
    options.fps = kFps;
    try {
        if (inputPath != "-") options.input = engine::loadInputScript(inputPath);
    } catch (const engine::InputScriptError& e) {
        std::cerr << "valdora-mix: " << e.what() << "\n";
        return 4;
    }

    valdora::OfflineMix mix;
    try {
        mix = valdora::mixOffline(scenesDir, options, kSampleRate);
    } catch (const std::runtime_error& e) {
        std::cerr << "valdora-mix: " << e.what();
        return 3;
    }
    std::vector<float>& busGains = mix.busGains;
    if (!frontend::writeWav(outPath, toPcm(mix.stereo), kSampleRate, 2)) {
        std::cerr << "valdora-mix: cannot write " << outPath << "\n";
        return 6;
    }
    std::cout << "valdora-mix: " << scene << " " << inputPath << ", " << seconds << " s into " << outPath << "\n";
    frontend::printLoudness(std::cout, frontend::measureLoudness(mix.stereo, kSampleRate));
    if (!busGains.empty()) {
        std::sort(busGains.begin(), busGains.end());
        const auto db = [](float g) { return 20.0 * std::log10(std::max(g, 1e-6f)); };
        // How often it turns the mix down, and by how much: a mix that breathes is held down
        // only at its real peaks.
        const auto share = [&](double dbDown) {
            const auto below =
                std::lower_bound(busGains.begin(), busGains.end(), static_cast<float>(std::pow(10.0, -dbDown / 20.0)));
            return 100.0 * static_cast<double>(below - busGains.begin()) / static_cast<double>(busGains.size());
        };
        std::printf(
            "mix bus: %.1f dB at most, %.1f dB or less in nine frames of ten; down 3 dB or more in %.1f%% of "
            "frames, 6 dB or more in %.1f%%\n",
            db(busGains.front()), db(busGains[busGains.size() / 10]), share(3.0), share(6.0));
    }
    return 0;
}
