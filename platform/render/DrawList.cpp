#include "platform/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_inverse.hpp>
#include <optional>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/WorldText.h"

namespace rb {

namespace {

std::uint32_t ToByte(float v) {
    return static_cast<std::uint32_t>(std::lround(Clamp01(v) * 255.0f));
}

Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

template <class T>
std::vector<const T*> Enabled(const Scene& scene) {
    std::vector<const T*> found;
    for (T* component : scene.FindObjectsOfType<T>())
        if (component->enabled()) found.push_back(component);
    return found;
}

// Colours of a model repeat from vertex to vertex: pack each one once.
class ColorPacker {
  public:
    std::uint32_t operator()(Color color) {
        if (!(color == last_)) {
            last_ = color;
            packed_ = PackColor(color);
        }
        return packed_;
    }

  private:
    Color last_{-1, -1, -1, -1};
    std::uint32_t packed_ = 0;
};

void BakeMesh(const Mesh& mesh, const glm::mat4& model, Color tint, std::optional<Color> glow,
              std::vector<LitVertex>& out) {
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(model));
    const bool mirrored = glm::determinant(glm::mat3(model)) < 0;
    const std::vector<Vertex>& source = mesh.vertices;
    const std::size_t start = out.size();
    out.resize(start + source.size() / 3 * 3);
    ColorPacker packColor, packGlow;
    for (std::size_t i = 0; i + 2 < source.size(); i += 3) {
        for (std::size_t k = 0; k < 3; ++k) {
            const Vertex& v = source[i + k];
            const Vector3 normal = normalMatrix * v.normal;
            const float length = glm::length(normal);
            // A mirroring scale turns faces inside out: swap two corners to keep them facing out.
            const std::size_t slot = mirrored && k > 0 ? 3 - k : k;
            // The glow follows the model's paint, as an emission map would: a painted marking on a
            // lit pad stays readable instead of drowning in one flat colour.
            out[start + i + slot] = {
                Vector3(model * glm::vec4(v.position, 1)), length > 0 ? normal / length : normal,
                packColor(Multiply(v.color, tint)), glow ? packGlow(Multiply(v.color, *glow)) : 0u};
        }
    }
}

void AppendShadow(const BlobShadow& shadow, std::vector<SpriteVertex>& out) {
    const BlobShadowDesc& s = shadow.settings;
    const Vector3 at = shadow.transform().position();
    const float height = at.y - s.groundHeight;
    if (height < -0.05f) return;
    const float nearness = s.fadeHeight > 0 ? Clamp01(1 - height / s.fadeHeight) : 1;
    if (nearness <= 0) return;
    const float radius = s.radius * (0.55f + 0.45f * nearness);
    const std::uint32_t color = PackColor({0, 0, 0, s.opacity * nearness});
    const float y = s.groundHeight + 0.02f;
    const SpriteVertex a{{at.x - radius, y, at.z - radius}, {-1, -1}, color};
    const SpriteVertex b{{at.x + radius, y, at.z - radius}, {1, -1}, color};
    const SpriteVertex c{{at.x + radius, y, at.z + radius}, {1, 1}, color};
    const SpriteVertex d{{at.x - radius, y, at.z + radius}, {-1, 1}, color};
    out.insert(out.end(), {a, b, c, a, c, d});
}

// Two triangles spanning `right` and `up` around `center`.
void AppendBillboard(std::vector<SpriteVertex>& out, Vector3 center, Vector3 right, Vector3 up, Vector2 uv0,
                     Vector2 uv1, std::uint32_t color) {
    const SpriteVertex a{center - right - up, {uv0.x, uv0.y}, color};
    const SpriteVertex b{center + right - up, {uv1.x, uv0.y}, color};
    const SpriteVertex c{center + right + up, {uv1.x, uv1.y}, color};
    const SpriteVertex d{center - right + up, {uv0.x, uv1.y}, color};
    out.insert(out.end(), {a, b, c, a, c, d});
}

}  // namespace

std::uint32_t PackColor(Color c) {
    return ToByte(c.r) | ToByte(c.g) << 8 | ToByte(c.b) << 16 | ToByte(c.a) << 24;
}

void DrawList::Append(const MeshRenderer& renderer, std::vector<LitVertex>& out) {
    const glm::mat4 model = renderer.transform().localToWorldMatrix();
    const Material& material = renderer.material();
    const Color tint = material.color();
    const std::optional<Color> glow =
        material.isEmissive() ? std::optional<Color>(material.emissionColor()) : std::nullopt;

    // Keyed by address, but a renderer made where a destroyed one was only matches if it draws
    // the same mesh in the same place and colours, which bakes to the same vertices anyway.
    Baked& baked = baked_[&renderer];
    baked.seen = true;
    if (baked.mesh != renderer.mesh || baked.model != model || !(baked.tint == tint) || baked.glow != glow) {
        baked.mesh = renderer.mesh;
        baked.model = model;
        baked.tint = tint;
        baked.glow = glow;
        baked.vertices.clear();
        BakeMesh(*renderer.mesh, model, tint, glow, baked.vertices);
    }
    out.insert(out.end(), baked.vertices.begin(), baked.vertices.end());
}

void DrawList::Collect(const Scene& scene) {
    opaque.clear();
    transparent.clear();
    transparentMeshes.clear();
    shadows.clear();

    for (auto& [renderer, baked] : baked_)
        baked.seen = false;
    for (const MeshRenderer* renderer : Enabled<MeshRenderer>(scene)) {
        if (!renderer->mesh || renderer->mesh->vertices.empty()) continue;
        if (renderer->material().color().a < 1) {
            const auto first = static_cast<std::uint32_t>(transparent.size());
            Append(*renderer, transparent);
            const Vector3 center = renderer->transform().TransformPoint(renderer->mesh->bounds().center());
            transparentMeshes.push_back(
                {first, static_cast<std::uint32_t>(transparent.size()) - first, center});
        } else {
            Append(*renderer, opaque);
        }
    }
    std::erase_if(baked_, [](const auto& entry) { return !entry.second.seen; });
    for (const BlobShadow* shadow : Enabled<BlobShadow>(scene))
        AppendShadow(*shadow, shadows);

    cameras = Enabled<Camera>(scene);
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });

    const auto lights = Enabled<DirectionalLight>(scene);
    light = lights.empty() ? DirectionalLightDesc{} : lights.front()->settings;
    lightDirection =
        lights.empty() ? glm::normalize(Vector3{0.3f, -0.8f, 0.5f}) : lights.front()->direction();

    particleSystems = Enabled<ParticleSystem>(scene);
    texts = Enabled<WorldText>(scene);
}

void CameraDrawList::Collect(const DrawList& frame, const Camera& camera, const GlyphAtlas* atlas) {
    transparentOrder.clear();
    blendedParticles.clear();
    additiveParticles.clear();
    text.clear();

    const Transform& eye = camera.transform();
    const Vector3 eyePosition = eye.position();
    const Vector3 right = eye.right();
    const Vector3 up = eye.up();
    auto distance2 = [&](Vector3 p) { return glm::dot(p - eyePosition, p - eyePosition); };

    std::vector<const SeeThroughMesh*> meshes;
    for (const SeeThroughMesh& mesh : frame.transparentMeshes)
        meshes.push_back(&mesh);
    std::sort(meshes.begin(), meshes.end(), [&](const SeeThroughMesh* a, const SeeThroughMesh* b) {
        return distance2(a->center) > distance2(b->center);
    });
    for (const SeeThroughMesh* mesh : meshes)
        for (std::uint32_t i = 0; i < mesh->count; ++i)
            transparentOrder.push_back(mesh->first + i);

    struct Blended {
        const ParticleSystem* system;
        const Particle* particle;
        float distance2;
    };
    std::vector<Blended> blended;
    for (const ParticleSystem* system : frame.particleSystems) {
        for (const Particle& p : system->particles()) {
            if (system->settings.additive) {
                const float half = system->SizeOf(p) * 0.5f;
                AppendBillboard(additiveParticles, p.position, right * half, up * half, {-1, -1}, {1, 1},
                                PackColor(system->ColorOf(p)));
            } else {
                blended.push_back({system, &p, distance2(p.position)});
            }
        }
    }
    std::sort(blended.begin(), blended.end(),
              [](const Blended& a, const Blended& b) { return a.distance2 > b.distance2; });
    for (const Blended& b : blended) {
        const float half = b.system->SizeOf(*b.particle) * 0.5f;
        AppendBillboard(blendedParticles, b.particle->position, right * half, up * half, {-1, -1}, {1, 1},
                        PackColor(b.system->ColorOf(*b.particle)));
    }

    if (!atlas || atlas->empty()) return;
    for (const WorldText* label : frame.texts) {
        if (label->text.empty()) continue;
        float width = 0;
        const std::vector<GlyphAtlas::Quad> glyphs = atlas->Layout(label->text, &width);
        const float scale = label->size / atlas->capHeight();
        const Transform& t = label->transform();
        const Vector3 xAxis = (label->facesCamera ? right : t.right()) * scale;
        const Vector3 yAxis = (label->facesCamera ? up : t.up()) * scale;
        // Centred on the object: half the advance to the left, half a capital down.
        const Vector3 origin = t.position() - xAxis * (width * 0.5f) - yAxis * (atlas->capHeight() * 0.5f);
        const std::uint32_t color = PackColor(label->color);
        for (const GlyphAtlas::Quad& g : glyphs) {
            const Vector3 center = origin + xAxis * ((g.x0 + g.x1) * 0.5f) + yAxis * ((g.y0 + g.y1) * 0.5f);
            AppendBillboard(text, center, xAxis * ((g.x1 - g.x0) * 0.5f), yAxis * ((g.y1 - g.y0) * 0.5f),
                            {g.u0, g.v0}, {g.u1, g.v1}, color);
        }
    }
}

}  // namespace rb
