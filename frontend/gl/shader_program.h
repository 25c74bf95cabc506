#pragma once
#include <map>
#include <string>

#include "engine/base/math.h"
#include "frontend/gl/gl_functions.h"

namespace frontend {

// One linked GLSL program. Sources are written once, in the subset GLSL 3.30 core and GLSL
// ES 3.00 share, and get their version line here.
class ShaderProgram {
public:
    // Throws std::runtime_error with the driver's log when a stage does not compile or link.
    ShaderProgram(const GlFunctions& gl, const std::string& name, const char* vertex, const char* fragment);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    void use() const { gl_.UseProgram(program_); }
    void set(const char* uniform, float value);
    void set(const char* uniform, const glm::vec2& value);
    void set(const char* uniform, const glm::vec3& value);
    void set(const char* uniform, const glm::vec4& value);
    void set(const char* uniform, const glm::mat3& value);
    void set(const char* uniform, const glm::mat4& value);

private:
    GLint location(const char* uniform);

    const GlFunctions& gl_;
    GLuint program_ = 0;
    std::map<std::string, GLint, std::less<>> locations_;
};

}  // namespace frontend
