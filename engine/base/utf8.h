#pragma once
// UTF-8 at the borders: text that enters the game from outside (level data, input scripts,
// the window's text field, the preference store) is checked or mended here, so that every
// string inside the game, and every trace line written from one, is valid UTF-8.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Length of the well-formed UTF-8 sequence starting at `i`, or 0 if there is none (overlong
// forms, encoded surrogates and code points past U+10FFFF are not well formed).
std::size_t utf8SequenceLength(std::string_view s, std::size_t i);

// Byte offset of the first byte that does not start a well-formed sequence, or npos.
std::size_t firstInvalidUtf8(std::string_view s);

// `s` with each ill-formed byte replaced by U+FFFD, the replacement character.
std::string validUtf8(std::string_view s);

}  // namespace engine
