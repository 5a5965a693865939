#pragma once
// Small OpenGL ES helpers shared by the renderers; only their .cpp files include this.

#include <GLES3/gl3.h>

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace rb::gl {

// Compiles and links a program from two shader sources. When either step fails it returns 0 and, unless
// `refusal` already holds an earlier one, puts the driver's log there, prefixed by `owner` ("renderer",
// "widget"...).
GLuint LinkProgram(const char* vertexSource, const char* fragmentSource, const char* owner,
                   std::string& refusal);

// Enables vertex attribute `index` and points it at `offset` within vertices `stride` bytes apart
// in the bound array buffer.
void VertexAttribute(GLuint index, GLint size, GLenum type, bool normalised, GLsizei stride,
                     std::size_t offset);

// Linear filtering (trilinear with `mipmaps`) and clamped edges for the bound 2D texture.
void SetTextureSampling(bool mipmaps);

// A GL buffer that keeps a copy of what it holds, so that refilling it with mostly the same bytes
// sends only the spans that changed: the instances of objects that stand still, the shadows under
// them and the interface between two clock ticks cost nothing. It is really kFramesInFlight
// buffers used in turn, one per frame, so that a frame never writes into a buffer that a frame
// still being drawn reads (the driver would wait for that frame, or copy the buffer).
//
//   gl::StreamBuffer instances;
//   stats.streamedBytes += instances.Update(data.data(), data.size() * sizeof data[0]);  // once a frame
//   glBindBuffer(GL_ARRAY_BUFFER, instances.id());
class StreamBuffer {
  public:
    static constexpr std::size_t kFramesInFlight = 3;

    StreamBuffer();
    ~StreamBuffer();
    StreamBuffer(const StreamBuffer&) = delete;
    StreamBuffer& operator=(const StreamBuffer&) = delete;

    // The buffer the last Update filled.
    GLuint id() const { return copies_[current_].buffer; }
    // Moves on to the next buffer and makes its first `bytes` bytes equal to `data`; returns how
    // many bytes were sent. Leaves GL_ARRAY_BUFFER bound to it.
    std::size_t Update(const void* data, std::size_t bytes);

  private:
    struct Copy {
        GLuint buffer = 0;
        std::size_t capacity = 0;
        std::vector<unsigned char> held;
    };
    std::array<Copy, kFramesInFlight> copies_;
    std::size_t current_ = 0;
};

}  // namespace rb::gl
