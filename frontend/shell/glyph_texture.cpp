/*
 * Uploads ImGui's font atlas again as a single-channel image into the texture object the atlas
 * already names, then sets swizzles so that sampling gives white with the stored byte as alpha.
 */
#include "frontend/shell/glyph_texture.h"

#include <imgui.h>

#include <cstdint>

#include "frontend/gl/gl_functions.h"

namespace frontend {

void keepGlyphCoverageOnly(const GlFunctions& gl) {
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    unsigned char* coverage = nullptr;
    int width = 0, height = 0;
    atlas.GetTexDataAsAlpha8(&coverage, &width, &height);
    const auto texture = static_cast<GLuint>(reinterpret_cast<std::intptr_t>(atlas.TexID));
    if (!coverage || !texture) return;
    gl.BindTexture(GL_TEXTURE_2D, texture);
    // Rows are packed single bytes; at the default alignment of 4, a width that is not a multiple
    // of four would be read skewed.
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, coverage);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    gl.BindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace frontend
