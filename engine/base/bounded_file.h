#pragma once
// Reading a file that came from outside (an input script, a replay, a settings file): only a
// regular file, and never more of it than its reader can have a use for, so that a device
// such as /dev/zero, a pipe nobody writes to or a huge file cannot hang or exhaust the game.
#include <cstddef>
#include <string>

namespace engine {

struct BoundedRead {
    enum class Outcome {
        Read,        // text holds the whole file
        Directory,   // a folder
        NotRegular,  // a device, pipe or socket: never opened for reading, never waited on
        TooLarge,    // more than the limit
        Unreadable,  // missing, no permission, an I/O error
    };
    Outcome outcome = Outcome::Unreadable;
    std::string text;
    // Completes "cannot read <what>: ..." ("it is a directory", "it is larger than 16 MiB").
    std::string problem;
};

BoundedRead readBoundedFile(const std::string& path, std::size_t maxBytes);

// "16 MiB", "512 KiB", "100 bytes": how a limit is told to the player.
std::string byteSize(std::size_t bytes);

}  // namespace engine
