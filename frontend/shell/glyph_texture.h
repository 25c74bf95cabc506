#pragma once

namespace frontend {

struct GlFunctions;

// The interface's glyph texture holds only coverage: ImGui's own upload spends four bytes a
// texel on a white that never varies, and a software renderer keeps every byte of it in the
// process (tens of megabytes for the large, oversampled atlas the interface scales from). The
// texture made by ImGui's GL backend is filled again from the one-channel atlas and read back
// as white with that coverage, so the interface draws exactly as before. Call once the
// backend has made its device objects and before the atlas's pixels are dropped.
void keepGlyphCoverageOnly(const GlFunctions& gl);

}  // namespace frontend
