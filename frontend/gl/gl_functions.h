/*
 * One macro list drives everything here: the struct expands it into function pointers, and load()
 * expands it again into the lookups that fill them, so a declared pointer cannot be left out of
 * the loading. The pointers start null, which means load() has to succeed, with a GL context
 * current, before anything is drawn through the table. GpuMesh and SceneTarget keep a reference to
 * the table instead of a copy and call through it up to their destructors, so it must stay alive,
 * and in the same place, longer than they do.
 */
#pragma once
// The OpenGL entry points the front end draws with, fetched from the context through SDL:
// no loader library to ship, and the list below is the whole GL surface the game touches.
// It keeps to what OpenGL 3.3 core and OpenGL ES 3.0 have in common.
#include <GL/glcorearb.h>

namespace frontend {

// Each row gives the pointer type from glcorearb.h, the member's name and the GL name to look up.
// The row for Clear becomes "PFNGLCLEARPROC Clear = nullptr;" in the struct, and in load() a
// lookup of the string "glClear" cast to that type. To add a function, add a row; nothing else
// needs to change. Every row but the last ends in a backslash, and a line comment between rows
// would swallow the rows after it, because lines are joined before comments are removed. Each row
// is also a requirement: load() gives up at the first name it cannot find.
#define VALDORA_GL_FUNCTIONS(X)                                                                                  \
    X(PFNGLGETSTRINGPROC, GetString, glGetString)                                                                \
    X(PFNGLGETERRORPROC, GetError, glGetError)                                                                   \
    X(PFNGLCLEARCOLORPROC, ClearColor, glClearColor)                                                             \
    X(PFNGLCLEARPROC, Clear, glClear)                                                                            \
    X(PFNGLFLUSHPROC, Flush, glFlush)                                                                            \
    X(PFNGLVIEWPORTPROC, Viewport, glViewport)                                                                   \
    X(PFNGLSCISSORPROC, Scissor, glScissor)                                                                      \
    X(PFNGLENABLEPROC, Enable, glEnable)                                                                         \
    X(PFNGLDISABLEPROC, Disable, glDisable)                                                                      \
    X(PFNGLFRONTFACEPROC, FrontFace, glFrontFace)                                                                \
    X(PFNGLBLENDFUNCPROC, BlendFunc, glBlendFunc)                                                                \
    X(PFNGLDEPTHMASKPROC, DepthMask, glDepthMask)                                                                \
    X(PFNGLDEPTHFUNCPROC, DepthFunc, glDepthFunc)                                                                \
    X(PFNGLPOLYGONOFFSETPROC, PolygonOffset, glPolygonOffset)                                                    \
    X(PFNGLCREATESHADERPROC, CreateShader, glCreateShader)                                                       \
    X(PFNGLSHADERSOURCEPROC, ShaderSource, glShaderSource)                                                       \
    X(PFNGLCOMPILESHADERPROC, CompileShader, glCompileShader)                                                    \
    X(PFNGLGETSHADERIVPROC, GetShaderiv, glGetShaderiv)                                                          \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog, glGetShaderInfoLog)                                           \
    X(PFNGLDELETESHADERPROC, DeleteShader, glDeleteShader)                                                       \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram, glCreateProgram)                                                    \
    X(PFNGLATTACHSHADERPROC, AttachShader, glAttachShader)                                                       \
    X(PFNGLLINKPROGRAMPROC, LinkProgram, glLinkProgram)                                                          \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv, glGetProgramiv)                                                       \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog, glGetProgramInfoLog)                                        \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram, glDeleteProgram)                                                    \
    X(PFNGLUSEPROGRAMPROC, UseProgram, glUseProgram)                                                             \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation, glGetUniformLocation)                                     \
    X(PFNGLUNIFORM1FPROC, Uniform1f, glUniform1f)                                                                \
    X(PFNGLUNIFORM3FVPROC, Uniform3fv, glUniform3fv)                                                             \
    X(PFNGLUNIFORM4FVPROC, Uniform4fv, glUniform4fv)                                                             \
    X(PFNGLUNIFORMMATRIX3FVPROC, UniformMatrix3fv, glUniformMatrix3fv)                                           \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv, glUniformMatrix4fv)                                           \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays, glGenVertexArrays)                                              \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray, glBindVertexArray)                                              \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays, glDeleteVertexArrays)                                     \
    X(PFNGLGENBUFFERSPROC, GenBuffers, glGenBuffers)                                                             \
    X(PFNGLBINDBUFFERPROC, BindBuffer, glBindBuffer)                                                             \
    X(PFNGLBUFFERDATAPROC, BufferData, glBufferData)                                                             \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers, glDeleteBuffers)                                                    \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray, glEnableVertexAttribArray)                      \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer, glVertexAttribPointer)                                  \
    X(PFNGLDRAWELEMENTSPROC, DrawElements, glDrawElements)                                                       \
    X(PFNGLDRAWARRAYSPROC, DrawArrays, glDrawArrays)                                                             \
    X(PFNGLDRAWARRAYSINSTANCEDPROC, DrawArraysInstanced, glDrawArraysInstanced)                                  \
    X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor, glVertexAttribDivisor)                                  \
    X(PFNGLUNIFORM2FVPROC, Uniform2fv, glUniform2fv)                                                             \
    X(PFNGLUNIFORM1IPROC, Uniform1i, glUniform1i)                                                                \
    X(PFNGLPIXELSTOREIPROC, PixelStorei, glPixelStorei)                                                          \
    X(PFNGLREADPIXELSPROC, ReadPixels, glReadPixels)                                                             \
    X(PFNGLGENTEXTURESPROC, GenTextures, glGenTextures)                                                          \
    X(PFNGLBINDTEXTUREPROC, BindTexture, glBindTexture)                                                          \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures, glDeleteTextures)                                                 \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D, glTexImage2D)                                                             \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri, glTexParameteri)                                                    \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture, glActiveTexture)                                                    \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers, glGenFramebuffers)                                              \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer, glBindFramebuffer)                                              \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers, glDeleteFramebuffers)                                     \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D, glFramebufferTexture2D)                               \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus, glCheckFramebufferStatus)                         \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers, glGenRenderbuffers)                                           \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer, glBindRenderbuffer)                                           \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers, glDeleteRenderbuffers)                                  \
    X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, RenderbufferStorageMultisample, glRenderbufferStorageMultisample) \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer, glFramebufferRenderbuffer)                      \
    X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer, glBlitFramebuffer)

// A plain table of pointers that owns nothing on the GPU. What load() stores belongs to the
// context that was current at the time, so a new context calls for another load(), which
// overwrites the members row by row. When it fails, the rows before the missing name are filled,
// the missing one is null and the later ones keep what they held, which is null in a fresh table.
// A table whose load() returned a name is therefore only partly usable, and the result has to be
// checked before drawing.
struct GlFunctions {
// The third argument goes unused here, since a member needs only its type and its name; load() is
// where the GL name matters, as a string. The null initialiser gives a table that has not been
// loaded a known state, in place of pointers with arbitrary values.
#define VALDORA_GL_MEMBER(type, member, name) type member = nullptr;
    // The members come out in list order, and load() fills them in that order too, so the row
    // order decides which name is reported when several are absent. The members have no
    // declarations of their own to search for: a call such as gl.BindBuffer leads back to its row
    // in the list. The helper macro is undefined right after this use, which keeps it out of the
    // files that include this header.
    VALDORA_GL_FUNCTIONS(VALDORA_GL_MEMBER)
#undef VALDORA_GL_MEMBER

    // Fills the table from the current context. Returns the first GL name the driver does
    // not offer, or null when every one was found.
    const char* load();
};

}  // namespace frontend
