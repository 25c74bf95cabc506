// Writing a catalogue's clips out as WAV files, for listening and measuring.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "frontend/sound/sound_catalogue.h"
#include "frontend/sound/sound_synth.h"

namespace {

namespace fs = std::filesystem;

// The process id in the folder name keeps two runs on one machine from writing over each other's
// files.
TEST(SoundCatalogue, WritesEachClipAndNamesTheEntriesThatAreWrong) {
    const fs::path dir = fs::temp_directory_path() / ("valdora-catalogue-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // catalogue is read back. The JSON holds a comment line, which the loader has to accept.
    std::ofstream(dir / "assets.json") << R"({
  // A good clip and one whose family nobody knows.
  "clips": {
    "Horn": { "family": "horn", "length": 2.0 },
    "Odd": { "family": "kazoo", "length": 0.5 }
  }
})";
    std::ostringstream out, err;
    const int code = frontend::writeCatalogueSounds((dir / "assets.json").string(), (dir / "wav").string(), out, err);
    // One bad entry makes the result 3 but stops nothing: both clips are still expected on disk
    // below.
    EXPECT_EQ(code, 3);
    EXPECT_NE(err.str().find("assets.json: clip \"Odd\": \"family\" names no sound family"), std::string::npos)
        << err.str();
    EXPECT_NE(out.str().find("Horn"), std::string::npos);
    // Both are written; the odd one from the default family of its name.
    for (const auto& [name, seconds] : {std::pair{"Horn", 2.0}, std::pair{"Odd", 0.5}}) {
        SCOPED_TRACE(name);
        SDL_AudioSpec format;
        Uint8* data = nullptr;
        Uint32 length = 0;
        ASSERT_NE(SDL_LoadWAV((dir / "wav" / (std::string(name) + ".wav")).string().c_str(), &format, &data, &length),
                  nullptr)
            << SDL_GetError();
        EXPECT_EQ(format.freq, frontend::kSynthRate);
        EXPECT_EQ(format.channels, 1);
        EXPECT_EQ(format.format, AUDIO_S16LSB);
        // Mono 16-bit samples take two bytes each, so bytes / 2 / rate is the length in seconds:
        // 2.0 for the horn, within a millisecond.
        EXPECT_NEAR(length / 2.0 / format.freq, seconds, 1e-3);
        SDL_FreeWAV(data);
    }
    fs::remove_all(dir);
}

TEST(SoundCatalogue, AFileThatIsNoCatalogueIsNamed) {
    std::ostringstream out, err;
    // An unreadable file gives the same 3 as a bad entry, so the message has to name the path.
    EXPECT_EQ(frontend::writeCatalogueSounds("/nonexistent/assets.json", "/tmp", out, err), 3);
    EXPECT_NE(err.str().find("/nonexistent/assets.json"), std::string::npos) << err.str();
}

}  // namespace
