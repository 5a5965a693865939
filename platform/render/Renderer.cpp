#include "platform/render/Renderer.h"

#include <cstdio>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>

#define STBIW_STATIC
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "platform/core/Transform.h"
#include "platform/render/DrawList.h"
#include "platform/render/GlUtil.h"
#include "platform/render/GlyphAtlas.h"

namespace rb {

namespace {

const char* const kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_emission;
uniform mat4 u_viewProjection;
out vec3 v_world;
out vec3 v_normal;
out vec4 v_color;
out vec3 v_emission;
void main() {
    v_world = a_position;
    v_normal = a_normal;
    v_color = a_color;
    v_emission = a_emission.rgb;
    gl_Position = u_viewProjection * vec4(a_position, 1.0);
}
)";

const char* const kLitFragment = R"(#version 300 es
precision highp float;
in vec3 v_world;
in vec3 v_normal;
in vec4 v_color;
in vec3 v_emission;
uniform vec3 u_lightDirection;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
uniform vec3 u_eye;
uniform vec3 u_fog;  // start, end, on (1) or off (0)
uniform vec3 u_fogColor;
out vec4 o_color;
void main() {
    vec3 n = normalize(v_normal);
    float diffuse = max(dot(n, -u_lightDirection), 0.0);
    // More of the sky's light reaches faces that look up than faces that look down.
    float sky = 0.8 + 0.2 * n.y;
    vec3 lit = v_color.rgb * (u_ambient * sky + u_lightColor * diffuse) + v_emission;
    float distanceToEye = distance(v_world, u_eye);
    float fog = u_fog.z * clamp((distanceToEye - u_fog.x) / max(u_fog.y - u_fog.x, 0.001), 0.0, 1.0);
    o_color = vec4(mix(lit, u_fogColor, fog), v_color.a);
}
)";

const char* const kSpriteVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_viewProjection;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_viewProjection * vec4(a_position, 1.0);
}
)";

const char* const kSpriteFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform int u_glyphs;  // 1: uv samples the glyph atlas; 0: uv spans a soft disc from -1 to 1
uniform sampler2D u_atlas;
out vec4 o_color;
void main() {
    float coverage;
    if (u_glyphs == 1) {
        coverage = texture(u_atlas, v_uv).r;
    } else {
        float r = length(v_uv);
        coverage = 1.0 - smoothstep(0.25, 1.0, r);
    }
    if (coverage <= 0.0) discard;
    o_color = vec4(v_color.rgb, v_color.a * coverage);
}
)";

const char* const kSkyVertex = R"(#version 300 es
out vec2 v_ndc;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    v_ndc = corner;
    gl_Position = vec4(corner, 0.999, 1.0);
}
)";

const char* const kSkyFragment = R"(#version 300 es
precision highp float;
in vec2 v_ndc;
uniform mat4 u_inverseViewProjection;
uniform vec3 u_eye;
uniform vec3 u_zenith;
uniform vec3 u_horizon;
out vec4 o_color;
void main() {
    vec4 far = u_inverseViewProjection * vec4(v_ndc, 1.0, 1.0);
    vec3 direction = normalize(far.xyz / far.w - u_eye);
    float up = direction.y;
    vec3 color = up >= 0.0 ? mix(u_horizon, u_zenith, pow(up, 0.6))
                           : mix(u_horizon, u_horizon * 0.82, clamp(-up * 4.0, 0.0, 1.0));
    o_color = vec4(color, 1.0);
}
)";

void SetColor3(GLint location, Color c, float scale = 1) {
    glUniform3f(location, c.r * scale, c.g * scale, c.b * scale);
}

// A vertex array with its buffer, refilled whenever a batch is drawn from it.
struct VertexStream {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ebo = 0;

    template <class V>
    void Upload(const std::vector<V>& vertices) {
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(V)), vertices.data(),
                     GL_STREAM_DRAW);
    }
};

VertexStream MakeLitStream(bool indexed) {
    VertexStream s;
    glGenVertexArrays(1, &s.vao);
    glGenBuffers(1, &s.vbo);
    glBindVertexArray(s.vao);
    glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
    constexpr auto stride = static_cast<GLsizei>(sizeof(LitVertex));
    gl::VertexAttribute(0, 3, GL_FLOAT, false, stride, offsetof(LitVertex, position));
    gl::VertexAttribute(1, 3, GL_FLOAT, false, stride, offsetof(LitVertex, normal));
    gl::VertexAttribute(2, 4, GL_UNSIGNED_BYTE, true, stride, offsetof(LitVertex, color));
    gl::VertexAttribute(3, 4, GL_UNSIGNED_BYTE, true, stride, offsetof(LitVertex, emission));
    if (indexed) {
        glGenBuffers(1, &s.ebo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ebo);
    }
    glBindVertexArray(0);
    return s;
}

VertexStream MakeSpriteStream() {
    VertexStream s;
    glGenVertexArrays(1, &s.vao);
    glGenBuffers(1, &s.vbo);
    glBindVertexArray(s.vao);
    glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
    constexpr auto stride = static_cast<GLsizei>(sizeof(SpriteVertex));
    gl::VertexAttribute(0, 3, GL_FLOAT, false, stride, offsetof(SpriteVertex, position));
    gl::VertexAttribute(1, 2, GL_FLOAT, false, stride, offsetof(SpriteVertex, uv));
    gl::VertexAttribute(2, 4, GL_UNSIGNED_BYTE, true, stride, offsetof(SpriteVertex, color));
    glBindVertexArray(0);
    return s;
}

void Release(VertexStream& s) {
    glDeleteVertexArrays(1, &s.vao);
    glDeleteBuffers(1, &s.vbo);
    if (s.ebo) glDeleteBuffers(1, &s.ebo);
}

}  // namespace

struct Renderer::Impl {
    GLuint lit = 0;
    GLuint sprite = 0;
    GLuint sky = 0;
    GLuint skyArray = 0;
    GLuint atlasTexture = 0;
    VertexStream opaque;
    VertexStream transparent;
    VertexStream shadows;
    VertexStream stream;
    GlyphAtlas atlas;
    DrawList frame;
    CameraDrawList view;
    RenderStats stats;

    struct {
        GLint viewProjection, lightDirection, lightColor, ambient, eye, fog, fogColor;
    } litUniforms{};
    struct {
        GLint viewProjection, glyphs, atlas;
    } spriteUniforms{};
    struct {
        GLint inverseViewProjection, eye, zenith, horizon;
    } skyUniforms{};

    static GlyphAtlas LoadAtlas() {
        std::string error;
        GlyphAtlas atlas(GlyphAtlas::kAtlasPath, &error);
        if (atlas.empty()) std::fprintf(stderr, "world text is not drawn: %s\n", error.c_str());
        return atlas;
    }

    Impl() : atlas(LoadAtlas()) {
        lit = gl::LinkProgram(kLitVertex, kLitFragment, "renderer");
        sprite = gl::LinkProgram(kSpriteVertex, kSpriteFragment, "renderer");
        sky = gl::LinkProgram(kSkyVertex, kSkyFragment, "renderer");
        litUniforms = {glGetUniformLocation(lit, "u_viewProjection"),
                       glGetUniformLocation(lit, "u_lightDirection"),
                       glGetUniformLocation(lit, "u_lightColor"),
                       glGetUniformLocation(lit, "u_ambient"),
                       glGetUniformLocation(lit, "u_eye"),
                       glGetUniformLocation(lit, "u_fog"),
                       glGetUniformLocation(lit, "u_fogColor")};
        spriteUniforms = {glGetUniformLocation(sprite, "u_viewProjection"),
                          glGetUniformLocation(sprite, "u_glyphs"), glGetUniformLocation(sprite, "u_atlas")};
        skyUniforms = {glGetUniformLocation(sky, "u_inverseViewProjection"),
                       glGetUniformLocation(sky, "u_eye"), glGetUniformLocation(sky, "u_zenith"),
                       glGetUniformLocation(sky, "u_horizon")};
        opaque = MakeLitStream(false);
        transparent = MakeLitStream(true);
        shadows = MakeSpriteStream();
        stream = MakeSpriteStream();
        glGenVertexArrays(1, &skyArray);
        if (!atlas.empty()) {
            glGenTextures(1, &atlasTexture);
            glBindTexture(GL_TEXTURE_2D, atlasTexture);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width(), atlas.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                         atlas.bitmap().data());
            gl::SetTextureSampling(false);
        }
    }

    ~Impl() {
        glDeleteProgram(lit);
        glDeleteProgram(sprite);
        glDeleteProgram(sky);
        glDeleteVertexArrays(1, &skyArray);
        if (atlasTexture) glDeleteTextures(1, &atlasTexture);
        Release(opaque);
        Release(transparent);
        Release(shadows);
        Release(stream);
    }

    void Count(std::size_t vertices) {
        stats.drawCalls += 1;
        stats.triangles += static_cast<int>(vertices / 3);
    }

    void DrawSky(const glm::mat4& viewProjection, Vector3 eye) {
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glUseProgram(sky);
        glUniformMatrix4fv(skyUniforms.inverseViewProjection, 1, GL_FALSE,
                           glm::value_ptr(glm::inverse(viewProjection)));
        glUniform3f(skyUniforms.eye, eye.x, eye.y, eye.z);
        SetColor3(skyUniforms.zenith, frame.light.skyZenith);
        SetColor3(skyUniforms.horizon, frame.light.skyHorizon);
        glBindVertexArray(skyArray);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        Count(3);
    }

    void UseLit(const glm::mat4& viewProjection, Vector3 eye) {
        const DirectionalLightDesc& light = frame.light;
        glUseProgram(lit);
        glUniformMatrix4fv(litUniforms.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        const Vector3 d = glm::normalize(frame.lightDirection);
        glUniform3f(litUniforms.lightDirection, d.x, d.y, d.z);
        SetColor3(litUniforms.lightColor, light.color, light.intensity);
        SetColor3(litUniforms.ambient, light.ambient);
        glUniform3f(litUniforms.eye, eye.x, eye.y, eye.z);
        glUniform3f(litUniforms.fog, light.fogStart, light.fogEnd, light.fog ? 1.0f : 0.0f);
        SetColor3(litUniforms.fogColor, light.fogColor);
    }

    void UseSprites(const glm::mat4& viewProjection, bool glyphs) {
        glUseProgram(sprite);
        glUniformMatrix4fv(spriteUniforms.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniform1i(spriteUniforms.glyphs, glyphs ? 1 : 0);
        glUniform1i(spriteUniforms.atlas, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, glyphs ? atlasTexture : 0);
    }

    void DrawSprites(VertexStream& s, const std::vector<SpriteVertex>& vertices, bool upload) {
        if (vertices.empty()) return;
        glBindVertexArray(s.vao);
        if (upload) s.Upload(vertices);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
        Count(vertices.size());
    }

    void DrawCamera(const Camera& camera, int width, int height) {
        const glm::ivec4 rect = camera.PixelRect(width, height);
        if (rect.z <= 0 || rect.w <= 0) return;
        glViewport(rect.x, rect.y, rect.z, rect.w);
        glScissor(rect.x, rect.y, rect.z, rect.w);
        glEnable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        GLbitfield clear = GL_DEPTH_BUFFER_BIT;
        if (camera.background == CameraBackground::SolidColor) {
            glClearColor(camera.clearColor.r, camera.clearColor.g, camera.clearColor.b, camera.clearColor.a);
            clear |= GL_COLOR_BUFFER_BIT;
        }
        glClear(clear);

        const glm::mat4 viewProjection =
            camera.ProjectionMatrix(static_cast<float>(rect.z) / static_cast<float>(rect.w)) *
            camera.ViewMatrix();
        const Vector3 eye = camera.transform().position();
        if (camera.background == CameraBackground::Sky) DrawSky(viewProjection, eye);

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);
        if (!frame.opaque.empty()) {
            UseLit(viewProjection, eye);
            glBindVertexArray(opaque.vao);
            glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(frame.opaque.size()));
            Count(frame.opaque.size());
        }

        view.Collect(frame, camera, &atlas);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);

        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1, -1);
        UseSprites(viewProjection, false);
        DrawSprites(shadows, frame.shadows, false);
        glDisable(GL_POLYGON_OFFSET_FILL);

        if (!view.transparentOrder.empty()) {
            UseLit(viewProjection, eye);
            glEnable(GL_CULL_FACE);
            glBindVertexArray(transparent.vao);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, transparent.ebo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(view.transparentOrder.size() * sizeof(std::uint32_t)),
                         view.transparentOrder.data(), GL_STREAM_DRAW);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(view.transparentOrder.size()), GL_UNSIGNED_INT,
                           nullptr);
            Count(view.transparentOrder.size());
            glDisable(GL_CULL_FACE);
        }

        UseSprites(viewProjection, false);
        DrawSprites(stream, view.blendedParticles, true);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        DrawSprites(stream, view.additiveParticles, true);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        if (!view.text.empty()) {
            UseSprites(viewProjection, true);
            DrawSprites(stream, view.text, true);
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
        glBindVertexArray(0);
    }

    void Render(const Scene& scene, int width, int height) {
        stats = {};
        frame.Collect(scene);
        glViewport(0, 0, width, height);
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (frame.cameras.empty()) return;

        if (!frame.opaque.empty()) opaque.Upload(frame.opaque);
        if (!frame.transparent.empty()) transparent.Upload(frame.transparent);
        if (!frame.shadows.empty()) shadows.Upload(frame.shadows);
        for (const Camera* camera : frame.cameras)
            DrawCamera(*camera, width, height);
    }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

void Renderer::Render(const Scene& scene, int width, int height) {
    impl_->Render(scene, width, height);
}

const RenderStats& Renderer::stats() const {
    return impl_->stats;
}

PixelBuffer ReadPixels(int width, int height) {
    PixelBuffer image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height) * 4)};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // GL returns the bottom row first.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> swap(row);
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* top = image.rgba.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* bottom = image.rgba.data() + static_cast<std::size_t>(height - 1 - y) * row;
        std::memcpy(swap.data(), top, row);
        std::memcpy(top, bottom, row);
        std::memcpy(bottom, swap.data(), row);
    }
    return image;
}

bool WritePng(const PixelBuffer& image, const std::string& path, std::string* error) {
    if (image.width <= 0 || image.height <= 0 ||
        !stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        if (error) *error = path + ": cannot write the PNG file";
        return false;
    }
    return true;
}

}  // namespace rb
