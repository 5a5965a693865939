#pragma once
// Component: behaviour attached to a GameObject. Derive from it and override the callbacks
// you need; the engine calls them in this order:
//
//   Awake      once, when the object is first active (scene load, Instantiate, Add, activation)
//   OnEnable   each time the component becomes enabled on an active object
//   Start      once, at the start of the next frame, before the first FixedUpdate and Update
//   FixedUpdate, Update, contact callbacks   while enabled on an active object, once started
//   OnDisable  each time it stops being enabled on an active object (also before destruction)
//   OnDestroy  once, when the object or component is destroyed at the end of the frame (if it woke)
//
// A constructor only stores its settings: the object and the scene are reachable from Awake on.

#include <cstdint>

#include "platform/core/Handle.h"
#include "platform/core/Routine.h"
#include "platform/math/Math.h"

namespace rb {

class Collider;  // defined by the physics module
class GameObject;
class Transform;

struct Collision {
    GameObject* gameObject = nullptr;
    Collider* collider = nullptr;
    Vector3 point{};
};

class Component : public Trackable {
  public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    // Non-owning; for a typed one write rb::Handle(this) in the derived class.
    Handle<Component> handle() { return Handle<Component>(this); }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Starts the routine at once, up to its first suspension, owned by this component.
    RoutineHandle StartCoroutine(Routine routine);
    // Safe from anywhere, including from inside the routine itself (it ends at its next suspension).
    void StopCoroutine(const RoutineHandle& routine);
    void StopAllCoroutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}

  private:
    friend class GameObject;
    friend class Scene;
    friend class Engine;
    friend class detail::RoutineScheduler;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // OnEnable delivered, OnDisable not yet
    bool destroyRequested_ = false;
    bool pending_ = false;  // created by a builder that has not finished
    bool gone_ = false;     // being freed
    // False only where the class is known to keep the empty FixedUpdate or Update: the scene
    // leaves such components out of those passes.
    bool fixedUpdates_ = true;
    bool updates_ = true;
    int routines_ = 0;  // running routines owned by this component
};

}  // namespace rb
