/*
 * Builds shader programs, sets vertex and texture state, and refills vertex buffers by sending
 * only what changed. LinkProgram passes both sources through Compile and gives back 0 on failure,
 * leaving the first reason recorded in the caller's `refusal`. StreamBuffer turns through several
 * GL buffers, one step per Update, and pairs each with a CPU copy, so a refill is compared with
 * what that same buffer last received, not with the previous call's data.
 */
#include "platform/render/detail/GlUtil.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace rb::gl {

namespace {

void Refuse(std::string& refusal, std::string reason) {
    if (refusal.empty()) refusal = std::move(reason);
}

GLuint Compile(GLenum kind, const char* source, const char* owner, std::string& refusal) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        // The log has to be read before the shader is deleted; text past 1023 characters is cut
        // off.
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        Refuse(refusal, std::string(owner) + " shader does not compile: " + log);
        return 0;
    }
    return shader;
}

}  // namespace

GLuint LinkProgram(const char* vertexSource, const char* fragmentSource, const char* owner,
                   std::string& refusal) {
    const GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource, owner, refusal);
    if (!vertex) return 0;
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource, owner, refusal);
    if (!fragment) {
        glDeleteShader(vertex);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Deleting an attached shader only marks it, and GL frees it with the program, so neither
    // outcome of the link leaves shaders behind.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        glDeleteProgram(program);
        Refuse(refusal, std::string(owner) + " shaders do not link: " + log);
        return 0;
    }
    return program;
}

void VertexAttribute(GLuint index, GLint size, GLenum type, bool normalised, GLsizei stride,
                     std::size_t offset) {
    glEnableVertexAttribArray(index);
    // GL records the array buffer bound at this moment, so bind it first; a later bind does not
    // redirect the attribute.
    glVertexAttribPointer(index, size, type, normalised ? GL_TRUE : GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset));
}

void SetTextureSampling(bool mipmaps) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

StreamBuffer::StreamBuffer() {
    for (Copy& copy : copies_)
        glGenBuffers(1, &copy.buffer);
}

StreamBuffer::~StreamBuffer() {
    for (Copy& copy : copies_)
        glDeleteBuffers(1, &copy.buffer);
}

std::size_t StreamBuffer::Update(const void* data, std::size_t bytes) {
    current_ = (current_ + 1) % kFramesInFlight;
    Copy& copy = copies_[current_];
    std::vector<unsigned char>& held = copy.held;
    glBindBuffer(GL_ARRAY_BUFFER, copy.buffer);
    const auto* source = static_cast<const unsigned char*>(data);
    if (bytes > copy.capacity) {
        // Grown with room to spare, so that a list that creeps up a little each frame is not
        // reallocated each frame.
        copy.capacity = std::max<std::size_t>(bytes + bytes / 2, 1024);
        // New storage starts undefined, so there is nothing to compare with and all of `data` is
        // sent. 1000 bytes reserve 1500, 100 bytes reserve 1024.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(copy.capacity), nullptr, GL_DYNAMIC_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), source);
        held.assign(source, source + bytes);
        return bytes;
    }
    // Compared in blocks; runs of changed blocks closer than kJoin are sent as one, since a call
    // costs more than a few bytes.
    constexpr std::size_t kBlock = 64;
    // With blocks 0 and 5 changed the gap is 320 - 64 = 256 bytes, so one call sends 384; with 0
    // and 6 it is 320, so two calls send 64 each.
    constexpr std::size_t kJoin = 4 * kBlock;
    // Taken before the resize, whose zero filling could match the source by chance although this
    // buffer was never sent those bytes.
    const std::size_t kept = std::min(bytes, held.size());
    held.resize(bytes);
    std::size_t sent = 0;
    std::size_t runStart = 0;
    std::size_t runEnd = 0;  // empty run while runEnd == runStart
    auto send = [&] {
        if (runEnd == runStart) return;
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(runStart),
                        static_cast<GLsizeiptr>(runEnd - runStart), source + runStart);
        std::memcpy(held.data() + runStart, source + runStart, runEnd - runStart);
        sent += runEnd - runStart;
    };
    for (std::size_t at = 0; at < bytes; at += kBlock) {
        const std::size_t end = std::min(at + kBlock, bytes);
        // A block reaching past `kept` is sent without comparing: with 100 bytes kept, the one
        // starting at 64 goes out even if its first 36 match.
        const bool changed = end > kept || std::memcmp(held.data() + at, source + at, end - at) != 0;
        if (!changed) continue;
        if (runEnd != runStart && at - runEnd <= kJoin) {
            runEnd = end;
        } else {
            send();
            runStart = at;
            runEnd = end;
        }
    }
    // The loop sends a run only when a distant one begins, so the last is still waiting here.
    send();
    return sent;
}

}  // namespace rb::gl
