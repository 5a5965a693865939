#pragma once
// What the renderer draws in one frame, built on the CPU without GL: the scene's meshes as
// instances (a place and a material's colours each) gathered into batches of one mesh, the blob
// shadows, the glowing particles, the cameras in drawing order and the light. Per camera come the
// camera-facing parts: see-through meshes back to front, smoky particles back to front, and text.
//
// Meshes stay on the GPU, one copy each however many objects draw it; only instances, sprites and
// text travel each frame, and of those only what changed (see gl::StreamBuffer).

#include <array>
#include <cstdint>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/Camera.h"
#include "platform/render/Lighting.h"
#include "platform/render/Mesh.h"

namespace rb {

class Scene;
class GlyphAtlas;
class ParticleSystem;
class WorldText;

// A colour as fractions in 16 bits, red first: the precision of the float colour they multiply (the
// vertices' colours travel as PackColor's bytes).
std::array<std::uint16_t, 4> PackColor16(Color color);

// One object's mesh as drawn: where it stands and its material's colours; 64 bytes.
struct MeshInstance {
    // The top three rows of the model matrix; the fourth is always 0 0 0 1.
    std::array<glm::vec4, 3> rows;
    std::array<std::uint16_t, 4> tint;
    // The glow, as PackColor16; all zero for a material without emission.
    std::array<std::uint16_t, 4> glow;
    bool operator==(const MeshInstance&) const = default;
};

// Instances [first, first + count) of one mesh, drawn in one call. A mirroring model matrix turns
// the mesh's faces inside out on screen, so mirrored instances are batched apart and drawn with
// the other winding.
struct MeshBatch {
    MeshRef mesh;
    bool mirrored = false;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

struct SeeThroughMesh {
    MeshRef mesh;
    bool mirrored = false;
    MeshInstance instance;
    Vector3 center;  // of the mesh's bounds, in the world: the point they are sorted by
};

// Sprites (shadows, glyphs): a position, a texture or disc coordinate and a colour.
struct SpriteVertex {
    Vector3 position;
    Vector2 uv;
    std::uint32_t color;
};

// A particle: a square facing the camera, drawn as a soft disc.
struct ParticleSprite {
    Vector3 center;
    float halfSize;
    std::uint32_t color;
};

struct DrawList {
    // Opaque meshes, batch after batch; batches in the order their meshes first appear in the
    // scene, instances in scene order.
    std::vector<MeshInstance> instances;
    std::vector<MeshBatch> batches;
    std::vector<SeeThroughMesh> transparent;
    // Soft discs on the ground; uv runs from -1 to 1 across each disc.
    std::vector<SpriteVertex> shadows;
    // Glowing particles add up, so they are drawn in any order, the same for every camera.
    std::vector<ParticleSprite> additiveParticles;
    // Enabled cameras on active objects, lowest depth first (ties keep scene order).
    std::vector<const Camera*> cameras;
    DirectionalLightDesc light;
    Vector3 lightDirection{0.3f, -0.8f, 0.5f};
    std::vector<const ParticleSystem*> particleSystems;
    std::vector<const WorldText*> texts;

    // Rebuilds the list from the scene's active, enabled components.
    void Collect(const Scene& scene);

  private:
    struct Pending {
        std::uint32_t batch;
        MeshInstance instance;
    };
    std::vector<Pending> pending_;
};

struct CameraDrawList {
    // See-through meshes farthest first, batched where neighbours share a mesh.
    std::vector<MeshInstance> transparentInstances;
    std::vector<MeshBatch> transparentBatches;
    std::vector<ParticleSprite> blendedParticles;  // farthest first
    std::vector<SpriteVertex> text;                // uv into the glyph atlas

    // The camera-facing parts of `frame` as `camera` sees them; no text without an atlas.
    void Collect(const DrawList& frame, const Camera& camera, const GlyphAtlas* atlas);
};

}  // namespace rb
