/*
 * Keeps each transform's local pose, derives its world values on demand, and blends poses for
 * drawing between logic frames. A setter calls KeepPreviousPose, writes the local values, then
 * calls LocalChanged, which marks this transform and everything below it stale. World rebuilds the
 * matrix on the next read and gives it a new version number, which the cached inverse, rotation
 * and scale are compared with. The drawn getters leave the real pose alone and mix the kept pose
 * with the current one through DrawnAt.
 */
#include "platform/core/Transform.h"

#include <cmath>
#include <cstdio>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/detail/DrawMoment.h"
#include "platform/core/detail/Hierarchy.h"

namespace rb {
namespace {

// Scales first, then rotates, then moves. With scale 2, no rotation and position (1, 0, 0), the
// local point (1, 0, 0) lands at (3, 0, 0).
glm::mat4 LocalMatrix(Vector3 position, Quaternion rotation, Vector3 scale) {
    glm::mat4 m = glm::mat4_cast(rotation);
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = glm::vec4(position, 1);
    return m;
}

}  // namespace

Transform::Transform(GameObject& owner)
    : gameObject_(&owner), settledFrame_(detail::CurrentDrawMoment().logicFrame) {}

Transform* Transform::parent() const {
    return gameObject_->parent_ ? &gameObject_->parent_->transform_ : nullptr;
}

std::size_t Transform::childCount() const {
    return gameObject_->children_.size();
}

Transform& Transform::GetChild(std::size_t index) const {
    return gameObject_->children_[index]->transform_;
}

void Transform::Invalidate() {
    // A stale transform has only stale ones below it, because World refreshes the parent before it
    // clears a child's flag. Stopping here therefore misses nothing and keeps repeated setters
    // cheap.
    if (worldStale_) return;
    worldStale_ = true;
    for (const auto& child : gameObject_->children_)
        child->transform_.Invalidate();
}

// Must run before the local values change, as it stores what they are now.
void Transform::KeepPreviousPose() {
    const detail::DrawMoment moment = detail::CurrentDrawMoment();
    if (!moment.keepsPoses) return;
    // Placed between frames (a finger dragging it in the editor): drawn at once where it is put.
    if (!moment.inLogicFrame) settledFrame_ = moment.logicFrame;
    // Only the first change in a logic frame is kept. If x goes from 0 to 1 and then to 3,
    // blending starts from 0.
    if (changedFrame_ == moment.logicFrame) return;
    changedFrame_ = moment.logicFrame;
    keptPose_ = detail::KeepPose({localPosition_, localRotation_, localScale_});
}

glm::mat4 Transform::DrawnAt(const detail::DrawMoment& moment, bool* moves) const {
    const Transform* up = parent();
    bool parentMoves = false;
    const glm::mat4 parentDrawn = up ? up->DrawnAt(moment, &parentMoves) : glm::mat4(1);
    // Blends only if the pose changed in this logic frame, was not settled in it, and a kept pose
    // exists.
    const bool selfMoves =
        changedFrame_ == moment.logicFrame && settledFrame_ != moment.logicFrame && keptPose_ >= 0;
    *moves = selfMoves || parentMoves;
    // Nothing from here up to the root is blending, so the cached matrix is exact.
    if (!*moves) return World();
    glm::mat4 local;
    if (selfMoves) {
        // The blend is done on the local pose and then placed under the parent's drawn matrix, so
        // a child follows a turning parent along its arc. With interpolation 0.25, a local x going
        // from 0 to 4 is drawn at 1.
        const detail::KeptPose& before = detail::KeptPoseAt(keptPose_);
        const float a = moment.interpolation;
        local = LocalMatrix(Lerp(before.position, localPosition_, a),
                            Slerp(before.rotation, localRotation_, a), Lerp(before.scale, localScale_, a));
    } else {
        World();  // brings local_ up to date
        local = local_;
    }
    return up ? parentDrawn * local : local;
}

glm::mat4 Transform::drawnMatrix() const {
    const detail::DrawMoment moment = detail::CurrentDrawMoment();
    // At 1 or above the blend would end on the current pose, so the walk up the parents is
    // skipped.
    if (moment.interpolation >= 1) return World();
    bool moves = false;
    return DrawnAt(moment, &moves);
}

Vector3 Transform::drawnPosition() const {
    const detail::DrawMoment moment = detail::CurrentDrawMoment();
    if (moment.interpolation >= 1) return position();
    bool moves = false;
    const glm::mat4 drawn = DrawnAt(moment, &moves);
    return moves ? Vector3(drawn[3]) : position();
}

Quaternion Transform::drawnRotation() const {
    const detail::DrawMoment moment = detail::CurrentDrawMoment();
    if (moment.interpolation >= 1) return rotation();
    bool moves = false;
    const glm::mat4 drawn = DrawnAt(moment, &moves);
    if (!moves) return rotation();
    // The columns carry the scale, and quat_cast needs unit axes, so each one is normalized first.
    const glm::mat3 axes(glm::normalize(Vector3(drawn[0])), glm::normalize(Vector3(drawn[1])),
                         glm::normalize(Vector3(drawn[2])));
    return glm::normalize(glm::quat_cast(axes));
}

void Transform::SetLocalRotation(Quaternion rotation) {
    KeepPreviousPose();
    localRotation_ = glm::normalize(rotation);
    LocalChanged();
}

// Stores the quaternion exactly as given, so it reads back unchanged. It should have unit length
// already, since LocalMatrix uses it as it is.
void Transform::SetLocalRotationAsRead(Quaternion rotation) {
    KeepPreviousPose();
    localRotation_ = rotation;
    LocalChanged();
}

void Transform::SetLocalScale(Vector3 scale) {
    KeepPreviousPose();
    localScale_ = scale;
    LocalChanged();
}

void Transform::LocalChanged() {
    // Kept apart from worldStale_: when only a parent moved, local_ is still good and World reuses
    // it.
    localStale_ = true;
    Invalidate();
}

const glm::mat4& Transform::World() const {
    if (worldStale_) {
        if (localStale_) {
            local_ = LocalMatrix(localPosition_, localRotation_, localScale_);
            localStale_ = false;
        }
        localToWorld_ = parent() ? parent()->World() * local_ : local_;
        worldStale_ = false;
        // One counter serves all transforms, so no two rebuilds share a number and a cache matches
        // only the matrix it was made from.
        static std::uint64_t lastVersion = 0;
        worldVersion_ = ++lastVersion;
    }
    return localToWorld_;
}

glm::mat4 Transform::localToWorldMatrix() const {
    return World();
}

std::uint64_t Transform::worldVersion() const {
    // Brings any pending change in first; otherwise the old number would make outdated caches look
    // current.
    World();
    return worldVersion_;
}

const glm::mat4& Transform::worldToLocalMatrix() const {
    // The worldVersion call also refreshes localToWorld_, so the next line can read it directly.
    if (inverseVersion_ != worldVersion()) {
        worldToLocal_ = glm::inverse(localToWorld_);
        inverseVersion_ = worldVersion_;
    }
    return worldToLocal_;
}

Vector3 Transform::position() const {
    // Needs only the parent's matrix, so reading a position does not rebuild this transform's own.
    return parent() ? Vector3(parent()->World() * glm::vec4(localPosition_, 1)) : localPosition_;
}

void Transform::SetPosition(Vector3 position) {
    KeepPreviousPose();
    // Below an unrotated, unscaled parent at (10, 0, 0), the world position (12, 0, 0) is stored
    // as (2, 0, 0).
    localPosition_ = parent() ? Vector3(parent()->worldToLocalMatrix() * glm::vec4(position, 1)) : position;
    LocalChanged();
}

Quaternion Transform::rotation() const {
    if (!parent()) return localRotation_;
    if (rotationVersion_ != worldVersion()) {
        // Composed from quaternions and not taken from the world matrix, so scale cannot distort
        // it.
        worldRotation_ = glm::normalize(parent()->rotation() * localRotation_);
        rotationVersion_ = worldVersion_;
    }
    return worldRotation_;
}

void Transform::SetRotation(Quaternion rotation) {
    // Takes the parent's turn out first: 90 degrees wanted below a parent turned 30 about the same
    // axis leaves 60 locally.
    SetLocalRotation(parent() ? glm::inverse(parent()->rotation()) * rotation : rotation);
}

Vector3 Transform::lossyScale() const {
    if (!parent()) return localScale_;
    if (scaleVersion_ != worldVersion()) {
        // Multiplies axis by axis, 2 times 3 giving 6, and ignores the skew that a rotated child
        // gets below an unevenly scaled parent.
        worldScale_ = parent()->lossyScale() * localScale_;
        scaleVersion_ = worldVersion_;
    }
    return worldScale_;
}

void Transform::Translate(Vector3 offset, Space space) {
    SetPosition(position() + (space == Space::Self ? TransformDirection(offset) : offset));
}

// Multiplying on the right turns about the object's own axes; multiplying on the left turns about
// the world's.
void Transform::Rotate(Vector3 eulerDegrees, Space space) {
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * Euler(eulerDegrees));
    else
        SetRotation(Euler(eulerDegrees) * rotation());
}

void Transform::Rotate(Vector3 axis, float degrees, Space space) {
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * AngleAxis(degrees, axis));
    else
        SetRotation(AngleAxis(degrees, axis) * rotation());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
    const Quaternion turn = AngleAxis(degrees, axis);
    if (!gameObject_->parent_) {
        // A root, as every target is: its world pose is its local one, set in place.
        KeepPreviousPose();
        // The offset from the point is turned and added back. Half a turn about y around (1, 0, 0)
        // takes (3, 0, 0) to (-1, 0, 0).
        localPosition_ = point + turn * (localPosition_ - point);
        localRotation_ = glm::normalize(turn * localRotation_);
        LocalChanged();
        return;
    }
    SetPosition(point + turn * (position() - point));
    // SetPosition left the rotation alone, so rotation() still gives the one from before the turn.
    SetRotation(turn * rotation());
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
    const Vector3 direction = target - position();
    // A target at the object's own position gives no direction, so the rotation stays as it is.
    if (glm::length(direction) < 1e-6f) return;
    const Vector3 forward = glm::normalize(direction);
    // With worldUp along the view direction the cross product vanishes, so another axis stands in.
    // Looking along (0, 1, 0) with the same up, forward.z is 0 and Forward is used.
    if (glm::length(glm::cross(worldUp, forward)) < 1e-6f)
        worldUp = std::abs(forward.z) < 0.9f ? axes::Forward : axes::Right;
    const Vector3 right = glm::normalize(glm::cross(worldUp, forward));
    const Vector3 up = glm::cross(forward, right);
    SetRotation(glm::quat_cast(glm::mat3(right, up, forward)));
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    return World() * glm::vec4(local, 1);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    return worldToLocalMatrix() * glm::vec4(world, 1);
}

Transform* Transform::Find(std::string_view path) const {
    const auto parts = detail::SplitPath(path);
    if (parts.empty()) return nullptr;
    // Matching begins at part 0, because the path does not include this object's own name.
    // Scene::Find passes 1, having matched the root itself.
    GameObject* found = detail::FindBelow(*gameObject_, parts, 0, false);
    return found ? &found->transform_ : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    GameObject& object = *gameObject_;
    GameObject* newParent = parent ? parent->gameObject_ : nullptr;
    if (newParent == object.parent_) return;
    // Walks up from the new parent. Meeting this object there means the move would close a loop
    // and cut the subtree off from the roots.
    for (GameObject* ancestor = newParent; ancestor; ancestor = ancestor->parent_) {
        if (ancestor == &object) {
            std::fprintf(stderr, "SetParent: \"%s\" cannot go below itself\n", object.name_.c_str());
            return;
        }
    }
    // Read before relinking, while they still follow from the old parent.
    const Vector3 worldPosition = position();
    const Quaternion worldRotation = rotation();
    const Vector3 worldScale = lossyScale();

    Scene& scene = object.scene();
    std::unique_ptr<GameObject> owned = scene.Detach(object);
    object.parent_ = newParent;
    if (newParent)
        newParent->children_.push_back(std::move(owned));
    else
        scene.roots_.push_back(std::move(owned));
    // The kept local pose belongs to the old parent's space, so this frame draws the object at its
    // new place without blending.
    settledFrame_ = detail::CurrentDrawMoment().logicFrame;
    // The local values have not changed but their parent has, so the world values must be rebuilt
    // even when worldPositionStays is false.
    Invalidate();

    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        const Vector3 parentScale = newParent ? newParent->transform_.lossyScale() : Vector3(1);
        // A world scale of 6 below a parent scaled by 2 becomes a local 3. The previous pose was
        // already dealt with by SetPosition above.
        localScale_ = worldScale / parentScale;
        LocalChanged();
    }
    // Comes last, so callbacks it triggers see the new parent and the final pose.
    scene.RefreshActive(object);
}

}  // namespace rb
