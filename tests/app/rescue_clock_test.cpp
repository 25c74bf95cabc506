// The rescue clock judges the mission: a rescue ship nobody steers creeps ahead on its
// cruise through open water until its clock has run out, in both ice levels, while a ship
// steered into the ice still loses the mission at once.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <sstream>
#include <string>

#include "support/child_run.h"

namespace {

// The game second at which RESCUEfail loads, if it does within the run.
std::optional<double> failedAt(const std::string& scene, const std::string& script) {
    const std::string command = "printf '" + script + "' > /tmp/valdora-rescue-clock-$$.input && " +
                                std::string(VALDORA_BINARY) + " --scenes " VALDORA_SOURCE_DIR "/scenes run --scene " +
                                scene + " --input /tmp/valdora-rescue-clock-$$.input --seconds 560 --until-scene " +
                                "RESCUEfail --prefs :memory: --trace -; rm -f /tmp/valdora-rescue-clock-$$.input";
    const testing_support::ChildRun run = testing_support::runChild(command);
    EXPECT_EQ(run.code, 0) << run.output;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        if (line.find(R"("ev":"load","name":"RESCUEfail")") == std::string::npos) continue;
        return nlohmann::json::parse(line)["t"].get<double>();
    }
    return std::nullopt;
}

TEST(RescueClock, AShipLeftAloneHasOpenWaterForTheWholeClock) {
    // Into the ice, SKIP at 55 s starts the rescue and its 440-second clock.
    constexpr double kRescueStart = 55.0, kClock = 440.0;
    const std::string toTheRescue = "0.5 hold tag:FORWARD 54\\n55 click SKIP\\n";
    for (const char* scene : {"ICEBERG", "ICEBERG2"}) {
        SCOPED_TRACE(scene);
        const std::optional<double> idle = failedAt(scene, toTheRescue);
        ASSERT_TRUE(idle) << "the clock ends the mission";
        EXPECT_GE(*idle, kRescueStart + kClock - 1.0) << "the idle ship met the ice first";
        // A turn to starboard and full ahead runs the ship into the first row of ice.
        const std::optional<double> steered =
            failedAt(scene, toTheRescue + "57 hold tag:RIGHT 4\\n62 hold tag:FORWARD 120\\n");
        ASSERT_TRUE(steered);
        EXPECT_LT(*steered, kRescueStart + 60.0) << "a ship steered into the ice still fails";
    }
}

}  // namespace
