#pragma once
// Colliders and kinematic contact detection.
//
//   heli.Add<rb::KinematicBody>();
//   heli.Add<rb::SphereCollider>({.radius = 0.4f, .isTrigger = true});
//   pole.Add<rb::BoxCollider>({.center = {0, 1.5f, 0}, .size = {0.3f, 3, 0.3f}});
//
// Nothing here moves anything: objects are moved by their own components, and after the
// FixedUpdate of every fixed step the physics step looks for the colliders of each kinematic body
// (those on the body's object and below it) that overlap any other collider. For each such pair
// the components of both objects (and of the body's own object) are told:
//   OnCollisionEnter(collision)  the contact began and both colliders are solid; collision names
//                                the other object and collider and the point of first contact
//   OnTriggerEnter(other)        the contact began and either collider is a trigger
//   OnTriggerStay(other)         on every later step of a trigger contact
// A pair that separates and touches again begins again. Inactive objects and disabled colliders
// take no part. Contacts are collected over the whole step and sent after it, so a handler that
// moves or hides objects changes only the next step; handlers of hidden objects are not called.
//
// The physics step is registered with the engine by the first kinematic body that wakes.

#include <cstdint>
#include <optional>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace rb {

class Collider : public Component {
  public:
    ~Collider() override;
    void OnEnable() override;
    void OnDisable() override;

    bool isTrigger = false;
    Vector3 center{0, 0, 0};  // in the object's own axes

  protected:
    Collider(bool trigger, Vector3 offset) : isTrigger(trigger), center(offset), order_(NextOrder()) {}

  private:
    static std::uint64_t NextOrder();
    // Creation order, which is the scene's component order: contacts are found in this order.
    std::uint64_t order_;
};

struct BoxColliderDesc {
    Vector3 center{0, 0, 0};
    Vector3 size{1, 1, 1};  // full extents in the object's own axes, scaled with the object
    bool isTrigger = false;
};

class BoxCollider : public Collider {
  public:
    using Desc = BoxColliderDesc;
    explicit BoxCollider(const Desc& desc = {}) : Collider(desc.isTrigger, desc.center), size(desc.size) {}

    Vector3 size;
};

struct SphereColliderDesc {
    Vector3 center{0, 0, 0};
    float radius = 0.5f;  // scaled by the largest axis of the object's scale
    bool isTrigger = false;
};

class SphereCollider : public Collider {
  public:
    using Desc = SphereColliderDesc;
    explicit SphereCollider(const Desc& desc = {})
        : Collider(desc.isTrigger, desc.center), radius(desc.radius) {}

    float radius;
};

// Marks an object that moves through the others: only pairs with a body's colliders are tested.
class KinematicBody : public Component {
  public:
    ~KinematicBody() override;
    void Awake() override;
};

class Physics {
  public:
    // Where two colliders touch in their current world poses: a point in the overlap (on the second
    // collider's surface where it can), or nullopt when they are apart. Touching counts.
    static std::optional<Vector3> Overlap(const Collider& a, const Collider& b);
};

}  // namespace rb
