#pragma once
// Small OpenGL ES helpers shared by the renderers; only their .cpp files include this.

#include <GLES3/gl3.h>

#include <cstddef>
#include <vector>

namespace rb::gl {

// Compiles and links a program from two shader sources. Throws std::runtime_error with the
// driver's log, prefixed by `owner` ("renderer", "widget"...), when either step fails.
GLuint LinkProgram(const char* vertexSource, const char* fragmentSource, const char* owner);

// Enables vertex attribute `index` and points it at `offset` within vertices `stride` bytes apart
// in the bound array buffer.
void VertexAttribute(GLuint index, GLint size, GLenum type, bool normalised, GLsizei stride,
                     std::size_t offset);

// Linear filtering (trilinear with `mipmaps`) and clamped edges for the bound 2D texture.
void SetTextureSampling(bool mipmaps);

// A GL buffer that keeps a copy of what it holds, so that refilling it with mostly the same bytes
// sends only the spans that changed: the instances of objects that stand still, the shadows under
// them and the interface between two clock ticks cost nothing.
//
//   gl::StreamBuffer instances;
//   stats.streamedBytes += instances.Update(data.data(), data.size() * sizeof data[0]);
//   glBindBuffer(GL_ARRAY_BUFFER, instances.id());
class StreamBuffer {
  public:
    StreamBuffer();
    ~StreamBuffer();
    StreamBuffer(const StreamBuffer&) = delete;
    StreamBuffer& operator=(const StreamBuffer&) = delete;

    GLuint id() const { return buffer_; }
    // Makes the buffer's first `bytes` bytes equal to `data`; returns how many bytes were sent.
    // Leaves GL_ARRAY_BUFFER bound to this buffer.
    std::size_t Update(const void* data, std::size_t bytes);

  private:
    GLuint buffer_ = 0;
    std::size_t capacity_ = 0;
    std::vector<unsigned char> held_;
};

}  // namespace rb::gl
