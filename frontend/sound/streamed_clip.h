#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace frontend {

// A clip's samples from its start, a stretch at a time.
class SampleFeed {
public:
    virtual ~SampleFeed() = default;
    // Up to `count` next samples into `out`; fewer only at the clip's end.
    virtual std::size_t read(int16_t* out, std::size_t count) = 0;
};

// A clip too long to hand to the sound device whole: kept in a smaller form, or as the recipe
// that makes it, and read out a little ahead of where a source plays it (see ClipStream).
// Each playing opens a feed of its own.
class StreamedClip {
public:
    virtual ~StreamedClip() = default;
    virtual std::unique_ptr<SampleFeed> open() const = 0;
    virtual std::size_t frames() const = 0;
    virtual int sampleRate() const = 0;
    // What it holds in memory.
    virtual std::size_t bytes() const = 0;
};

// A streamed clip kept in a form whose every stretch decodes on its own.
class DecodedClip : public StreamedClip {
public:
    std::unique_ptr<SampleFeed> open() const override;
    std::size_t frames() const override { return frames_; }
    int sampleRate() const override { return sampleRate_; }
    // Samples `first` to `first + count` (within the clip) into `out`.
    virtual void decode(std::size_t first, std::size_t count, int16_t* out) const = 0;
    std::vector<int16_t> decodeAll() const;

protected:
    DecodedClip(std::size_t frames, int sampleRate) : frames_(frames), sampleRate_(sampleRate) {}

private:
    std::size_t frames_;
    int sampleRate_;
};

}  // namespace frontend
