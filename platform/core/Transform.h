#pragma once
// Transform: position, rotation and scale of a GameObject relative to its parent, and the
// place of the object in the hierarchy. Every GameObject has exactly one (gameObject.transform()).
//
// World values are derived from the parent chain; the world matrix is kept until this object
// or an ancestor changes. Setters of world values convert to local ones.
// Rotations compose as quaternions: world = parent * local.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include <glm/mat4x4.hpp>

#include "platform/math/Math.h"

namespace rb {

class GameObject;
namespace detail {
struct DrawMoment;
}

enum class Space { Self, World };

class Transform {
  public:
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *gameObject_; }
    Transform* parent() const;
    std::size_t childCount() const;
    Transform& GetChild(std::size_t index) const;

    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion rotation);
    // A rotation read from a transform's localRotation, kept bit for bit rather than normalised again.
    void SetLocalRotationAsRead(Quaternion rotation);
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 scale);
    Vector3 localEulerAngles() const { return EulerAngles(localRotation_); }

    Vector3 position() const;
    void SetPosition(Vector3 position);
    Quaternion rotation() const;
    void SetRotation(Quaternion rotation);
    Vector3 eulerAngles() const { return EulerAngles(rotation()); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Euler(degrees)); }
    // Product of the scales up the chain (exact for unrotated or uniformly scaled parents).
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * axes::Forward; }
    Vector3 up() const { return rotation() * axes::Up; }
    Vector3 right() const { return rotation() * axes::Right; }

    void Translate(Vector3 offset, Space space = Space::Self);
    // Euler angles applied after the current rotation (Self: about local axes; World: world axes).
    void Rotate(Vector3 eulerDegrees, Space space = Space::Self);
    void Rotate(Vector3 axis, float degrees, Space space = Space::Self);
    // Turns position and rotation about a world axis through a world point.
    void RotateAround(Vector3 point, Vector3 axis, float degrees);
    // Points forward (+z) at the target, keeping up as close to `worldUp` as it can.
    void LookAt(Vector3 target, Vector3 worldUp = axes::Up);

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    glm::mat4 localToWorldMatrix() const;
    // Changes whenever the world matrix may have changed (this object or an ancestor moved, turned,
    // was scaled or reparented) and only then: a cache of anything derived from the world pose
    // stays valid while this reads the same.
    std::uint64_t worldVersion() const;

    // The pose as drawn: at the display's moment, Engine::interpolation() of the way from the end of
    // the previous logic frame to the latest. What did not move in the latest logic frame (or came into
    // the scene, changed parent or was placed between frames since) is drawn where it is, and so is
    // everything at 60 Hz, and everything when the engine has no renderer (see Engine.h).
    glm::mat4 drawnMatrix() const;
    Vector3 drawnPosition() const;
    Quaternion drawnRotation() const;

    // Descendant by relative path ("Pnl_Game/pnl_info"), inactive ones included; exact names.
    Transform* Find(std::string_view path) const;

    // Moves the object under `parent` (nullptr: to the scene's roots), appended after the other
    // children. With worldPositionStays the world pose is kept, otherwise the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);

  private:
    friend class GameObject;
    explicit Transform(GameObject& owner);
    // Marks the world matrix of this object and its descendants out of date. A stale matrix
    // always has stale matrices below it, so the walk stops at the first one already stale.
    void Invalidate();
    // The local pose changed: its matrix is made again, and the world matrices below are stale.
    void LocalChanged();
    // The world matrix, brought up to date in place: the hot paths read it without a copy.
    const glm::mat4& World() const;
    // Before the local pose changes: the first change in a logic frame keeps the pose it had at the end
    // of the frame before, to draw from.
    void KeepPreviousPose();
    // The drawn world matrix at `moment`, and in `moves` whether it differs from the world matrix
    // (something up the chain moves between the two logic frames).
    glm::mat4 DrawnAt(const detail::DrawMoment& moment, bool* moves) const;
    // The inverse of the world matrix, kept like the matrix itself.
    const glm::mat4& worldToLocalMatrix() const;

    GameObject* gameObject_;
    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};
    // The local pose as a matrix, made when it changes: a parent that moves leaves it as it is.
    mutable glm::mat4 local_{1};
    mutable bool localStale_ = true;
    mutable glm::mat4 localToWorld_{1};
    mutable bool worldStale_ = true;
    mutable std::uint64_t worldVersion_ = 0;
    // Derived world values, each valid while its version equals worldVersion_.
    mutable glm::mat4 worldToLocal_{1};
    mutable std::uint64_t inverseVersion_ = 0;
    mutable Quaternion worldRotation_{1, 0, 0, 0};
    mutable std::uint64_t rotationVersion_ = 0;
    mutable Vector3 worldScale_{1, 1, 1};
    mutable std::uint64_t scaleVersion_ = 0;
    // The last logic frame the local pose changed in, and the engine's index of the pose it had
    // before (detail::KeptPoseAt); the frame it came into the scene, changed parent or was placed
    // between frames in, when it is drawn where it is.
    long changedFrame_ = -1;
    long settledFrame_ = 0;
    int keptPose_ = -1;
};

}  // namespace rb
