/*
 * Draws a scene's widgets in one pass with a single shader, whose per-vertex mode chooses between
 * flat colour, picture, glyph and rounded rectangle. Each frame the mesh is built from the scene,
 * new glyphs and picture pixels are copied to their textures, the vertices are streamed, and the
 * batches are drawn in order. The shader's texture units are fixed once at start: pictures on 0,
 * the normal face on 1 and the code face on 2. The counters are reset at the start of a frame and
 * filled in as it goes.
 */
#include "platform/ui/draw/CanvasRenderer.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>

#include "platform/data/Resources.h"
#include "platform/render/detail/GlUtil.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/draw/Pictures.h"
#include "platform/ui/draw/UiFont.h"
#include "platform/ui/draw/WidgetMesh.h"

namespace rb {

namespace {

// Positions are in framebuffer pixels from the bottom left: on a screen 1920 wide, x = 960 maps to
// 0, the middle of clip space. The mode travels as a float, so 0.5 is added before the truncating
// int conversion, and it is flat so that it is not blended across a triangle. The locations must
// match the VertexAttribute calls in Render.
const char* const kVertex = R"(#version 300 es
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec3 a_shape;
layout(location = 4) in float a_mode;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
out vec3 v_shape;
flat out int v_mode;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_shape = a_shape;
    v_mode = int(a_mode + 0.5);
    gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Output is premultiplied by alpha: pictures are stored that way, and the rest is converted here.
const char* const kFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
in vec3 v_shape;
flat in int v_mode;
uniform sampler2D u_picture;
uniform sampler2D u_glyphs;
uniform sampler2D u_codeGlyphs;
uniform float u_edge;
out vec4 o_color;
void main() {
    vec4 color = vec4(v_color.rgb * v_color.a, v_color.a);
    if (v_mode == 1) {
        o_color = texture(u_picture, v_uv) * color;
    } else if (v_mode == 2 || v_mode == 4) {
        float d = v_mode == 2 ? texture(u_glyphs, v_uv).r : texture(u_codeGlyphs, v_uv).r;
        float w = max(fwidth(d) * 0.75, 0.002);
        float edge = u_edge - 0.07 * v_shape.x;
        o_color = color * smoothstep(edge - w, edge + w, d);
    } else if (v_mode == 3) {
        vec2 q = abs(v_uv) - v_shape.xy + vec2(v_shape.z);
        float outside = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - v_shape.z;
        o_color = color * clamp(0.5 - outside, 0.0, 1.0);
    } else {
        o_color = color;
    }
}
)";

// Never returns null: a missing file gives a font built from no bytes, and the error is then
// replaced by one that says so. `unlessRead` opens the message with what the user will see go
// wrong.
std::unique_ptr<UiFont> OpenFont(const char* path, const char* unlessRead) {
    std::string error;
    const std::string name = TextResources::Folder() + "/" + path;
    const std::optional<std::string> bytes = TextResources::LoadBytes(path);
    auto font = std::make_unique<UiFont>(bytes.value_or(std::string()), name, &error);
    if (!bytes) error = name + ": missing";
    if (font->empty()) std::fprintf(stderr, "%s: %s\n", unlessRead, error.c_str());
    return font;
}

GLuint GlyphTexture(const UiFont& font) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // An empty font still gets a texture of at least 1 by 1. Only storage is allocated here;
    // UploadGlyphs fills it later, so the size must be that of the font's bitmap.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, std::max(font.width(), 1), std::max(font.height(), 1), 0, GL_RED,
                 GL_UNSIGNED_BYTE, nullptr);
    gl::SetTextureSampling(false);
    return texture;
}

}  // namespace

// Holds the GL objects together with the font, pictures and mesh that feed them. Member order
// matters: the mesh is built from `pictures` and `*font`, so both must be declared above it, which
// also means they are destroyed after it.
struct CanvasRenderer::Impl {
    std::string refusal;
    GLuint program = 0;
    GLuint vao = 0;
    gl::StreamBuffer vertices;  // the interface changes little from frame to frame
    GLuint glyphTexture = 0;
    GLuint codeGlyphTexture = 0;
    // Runs parallel to pictures.pages(): the same index names the page and its texture.
    std::vector<GLuint> pages;
    GLint screenUniform = -1;
    std::unique_ptr<UiFont> font = OpenFont(UiFont::kAtlasPath, "widget text is not drawn");
    // Opened when first drawn, once it has arrived (in the browser it comes after the first frame).
    std::unique_ptr<UiFont> codeFont;
    Pictures pictures;
    WidgetMesh mesh{pictures, *font};
    CanvasStats stats;

    Impl() {
        program = gl::LinkProgram(kVertex, kFragment, "widget", refusal);
        screenUniform = glGetUniformLocation(program, "u_screen");
        // glUniform calls act on the program in use, so it is bound for the sampler and edge
        // settings. They stay with the program and need no repeating per frame.
        glUseProgram(program);
        glUniform1i(glGetUniformLocation(program, "u_picture"), 0);
        glUniform1i(glGetUniformLocation(program, "u_glyphs"), 1);
        glUniform1i(glGetUniformLocation(program, "u_codeGlyphs"), 2);
        glUniform1f(glGetUniformLocation(program, "u_edge"), UiFont::kEdge);
        glUseProgram(0);

        glGenVertexArrays(1, &vao);
        glyphTexture = GlyphTexture(*font);
    }

    ~Impl() {
        glDeleteProgram(program);
        glDeleteVertexArrays(1, &vao);
        glDeleteTextures(1, &glyphTexture);
        if (codeGlyphTexture) glDeleteTextures(1, &codeGlyphTexture);
        if (!pages.empty()) glDeleteTextures(static_cast<GLsizei>(pages.size()), pages.data());
    }

    // The code face, once a frame has drawn a text in it and its atlas is in: from the next frame on.
    void OpenCodeFont() {
        // A font that failed to load still leaves codeFont set, so the file is tried and reported
        // once, not every frame.
        if (codeFont || !mesh.drewCode() || TextResources::StillArriving(UiFont::kCodeAtlasPath)) return;
        codeFont = OpenFont(UiFont::kCodeAtlasPath, "codes are drawn in the widgets' face");
        codeGlyphTexture = GlyphTexture(*codeFont);
        // The mesh gets a plain pointer; codeFont keeps ownership.
        mesh.UseCodeFont(codeFont.get());
    }

    void UploadGlyphs(UiFont& glyphs, GLuint texture) {
        if (!glyphs.TakeChanged()) return;
        glBindTexture(GL_TEXTURE_2D, texture);
        // The whole atlas is sent even for one new glyph, at one byte a texel: 1024 by 512 would
        // count as 524288 bytes.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, glyphs.width(), glyphs.height(), GL_RED, GL_UNSIGNED_BYTE,
                        glyphs.bitmap().data());
        stats.residentBytes += static_cast<long>(glyphs.width()) * glyphs.height();
    }

    // New glyphs and pictures reach their textures before the frame that first draws them.
    void UploadTextures() {
        // Glyph rows are packed with no padding. At GL's default alignment of 4, a row of 513
        // bytes would be read as 516 and the glyphs would come out slanted.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        UploadGlyphs(*font, glyphTexture);
        if (codeFont) UploadGlyphs(*codeFont, codeGlyphTexture);
        std::vector<Pictures::Upload> uploads = pictures.TakeUploads();
        // Returning before the page loop misses nothing, because Pictures adds a page only
        // together with an upload into it.
        if (uploads.empty()) return;
        // Textures are appended until there is one for each page, so pages.size() is also the
        // index of the next page to create.
        while (pages.size() < pictures.pages().size()) {
            const Pictures::Page& page = pictures.pages()[pages.size()];
            GLuint texture = 0;
            glGenTextures(1, &texture);
            glBindTexture(GL_TEXTURE_2D, texture);
            // Transparent to start with, so that the gutters between pictures stay clear.
            const std::vector<std::uint8_t> clear(static_cast<std::size_t>(page.width) * page.height * 4, 0);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, page.width, page.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         clear.data());
            stats.residentBytes += static_cast<long>(clear.size());
            gl::SetTextureSampling(true);
            pages.push_back(texture);
        }
        // Mipmaps are rebuilt after all copies, once per changed page, however many pictures
        // landed on it. Without this the smaller levels would still show the page's old content.
        std::vector<bool> touched(pages.size(), false);
        for (const Pictures::Upload& u : uploads) {
            glBindTexture(GL_TEXTURE_2D, pages[static_cast<std::size_t>(u.page)]);
            glTexSubImage2D(GL_TEXTURE_2D, 0, u.x, u.y, u.width, u.height, GL_RGBA, GL_UNSIGNED_BYTE,
                            u.rgba.data());
            stats.residentBytes += static_cast<long>(u.rgba.size());
            touched[static_cast<std::size_t>(u.page)] = true;
        }
        for (std::size_t p = 0; p < pages.size(); ++p) {
            if (!touched[p]) continue;
            glBindTexture(GL_TEXTURE_2D, pages[p]);
            glGenerateMipmap(GL_TEXTURE_2D);
        }
    }

    void Render(const Scene& scene, int width, int height) {
        // Cleared before the early returns, so a frame that draws nothing reports zeros and not
        // the previous counts.
        stats = {};
        if (width <= 0 || height <= 0) return;
        // Must come before Build, so that the layout is worked out for this framebuffer's size.
        Canvas::SetScreenSize({static_cast<float>(width), static_cast<float>(height)});
        mesh.Build(scene);
        OpenCodeFont();
        // Picture uploads not yet taken stay queued in `pictures` for the next frame that has
        // something to draw.
        if (mesh.vertices().empty()) return;
        UploadTextures();

        glViewport(0, 0, width, height);
        // Widgets lie over the world and cover one another by drawing order alone, so depth plays
        // no part, and with culling off the winding of a triangle does not matter.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        // The shader has already multiplied colour by alpha, so the source factor is one. White at
        // half alpha arrives as 0.5 and is added to half of what lies behind; GL_SRC_ALPHA would
        // multiply by alpha twice and darken soft edges.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(program);
        glUniform2f(screenUniform, static_cast<float>(width), static_cast<float>(height));
        glBindVertexArray(vao);
        stats.streamedBytes += static_cast<long>(
            vertices.Update(mesh.vertices().data(), mesh.vertices().size() * sizeof(UiVertex)));
        // The frame's buffer is one of a few used in turn: the attributes follow it.
        constexpr auto stride = static_cast<GLsizei>(sizeof(UiVertex));
        gl::VertexAttribute(0, 2, GL_FLOAT, false, stride, offsetof(UiVertex, position));
        gl::VertexAttribute(1, 2, GL_FLOAT, false, stride, offsetof(UiVertex, uv));
        // Normalised: colour bytes 0..255 reach the shader as 0..1.
        gl::VertexAttribute(2, 4, GL_UNSIGNED_BYTE, true, stride, offsetof(UiVertex, color));
        gl::VertexAttribute(3, 3, GL_FLOAT, false, stride, offsetof(UiVertex, shape));
        gl::VertexAttribute(4, 1, GL_FLOAT, false, stride, offsetof(UiVertex, mode));
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, glyphTexture);
        glActiveTexture(GL_TEXTURE2);
        // Binds 0, no texture, until the code face has been opened.
        glBindTexture(GL_TEXTURE_2D, codeGlyphTexture);
        // Unit 0 is made active last because the loop below binds each batch's picture page to
        // whichever unit is active.
        glActiveTexture(GL_TEXTURE0);
        for (const UiBatch& batch : mesh.batches()) {
            // A negative page marks a batch that uses no picture.
            glBindTexture(GL_TEXTURE_2D, batch.page >= 0 ? pages[static_cast<std::size_t>(batch.page)] : 0);
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(batch.first), static_cast<GLsizei>(batch.count));
            stats.drawCalls += 1;
            // Three vertices make a triangle, so a rectangle of 6 counts as 2.
            stats.triangles += static_cast<int>(batch.count / 3);
        }
        glBindVertexArray(0);
        glDisable(GL_BLEND);
        // Depth writes have to be back on before the next frame, since glClear also obeys the mask
        // and would leave the old depth in place. The depth test, culling and scissor test are
        // left off for whoever draws next.
        glDepthMask(GL_TRUE);
    }
};

CanvasRenderer::CanvasRenderer() : impl_(std::make_unique<Impl>()) {}
// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
CanvasRenderer::~CanvasRenderer() = default;

const std::string& CanvasRenderer::refusal() const {
    return impl_->refusal;
}

void CanvasRenderer::Render(const Scene& scene, int width, int height) {
    impl_->Render(scene, width, height);
}

// The reference stays valid for the renderer's lifetime, but the next Render overwrites the
// counts; copy them to compare frames.
const CanvasStats& CanvasRenderer::stats() const {
    return impl_->stats;
}

}  // namespace rb
