#pragma once
#include <cstdint>
#include <ostream>
#include <streambuf>

#include "engine/base/fnv1a.h"

namespace engine {
class Application;
}

namespace valdora {

// What a game has done and where it stands, as one number: a running hash of every trace
// line it writes (taken between the trace and wherever it was going, which still gets every
// byte; the trace is formatted for it even when nobody reads it), joined, when asked, with
// the placement and activity of every object of the scene, where the random draws have got
// to and the store's contents. A recorded game and its replay give equal digests at the same
// frame exactly while they go the same way, including in what the trace does not show (a
// ship steered elsewhere, a seed or a stored value changed).
class GameDigest : private std::streambuf {
public:
    explicit GameDigest(engine::Application& app);
    ~GameDigest() override;  // gives the trace its own sink back
    GameDigest(const GameDigest&) = delete;
    GameDigest& operator=(const GameDigest&) = delete;

    // Forgets the trace seen so far: the digest covers the lines from here on.
    void restart() { trace_ = engine::Fnv1a(); }
    // Between frames: the trace since restart() and the game's state now.
    uint64_t value() const;

private:
    std::streamsize xsputn(const char* text, std::streamsize size) override;
    int_type overflow(int_type c) override;

    engine::Application& app_;
    std::ostream* forward_;
    std::ostream self_;
    engine::Fnv1a trace_;
};

}  // namespace valdora
