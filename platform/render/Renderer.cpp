/*
 * Draws a scene with OpenGL ES 3: a frame is collected once into shared lists, then drawn by each
 * camera into its own rectangle. Opaque batches go first with depth writes on, then shadows,
 * see-through meshes, particles and text are blended over them with depth writes off. Mesh
 * vertices stay on the GPU for as long as their mesh lives, while instances, sprites and particles
 * go through stream buffers. GL state carries over from one step to the next, so the order of
 * calls matters, and a current context is needed from construction to destruction. Two free
 * functions read the result back and save it as PNG.
 */
#include "platform/render/Renderer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>
#include <unordered_map>
#include <utility>

#define STBIW_STATIC
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "platform/core/Transform.h"
#include "platform/render/DrawList.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/detail/GlUtil.h"

namespace rb {

namespace {

// Per vertex the mesh's own position, normal and paint; per instance the model matrix's top rows
// and the material's colours.
const char* const kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_row0;
layout(location = 4) in vec4 a_row1;
layout(location = 5) in vec4 a_row2;
layout(location = 6) in vec4 a_tint;
layout(location = 7) in vec4 a_glow;
uniform mat4 u_viewProjection;
out vec3 v_world;
out vec3 v_normal;
out vec4 v_color;
out vec3 v_emission;
void main() {
    vec4 p = vec4(a_position, 1.0);
    v_world = vec3(dot(a_row0, p), dot(a_row1, p), dot(a_row2, p));
    // Normals go through the inverse transpose of the model's 3x3, which is its cofactor matrix
    // over its determinant: the cofactors are three cross products, and only the sign matters.
    vec3 c0 = vec3(a_row0.x, a_row1.x, a_row2.x);
    vec3 c1 = vec3(a_row0.y, a_row1.y, a_row2.y);
    vec3 c2 = vec3(a_row0.z, a_row1.z, a_row2.z);
    vec3 c12 = cross(c1, c2);
    vec3 n = (c12 * a_normal.x + cross(c2, c0) * a_normal.y + cross(c0, c1) * a_normal.z) *
             sign(dot(c0, c12));
    float len = length(n);
    v_normal = len > 0.0 ? n / len : n;
    v_color = a_color * a_tint;
    // The glow follows the model's paint, as an emission map would: a painted marking on a lit pad
    // stays readable instead of drowning in one flat colour.
    v_emission = a_color.rgb * a_glow.rgb;
    gl_Position = u_viewProjection * vec4(v_world, 1.0);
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

// Shared by the sprite and billboard programs. The disc is solid to a quarter of its radius and
// fades to nothing at the rim, so the corners of the square are discarded. In glyph mode the width
// of the edge follows the field's change per screen pixel, and its floor keeps the two smoothstep
// edges apart where the field is flat.
const char* const kSpriteFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform int u_glyphs;  // 1: uv samples the glyphs' distance fields; 0: uv spans a soft disc from -1 to 1
uniform sampler2D u_atlas;
out vec4 o_color;
void main() {
    float coverage;
    if (u_glyphs == 1) {
        // The outline is at 0.5; the edge blends over about a pixel of the screen at any size.
        float d = texture(u_atlas, v_uv).r;
        float w = max(fwidth(d) * 0.75, 0.002);
        coverage = smoothstep(0.5 - w, 0.5 + w, d);
    } else {
        float r = length(v_uv);
        coverage = 1.0 - smoothstep(0.25, 1.0, r);
    }
    if (coverage <= 0.0) discard;
    o_color = vec4(v_color.rgb, v_color.a * coverage);
}
)";

// A particle's square, facing the camera: six corners of two triangles from gl_VertexID, placed
// round each instance's centre.
const char* const kBillboardVertex = R"(#version 300 es
layout(location = 0) in vec4 a_sprite;  // centre, half size
layout(location = 1) in vec4 a_color;
uniform mat4 u_viewProjection;
uniform vec3 u_right;
uniform vec3 u_up;
out vec2 v_uv;
out vec4 v_color;
const vec2 kCorners[6] = vec2[6](vec2(-1, -1), vec2(1, -1), vec2(1, 1), vec2(-1, -1), vec2(1, 1), vec2(-1, 1));
void main() {
    vec2 corner = kCorners[gl_VertexID];
    v_uv = corner;
    v_color = a_color;
    vec3 position = a_sprite.xyz + (u_right * corner.x + u_up * corner.y) * a_sprite.w;
    gl_Position = u_viewProjection * vec4(position, 1.0);
}
)";

// One triangle covers the whole view without any vertex buffer: ids 0, 1 and 2 become (-1, -1),
// (3, -1) and (-1, 3), and clipping cuts off the rest.
const char* const kSkyVertex = R"(#version 300 es
out vec2 v_ndc;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    v_ndc = corner;
    gl_Position = vec4(corner, 0.999, 1.0);
}
)";

// Each pixel is taken back to a world point on the far plane, and the direction from the eye to it
// picks the colour. Above the horizon the blend rises quickly and then slowly towards the zenith.
// Below it the horizon colour darkens to 82 percent, reached when the direction's y is -0.25.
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

// A mesh's vertex as the GPU keeps it.
// A mesh on the GPU. It goes when its mesh does: the weak reference tells, and also tells a new
// mesh made at a freed one's address from the old.
struct GpuMesh {
    // Held weakly, so that the cache never keeps a mesh alive.
    std::weak_ptr<const Mesh> mesh;
    GLuint buffer = 0;
    GLuint array = 0;  // its vertices, and instance attributes pointed at per draw
    GLsizei vertices = 0;
    glm::vec4 sphere{0, 0, 0, 0};  // around the mesh's bounds: centre, radius
};

// The sphere round an instance of a mesh with the given sphere.
glm::vec4 InstanceSphere(const MeshInstance& instance, glm::vec4 sphere) {
    const glm::vec4 c{sphere.x, sphere.y, sphere.z, 1};
    // The rows are those of the model matrix, so a dot product with a point whose w is 1 gives one
    // world coordinate, translation included.
    const Vector3 center{glm::dot(instance.rows[0], c), glm::dot(instance.rows[1], c),
                         glm::dot(instance.rows[2], c)};
    float scale = 0;
    // The length of each column is the stretch along one mesh axis, and the largest is used: a
    // scale of (1, 3, 2) turns a radius of 0.5 into 1.5.
    for (int axis = 0; axis < 3; ++axis)
        scale = std::max(scale, glm::length(Vector3{instance.rows[0][axis], instance.rows[1][axis],
                                                    instance.rows[2][axis]}));
    return {center, sphere.w * scale};
}

// The six planes of a view's frustum, pointing inwards, from its view-projection matrix.
std::array<glm::vec4, 6> FrustumPlanes(const glm::mat4& m) {
    // glm indexes a matrix by column, so the transpose gives access to the rows. A point is inside
    // when its clip x, y and z each lie between -w and w, and each of those six conditions is the
    // last row plus or minus another row.
    const glm::mat4 t = glm::transpose(m);
    std::array<glm::vec4, 6> planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1],
                                       t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    // Dividing by the length of the normal makes a plane's dot product a distance in world units,
    // which InFrustum compares directly with a radius.
    for (glm::vec4& p : planes)
        p /= glm::length(Vector3(p));
    return planes;
}

bool InFrustum(const std::array<glm::vec4, 6>& planes, glm::vec4 sphere) {
    // A sphere is rejected only when it lies wholly behind one plane. One near a corner of the
    // frustum may pass though it is out of view, which costs a draw but never loses a visible
    // object.
    for (const glm::vec4& p : planes)
        if (glm::dot(Vector3(p), Vector3(sphere)) + p.w < -sphere.w) return false;
    return true;
}

constexpr GLuint kInstanceAttribute = 3;  // a_row0; a_row1, a_row2, a_tint and a_glow follow

// Points the bound vertex array's (enabled) instance attributes at instance `firstInstance` of
// `buffer`: a WebGL call costs, so only the five pointers change from one batch to the next.
void PointInstanceAttributes(GLuint buffer, std::size_t firstInstance) {
    // The buffer has to be bound first, since glVertexAttribPointer records whichever array buffer
    // is bound at the time of the call.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    constexpr auto stride = static_cast<GLsizei>(sizeof(MeshInstance));
    const std::size_t base = firstInstance * sizeof(MeshInstance);
    auto point = [&](GLuint attribute, GLenum type, bool normalised, std::size_t offset) {
        glVertexAttribPointer(kInstanceAttribute + attribute, 4, type, normalised ? GL_TRUE : GL_FALSE,
                              stride, reinterpret_cast<const void*>(base + offset));
    };
    for (GLuint r = 0; r < 3; ++r)
        point(r, GL_FLOAT, false, offsetof(MeshInstance, rows) + r * sizeof(glm::vec4));
    // Tint and glow are 16-bit integers that GL maps to 0 to 1, so 65535 reaches the shader as
    // 1.0.
    point(3, GL_UNSIGNED_SHORT, true, offsetof(MeshInstance, tint));
    point(4, GL_UNSIGNED_SHORT, true, offsetof(MeshInstance, glow));
}

void PointSpriteAttributes(GLuint buffer) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    constexpr auto stride = static_cast<GLsizei>(sizeof(SpriteVertex));
    gl::VertexAttribute(0, 3, GL_FLOAT, false, stride, offsetof(SpriteVertex, position));
    gl::VertexAttribute(1, 2, GL_FLOAT, false, stride, offsetof(SpriteVertex, uv));
    gl::VertexAttribute(2, 4, GL_UNSIGNED_BYTE, true, stride, offsetof(SpriteVertex, color));
}

void PointParticleAttributes(GLuint buffer) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    constexpr auto stride = static_cast<GLsizei>(sizeof(ParticleSprite));
    // Four floats are read from the centre onwards, so the half size that the shader finds in w
    // must directly follow the centre in ParticleSprite.
    gl::VertexAttribute(0, 4, GL_FLOAT, false, stride, offsetof(ParticleSprite, center));
    gl::VertexAttribute(1, 4, GL_UNSIGNED_BYTE, true, stride, offsetof(ParticleSprite, color));
}

// Hands back the result of Update, which callers add to the frame's streamed bytes.
template <class T>
std::size_t Stream(gl::StreamBuffer& buffer, const std::vector<T>& items) {
    return buffer.Update(items.data(), items.size() * sizeof(T));
}

}  // namespace

// Owns the GL objects and the lists reused from frame to frame. The instances, shadows and
// additive particles are the same for every camera and are streamed once; whatever depends on the
// view goes into that camera's ViewBuffers.
struct Renderer::Impl {
    std::string refusal;  // the driver's first refusal of a shader; filled before anything else
    // The buffers that travel with a camera's view; one set per camera, so that a view that looks
    // as it did sends nothing.
    struct ViewBuffers {
        gl::StreamBuffer transparent;
        gl::StreamBuffer blendedParticles;
        gl::StreamBuffer text;
    };

    GLuint lit = 0;
    GLuint sprite = 0;
    GLuint billboard = 0;
    GLuint sky = 0;
    GLuint emptyArray = 0;  // draws that take everything from gl_VertexID or set their own attributes
    GLuint spriteArray = 0;
    GLuint particleArray = 0;
    GLuint atlasTexture = 0;
    gl::StreamBuffer instances;
    gl::StreamBuffer shadows;
    gl::StreamBuffer additiveParticles;
    // Indexed by the camera's place in the frame's list. It grows when more cameras appear and is
    // not shrunk.
    std::vector<std::unique_ptr<ViewBuffers>> views;
    // The key is a bare address that may be reused after a mesh dies, so an entry counts as
    // current only once its weak reference has been compared in Resident.
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    std::vector<glm::vec4> instanceSpheres;  // one per instance of frame.instances
    GlyphAtlas atlas;
    DrawList frame;
    CameraDrawList view;
    RenderStats stats;
    long atlasBytes = 0;  // counted with the first frame, which is when it is first used

    struct {
        GLint viewProjection, lightDirection, lightColor, ambient, eye, fog, fogColor;
    } litUniforms{};
    struct {
        GLint viewProjection, glyphs, atlas;
    } spriteUniforms{};
    struct {
        GLint viewProjection, right, up, atlas;
    } billboardUniforms{};
    struct {
        GLint inverseViewProjection, eye, zenith, horizon;
    } skyUniforms{};

    // A missing atlas is not fatal: the reason goes to stderr and the renderer carries on with an
    // empty one.
    static GlyphAtlas LoadAtlas() {
        std::string error;
        GlyphAtlas atlas(GlyphAtlas::kAtlasPath, &error);
        if (atlas.empty()) std::fprintf(stderr, "world text is not drawn: %s\n", error.c_str());
        return atlas;
    }

    // All four links write to the same refusal string. Uniform locations are looked up once here,
    // because they stay fixed for a linked program.
    Impl() : atlas(LoadAtlas()) {
        lit = gl::LinkProgram(kLitVertex, kLitFragment, "renderer", refusal);
        sprite = gl::LinkProgram(kSpriteVertex, kSpriteFragment, "renderer", refusal);
        billboard = gl::LinkProgram(kBillboardVertex, kSpriteFragment, "renderer", refusal);
        sky = gl::LinkProgram(kSkyVertex, kSkyFragment, "renderer", refusal);
        litUniforms = {glGetUniformLocation(lit, "u_viewProjection"),
                       glGetUniformLocation(lit, "u_lightDirection"),
                       glGetUniformLocation(lit, "u_lightColor"),
                       glGetUniformLocation(lit, "u_ambient"),
                       glGetUniformLocation(lit, "u_eye"),
                       glGetUniformLocation(lit, "u_fog"),
                       glGetUniformLocation(lit, "u_fogColor")};
        spriteUniforms = {glGetUniformLocation(sprite, "u_viewProjection"),
                          glGetUniformLocation(sprite, "u_glyphs"), glGetUniformLocation(sprite, "u_atlas")};
        billboardUniforms = {
            glGetUniformLocation(billboard, "u_viewProjection"), glGetUniformLocation(billboard, "u_right"),
            glGetUniformLocation(billboard, "u_up"), glGetUniformLocation(billboard, "u_atlas")};
        glUseProgram(billboard);
        // Uniform values belong to the program, so this one setting keeps billboards on the soft
        // disc for good. UseSprites, whose program draws both kinds, sets it on each use.
        glUniform1i(glGetUniformLocation(billboard, "u_glyphs"), 0);
        glUseProgram(0);
        skyUniforms = {glGetUniformLocation(sky, "u_inverseViewProjection"),
                       glGetUniformLocation(sky, "u_eye"), glGetUniformLocation(sky, "u_zenith"),
                       glGetUniformLocation(sky, "u_horizon")};
        glGenVertexArrays(1, &emptyArray);
        glGenVertexArrays(1, &spriteArray);
        glGenVertexArrays(1, &particleArray);
        // The divisors are stored in the vertex array and need setting only once: centre and
        // colour then advance per particle, while gl_VertexID runs through the six corners.
        glBindVertexArray(particleArray);
        glVertexAttribDivisor(0, 1);
        glVertexAttribDivisor(1, 1);
        glBindVertexArray(0);
        if (!atlas.empty()) {
            glGenTextures(1, &atlasTexture);
            glBindTexture(GL_TEXTURE_2D, atlasTexture);
            // The atlas has one byte per texel and no padding between rows. With GL's default
            // alignment of 4, a width that is not a multiple of 4 would be read with skewed rows.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width(), atlas.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                         atlas.bitmap().data());
            gl::SetTextureSampling(false);
            atlasBytes = static_cast<long>(atlas.bitmap().size());
        }
    }

    // The context must still be current here. Deleting a name of 0 does nothing in GL, so a
    // program that was not created needs no check.
    ~Impl() {
        glDeleteProgram(lit);
        glDeleteProgram(sprite);
        glDeleteProgram(billboard);
        glDeleteProgram(sky);
        GLuint arrays[] = {emptyArray, spriteArray, particleArray};
        glDeleteVertexArrays(3, arrays);
        if (atlasTexture) glDeleteTextures(1, &atlasTexture);
        for (auto& [key, mesh] : meshes) {
            glDeleteVertexArrays(1, &mesh.array);
            glDeleteBuffers(1, &mesh.buffer);
        }
    }

    void Count(std::size_t triangles) {
        stats.drawCalls += 1;
        stats.triangles += static_cast<int>(triangles);
    }

    // The mesh's buffer, sent the first time the mesh is drawn.
    const GpuMesh& Resident(const MeshRef& mesh) {
        GpuMesh& gpu = meshes[mesh.get()];
        if (gpu.buffer && gpu.mesh.lock() == mesh) return gpu;
        // Buffer and vertex array are made only for a new entry. If the address now belongs to
        // another mesh, both are kept and just the contents, count and sphere below are replaced,
        // since the vertex layout is the same.
        if (!gpu.buffer) {
            glGenBuffers(1, &gpu.buffer);
            glGenVertexArrays(1, &gpu.array);
            glBindVertexArray(gpu.array);
            glBindBuffer(GL_ARRAY_BUFFER, gpu.buffer);
            constexpr auto stride = static_cast<GLsizei>(sizeof(Vertex));
            gl::VertexAttribute(0, 3, GL_FLOAT, false, stride, offsetof(Vertex, position));
            gl::VertexAttribute(1, 3, GL_FLOAT, false, stride, offsetof(Vertex, normal));
            gl::VertexAttribute(2, 4, GL_UNSIGNED_BYTE, true, stride, offsetof(Vertex, color));
            // Only enabling and divisor are fixed here; the pointers depend on the batch and are
            // set by PointInstanceAttributes before each draw.
            for (GLuint a = kInstanceAttribute; a < kInstanceAttribute + 5; ++a) {
                glEnableVertexAttribArray(a);
                glVertexAttribDivisor(a, 1);
            }
            glBindVertexArray(0);
        }
        gpu.mesh = mesh;
        // Rounded down to whole triangles: 10 vertices are sent and drawn as 9.
        const std::size_t count = mesh->vertices.size() / 3 * 3;
        gpu.vertices = static_cast<GLsizei>(count);
        const Bounds bounds = mesh->bounds();
        // Half the diagonal of the box reaches its corners: a box of 2 by 2 by 1 has a diagonal of
        // 3 and so a radius of 1.5.
        gpu.sphere = {bounds.center(), glm::length(bounds.size()) * 0.5f};
        const auto bytes = static_cast<GLsizeiptr>(count * sizeof(Vertex));
        glBindBuffer(GL_ARRAY_BUFFER, gpu.buffer);
        glBufferData(GL_ARRAY_BUFFER, bytes, mesh->vertices.data(), GL_STATIC_DRAW);
        stats.residentBytes += static_cast<long>(bytes);
        return gpu;
    }

    // Buffers of meshes that nothing holds any more are let go.
    void ReleaseUnheldMeshes() {
        // Called before the frame's first Resident, so that no reference to an erased entry is in
        // use.
        std::erase_if(meshes, [](auto& entry) {
            if (!entry.second.mesh.expired()) return false;
            glDeleteVertexArrays(1, &entry.second.array);
            glDeleteBuffers(1, &entry.second.buffer);
            return true;
        });
    }

    // Drops the see-through meshes out of the view, joining the batches on either side of them.
    void LeaveOutUnseen(CameraDrawList& seen, const std::array<glm::vec4, 6>& planes) {
        // Instances keep their order, which blending depends on. Batches of the same mesh and
        // winding merge when everything between them is dropped: with mesh A, then B, then A, and
        // B out of view, one batch of two remains.
        std::vector<MeshBatch> batches;
        std::size_t kept = 0;
        for (const MeshBatch& batch : seen.transparentBatches) {
            const glm::vec4 sphere = Resident(batch.mesh).sphere;
            for (std::uint32_t i = batch.first; i < batch.first + batch.count; ++i) {
                const MeshInstance& instance = seen.transparentInstances[i];
                if (!InFrustum(planes, InstanceSphere(instance, sphere))) continue;
                if (!batches.empty() && batches.back().mesh == batch.mesh &&
                    batches.back().mirrored == batch.mirrored)
                    ++batches.back().count;
                else
                    batches.push_back({.mesh = batch.mesh,
                                       .mirrored = batch.mirrored,
                                       .first = static_cast<std::uint32_t>(kept),
                                       .count = 1});
                // Compacts the list in place. As long as the batches run through the instances in
                // order, the write position never passes the one being read.
                seen.transparentInstances[kept++] = instance;
            }
        }
        seen.transparentInstances.resize(kept);
        seen.transparentBatches = std::move(batches);
    }

    void DrawSky(const glm::mat4& viewProjection, Vector3 eye) {
        // The sky neither tests nor writes depth, so whatever is drawn afterwards covers it. Both
        // settings stay off on return, and DrawCamera switches them on again for the opaque
        // meshes.
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glUseProgram(sky);
        glUniformMatrix4fv(skyUniforms.inverseViewProjection, 1, GL_FALSE,
                           glm::value_ptr(glm::inverse(viewProjection)));
        glUniform3f(skyUniforms.eye, eye.x, eye.y, eye.z);
        SetColor3(skyUniforms.zenith, frame.light.skyZenith);
        SetColor3(skyUniforms.horizon, frame.light.skyHorizon);
        glBindVertexArray(emptyArray);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        Count(1);
    }

    void UseLit(const glm::mat4& viewProjection, Vector3 eye) {
        const DirectionalLightDesc& light = frame.light;
        glUseProgram(lit);
        glUniformMatrix4fv(litUniforms.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        // The direction is the way the light travels, which the shader negates to point at the
        // light. It must not be zero, as a zero vector cannot be normalised.
        const Vector3 d = glm::normalize(frame.lightDirection);
        glUniform3f(litUniforms.lightDirection, d.x, d.y, d.z);
        // Intensity scales the direct light only; ambient is passed on as it stands.
        SetColor3(litUniforms.lightColor, light.color, light.intensity);
        SetColor3(litUniforms.ambient, light.ambient);
        glUniform3f(litUniforms.eye, eye.x, eye.y, eye.z);
        glUniform3f(litUniforms.fog, light.fogStart, light.fogEnd, light.fog ? 1.0f : 0.0f);
        SetColor3(litUniforms.fogColor, light.fogColor);
    }

    // One instanced call per batch, in the mesh's vertex array; the batch's instances are pointed
    // at afresh for each, since GL ES 3.0 has no base instance.
    // With `planes`, a batch none of whose instances is in the view is left out.
    void DrawBatches(const std::vector<MeshBatch>& batches, GLuint instanceBuffer,
                     const std::array<glm::vec4, 6>* planes = nullptr) {
        bool mirrored = false;  // the front face is GL_CW on the way in
        for (const MeshBatch& batch : batches) {
            // An empty batch is skipped before anything is bound.
            if (batch.count == 0) continue;
            if (planes) {
                // The spheres match frame.instances by index, so planes may be passed only with
                // frame.batches. See-through batches have been trimmed one instance at a time
                // already and come without planes.
                const auto first = instanceSpheres.begin() + batch.first;
                // One visible instance is enough to draw the whole batch, because leaving out
                // single ones would mean rearranging a buffer that all cameras share.
                if (std::none_of(first, first + batch.count,
                                 [&](const glm::vec4& sphere) { return InFrustum(*planes, sphere); }))
                    continue;
            }
            const GpuMesh& mesh = Resident(batch.mesh);
            glBindVertexArray(mesh.array);
            PointInstanceAttributes(instanceBuffer, batch.first);
            // A mirroring transform reverses the winding of its triangles, so the front face is
            // switched for it; otherwise culling would remove the visible side. The state is
            // changed only where neighbouring batches differ.
            if (batch.mirrored != mirrored) {
                mirrored = batch.mirrored;
                glFrontFace(mirrored ? GL_CCW : GL_CW);
            }
            glDrawArraysInstanced(GL_TRIANGLES, 0, mesh.vertices, static_cast<GLsizei>(batch.count));
            Count(static_cast<std::size_t>(mesh.vertices / 3) * batch.count);
        }
        // Restores the winding that the next call assumes on its way in.
        if (mirrored) glFrontFace(GL_CW);
        glBindVertexArray(0);
    }

    // Prepares program, texture unit 0 and vertex array for the DrawSprites call that follows.
    // Discs do not sample the atlas, so no texture is bound for them.
    void UseSprites(const glm::mat4& viewProjection, bool glyphs) {
        glUseProgram(sprite);
        glUniformMatrix4fv(spriteUniforms.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniform1i(spriteUniforms.glyphs, glyphs ? 1 : 0);
        glUniform1i(spriteUniforms.atlas, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, glyphs ? atlasTexture : 0);
        glBindVertexArray(spriteArray);
    }

    void DrawSprites(GLuint buffer, std::size_t vertices) {
        if (vertices == 0) return;
        PointSpriteAttributes(buffer);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices));
        Count(vertices / 3);
    }

    // The two axes must be unit vectors, since the shader multiplies them by each particle's half
    // size.
    void UseBillboards(const glm::mat4& viewProjection, Vector3 right, Vector3 up) {
        glUseProgram(billboard);
        glUniformMatrix4fv(billboardUniforms.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniform3f(billboardUniforms.right, right.x, right.y, right.z);
        glUniform3f(billboardUniforms.up, up.x, up.y, up.z);
        glBindVertexArray(particleArray);
    }

    void DrawParticles(GLuint buffer, std::size_t particles) {
        if (particles == 0) return;
        PointParticleAttributes(buffer);
        // Six vertices make the two triangles of one square, repeated once per particle, which is
        // why twice the number of particles is counted.
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(particles));
        Count(2 * particles);
    }

    // Draws one camera's whole view and leaves depth writes on, with blending and scissor off. A
    // camera whose rectangle is empty does nothing, which also keeps the aspect ratio below from
    // dividing by zero.
    void DrawCamera(const Camera& camera, ViewBuffers& buffers, int width, int height) {
        const glm::ivec4 rect = camera.PixelRect(width, height);
        if (rect.z <= 0 || rect.w <= 0) return;
        glViewport(rect.x, rect.y, rect.z, rect.w);
        glScissor(rect.x, rect.y, rect.z, rect.w);
        // glClear ignores the viewport and is limited only by the scissor, so without it a camera
        // would wipe out the views of the cameras before it.
        glEnable(GL_SCISSOR_TEST);
        // Clearing depth has an effect only while depth writes are enabled.
        glDepthMask(GL_TRUE);
        // Depth is cleared for each camera, colour only for SolidColor. With another background
        // the earlier picture stays until something is drawn over it, as the sky does.
        GLbitfield clear = GL_DEPTH_BUFFER_BIT;
        if (camera.background == CameraBackground::SolidColor) {
            glClearColor(camera.clearColor.r, camera.clearColor.g, camera.clearColor.b, camera.clearColor.a);
            clear |= GL_COLOR_BUFFER_BIT;
        }
        glClear(clear);

        // The aspect ratio comes from the camera's own rectangle, not the full target: half of a
        // 640 by 360 target, 320 by 360, gives about 0.89.
        const glm::mat4 viewProjection =
            camera.ProjectionMatrix(static_cast<float>(rect.z) / static_cast<float>(rect.w)) *
            camera.DrawnViewMatrix();
        const Vector3 eye = camera.transform().drawnPosition();
        if (camera.background == CameraBackground::Sky) DrawSky(viewProjection, eye);
        const std::array<glm::vec4, 6> planes = FrustumPlanes(viewProjection);

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);
        if (!frame.batches.empty()) {
            UseLit(viewProjection, eye);
            DrawBatches(frame.batches, instances.id(), &planes);
        }

        // The list is trimmed before it is streamed, so that the first index of each batch fits
        // the positions in the buffer.
        view.Collect(frame, camera, &atlas);
        LeaveOutUnseen(view, planes);
        stats.streamedBytes += static_cast<long>(Stream(buffers.transparent, view.transparentInstances) +
                                                 Stream(buffers.blendedParticles, view.blendedParticles) +
                                                 Stream(buffers.text, view.text));
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        // Alpha has its own source factor of one so that an opaque target stays opaque: alpha 0.5
        // over 1 gives 0.5 + 0.5 = 1, where the colour factors would give 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Blended things are still hidden by opaque ones through the depth test, but do not hide
        // each other, so their order decides what covers what.
        glDepthMask(GL_FALSE);

        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pulls the shadows slightly towards the viewer in depth, so that they do not flicker
        // against a surface lying in the same plane.
        glPolygonOffset(-1, -1);
        UseSprites(viewProjection, false);
        DrawSprites(shadows.id(), frame.shadows.size());
        glDisable(GL_POLYGON_OFFSET_FILL);

        if (!view.transparentBatches.empty()) {
            UseLit(viewProjection, eye);
            // Culling is on for these meshes only, so their back faces do not show through;
            // sprites, billboards and text are drawn from both sides.
            glEnable(GL_CULL_FACE);
            DrawBatches(view.transparentBatches, buffers.transparent.id());
            glDisable(GL_CULL_FACE);
        }

        // The camera's own right and up axes in world space keep each billboard parallel to the
        // image.
        const Quaternion eyeRotation = camera.transform().drawnRotation();
        UseBillboards(viewProjection, eyeRotation * axes::Right, eyeRotation * axes::Up);
        DrawParticles(buffers.blendedParticles.id(), view.blendedParticles.size());
        // Added light gives the same sum in any order, so these particles need no sorting by
        // camera and one shared buffer serves all views.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        DrawParticles(additiveParticles.id(), frame.additiveParticles.size());
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Text comes last and lies over the other blended things, though nearer opaque meshes
        // still hide it.
        if (!view.text.empty()) {
            UseSprites(viewProjection, true);
            DrawSprites(buffers.text.id(), view.text.size());
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
        glBindVertexArray(0);
    }

    void Render(const Scene& scene, int width, int height) {
        stats = {};
        // The atlas bytes are reported once: exchange leaves zero behind for later frames.
        // Resident adds to the same count when it uploads a mesh.
        stats.residentBytes = std::exchange(atlasBytes, 0);
        frame.Collect(scene);
        ReleaseUnheldMeshes();
        // The whole target is cleared to black with the scissor off, so areas that no camera
        // covers hold nothing from the last frame. A scene without cameras ends up plain black.
        glViewport(0, 0, width, height);
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (frame.cameras.empty()) return;

        // Filled in batch order, so the positions agree with frame.instances only if the batches
        // follow one another from index 0 without gaps. Calling Resident here also uploads new
        // meshes before any camera draws.
        instanceSpheres.clear();
        for (const MeshBatch& batch : frame.batches) {
            const glm::vec4 sphere = Resident(batch.mesh).sphere;
            for (std::uint32_t i = batch.first; i < batch.first + batch.count; ++i)
                instanceSpheres.push_back(InstanceSphere(frame.instances[i], sphere));
        }
        stats.streamedBytes +=
            static_cast<long>(Stream(instances, frame.instances) + Stream(shadows, frame.shadows) +
                              Stream(additiveParticles, frame.additiveParticles));
        // The buffers are held by pointer, so growing the list does not move those already in use.
        while (views.size() < frame.cameras.size())
            views.push_back(std::make_unique<ViewBuffers>());
        for (std::size_t c = 0; c < frame.cameras.size(); ++c)
            DrawCamera(*frame.cameras[c], *views[c], width, height);
    }
};

// Compiles the shaders at once, so a GL context has to be current; refusal can be asked straight
// afterwards.
Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

const std::string& Renderer::refusal() const {
    return impl_->refusal;
}

void Renderer::Render(const Scene& scene, int width, int height) {
    impl_->Render(scene, width, height);
}

const RenderStats& Renderer::stats() const {
    return impl_->stats;
}

// Reads from the framebuffer bound for reading and waits until the GPU has finished drawing into
// it. The rows are returned top first.
PixelBuffer ReadPixels(int width, int height) {
    PixelBuffer image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height) * 4)};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // GL returns the bottom row first.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> swap(row);
    // Swaps rows from the outside in. With an odd height the middle one stays where it is: of 5
    // rows, 0 changes with 4 and 1 with 3.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* top = image.rgba.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* bottom = image.rgba.data() + static_cast<std::size_t>(height - 1 - y) * row;
        std::memcpy(swap.data(), top, row);
        std::memcpy(top, bottom, row);
        std::memcpy(bottom, swap.data(), row);
    }
    return image;
}

// Expects tightly packed RGBA with the top row first, as ReadPixels returns it. An empty image is
// refused before the file is touched; error may be null and is left alone on success.
bool WritePng(const PixelBuffer& image, const std::string& path, std::string* error) {
    if (image.width <= 0 || image.height <= 0 ||
        !stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        if (error) *error = path + ": cannot write the PNG file";
        return false;
    }
    return true;
}

}  // namespace rb
