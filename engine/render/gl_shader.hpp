#pragma once

#include <string>

namespace engine {

// A linked OpenGL shader program. Made and destroyed while the drawing context is current; the
// renderer owns its programs for exactly the context's lifetime.
class GlShader {
public:
    GlShader() = default;
    ~GlShader();
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;

    // Compiles and links; false with the driver's message in error.
    bool Build(const char* vertexSource, const char* fragmentSource, std::string& error);
    void Use() const;
    // The location of a uniform, -1 when the program has none of that name (setting -1 is a no-op).
    int Uniform(const char* name) const;
    unsigned int program() const { return program_; }

private:
    unsigned int program_ = 0;
};

}  // namespace engine
