#pragma once
// GameObject: a named node of the scene with a Transform, an optional tag, children in order
// and components. A scene owns its root objects, an object owns its children and components.
//
//   auto& pad = root.AddChild({.name = "Fisso_Base", .tag = "Bersaglio", .position = {0, 0.1f, 0}});
//   pad.Add<MeshRenderer>({.mesh = meshes.Cylinder(1.2f, 0.1f), .color = colors::White});
//   auto* base = pad.GetComponent<Base>();
//
// Components that take a settings struct declare it as `Desc` (`struct Desc {...};` or
// `using Desc = ...;`), so Add<T>({...}) accepts designated initialisers.

#include <concepts>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"

namespace rb {

class Scene;

struct GameObjectDesc {
    std::string name{};
    std::string tag{};
    bool active = true;
    Vector3 position{0, 0, 0};  // local, relative to the parent
    Vector3 rotation{0, 0, 0};  // local Euler angles in degrees
    Vector3 scale{1, 1, 1};
};

class GameObject : public Trackable {
  public:
    ~GameObject() override;

    const std::string& name() const { return name_; }
    const std::string& tag() const { return tag_; }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    // Active itself and every ancestor: only such objects update, collide, render and are found.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Activating runs Awake (first time) and OnEnable on the subtree's components, deactivating
    // runs OnDisable and stops their routines.
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    GameObject* parent() const { return parent_; }
    std::size_t childCount() const { return children_.size(); }
    GameObject& child(std::size_t index) const { return *children_[index]; }
    Scene& scene() const { return *scene_; }
    Handle<GameObject> handle() { return Handle<GameObject>(this); }
    // Destroy() was called on it or an ancestor; it goes at the end of the frame.
    bool destroyRequested() const { return destroyRequested_; }

    GameObject& AddChild(GameObjectDesc desc = {});

    // Constructs the component in place. On an object that is already live (not being built by
    // a scene or template builder) it wakes at once: Awake and OnEnable if the object is active.
    template <class T, class... Args>
    T& Add(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "Add<T> needs a Component");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        component->fixedUpdates_ = !kKeepsEmptyFixedUpdate<T>;
        component->updates_ = !kKeepsEmptyUpdate<T>;
        T& added = *component;
        Attach(std::move(component));
        return added;
    }
    template <class T>
    requires requires { typename T::Desc; }
    T& Add(const typename T::Desc& desc) { return Add<T, const typename T::Desc&>(desc); }

    template <class T>
    T* GetComponent() const {
        for (const auto& component : components_)
            if (auto* found = dynamic_cast<T*>(component.get())) return found;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        GetComponents(found);
        return found;
    }
    // The same into `found`, emptied first, so that a caller can reuse its storage.
    template <class T>
    void GetComponents(std::vector<T*>& found) const {
        found.clear();
        for (const auto& component : components_)
            if (auto* match = dynamic_cast<T*>(component.get())) found.push_back(match);
    }
    // This object first, then its descendants depth-first; inactive objects only if asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* found = GetComponent<T>()) return found;
        for (const auto& child : children_)
            if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren(found, includeInactive);
        return found;
    }

    // From the current scene's roots, active objects only ("Canvas/Pnl_Game", "/ClearScene").
    static GameObject* Find(std::string_view path);

  private:
    friend class Scene;
    friend class Transform;
    friend class Engine;

    GameObject(Scene& scene, GameObject* parent, GameObjectDesc desc);
    // True when neither T nor a base between it and Component overrides the callback. An override
    // that is not public, or an overload, is not visible here and counts as overriding.
    template <class T>
    static constexpr bool kKeepsEmptyFixedUpdate = requires {
        { &T::FixedUpdate } -> std::same_as<void (Component::*)()>;
    };
    template <class T>
    static constexpr bool kKeepsEmptyUpdate = requires {
        { &T::Update } -> std::same_as<void (Component::*)()>;
    };
    void Attach(std::unique_ptr<Component> component);
    template <class T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& component : components_)
            if (auto* match = dynamic_cast<T*>(component.get())) found.push_back(match);
        for (const auto& child : children_)
            child->CollectInChildren(found, includeInactive);
    }

    Scene* scene_;
    GameObject* parent_;
    std::string name_;
    std::string tag_;
    bool activeSelf_;
    bool activeInHierarchy_ = false;
    bool destroyRequested_ = false;
    Transform transform_;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

// Deferred to the end of the frame (or `delaySeconds` of game time later); children go too.
// The code that calls it runs on to its end, and the object stays readable until then.
void Destroy(GameObject& object, float delaySeconds = 0);
// Removes one component at the end of the frame.
void Destroy(Component& component);

}  // namespace rb
