/*
 * Checks the geometry of the generated meshes on the CPU, with no GL context. The shape cases go
 * through one parameterised test of winding, normals and size. Further tests cover merging parts
 * into one mesh, including a mirrored one, and the cache that shares a mesh by name. Meshes are
 * read as plain lists of triangles, three vertices to a face.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/render/Mesh.h"

namespace {

using rb::Meshes;
using rb::MeshRef;
using rb::Vector3;

// One shape with what is known of it beforehand; expectedSize is the full extent along each axis,
// not half of it.
struct ShapeCase {
    std::string name;
    MeshRef mesh;
    Vector3 expectedSize;
    // Where a face's outward normal must point away from, given the face's centre.
    std::function<Vector3(Vector3)> inside;
};

// Serves convex shapes centred on the origin, whose faces all look away from it.
Vector3 Origin(Vector3) {
    return {0, 0, 0};
}

class ShapeTest : public testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeTest, FacesPointOutwardsWithUnitNormalsAndTheShapeHasItsSize) {
    const ShapeCase& shape = GetParam();
    const rb::Mesh& mesh = *shape.mesh;
    ASSERT_GT(mesh.triangleCount(), 0u);
    // The loop below reads i + 1 and i + 2, so a stray vertex at the end would take it out of
    // range.
    ASSERT_EQ(mesh.vertices.size() % 3, 0u);
    for (std::size_t i = 0; i < mesh.vertices.size(); i += 3) {
        const Vector3 a = mesh.vertices[i].position;
        const Vector3 b = mesh.vertices[i + 1].position;
        const Vector3 c = mesh.vertices[i + 2].position;
        const Vector3 centre = (a + b + c) / 3.0f;
        // Points to the side from which the corners run in the order the renderer takes for a
        // front face. It is zero for a triangle without area, which therefore fails the check on
        // winding too.
        const Vector3 winding = glm::cross(b - a, c - a);
        const Vector3 normal = mesh.vertices[i].normal;
        EXPECT_NEAR(glm::length(normal), 1.0f, 1e-4f) << shape.name << " triangle " << i / 3;
        EXPECT_GT(glm::dot(winding, normal), 0)
            << shape.name << " triangle " << i / 3 << " winds against its normal";
        EXPECT_GT(glm::dot(normal, centre - shape.inside(centre)), 0)
            << shape.name << " triangle " << i / 3 << " faces inwards";
    }
    const rb::Bounds bounds = mesh.bounds();
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(bounds.size()[axis], shape.expectedSize[axis], 0.02f) << shape.name << " axis " << axis;
        EXPECT_NEAR(bounds.center()[axis], 0.0f, 0.02f) << shape.name << " axis " << axis;
    }
}

// Sizes follow from the arguments: a cylinder of radius 1.2 is 2.4 wide, and a torus of ring
// radius 1 and tube radius 0.25 is 2 * (1 + 0.25) = 2.5 wide and 2 * 0.25 = 0.5 high.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeTest,
    testing::Values(ShapeCase{"Box", Meshes::Box(2, 1, 4), {2, 1, 4}, Origin},
                    ShapeCase{"Cylinder", Meshes::Cylinder(1.2f, 0.1f, 24), {2.4f, 0.1f, 2.4f}, Origin},
                    ShapeCase{"Cone", Meshes::Cone(0.5f, 2, 12), {1, 2, 1}, Origin},
                    ShapeCase{"Sphere", Meshes::Sphere(0.5f, 16, 10), {1, 1, 1}, Origin},
                    ShapeCase{"Torus",
                              Meshes::Torus(1, 0.25f, 16, 8),
                              {2.5f, 0.5f, 2.5f},
                              [](Vector3 p) {
                                  // The nearest point on the circle of radius 1 in the middle of
                                  // the tube. The origin wouldn't do, because faces round the hole
                                  // rightly look towards it.
                                  return glm::normalize(Vector3{p.x, 0, p.z});
                              }}),
    [](const testing::TestParamInfo<ShapeCase>& info) { return info.param.name; });

TEST(MeshMerge, PlacesTurnsScalesAndPaintsEachPart) {
    const MeshRef merged = Meshes::Merge({
        {.mesh = Meshes::Box(1, 1, 1), .position = {0, 0.5f, 0}},
        {.mesh = Meshes::Box(1, 2, 1),
         .position = {3, 0, 0},
         .rotation = {0, 0, 90},
         .color = rb::colors::Red},
        {.mesh = nullptr},
    });
    // Two boxes of 12 triangles; the part without a mesh is skipped.
    EXPECT_EQ(merged->triangleCount(), 24u);
    const rb::Bounds bounds = merged->bounds();
    // The second box lies on its side: 2 wide along x, centred on x = 3.
    EXPECT_NEAR(bounds.max.x, 4.0f, 1e-4f);
    // The left edge and the top come from the first box, raised by 0.5; the bottom comes from the
    // second, which is 1 high once turned.
    EXPECT_NEAR(bounds.min.x, -0.5f, 1e-4f);
    EXPECT_NEAR(bounds.max.y, 1.0f, 1e-4f);
    EXPECT_NEAR(bounds.min.y, -0.5f, 1e-4f);
    // Parts keep their order in the merged mesh, and one that names no colour is painted white.
    EXPECT_EQ(merged->vertices.front().color, rb::PackColor(rb::colors::White));
    EXPECT_EQ(merged->vertices.back().color, rb::PackColor(rb::colors::Red));
}

// A scale with one negative axis reverses the order of a triangle's corners as seen from outside,
// so Merge has to swap them back and turn the normals along with the positions.
TEST(MeshMerge, AMirroredPartStillFacesOutwards) {
    const MeshRef merged = Meshes::Merge({{.mesh = Meshes::Cone(0.5f, 1, 8), .scale = {-1, 1, 1}}});
    for (std::size_t i = 0; i < merged->vertices.size(); i += 3) {
        const Vector3 a = merged->vertices[i].position;
        const Vector3 b = merged->vertices[i + 1].position;
        const Vector3 c = merged->vertices[i + 2].position;
        const Vector3 normal = merged->vertices[i].normal;
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), normal), 0) << "triangle " << i / 3;
        EXPECT_GT(glm::dot(normal, (a + b + c) / 3.0f), 0) << "triangle " << i / 3;
    }
}

}  // namespace

// The name alone is the key: the same builder under another name runs again and gives a separate
// mesh. Comparing the pointers shows that a repeated name returns the very same mesh and not an
// equal one.
TEST(MeshCache, BuildsEachNameOnceAndSharesIt) {
    rb::MeshCache cache;
    int builds = 0;
    auto box = [&] {
        ++builds;
        return rb::Meshes::Box(1, 1, 1);
    };
    const rb::MeshRef first = cache.Get("box", box).mesh;
    EXPECT_EQ(cache.Get("box", box).mesh, first);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(cache.Get("box", box).bounds().size(), (Vector3{1, 1, 1}));
    const rb::MeshRef other = cache.Get("other", box).mesh;
    EXPECT_NE(other, first);
    EXPECT_EQ(builds, 2);
}
