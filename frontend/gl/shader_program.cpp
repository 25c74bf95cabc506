/*
 * Builds a GLSL program from a vertex and a fragment source, and sends uniform values to it. The
 * constructor compiles each stage through one helper that puts shared text ahead of the source,
 * then links; a failure at either step frees what was created and throws the driver's log. Setters
 * look uniforms up by name through a cache kept for the object's life. They write to whichever
 * program is current, so use() must come first.
 */
#include "frontend/gl/shader_program.h"

#include <glm/gtc/type_ptr.hpp>
#include <stdexcept>
#include <vector>

namespace frontend {

namespace {
constexpr const char* kVersion = "#version 330 core\n";
// Shared by every program, so that the sea, the solids and the particles all fade into the
// horizon along one curve: 0 at the eye, nearly 1 a couple of `range`s away.
constexpr const char* kLibrary = R"(
precision highp float;
float horizonHaze(float distance, float range) {
    float far = distance / range;
    return 1.0 - exp(-far * far);
}
)";

// What the driver said of a shader or program that failed, through its pair of getters.
std::string infoLog(GLuint object, PFNGLGETSHADERIVPROC getParameter, PFNGLGETSHADERINFOLOGPROC getLog) {
    GLint length = 0;
    getParameter(object, GL_INFO_LOG_LENGTH, &length);
    // The length counts the closing zero. With no log it is 0, and the one zeroed char still makes
    // a valid empty string.
    std::vector<char> log(static_cast<std::size_t>(std::max(length, 1)));
    getLog(object, length, nullptr, log.data());
    return log.data();
}

GLuint compile(const GlFunctions& gl, GLenum stage, const char* source, const std::string& name) {
    const GLuint shader = gl.CreateShader(stage);
    // GL joins the strings in order, and #version has to precede everything but comments and blank
    // space, so kVersion stays first.
    const char* parts[] = {kVersion, kLibrary, source};
    gl.ShaderSource(shader, 3, parts, nullptr);
    gl.CompileShader(shader);
    GLint ok = 0;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        const std::string log = infoLog(shader, gl.GetShaderiv, gl.GetShaderInfoLog);
        gl.DeleteShader(shader);
        throw std::runtime_error("the " + name + (stage == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                                 " shader does not compile: " + log);
    }
    return shader;
}
}  // namespace

ShaderProgram::ShaderProgram(const GlFunctions& gl, const std::string& name, const char* vertex, const char* fragment)
    : gl_(gl) {
    const GLuint vs = compile(gl, GL_VERTEX_SHADER, vertex, name);
    GLuint fs = 0;
    try {
        fs = compile(gl, GL_FRAGMENT_SHADER, fragment, name);
    } catch (...) {
        gl.DeleteShader(vs);
        throw;
    }
    program_ = gl.CreateProgram();
    gl.AttachShader(program_, vs);
    gl.AttachShader(program_, fs);
    gl.LinkProgram(program_);
    // An attached shader is only flagged here; GL frees it once the program that holds it is
    // deleted.
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint ok = 0;
    gl.GetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        const std::string log = infoLog(program_, gl.GetProgramiv, gl.GetProgramInfoLog);
        // A throwing constructor runs no destructor, so the program has to go here.
        gl.DeleteProgram(program_);
        throw std::runtime_error("the " + name + " shaders do not link: " + log);
    }
}

ShaderProgram::~ShaderProgram() { gl_.DeleteProgram(program_); }

GLint ShaderProgram::location(const char* uniform) {
    auto it = locations_.find(uniform);
    // A name the program has no active uniform for yields -1, which is cached too; glUniform calls
    // silently ignore it.
    if (it == locations_.end()) it = locations_.emplace(uniform, gl_.GetUniformLocation(program_, uniform)).first;
    return it->second;
}

void ShaderProgram::set(const char* u, float v) { gl_.Uniform1f(location(u), v); }
void ShaderProgram::set(const char* u, const glm::vec2& v) { gl_.Uniform2fv(location(u), 1, glm::value_ptr(v)); }
void ShaderProgram::set(const char* u, const glm::vec3& v) { gl_.Uniform3fv(location(u), 1, glm::value_ptr(v)); }
void ShaderProgram::set(const char* u, const glm::vec4& v) { gl_.Uniform4fv(location(u), 1, glm::value_ptr(v)); }
void ShaderProgram::set(const char* u, const glm::mat3& v) {
    gl_.UniformMatrix3fv(location(u), 1, GL_FALSE, glm::value_ptr(v));
}
void ShaderProgram::set(const char* u, const glm::mat4& v) {
    gl_.UniformMatrix4fv(location(u), 1, GL_FALSE, glm::value_ptr(v));
}

}  // namespace frontend
