#pragma once
// What the renderer draws in one frame, built on the CPU without GL: the scene's meshes baked into
// world-space vertex arrays grouped by how they are drawn (opaque, see-through), the blob shadows,
// the cameras in drawing order and the light. Per camera come the camera-facing parts: particles,
// text, and the back-to-front order of see-through meshes. Every array is one draw call.

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/Camera.h"
#include "platform/render/Lighting.h"
#include "platform/render/Mesh.h"

namespace rb {

class Scene;
class GlyphAtlas;
class MeshRenderer;
class ParticleSystem;
class WorldText;

// Colours travel as RGBA bytes, red in the lowest byte.
std::uint32_t PackColor(Color color);

struct LitVertex {
    Vector3 position;
    Vector3 normal;
    std::uint32_t color;
    std::uint32_t emission;
};

// Sprites (shadows, particles, glyphs): a position, a texture or disc coordinate and a colour.
struct SpriteVertex {
    Vector3 position;
    Vector2 uv;
    std::uint32_t color;
};

struct SeeThroughMesh {
    std::uint32_t first;  // first vertex in DrawList::transparent
    std::uint32_t count;
    Vector3 center;
};

struct DrawList {
    std::vector<LitVertex> opaque;
    std::vector<LitVertex> transparent;
    std::vector<SeeThroughMesh> transparentMeshes;
    // Soft discs on the ground; uv runs from -1 to 1 across each disc.
    std::vector<SpriteVertex> shadows;
    // Enabled cameras on active objects, lowest depth first (ties keep scene order).
    std::vector<const Camera*> cameras;
    DirectionalLightDesc light;
    Vector3 lightDirection{0.3f, -0.8f, 0.5f};
    std::vector<const ParticleSystem*> particleSystems;
    std::vector<const WorldText*> texts;

    // Rebuilds the list from the scene's active, enabled components. A mesh whose renderer, place
    // and material are as they were in the previous Collect is copied from then, not baked again:
    // the scenery and the targets standing still cost a copy.
    void Collect(const Scene& scene);

  private:
    struct Baked {
        MeshRef mesh;
        glm::mat4 model;
        Color tint;
        std::optional<Color> glow;
        std::vector<LitVertex> vertices;
        bool seen = false;
    };
    void Append(const MeshRenderer& renderer, std::vector<LitVertex>& out);
    std::unordered_map<const MeshRenderer*, Baked> baked_;
};

struct CameraDrawList {
    // Vertex indices into DrawList::transparent, farthest mesh first.
    std::vector<std::uint32_t> transparentOrder;
    std::vector<SpriteVertex> blendedParticles;  // farthest first
    std::vector<SpriteVertex> additiveParticles;
    std::vector<SpriteVertex> text;  // uv into the glyph atlas

    // The camera-facing parts of `frame` as `camera` sees them; no text without an atlas.
    void Collect(const DrawList& frame, const Camera& camera, const GlyphAtlas* atlas);
};

}  // namespace rb
