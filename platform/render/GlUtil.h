#pragma once
// Small OpenGL ES helpers shared by the renderers; only their .cpp files include this.

#include <GLES3/gl3.h>

#include <cstddef>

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

}  // namespace rb::gl
