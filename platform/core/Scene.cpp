/*
 * Keeps a scene's object tree and decides when its components' callbacks run. A registered
 * component passes through Wake, which queues it for StartPass, and the update passes call it only
 * once it is started and live. The queues hold handles, so an entry whose component has since gone
 * is skipped. Destroy only marks and queues; ProcessDestroys later hands the batch to DestroyNow,
 * which runs the callbacks before it frees memory. While a build is open, Register holds
 * components back, and the outermost EndBuild releases them to Wake.
 */
#include "platform/core/Scene.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "platform/core/Engine.h"
#include "platform/core/detail/EngineState.h"
#include "platform/core/detail/Hierarchy.h"

namespace rb {

using detail::Routines;

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() {
    // Done in the destructor body, while the members still exist, because the callbacks it runs
    // may call back into this scene.
    Teardown();
}

GameObject& Scene::CreateRoot(GameObjectDesc desc) {
    roots_.push_back(std::unique_ptr<GameObject>(new GameObject(*this, nullptr, std::move(desc))));
    // The reference survives growth of roots_, since the vector moves the owning pointers and not
    // the objects.
    return *roots_.back();
}

GameObject* Scene::Find(std::string_view path) const {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    const auto parts = detail::SplitPath(path);
    if (parts.empty()) return nullptr;
    for (const auto& root : roots_) {
        if (root->name() != parts[0] || !root->activeInHierarchy()) continue;
        if (parts.size() == 1) return root.get();
        // Roots may share a name: if the rest of the path is not below this one, the loop goes on
        // to the next.
        if (GameObject* found = detail::FindBelow(*root, parts, 1, true)) return found;
    }
    return nullptr;
}

GameObject* Scene::Instantiate(const Template& source, Vector3 position, Quaternion rotation,
                               GameObject* parent) {
    return InstantiateImpl(source, parent, &position, &rotation);
}

GameObject* Scene::Instantiate(const Template& source, GameObject* parent) {
    return InstantiateImpl(source, parent, nullptr, nullptr);
}

GameObject* Scene::InstantiateImpl(const Template& source, GameObject* parent, const Vector3* position,
                                   const Quaternion* rotation) {
    if (!source) {
        std::fprintf(stderr, "Instantiate: the template is empty (not registered)\n");
        return nullptr;
    }
    // Opened before the object exists, so nothing the builder adds wakes until the pose below is
    // set.
    BeginBuild();
    GameObject& root = parent ? parent->AddChild({.name = source.entry_->rootName})
                              : CreateRoot({.name = source.entry_->rootName});
    if (source.entry_->builder) source.entry_->builder(root);
    // Applied after the builder, so a given pose replaces the one the builder left on the root.
    // With null the builder's own pose stays.
    if (position) root.transform().SetPosition(*position);
    if (rotation) root.transform().SetRotation(*rotation);
    // Awake and OnEnable run inside this call, unless an outer build is still open; then they wait
    // for that one.
    EndBuild();
    return &root;
}

void Scene::Destroy(GameObject& object, float delaySeconds) {
    if (delaySeconds > 0) {
        // At time 12 a delay of 3 gives a due time of 15. The object is not marked until then, so
        // an immediate Destroy can still take it earlier.
        delayedDestroys_.push_back({object.handle(), Engine::current().state().time + delaySeconds});
        return;
    }
    if (object.destroyRequested_) return;
    // The whole subtree is marked, so a later Destroy of anything below returns early, and
    // ProcessDestroys drops component requests that the subtree already covers.
    std::vector<GameObject*> subtree;
    detail::CollectPostOrder(object, subtree);
    for (GameObject* member : subtree)
        member->destroyRequested_ = true;
    destroyQueue_.push_back(object.handle());
}

void Scene::Destroy(Component& component) {
    if (component.destroyRequested_) return;
    component.destroyRequested_ = true;
    componentDestroyQueue_.push_back(component.handle());
}

void Scene::EndBuild() {
    if (--building_ > 0) return;
    std::vector<Component*> released;
    // Every flag of the batch is cleared before Wake runs, because Wake skips components that are
    // still pending.
    for (const auto& pending : pendingWake_) {
        if (Component* component = pending.get()) {
            component->pending_ = false;
            released.push_back(component);
        }
    }
    // Emptied before Wake, since an Awake may instantiate another template, whose own build fills
    // and drains this list.
    pendingWake_.clear();
    Wake(released);
}

void Scene::Register(Component& component) {
    components_.push_back(&component);
    if (component.fixedUpdates_) fixedUpdaters_.push_back(&component);
    if (component.updates_) updaters_.push_back(&component);
    if (building_ > 0) {
        component.pending_ = true;
        pendingWake_.push_back(component.handle());
    } else {
        Wake({&component});
    }
}

// All Awakes first, then all OnEnables, so OnEnable can rely on every Awake of the batch.
void Scene::Wake(const std::vector<Component*>& components) {
    for (Component* component : components) {
        // Tested again for each component, because an earlier callback in the batch may have
        // deactivated its object or woken it already.
        if (component->awoken_ || component->pending_ || component->gone_) continue;
        if (!component->gameObject_->activeInHierarchy()) continue;
        // Set before the call, so a nested Wake reached from Awake cannot run it a second time.
        component->awoken_ = true;
        pendingStart_.push_back(component->handle());
        component->Awake();
    }
    for (Component* component : components) {
        // A component that awoke earlier passes here as well, so reactivating an object repeats
        // OnEnable but not Awake.
        if (!component->awoken_ || component->live_ || !component->enabled_ || component->gone_) continue;
        if (!component->gameObject_->activeInHierarchy()) continue;
        component->live_ = true;
        startDue_ = true;
        component->OnEnable();
    }
}

// The flags of the whole subtree are settled first and callbacks run afterwards, because a
// callback may change the child and component lists the walk is iterating.
void Scene::RefreshActive(GameObject& object) {
    std::vector<Component*> woken;
    std::vector<Component*> stopped;
    std::function<void(GameObject&)> update = [&](GameObject& node) {
        // Parents are visited before children, so the parent's flag is already current. A node
        // with activeSelf_ true below an inactive parent comes out inactive.
        const bool active = node.activeSelf_ && (!node.parent_ || node.parent_->activeInHierarchy_);
        if (active != node.activeInHierarchy_) {
            node.activeInHierarchy_ = active;
            for (const auto& component : node.components_)
                (active ? woken : stopped).push_back(component.get());
        }
        for (const auto& child : node.children_)
            update(*child);
    };
    update(object);

    for (Component* component : stopped) {
        // Checked apart from live_, so routines owned by a disabled component end with its object
        // too.
        if (component->routines_ > 0) Routines().StopOwnedBy(*component);
        if (component->live_) {
            component->live_ = false;
            component->OnDisable();
        }
    }
    Wake(woken);
}

// Hands over ownership of the object with its subtree; dropping the result frees both. The object
// must be in the list its parent_ points to. parent_ itself is left as it was, for the caller to
// update.
std::unique_ptr<GameObject> Scene::Detach(GameObject& object) {
    auto& siblings = object.parent_ ? object.parent_->children_ : roots_;
    auto it =
        std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == &object; });
    // Taken out before the erase, which would otherwise free the object.
    std::unique_ptr<GameObject> owned = std::move(*it);
    siblings.erase(it);
    return owned;
}

void Scene::StartPass() {
    // Repeats until nothing is left to start, so components created or enabled by a Start
    // start in the same pass. Components woken but disabled wait in the list without being
    // looked at until some component is enabled again.
    while (startDue_) {
        // Lowered before the round, so a Start that enables something raises it again and causes
        // another round.
        startDue_ = false;
        // Goes by index and rereads the size, because a Start may append to the list and move its
        // storage.
        for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
            Component* component = pendingStart_[i].get();
            if (!component || component->started_ || !component->live_) continue;
            component->started_ = true;
            component->Start();
        }
        std::erase_if(pendingStart_, [](const Handle<Component>& h) { return !h || h->started_; });
    }
}

void Scene::FixedUpdatePass() {
    // Fixed before the loop: components added by a FixedUpdate wait for the next pass.
    const std::size_t count = fixedUpdaters_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = fixedUpdaters_[i];
        if (component->started_ && component->live_) component->FixedUpdate();
    }
}

void Scene::UpdatePass() {
    const std::size_t count = updaters_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // The raw pointer holds during the pass, since a Destroy called from Update only queues.
        Component* component = updaters_[i];
        if (component->started_ && component->live_) component->Update();
    }
}

void Scene::ProcessDestroys(double now) {
    std::vector<DelayedDestroy> due;
    std::erase_if(delayedDestroys_, [&](const DelayedDestroy& entry) {
        if (!entry.object) return true;
        // The tolerance keeps a rounding error in the summed time from pushing a destroy one frame
        // later.
        if (now + detail::kTimeEpsilon < entry.dueTime) return false;
        due.push_back(entry);
        return true;
    });
    for (const auto& entry : due)
        if (GameObject* object = entry.object.get()) Destroy(*object);

    // Callbacks in DestroyNow may request more destroys; the loop handles those in the same call.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<GameObject*> objects;
        for (const auto& handle : destroyQueue_)
            if (GameObject* object = handle.get()) objects.push_back(object);
        std::vector<Component*> components;
        for (const auto& handle : componentDestroyQueue_)
            if (Component* component = handle.get(); component && !component->gameObject_->destroyRequested_)
                components.push_back(component);
        // Cleared before the callbacks run, so their requests land in empty queues for the next
        // round.
        destroyQueue_.clear();
        componentDestroyQueue_.clear();
        DestroyNow(std::move(objects), std::move(components));
    }
}

void Scene::DestroyNow(std::vector<GameObject*> roots, std::vector<Component*> loose) {
    // A root below another root of the batch goes with that one.
    std::erase_if(roots, [&](GameObject* object) {
        // If it stayed in the list, it would be freed with its ancestor and then detached through
        // a dangling pointer at the end.
        for (GameObject* a = object->parent_; a; a = a->parent_)
            if (std::find(roots.begin(), roots.end(), a) != roots.end()) return true;
        return false;
    });
    // Objects below one destroyed root go with it; collect each subtree children first.
    std::vector<GameObject*> order;
    for (GameObject* root : roots)
        detail::CollectPostOrder(*root, order);
    std::vector<Component*> dying = loose;
    for (GameObject* object : order)
        for (const auto& component : object->components_)
            dying.push_back(component.get());

    // The whole batch is disabled before the first OnDestroy, and nothing is freed until both
    // loops end, so callbacks can still reach other dying components.
    for (Component* component : dying) {
        if (component->routines_ > 0) Routines().StopOwnedBy(*component);
        if (component->live_) {
            component->live_ = false;
            component->OnDisable();
        }
    }
    // A component that never awoke gets no OnDestroy.
    for (Component* component : dying)
        if (component->awoken_) component->OnDestroy();

    // Callbacks above may have added components or children to dying objects: collect again.
    order.clear();
    for (GameObject* root : roots)
        detail::CollectPostOrder(*root, order);
    dying = loose;
    for (GameObject* object : order)
        for (const auto& component : object->components_)
            dying.push_back(component.get());
    for (Component* component : dying) {
        // Repeated because a callback may have started a routine after the first stop.
        if (component->routines_ > 0) Routines().StopOwnedBy(*component);
        // Makes Wake skip the component and selects it for removal from the three raw pointer
        // lists below, which must happen before its memory goes.
        component->gone_ = true;
        component->Expire();
    }
    for (GameObject* object : order)
        object->Expire();
    const auto gone = [](const Component* c) { return c->gone_; };
    std::erase_if(components_, gone);
    std::erase_if(fixedUpdaters_, gone);
    std::erase_if(updaters_, gone);

    for (Component* component : loose) {
        auto& owned = component->gameObject_->components_;
        std::erase_if(owned, [&](const auto& p) { return p.get() == component; });
    }
    for (GameObject* root : roots)
        Detach(*root);  // frees the subtree
}

void Scene::Teardown() {
    // Callbacks of dying objects may create new ones; those go in the next round.
    for (int round = 0; round < 8 && !roots_.empty(); ++round) {
        std::vector<GameObject*> roots;
        for (const auto& root : roots_) {
            // Marking makes a Destroy called on these objects by a callback return early, as they
            // are already going.
            if (!root->destroyRequested_) {
                std::vector<GameObject*> subtree;
                detail::CollectPostOrder(*root, subtree);
                for (GameObject* member : subtree)
                    member->destroyRequested_ = true;
            }
            roots.push_back(root.get());
        }
        destroyQueue_.clear();
        componentDestroyQueue_.clear();
        delayedDestroys_.clear();
        DestroyNow(std::move(roots), {});
    }
    // After eight rounds the remaining objects are freed without OnDisable or OnDestroy, since
    // more callbacks could create yet more objects.
    if (!roots_.empty()) {
        std::fprintf(stderr, "Scene \"%s\": objects kept creating objects while the scene closed\n",
                     name_.c_str());
        for (Component* component : components_) {
            if (component->routines_ > 0) Routines().StopOwnedBy(*component);
            component->Expire();
        }
        components_.clear();
        fixedUpdaters_.clear();
        updaters_.clear();
        roots_.clear();
    }
    pendingStart_.clear();
    pendingWake_.clear();
}

}  // namespace rb
