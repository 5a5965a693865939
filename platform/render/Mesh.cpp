/*
 * Computes the corners of simple solids, turns them into flat-shaded triangles, and bakes placed,
 * painted meshes into one. Each shape gives MeshBuilder its corners with a rough outward
 * direction; the builder derives the normal and settles the winding, so shape code may list
 * corners in either turn. Merge skips the builder and transforms finished vertices, so it has to
 * keep normals and winding in agreement itself. Source meshes are only read, and results are
 * shared as const.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace rb {

namespace {

constexpr float kPi = 3.14159265358979f;

// Collects triangles, turning each one so that its face normal points along `outward`.
class MeshBuilder {
  public:
    // Room for the triangles the shape will have, so that building never copies what it has made.
    explicit MeshBuilder(std::size_t triangles) { mesh_.vertices.reserve(3 * triangles); }

    // `outward` only has to lie on the right side of the face; it need not be a unit vector or
    // perpendicular. For a = (0,0,0), b = (1,0,0), c = (0,0,1) the cross product is (0,-1,0); with
    // `outward` up, b and c swap and the normal becomes (0,1,0).
    void Triangle(Vector3 a, Vector3 b, Vector3 c, Vector3 outward) {
        Vector3 n = glm::cross(b - a, c - a);
        const float length = glm::length(n);
        if (length < 1e-12f) return;  // degenerate slivers at the poles add nothing
        if (glm::dot(n, outward) < 0) {
            std::swap(b, c);
            n = -n;
        }
        n /= length;
        mesh_.vertices.push_back({a, n});
        mesh_.vertices.push_back({b, n});
        mesh_.vertices.push_back({c, n});
    }

    // A four-sided face a-b-c-d going round its edge.
    void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 outward) {
        // Both halves share the diagonal a-c, so the corners must go round the edge; a crossed
        // order would fold the face.
        Triangle(a, b, c, outward);
        Triangle(a, c, d, outward);
    }

    // Moves the vertices out, so a builder is good for one Build.
    MeshRef Build() { return std::make_shared<const Mesh>(std::move(mesh_)); }

  private:
    Mesh mesh_;
};

Vector3 Centroid(Vector3 a, Vector3 b, Vector3 c) {
    return (a + b + c) / 3.0f;
}

// A point on the circle of the given radius in the xz plane, at step i of n.
Vector3 Around(float radius, int i, int n, float y) {
    // Step n comes back to step 0 within rounding, which lets callers use i + 1 on the last
    // segment to close the ring.
    const float angle = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
    return {radius * std::cos(angle), y, radius * std::sin(angle)};
}

// A vertex colour multiplied by a part's; white vertices, most of them, take the part's as it stands.
std::uint32_t Painted(std::uint32_t color, Color paint) {
    if (paint == colors::White) return color;
    const Color c = UnpackColor(color);
    return PackColor({c.r * paint.r, c.g * paint.g, c.b * paint.b, c.a * paint.a});
}

}  // namespace

Bounds Mesh::bounds() const {
    if (vertices.empty()) return {};
    // Starting from a real vertex keeps the origin out of the box when the mesh lies away from it.
    Bounds b{vertices.front().position, vertices.front().position};
    for (const Vertex& v : vertices) {
        b.min = glm::min(b.min, v.position);
        b.max = glm::max(b.max, v.position);
    }
    return b;
}

MeshRef Meshes::Box(Vector3 size) {
    const Vector3 h = size * 0.5f;
    MeshBuilder builder(12);
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            // The other two axes follow in cyclic order, so u cross v points along +axis; the
            // builder flips the faces on the negative side. For size (2,4,6), axis 1 and sign +1,
            // u is z and v is x, and the first corner is (-1,2,-3).
            const int u = (axis + 1) % 3;
            const int v = (axis + 2) % 3;
            Vector3 corner[4];
            const float uSigns[4] = {-1, 1, 1, -1};
            const float vSigns[4] = {-1, -1, 1, 1};
            for (int k = 0; k < 4; ++k) {
                corner[k][axis] = sign * h[axis];
                corner[k][u] = uSigns[k] * h[u];
                corner[k][v] = vSigns[k] * h[v];
            }
            Vector3 outward{0, 0, 0};
            outward[axis] = sign;
            builder.Quad(corner[0], corner[1], corner[2], corner[3], outward);
        }
    }
    return builder.Build();
}

MeshRef Meshes::Plane(float width, float depth) {
    const float x = width * 0.5f;
    const float z = depth * 0.5f;
    MeshBuilder builder(2);
    builder.Quad({-x, 0, -z}, {x, 0, -z}, {x, 0, z}, {-x, 0, z}, axes::Up);
    return builder.Build();
}

MeshRef Meshes::Cylinder(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    const float top = height * 0.5f;
    const float bottom = -top;
    MeshBuilder builder(4 * static_cast<std::size_t>(segments));
    for (int i = 0; i < segments; ++i) {
        const Vector3 b0 = Around(radius, i, segments, bottom);
        const Vector3 b1 = Around(radius, i + 1, segments, bottom);
        const Vector3 t0 = Around(radius, i, segments, top);
        const Vector3 t1 = Around(radius, i + 1, segments, top);
        // The middle of the bottom edge, with its height dropped below, points straight out
        // through this flat side.
        const Vector3 side = (b0 + b1) * 0.5f;
        builder.Quad(b0, b1, t1, t0, {side.x, 0, side.z});
        builder.Triangle({0, top, 0}, t0, t1, axes::Up);
        builder.Triangle({0, bottom, 0}, b0, b1, -axes::Up);
    }
    return builder.Build();
}

MeshRef Meshes::Cone(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    const Vector3 tip{0, height * 0.5f, 0};
    const Vector3 base{0, -height * 0.5f, 0};
    MeshBuilder builder(2 * static_cast<std::size_t>(segments));
    for (int i = 0; i < segments; ++i) {
        const Vector3 b0 = Around(radius, i, segments, base.y);
        const Vector3 b1 = Around(radius, i + 1, segments, base.y);
        // The origin lies inside the cone, halfway up its axis, so the way from it to the face's
        // centroid leads outwards.
        builder.Triangle(b0, b1, tip, Centroid(b0, b1, tip));
        builder.Triangle(base, b0, b1, -axes::Up);
    }
    return builder.Build();
}

MeshRef Meshes::Sphere(float radius, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    auto point = [&](int i, int ring) {
        // Runs from 0 at the top pole to pi at the bottom; with 8 rings, ring 4 is the equator. At
        // ring 0 a and b coincide, so one half of each quad is dropped and the reserved room is an
        // upper bound.
        const float polar = kPi * static_cast<float>(ring) / static_cast<float>(rings);
        return Around(radius * std::sin(polar), i, segments, radius * std::cos(polar));
    };
    MeshBuilder builder(2 * static_cast<std::size_t>(segments) * static_cast<std::size_t>(rings));
    for (int ring = 0; ring < rings; ++ring) {
        for (int i = 0; i < segments; ++i) {
            const Vector3 a = point(i, ring);
            const Vector3 b = point(i + 1, ring);
            const Vector3 c = point(i + 1, ring + 1);
            const Vector3 d = point(i, ring + 1);
            builder.Quad(a, b, c, d, (a + b + c + d) * 0.25f);
        }
    }
    return builder.Build();
}

MeshRef Meshes::Torus(float radius, float tubeRadius, int segments, int sides) {
    segments = std::max(segments, 3);
    sides = std::max(sides, 3);
    auto point = [&](int i, int j) {
        const float tube = 2 * kPi * static_cast<float>(j) / static_cast<float>(sides);
        return Around(radius + tubeRadius * std::cos(tube), i, segments, tubeRadius * std::sin(tube));
    };
    MeshBuilder builder(2 * static_cast<std::size_t>(segments) * static_cast<std::size_t>(sides));
    for (int i = 0; i < segments; ++i) {
        for (int j = 0; j < sides; ++j) {
            const Vector3 a = point(i, j);
            const Vector3 b = point(i + 1, j);
            const Vector3 c = point(i + 1, j + 1);
            const Vector3 d = point(i, j + 1);
            const Vector3 middle = (a + b + c + d) * 0.25f;
            // Outward is measured from the middle of the tube, since faces on the inner side look
            // towards the axis. With radius 2 and a face middle at (1.5,0,0), the centre is
            // (2,0,0) and outward (-0.5,0,0). The tube must be thinner than the ring, or a middle
            // could fall on the axis and have no direction.
            const Vector3 tubeCentre = glm::normalize(Vector3{middle.x, 0, middle.z}) * radius;
            builder.Quad(a, b, c, d, middle - tubeCentre);
        }
    }
    return builder.Build();
}

MeshRef Meshes::Merge(std::initializer_list<MeshPart> parts) {
    return Merge(std::vector<MeshPart>(parts));
}

MeshRef Meshes::Merge(const std::vector<MeshPart>& parts) {
    Mesh merged;
    std::size_t total = 0;
    for (const MeshPart& part : parts)
        if (part.mesh) total += part.mesh->vertices.size() / 3 * 3;
    merged.vertices.reserve(total);
    for (const MeshPart& part : parts) {
        if (!part.mesh) continue;
        const std::vector<Vertex>& source = part.mesh->vertices;
        const auto end = source.begin() + static_cast<std::ptrdiff_t>(source.size() / 3 * 3);
        const bool placed =
            part.position != Vector3(0) || part.rotation != Vector3(0) || part.scale != Vector3(1);
        if (!placed && part.color == colors::White) {
            merged.vertices.insert(merged.vertices.end(), source.begin(), end);
            continue;
        }
        // Scales first, then turns, then moves: x = 1 scaled by 2 and placed at 5 lands at 7, not
        // 12.
        const glm::mat4 model = glm::translate(glm::mat4(1), part.position) *
                                glm::mat4_cast(Euler(part.rotation)) * glm::scale(glm::mat4(1), part.scale);
        // The inverse transpose keeps normals perpendicular under uneven scale: stretching x by 2
        // turns (1,1,0) into (0.5,1,0) before normalising. A zero scale on any axis has no
        // inverse, so parts need all three non-zero.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
        // One or three negative factors mirror the part; two amount to a half turn and leave the
        // winding alone.
        const bool mirrored = part.scale.x * part.scale.y * part.scale.z < 0;
        const std::uint32_t paint = PackColor(part.color);
        for (auto vertex = source.begin(); vertex != end; vertex += 3) {
            Vertex triangle[3];
            for (int k = 0; k < 3; ++k) {
                const Vertex& v = vertex[k];
                triangle[k] = {Vector3(model * glm::vec4(v.position, 1)),
                               glm::normalize(normalMatrix * v.normal),
                               v.color == kPackedWhite ? paint : Painted(v.color, part.color)};
            }
            // Mirroring reverses the winding but the normals already point outwards, so swapping
            // two corners makes cross(b - a, c - a) agree with them again.
            if (mirrored) std::swap(triangle[1], triangle[2]);
            merged.vertices.insert(merged.vertices.end(), triangle, triangle + 3);
        }
    }
    return std::make_shared<const Mesh>(std::move(merged));
}

}  // namespace rb
