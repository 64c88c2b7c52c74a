#pragma once

#include <string>

namespace zandor {

// A linked GL shader program. GL names are plain unsigned ints here so that headers need no GL.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links; false with the driver's message (and which stage) in `error`.
    bool build(const char* vertexSource, const char* fragmentSource, std::string& error);
    void use() const;
    int uniform(const char* name) const;  // -1 when the program has none by that name
    unsigned id() const { return m_program; }

private:
    unsigned m_program = 0;
};

}  // namespace zandor
