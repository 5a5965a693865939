#pragma once
// Scene: the root objects of one loaded scene, in order, and everything below them.
// The engine owns the active scene (SceneManager::activeScene()); game code reaches it through
// gameObject().scene() or the free functions GameObject::Find, Instantiate and Destroy.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"

namespace rb {

class Scene {
  public:
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& name() const { return name_; }

    GameObject& CreateRoot(GameObjectDesc desc = {});
    std::size_t rootCount() const { return roots_.size(); }
    GameObject& root(std::size_t index) const { return *roots_[index]; }

    // Path from the roots, active objects only; a leading "/" is allowed. Exact names.
    GameObject* Find(std::string_view path) const;

    // Components of type T on active objects, in the order they were added.
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> found;
        for (Component* component : components_)
            if (component->gameObject().activeInHierarchy())
                if (auto* match = dynamic_cast<T*>(component)) found.push_back(match);
        return found;
    }
    template <class T>
    T* FindObjectOfType() const {
        for (Component* component : components_)
            if (component->gameObject().activeInHierarchy())
                if (auto* match = dynamic_cast<T*>(component)) return match;
        return nullptr;
    }

    // A copy of the template under `parent` (or as a new root) at a world pose. Awake and
    // OnEnable have run on its active objects when this returns. nullptr for an empty template.
    GameObject* Instantiate(const Template& source, Vector3 position, Quaternion rotation,
                            GameObject* parent = nullptr);
    GameObject* Instantiate(const Template& source, GameObject* parent = nullptr);

    // Deferred to the end of the frame, or `delaySeconds` of game time later.
    void Destroy(GameObject& object, float delaySeconds = 0);
    void Destroy(Component& component);

  private:
    friend class Engine;
    friend class GameObject;
    friend class Transform;
    friend class Component;

    explicit Scene(std::string name);

    // Frame passes, called by the engine.
    void StartPass();
    void FixedUpdatePass();
    void UpdatePass();
    void ProcessDestroys(double now);
    // Destroys every object, with callbacks.
    void Teardown();

    // Wake-ups are held back while a builder runs, and released when the outermost one ends.
    void BeginBuild() { ++building_; }
    void EndBuild();
    void Register(Component& component);
    void Wake(const std::vector<Component*>& components);
    // Brings activeInHierarchy of the subtree up to date and runs the callbacks that follow.
    void RefreshActive(GameObject& object);
    std::unique_ptr<GameObject> Detach(GameObject& object);
    void DestroyNow(std::vector<GameObject*> roots, std::vector<Component*> loose);
    GameObject* InstantiateImpl(const Template& source, GameObject* parent, const Vector3* position,
                                const Quaternion* rotation);

    std::string name_;
    std::vector<std::unique_ptr<GameObject>> roots_;
    // Every component of the scene in the order it was added; passes index it, so components
    // added by callbacks are appended safely. Entries leave only when objects are freed.
    std::vector<Component*> components_;
    // The components whose class has a FixedUpdate or an Update of its own, in the same order.
    std::vector<Component*> fixedUpdaters_;
    std::vector<Component*> updaters_;
    // Set when a component may have become ready to start; the start pass runs only then.
    bool startDue_ = true;
    int building_ = 0;
    std::vector<Handle<Component>> pendingWake_;
    std::vector<Handle<Component>> pendingStart_;
    struct DelayedDestroy {
        Handle<GameObject> object;
        double dueTime;
    };
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<Handle<GameObject>> destroyQueue_;
    std::vector<Handle<Component>> componentDestroyQueue_;
};

}  // namespace rb
