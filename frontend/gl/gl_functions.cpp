/*
 * Turns the function list into one SDL lookup per row; a failed lookup leaves the later members
 * untouched.
 */
#include "frontend/gl/gl_functions.h"

#include <SDL.h>

namespace frontend {

const char* GlFunctions::load() {
#define VALDORA_GL_LOAD(type, member, name)                        \
    member = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name)); \
    if (!member) return #name;
    VALDORA_GL_FUNCTIONS(VALDORA_GL_LOAD)
#undef VALDORA_GL_LOAD
    return nullptr;
}

}  // namespace frontend
