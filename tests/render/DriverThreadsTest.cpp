#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/render/OffscreenContext.h"

namespace {

std::size_t ThreadCount() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

// The GL driver stays loaded to the end of the process, so any thread it starts is still there when
// LeakSanitizer stops every thread at exit, and that crashes its tracer on a machine of two cores. The
// tests' environment (tests/CMakeLists.txt) keeps the driver on the calling thread: drawing, and
// compiling a program, which is what makes Mesa's shader cache start its writer.
TEST(GlDriver, StartsNoThreadThatOutlivesTheContextInTheTestsEnvironment) {
    if (!std::filesystem::exists("/proc/self/task")) GTEST_SKIP() << "no /proc here to count threads";
    const std::size_t before = ThreadCount();
    std::string error;
    auto context = rb::OffscreenContext::Create(64, 64, &error);
    if (!context) GTEST_SKIP() << "no OpenGL ES 3 context here: " << error;

    const char* vertex = "#version 300 es\nin vec4 p; void main() { gl_Position = p; }\n";
    const char* fragment =
        "#version 300 es\nprecision mediump float; out vec4 c; void main() { c = vec4(0.25, 0.5, 1, 1); }\n";
    const GLuint program = glCreateProgram();
    for (const auto& [type, source] :
         {std::pair{GL_VERTEX_SHADER, vertex}, std::pair{GL_FRAGMENT_SHADER, fragment}}) {
        const GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        glDeleteShader(shader);
    }
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    ASSERT_EQ(linked, GL_TRUE);
    glUseProgram(program);
    const float triangle[] = {-1, -1, 0, 1, 3, -1, 0, 1, -1, 3, 0, 1};
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, triangle);
    glEnableVertexAttribArray(0);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    const rb::PixelBuffer pixels = context->ReadPixels();
    EXPECT_EQ(pixels.PixelAt(32, 32)[2], 255) << "the program drew";
    glDeleteProgram(program);
    context.reset();

    EXPECT_EQ(ThreadCount(), before) << "a thread of the GL driver is still running";
}

}  // namespace
