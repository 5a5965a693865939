/*
 * Turns a camera's settings and its object's pose into the matrices and pixel rectangle it is
 * drawn with. WorldToScreenPoint chains the others: PixelRect gives the aspect, then the logic
 * view and the projection carry the point to pixels.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Transform.h"

namespace rb {

Camera::Camera(const Desc& desc)
    : fieldOfView(desc.fieldOfView),
      nearClip(desc.nearClip),
      farClip(desc.farClip),
      depth(desc.depth),
      rect(desc.rect),
      background(desc.background),
      clearColor(desc.clearColor) {}

// The inverse of the pose: the translation is undone first, then the rotation, whose conjugate is
// its inverse for a unit quaternion. Scale is left out.
glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = transform();
    return glm::mat4_cast(glm::conjugate(t.rotation())) * glm::translate(glm::mat4(1), -t.position());
}

glm::mat4 Camera::DrawnViewMatrix() const {
    const Transform& t = transform();
    return glm::mat4_cast(glm::conjugate(t.drawnRotation() * Euler(drawnShake))) *
           glm::translate(glm::mat4(1), -t.drawnPosition());
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    return glm::perspectiveLH_NO(Radians(fieldOfView), aspect > 0 ? aspect : 1.0f, nearClip, farClip);
}

glm::ivec4 Camera::PixelRect(int screenWidth, int screenHeight) const {
    // Edges are rounded rather than sizes, so neighbouring rectangles meet without a gap: on 101
    // pixels, halves become 0 to 51 and 51 to 101.
    auto edge = [](float normalised, int size) {
        return static_cast<int>(std::lround(std::clamp(normalised, 0.0f, 1.0f) * static_cast<float>(size)));
    };
    const int x0 = edge(rect.x, screenWidth);
    const int y0 = edge(rect.y, screenHeight);
    const int x1 = edge(rect.x + rect.width, screenWidth);
    const int y1 = edge(rect.y + rect.height, screenHeight);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world, int screenWidth, int screenHeight) const {
    const glm::ivec4 pixels = PixelRect(screenWidth, screenHeight);
    const float aspect = pixels.w > 0 ? static_cast<float>(pixels.z) / static_cast<float>(pixels.w) : 1.0f;
    const glm::vec4 view = ViewMatrix() * glm::vec4(world, 1);
    const glm::vec4 clip = ProjectionMatrix(aspect) * view;
    // Avoids dividing by zero in the camera's plane. Behind the camera w stays negative, which
    // mirrors x and y, so callers need z's sign.
    const float w = std::abs(clip.w) > 1e-6f ? clip.w : 1e-6f;
    const float ndcX = clip.x / w;
    const float ndcY = clip.y / w;
    return {static_cast<float>(pixels.x) + (ndcX * 0.5f + 0.5f) * static_cast<float>(pixels.z),
            static_cast<float>(pixels.y) + (ndcY * 0.5f + 0.5f) * static_cast<float>(pixels.w), view.z};
}

}  // namespace rb
