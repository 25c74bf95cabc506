// Files from outside are read only when they are regular files within their reader's limit:
// a device that never ends, a pipe nobody writes to and a file past the limit are refused at
// once and say why, without hanging or reading them whole.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/bounded_file.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Outcome = BoundedRead::Outcome;

TEST(BoundedFileTest, ReadsOnlyRegularFilesWithinTheLimit) {
    const fs::path dir = fs::temp_directory_path() / ("valdora-bounded-" + std::to_string(::getpid()));
    fs::create_directories(dir / "folder");
    std::ofstream(dir / "ten") << "0123456789";
    std::ofstream(dir / "empty");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);

    struct Case {
        std::string path;
        Outcome outcome;
        const char* problem;
    };
    const Case cases[] = {
        {(dir / "ten").string(), Outcome::Read, ""},
        {(dir / "empty").string(), Outcome::Read, ""},
        {(dir / "ten").string() + "-missing", Outcome::Unreadable, "No such file"},
        {(dir / "folder").string(), Outcome::Directory, "it is a directory"},
        {(dir / "pipe").string(), Outcome::NotRegular, "it is a pipe, not a regular file"},
        {"/dev/zero", Outcome::NotRegular, "it is a device, not a regular file"},
        {"/dev/urandom", Outcome::NotRegular, "it is a device, not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const BoundedRead r = readBoundedFile(c.path, 10);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_NE(r.problem.find(c.problem), std::string::npos) << r.problem;
    }
    EXPECT_EQ(readBoundedFile((dir / "ten").string(), 10).text, "0123456789");

    const BoundedRead tooLarge = readBoundedFile((dir / "ten").string(), 9);
    EXPECT_EQ(tooLarge.outcome, Outcome::TooLarge);
    EXPECT_EQ(tooLarge.problem, "it is larger than 9 bytes, the most this reads");
    EXPECT_TRUE(tooLarge.text.empty());
    EXPECT_EQ(byteSize(std::size_t{16} << 20), "16 MiB");
    EXPECT_EQ(byteSize(std::size_t{64} << 10), "64 KiB");
    fs::remove_all(dir);
}

}  // namespace
}  // namespace engine
