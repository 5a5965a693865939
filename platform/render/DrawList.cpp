/*
 * Flattens a scene into the arrays one frame is drawn from. DrawList::Collect runs first and does
 * the work common to all cameras; CameraDrawList::Collect then reads its see-through meshes,
 * particle systems and texts, and sorts or turns them for one camera. Both empty their vectors and
 * refill them, so a list can be reused from frame to frame. The frame list keeps plain pointers to
 * components, so it must not be used after one of them is destroyed.
 */
#include "platform/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/WorldText.h"

namespace rb {

namespace {

template <class T>
std::vector<const T*> Enabled(const Scene& scene) {
    std::vector<const T*> found;
    for (T* component : scene.FindObjectsOfType<T>())
        if (component->enabled()) found.push_back(component);
    return found;
}

MeshInstance MakeInstance(const glm::mat4& model, Color tint, std::optional<Color> glow) {
    // glm is column-major: row r of the model matrix is model[0][r], model[1][r], ...
    MeshInstance instance{};
    // The fourth row is dropped because it is constant for such a matrix; the translation ends up
    // in each row's last component.
    for (int r = 0; r < 3; ++r)
        instance.rows[static_cast<std::size_t>(r)] = {model[0][r], model[1][r], model[2][r], model[3][r]};
    instance.tint = PackColor16(tint);
    instance.glow = glow ? PackColor16(*glow) : std::array<std::uint16_t, 4>{};
    return instance;
}

void AppendShadow(const BlobShadow& shadow, std::vector<SpriteVertex>& out) {
    const BlobShadowDesc& s = shadow.settings;
    const Vector3 at = shadow.transform().drawnPosition();
    const float height = at.y - s.groundHeight;
    // An object may sink up to 0.05 below the ground and keep its shadow, so resting contact does
    // not make it flicker; deeper than that it has none.
    if (height < -0.05f) return;
    // Falls from 1 on the ground to 0 at fadeHeight. A fadeHeight of zero or less means no fading,
    // and avoids the division.
    const float nearness = s.fadeHeight > 0 ? Clamp01(1 - height / s.fadeHeight) : 1;
    if (nearness <= 0) return;
    // The disc shrinks as it fades, but not below 0.55 of its radius: with radius 1, fadeHeight 4
    // and height 2, nearness is 0.5, the radius 0.775 and the opacity halved.
    const float radius = s.radius * (0.55f + 0.45f * nearness);
    const std::uint32_t color = PackColor({0, 0, 0, s.opacity * nearness});
    // Lifted slightly, since a disc level with the ground would fight with it in the depth test.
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
    // `right` and `up` are half extents, so the square is twice as long each way. uv0 belongs to
    // the corner at minus both, uv1 to the opposite one.
    const SpriteVertex a{center - right - up, {uv0.x, uv0.y}, color};
    const SpriteVertex b{center + right - up, {uv1.x, uv0.y}, color};
    const SpriteVertex c{center + right + up, {uv1.x, uv1.y}, color};
    const SpriteVertex d{center - right + up, {uv0.x, uv1.y}, color};
    out.insert(out.end(), {a, b, c, a, c, d});
}

}  // namespace

std::array<std::uint16_t, 4> PackColor16(Color c) {
    // Clamped first, so components above 1 saturate instead of wrapping in 16 bits; 0.5 gives
    // 32767.5, rounded to 32768.
    auto to16 = [](float v) { return static_cast<std::uint16_t>(std::lround(Clamp01(v) * 65535.0f)); };
    return {to16(c.r), to16(c.g), to16(c.b), to16(c.a)};
}

void DrawList::Collect(const Scene& scene) {
    instances.clear();
    batches.clear();
    transparent.clear();
    shadows.clear();
    additiveParticles.clear();
    pending_.clear();

    // Batches are few (one per mesh in use), so a linear search finds them faster than a map.
    auto batchOf = [&](const MeshRef& mesh, bool mirrored) {
        for (std::size_t b = 0; b < batches.size(); ++b)
            if (batches[b].mesh == mesh && batches[b].mirrored == mirrored)
                return static_cast<std::uint32_t>(b);
        // An index is handed out rather than a reference, because a later push_back may move the
        // batches.
        batches.push_back({.mesh = mesh, .mirrored = mirrored});
        return static_cast<std::uint32_t>(batches.size() - 1);
    };
    for (const MeshRenderer* renderer : Enabled<MeshRenderer>(scene)) {
        // Fewer than three vertices cannot form a triangle.
        if (!renderer->mesh || renderer->mesh->vertices.size() < 3) continue;
        const glm::mat4 model = renderer->transform().drawnMatrix();
        const Material& material = renderer->material();
        const Color tint = material.color();
        const std::optional<Color> glow =
            material.isEmissive() ? std::optional<Color>(material.emissionColor()) : std::nullopt;
        // The determinant is negative when an odd number of axes is flipped: scale (-1, 1, 1)
        // mirrors, while (-1, -1, 1) is only a half turn.
        const bool mirrored = glm::determinant(glm::mat3(model)) < 0;
        const MeshInstance instance = MakeInstance(model, tint, glow);
        // The tint's alpha alone decides this. See-through meshes stay out of the batches because
        // their order depends on the camera.
        if (tint.a < 1) {
            const Vector3 center = Vector3(model * glm::vec4(renderer->mesh->bounds().center(), 1));
            transparent.push_back({renderer->mesh, mirrored, instance, center});
        } else {
            pending_.push_back({batchOf(renderer->mesh, mirrored), instance});
        }
    }
    // Counted, then placed batch by batch, each keeping scene order.
    for (const Pending& p : pending_)
        ++batches[p.batch].count;
    // A running sum turns counts into ranges: counts 3 and 2 give firsts 0 and 3.
    std::uint32_t first = 0;
    for (MeshBatch& batch : batches) {
        batch.first = first;
        first += batch.count;
    }
    instances.resize(pending_.size());
    // One write position per batch, starting at its first. It moves on with each instance placed,
    // so batch.first itself stays intact.
    std::vector<std::uint32_t> next(batches.size());
    for (std::size_t b = 0; b < batches.size(); ++b)
        next[b] = batches[b].first;
    for (const Pending& p : pending_)
        instances[next[p.batch]++] = p.instance;

    for (const BlobShadow* shadow : Enabled<BlobShadow>(scene))
        AppendShadow(*shadow, shadows);

    cameras = Enabled<Camera>(scene);
    // Stable, so that cameras of equal depth do not swap places between frames.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });

    const auto lights = Enabled<DirectionalLight>(scene);
    // Only the first enabled light counts. Without one, default settings and a fixed slanting
    // direction stand in, normalised here because the literal is not of unit length.
    light = lights.empty() ? DirectionalLightDesc{} : lights.front()->settings;
    lightDirection =
        lights.empty() ? glm::normalize(Vector3{0.3f, -0.8f, 0.5f}) : lights.front()->direction();

    particleSystems = Enabled<ParticleSystem>(scene);
    for (const ParticleSystem* system : particleSystems) {
        // Systems that are not additive are skipped here and sorted per camera in
        // CameraDrawList::Collect.
        if (!system->settings.additive) continue;
        for (const Particle& p : system->particles())
            additiveParticles.push_back(
                {p.position, system->SizeOf(p) * 0.5f, PackColor(system->ColorOf(p))});
    }
    texts = Enabled<WorldText>(scene);
}

void CameraDrawList::Collect(const DrawList& frame, const Camera& camera, const GlyphAtlas* atlas) {
    transparentInstances.clear();
    transparentBatches.clear();
    blendedParticles.clear();
    text.clear();

    const Vector3 eyePosition = camera.transform().drawnPosition();
    const Quaternion eyeRotation = camera.transform().drawnRotation();
    const Vector3 right = eyeRotation * axes::Right;
    const Vector3 up = eyeRotation * axes::Up;
    // Squared distances sort in the same order as distances and need no square root.
    auto distance2 = [&](Vector3 p) { return glm::dot(p - eyePosition, p - eyePosition); };

    // Pointers are sorted instead of the meshes, which saves moving whole instances; they hold as
    // long as frame.transparent is unchanged.
    std::vector<const SeeThroughMesh*> meshes;
    for (const SeeThroughMesh& mesh : frame.transparent)
        meshes.push_back(&mesh);
    std::stable_sort(meshes.begin(), meshes.end(), [&](const SeeThroughMesh* a, const SeeThroughMesh* b) {
        return distance2(a->center) > distance2(b->center);
    });
    // Only neighbours may share a batch, as merging across others would break the back-to-front
    // order: A A B A becomes three batches, of 2, 1 and 1 instances.
    for (const SeeThroughMesh* mesh : meshes) {
        const auto at = static_cast<std::uint32_t>(transparentInstances.size());
        transparentInstances.push_back(mesh->instance);
        if (!transparentBatches.empty() && transparentBatches.back().mesh == mesh->mesh &&
            transparentBatches.back().mirrored == mesh->mirrored)
            ++transparentBatches.back().count;
        else
            transparentBatches.push_back(
                {.mesh = mesh->mesh, .mirrored = mesh->mirrored, .first = at, .count = 1});
    }

    struct Blended {
        // The system is kept beside its particle because size and colour are asked of the system.
        const ParticleSystem* system;
        const Particle* particle;
        float distance2;
    };
    std::vector<Blended> blended;
    for (const ParticleSystem* system : frame.particleSystems) {
        if (system->settings.additive) continue;
        for (const Particle& p : system->particles())
            blended.push_back({system, &p, distance2(p.position)});
    }
    std::stable_sort(blended.begin(), blended.end(),
                     [](const Blended& a, const Blended& b) { return a.distance2 > b.distance2; });
    for (const Blended& b : blended)
        blendedParticles.push_back({b.particle->position, b.system->SizeOf(*b.particle) * 0.5f,
                                    PackColor(b.system->ColorOf(*b.particle))});

    // Text comes last, so leaving here still delivers the meshes and particles, with text empty.
    if (!atlas || atlas->empty()) return;
    for (const WorldText* label : frame.texts) {
        if (label->text.empty()) continue;
        float width = 0;
        const std::vector<GlyphAtlas::Quad> glyphs = atlas->Layout(label->text, &width);
        // From the atlas's units to the world's, so that a capital stands label->size high: size
        // 0.5 with a capHeight of 32 gives 1/64.
        const float scale = label->size / atlas->capHeight();
        const Transform& t = label->transform();
        const Quaternion turned = t.drawnRotation();
        // The axes carry the scale, so glyph positions in atlas units can be multiplied onto them
        // directly.
        const Vector3 xAxis = (label->facesCamera ? right : turned * axes::Right) * scale;
        const Vector3 yAxis = (label->facesCamera ? up : turned * axes::Up) * scale;
        // Centred on the object: half the advance to the left, half a capital down.
        const Vector3 origin =
            t.drawnPosition() - xAxis * (width * 0.5f) - yAxis * (atlas->capHeight() * 0.5f);
        const std::uint32_t color = PackColor(label->color);
        for (const GlyphAtlas::Quad& g : glyphs) {
            // The layout gives edges, while AppendBillboard wants a centre and half extents.
            const Vector3 center = origin + xAxis * ((g.x0 + g.x1) * 0.5f) + yAxis * ((g.y0 + g.y1) * 0.5f);
            AppendBillboard(text, center, xAxis * ((g.x1 - g.x0) * 0.5f), yAxis * ((g.y1 - g.y0) * 0.5f),
                            {g.u0, g.v0}, {g.u1, g.v1}, color);
        }
    }
}

}  // namespace rb
