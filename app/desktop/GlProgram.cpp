/*
 * Compiles a vertex and a fragment shader, links them into one program and owns that program until
 * destruction. The first stage that fails stops the build and leaves the driver's log in the
 * caller's string. A GL context must be current for every call here, deletion included.
 */
#include "app/desktop/GlProgram.h"

#include <epoxy/gl.h>

#include <vector>

namespace zandor {

namespace {

GLuint compile(GLenum stage, const char* source, std::string& error) {
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one zeroed char, so that log.data() is a terminated string even when the driver
        // has no message.
        std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1));
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlProgram::~GlProgram() {
    if (m_program) glDeleteProgram(m_program);
}

bool GlProgram::build(const char* vertexSource, const char* fragmentSource, std::string& error) {
    GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vertex) return false;
    GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fragment) {
        // The fragment stage failed, so nothing else will free the vertex shader.
        glDeleteShader(vertex);
        return false;
    }
    m_program = glCreateProgram();
    glAttachShader(m_program, vertex);
    glAttachShader(m_program, fragment);
    glLinkProgram(m_program);
    // GL only marks an attached shader for deletion: both live on until the program goes.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(m_program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(m_program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1));
        glGetProgramInfoLog(m_program, length, nullptr, log.data());
        error = std::string("shader link: ") + log.data();
        // The failed program keeps its name in m_program, and the destructor deletes it.
        return false;
    }
    return true;
}

void GlProgram::use() const { glUseProgram(m_program); }

int GlProgram::uniform(const char* name) const { return glGetUniformLocation(m_program, name); }

}  // namespace zandor
