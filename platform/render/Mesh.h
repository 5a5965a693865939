#pragma once
// Triangle meshes kept on the CPU, and the shapes low-poly models are built from.
//
// Every shape is centred on its origin with y up and flat-shaded: each triangle has its own three
// vertices and a face normal. Front faces wind clockwise when seen from outside, and the outward
// normal is cross(b - a, c - a). Vertex colours multiply the renderer's material colour, so a
// merged model can have white parts that take the material colour and painted parts that keep theirs.
//
//   auto pole = rb::Meshes::Merge({
//       {.mesh = rb::Meshes::Cylinder(0.1f, 3.0f), .position = {0, 1.5f, 0}},
//       {.mesh = rb::Meshes::Sphere(0.4f), .position = {0, 3.2f, 0}, .color = rb::colors::Yellow},
//   });

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/math/Math.h"

namespace rb {

// As the GPU reads it, so that a mesh is sent as it stands.
struct Vertex {
    Vector3 position;
    Vector3 normal;
    std::uint32_t color = kPackedWhite;  // PackColor's bytes
};

struct Bounds {
    Vector3 min{0, 0, 0};
    Vector3 max{0, 0, 0};
    Vector3 center() const { return (min + max) * 0.5f; }
    Vector3 size() const { return max - min; }
};

struct Mesh {
    // Three vertices per triangle, in order.
    std::vector<Vertex> vertices;

    std::size_t triangleCount() const { return vertices.size() / 3; }
    Bounds bounds() const;
};

// Meshes are immutable once built and shared between the renderers that draw them.
using MeshRef = std::shared_ptr<const Mesh>;

// One piece of a merged model: a mesh placed, turned (Euler degrees), scaled and painted.
struct MeshPart {
    MeshRef mesh = nullptr;
    Vector3 position{0, 0, 0};
    Vector3 rotation{0, 0, 0};
    Vector3 scale{1, 1, 1};
    Color color = colors::White;
};

// Shape builders. Sizes are full extents (a Box of width 2 spans x from -1 to 1); `segments` is the
// number of sides around the y axis. All functions are static, so `Meshes::Box(...)` and a
// `Meshes meshes;` instance's `meshes.Box(...)` read the same.
struct Meshes {
    static MeshRef Box(Vector3 size);
    static MeshRef Box(float width, float height, float depth) { return Box(Vector3{width, height, depth}); }
    // A flat square in the xz plane facing up: ground, pads, shadows.
    static MeshRef Plane(float width, float depth);
    static MeshRef Cylinder(float radius, float height, int segments = 16);
    // A cone whose base lies at y = -height/2 and whose tip is at y = +height/2.
    static MeshRef Cone(float radius, float height, int segments = 16);
    // A sphere of `segments` sides around y and `rings` bands from pole to pole.
    static MeshRef Sphere(float radius, int segments = 14, int rings = 8);
    // A ring lying in the xz plane: `radius` from the centre to the middle of the tube.
    static MeshRef Torus(float radius, float tubeRadius, int segments = 20, int sides = 8);
    // One mesh from many parts. A part's colour multiplies its vertex colours; a mirroring scale
    // keeps the faces turned outwards. Parts without a mesh are skipped; a part left in place, unturned,
    // unscaled and white is copied as it stands.
    static MeshRef Merge(std::initializer_list<MeshPart> parts);
    static MeshRef Merge(const std::vector<MeshPart>& parts);
};

// Models built once and shared by name, so that every copy of a template draws the same mesh:
//
//   static rb::MeshCache models;
//   const rb::CachedMesh& pad = models.Get("pad", [] { return rb::Meshes::Box(2, 0.1f, 2); });
//   ... pad.mesh, pad.bounds()
//
// The first request for a name builds its mesh; later ones return it, whatever they would build.
struct CachedMesh {
    explicit CachedMesh(MeshRef built) : mesh(std::move(built)) {}

    MeshRef mesh;
    // The mesh's bounds, measured on the first call: most shared meshes (the world's, the helicopter's)
    // are never asked.
    const Bounds& bounds() const {
        if (!measured_) measured_ = mesh->bounds();
        return *measured_;
    }

  private:
    mutable std::optional<Bounds> measured_;
};

class MeshCache {
  public:
    template <class Build>
    const CachedMesh& Get(std::string_view name, Build&& build) {
        if (auto found = meshes_.find(name); found != meshes_.end()) return found->second;
        return meshes_.emplace(std::string(name), CachedMesh(std::invoke(std::forward<Build>(build))))
            .first->second;
    }

  private:
    std::map<std::string, CachedMesh, std::less<>> meshes_;
};

}  // namespace rb
