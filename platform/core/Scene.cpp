/*
 * Implements the object tree and the life of its components. Adding a component leads through
 * Attach and Register to Wake, which runs Awake and OnEnable, or holds them back until the
 * outermost EndBuild; StartPass then runs Start, and only started, live components get updates.
 * Destroy merely marks and queues, and ProcessDestroys later hands the batch to DestroyNow, so raw
 * pointers stay usable while callbacks run. Transforms cache their world matrices and recompute
 * them on demand after Invalidate. Routines belong to the current Engine, which must therefore be
 * reachable whenever one is started or stopped.
 */
#include "platform/core/Scene.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "platform/core/Engine.h"
#include "platform/core/detail/EngineState.h"

namespace rb {
namespace {

detail::RoutineScheduler& Routines() {
    return Engine::current().state().routines;
}

// The names of a path; empty when any name is empty ("a//b", "a/"), which finds nothing.
std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    // "Canvas/Pnl_Game" yields two names. After the slash of "a/" an empty name remains, and so
    // the whole result is empty. The views point into the caller's text, which must outlive them.
    for (;;) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        if (name.empty()) return {};
        parts.push_back(name);
        if (slash == std::string_view::npos) return parts;
        path.remove_prefix(slash + 1);
    }
}

// Depth-first over children with the same name, so "a/b" finds b under any child named a.
GameObject* FindBelow(const GameObject& from, const std::vector<std::string_view>& parts, std::size_t index,
                      bool activeOnly) {
    for (std::size_t i = 0; i < from.childCount(); ++i) {
        GameObject& child = from.child(i);
        if (child.name() != parts[index] || (activeOnly && !child.activeInHierarchy())) continue;
        if (index + 1 == parts.size()) return &child;
        if (GameObject* found = FindBelow(child, parts, index + 1, activeOnly)) return found;
    }
    return nullptr;
}

// Children come before their parent, so DestroyNow runs callbacks from the leaves upwards.
void CollectPostOrder(GameObject& object, std::vector<GameObject*>& out) {
    for (std::size_t i = 0; i < object.childCount(); ++i)
        CollectPostOrder(object.child(i), out);
    out.push_back(&object);
}

glm::mat4 LocalMatrix(Vector3 position, Quaternion rotation, Vector3 scale) {
    // Scaling the columns of the rotation matrix equals rotation times scale, so a point is scaled
    // first, then rotated, then moved by column 3. Scale (2, 1, 1) doubles only the image of the
    // local x axis.
    glm::mat4 m = glm::mat4_cast(rotation);
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = glm::vec4(position, 1);
    return m;
}

}  // namespace

Component::~Component() = default;

Transform& Component::transform() const {
    return gameObject_->transform();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before Awake, during a build or below an inactive object only the flag changes; Wake reads
    // it later. A component that disables itself in its own Awake thus gets no OnEnable.
    if (!awoken_ || pending_ || !gameObject_->activeInHierarchy()) return;
    if (enabled && !live_) {
        // live_ means that OnEnable was called without a matching OnDisable yet. It changes before
        // the callback, so a nested SetEnabled sees the new state and the two callbacks stay
        // paired. Disabling does not by itself stop the component's routines.
        live_ = true;
        gameObject_->scene().startDue_ = true;
        OnEnable();
    } else if (!enabled && live_) {
        live_ = false;
        OnDisable();
    }
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    return Routines().Start(*this, std::move(routine));
}

void Component::StopCoroutine(const RoutineHandle& routine) {
    // An ended routine has no owner and another component's routine has a different one, so both
    // are left alone.
    if (auto state = routine.state_.lock(); state && state->owner == this) Routines().Stop(*state);
}

void Component::StopAllCoroutines() {
    Routines().StopOwnedBy(*this);
}

GameObject::GameObject(Scene& scene, GameObject* parent, GameObjectDesc desc)
    : scene_(&scene),
      parent_(parent),
      name_(std::move(desc.name)),
      tag_(std::move(desc.tag)),
      activeSelf_(desc.active),
      transform_(*this) {
    // The parent's stored value already covers all its ancestors, so one level is enough here and
    // in RefreshActive, provided parents are brought up to date before their children.
    activeInHierarchy_ = activeSelf_ && (!parent || parent->activeInHierarchy_);
    transform_.localPosition_ = desc.position;
    transform_.localRotation_ = Euler(desc.rotation);
    transform_.localScale_ = desc.scale;
}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    scene_->RefreshActive(*this);
}

GameObject& GameObject::AddChild(GameObjectDesc desc) {
    children_.push_back(std::unique_ptr<GameObject>(new GameObject(*scene_, this, std::move(desc))));
    return *children_.back();
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    // The back pointer and the entry in components_ must be in place before Register, which may
    // call Awake at once; Awake can then use its object and find the component there.
    component->gameObject_ = this;
    Component& attached = *component;
    components_.push_back(std::move(component));
    scene_->Register(attached);
}

GameObject* GameObject::Find(std::string_view path) {
    return Engine::current().scene().Find(path);
}

void Destroy(GameObject& object, float delaySeconds) {
    object.scene().Destroy(object, delaySeconds);
}

void Destroy(Component& component) {
    component.gameObject().scene().Destroy(component);
}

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
    // Stopping here relies on a stale transform having only stale descendants. World() keeps that
    // true by refreshing the parent before it marks a child as fresh.
    if (worldStale_) return;
    worldStale_ = true;
    for (const auto& child : gameObject_->children_)
        child->transform_.Invalidate();
}

void Transform::SetLocalRotation(Quaternion rotation) {
    localRotation_ = glm::normalize(rotation);
    LocalChanged();
}

void Transform::SetLocalScale(Vector3 scale) {
    localScale_ = scale;
    LocalChanged();
}

void Transform::LocalChanged() {
    localStale_ = true;
    Invalidate();
}

const glm::mat4& Transform::World() const {
    if (worldStale_) {
        // The local matrix has its own flag, so when only an ancestor moved it is reused and just
        // the multiplication is repeated.
        if (localStale_) {
            local_ = LocalMatrix(localPosition_, localRotation_, localScale_);
            localStale_ = false;
        }
        localToWorld_ = parent() ? parent()->World() * local_ : local_;
        worldStale_ = false;
        // One counter serves all transforms, so each recomputation gets a number not used before.
        // The inverse, rotation and scale caches compare it with the version they were built from.
        static std::uint64_t lastVersion = 0;
        worldVersion_ = ++lastVersion;
    }
    return localToWorld_;
}

glm::mat4 Transform::localToWorldMatrix() const {
    return World();
}

std::uint64_t Transform::worldVersion() const {
    World();
    return worldVersion_;
}

const glm::mat4& Transform::worldToLocalMatrix() const {
    // worldVersion() refreshes localToWorld_ first, so the inverse below is taken from the current
    // matrix.
    if (inverseVersion_ != worldVersion()) {
        worldToLocal_ = glm::inverse(localToWorld_);
        inverseVersion_ = worldVersion_;
    }
    return worldToLocal_;
}

Vector3 Transform::position() const {
    // The parent's matrix is enough for a position, so reading it does not rebuild this
    // transform's own matrix.
    return parent() ? Vector3(parent()->World() * glm::vec4(localPosition_, 1)) : localPosition_;
}

void Transform::SetPosition(Vector3 position) {
    localPosition_ = parent() ? Vector3(parent()->worldToLocalMatrix() * glm::vec4(position, 1)) : position;
    LocalChanged();
}

Quaternion Transform::rotation() const {
    if (!parent()) return localRotation_;
    if (rotationVersion_ != worldVersion()) {
        // Built from the parents' quaternions rather than from the world matrix, whose columns
        // also carry scale. Normalizing keeps rounding errors from growing down the chain.
        worldRotation_ = glm::normalize(parent()->rotation() * localRotation_);
        rotationVersion_ = worldVersion_;
    }
    return worldRotation_;
}

void Transform::SetRotation(Quaternion rotation) {
    // Removes the parent's turn from the left: under a parent turned 90 degrees about y, a world
    // turn of 120 degrees about y is stored as 30.
    SetLocalRotation(parent() ? glm::inverse(parent()->rotation()) * rotation : rotation);
}

Vector3 Transform::lossyScale() const {
    if (!parent()) return localScale_;
    if (scaleVersion_ != worldVersion()) {
        // A product per axis, ignoring rotations: a local (3, 1, 1) below a parent scale of (2, 1,
        // 1) gives (6, 1, 1).
        worldScale_ = parent()->lossyScale() * localScale_;
        scaleVersion_ = worldVersion_;
    }
    return worldScale_;
}

void Transform::Translate(Vector3 offset, Space space) {
    SetPosition(position() + (space == Space::Self ? TransformDirection(offset) : offset));
}

void Transform::Rotate(Vector3 eulerDegrees, Space space) {
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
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
    // The offset from the point is turned and the orientation gets the same turn. Half a turn
    // about y around the origin takes (1, 0, 0) to (-1, 0, 0).
    const Quaternion turn = AngleAxis(degrees, axis);
    if (!gameObject_->parent_) {
        // A root, as every target is: its world pose is its local one, set in place.
        localPosition_ = point + turn * (localPosition_ - point);
        localRotation_ = glm::normalize(turn * localRotation_);
        LocalChanged();
        return;
    }
    SetPosition(point + turn * (position() - point));
    SetRotation(turn * rotation());
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
    const Vector3 direction = target - position();
    // A target at the object's own position gives no direction, so the rotation is kept.
    if (glm::length(direction) < 1e-6f) return;
    const Vector3 forward = glm::normalize(direction);
    // An up vector parallel to the view makes the cross product zero and leaves no right axis, so
    // another one is substituted. Looking along (0, 1, 0) with the same up, forward.z is 0 and
    // axes::Forward is taken.
    if (glm::length(glm::cross(worldUp, forward)) < 1e-6f)
        worldUp = std::abs(forward.z) < 0.9f ? axes::Forward : axes::Right;
    const Vector3 right = glm::normalize(glm::cross(worldUp, forward));
    const Vector3 up = glm::cross(forward, right);
    // The columns are the images of x, y and z, so local z faces the target. The up axis is the
    // part of worldUp perpendicular to the view, not worldUp itself.
    SetRotation(glm::quat_cast(glm::mat3(right, up, forward)));
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    return World() * glm::vec4(local, 1);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    return worldToLocalMatrix() * glm::vec4(world, 1);
}

Transform* Transform::Find(std::string_view path) const {
    const auto parts = SplitPath(path);
    if (parts.empty()) return nullptr;
    // Inactive children are found too. Unlike in Scene::Find, a leading slash is not removed and
    // makes the path match nothing.
    GameObject* found = FindBelow(*gameObject_, parts, 0, false);
    return found ? &found->transform_ : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    GameObject& object = *gameObject_;
    GameObject* newParent = parent ? parent->gameObject_ : nullptr;
    if (newParent == object.parent_) return;
    // The walk starts at the new parent itself, so attaching an object to itself is refused along
    // with attaching it to a descendant. Either would form an ownership cycle cut off from the
    // roots.
    for (GameObject* ancestor = newParent; ancestor; ancestor = ancestor->parent_) {
        if (ancestor == &object) {
            std::fprintf(stderr, "SetParent: \"%s\" cannot go below itself\n", object.name_.c_str());
            return;
        }
    }
    // The world pose has to be read while the old parent is still in place.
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
    // The local pose is unchanged, but the world pose now depends on another parent.
    Invalidate();

    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        const Vector3 parentScale = newParent ? newParent->transform_.lossyScale() : Vector3(1);
        // A world scale of 6 below a parent scale of 2 becomes a local 3.
        localScale_ = worldScale / parentScale;
        LocalChanged();
    }
    // Comes last, so OnEnable and OnDisable callbacks see the new parent and the final pose.
    scene.RefreshActive(object);
}

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() {
    // Runs here rather than leaving it to member destruction, because OnDisable and OnDestroy may
    // still use the scene's lists.
    Teardown();
}

GameObject& Scene::CreateRoot(GameObjectDesc desc) {
    roots_.push_back(std::unique_ptr<GameObject>(new GameObject(*this, nullptr, std::move(desc))));
    return *roots_.back();
}

GameObject* Scene::Find(std::string_view path) const {
    // Only one leading slash is dropped; "//a" still begins with an empty name and finds nothing.
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    const auto parts = SplitPath(path);
    if (parts.empty()) return nullptr;
    for (const auto& root : roots_) {
        if (root->name() != parts[0] || !root->activeInHierarchy()) continue;
        if (parts.size() == 1) return root.get();
        if (GameObject* found = FindBelow(*root, parts, 1, true)) return found;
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
    BeginBuild();
    GameObject& root = parent ? parent->AddChild({.name = source.entry_->rootName})
                              : CreateRoot({.name = source.entry_->rootName});
    if (source.entry_->builder) source.entry_->builder(root);
    // Applied after the builder, so a given pose replaces the one the builder set on the root, and
    // before EndBuild, so Awake sees the final pose. Null pointers keep the builder's pose.
    if (position) root.transform().SetPosition(*position);
    if (rotation) root.transform().SetRotation(*rotation);
    EndBuild();
    return &root;
}

void Scene::Destroy(GameObject& object, float delaySeconds) {
    if (delaySeconds > 0) {
        // At time 10 a delay of 2.5 is stored as due at 12.5. The handle empties if the object
        // goes earlier, and ProcessDestroys then drops the entry.
        delayedDestroys_.push_back({object.handle(), Engine::current().state().time + delaySeconds});
        return;
    }
    if (object.destroyRequested_) return;
    std::vector<GameObject*> subtree;
    CollectPostOrder(object, subtree);
    // The whole subtree is marked but only its top is queued. A descendant queued earlier stays in
    // the queue, and DestroyNow drops it in favour of its ancestor.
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
    // Builds nest when a builder instantiates another template; only the outermost one wakes
    // components.
    if (--building_ > 0) return;
    std::vector<Component*> released;
    for (const auto& pending : pendingWake_) {
        if (Component* component = pending.get()) {
            component->pending_ = false;
            released.push_back(component);
        }
    }
    // Emptied before Wake, since an Awake may start a build of its own that fills this list again.
    pendingWake_.clear();
    Wake(released);
}

void Scene::Register(Component& component) {
    components_.push_back(&component);
    // Components that keep the empty base callbacks are left out of these lists, so the passes
    // never visit them. Add sets both flags before Attach leads here.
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
        // Conditions are tested per component, as an earlier Awake in the batch may have changed
        // them. A component below an inactive object is skipped with awoken_ unset, and
        // RefreshActive offers it again on activation.
        if (component->awoken_ || component->pending_ || component->gone_) continue;
        if (!component->gameObject_->activeInHierarchy()) continue;
        // Set before the call, so that toggling the object inside Awake cannot run Awake twice.
        component->awoken_ = true;
        pendingStart_.push_back(component->handle());
        component->Awake();
    }
    for (Component* component : components) {
        if (!component->awoken_ || component->live_ || !component->enabled_ || component->gone_) continue;
        if (!component->gameObject_->activeInHierarchy()) continue;
        component->live_ = true;
        startDue_ = true;
        component->OnEnable();
    }
}

void Scene::RefreshActive(GameObject& object) {
    // Callbacks wait until the walk is over, because they may add children or components and so
    // change the vectors being iterated.
    std::vector<Component*> woken;
    std::vector<Component*> stopped;
    std::function<void(GameObject&)> update = [&](GameObject& node) {
        const bool active = node.activeSelf_ && (!node.parent_ || node.parent_->activeInHierarchy_);
        if (active != node.activeInHierarchy_) {
            // Stored before the children are visited, since they read it. A child whose own
            // activeSelf_ is false stays inactive when its parent is activated.
            node.activeInHierarchy_ = active;
            for (const auto& component : node.components_)
                (active ? woken : stopped).push_back(component.get());
        }
        for (const auto& child : node.children_)
            update(*child);
    };
    update(object);

    for (Component* component : stopped) {
        if (component->routines_ > 0) Routines().StopOwnedBy(*component);
        if (component->live_) {
            component->live_ = false;
            component->OnDisable();
        }
    }
    Wake(woken);
}

std::unique_ptr<GameObject> Scene::Detach(GameObject& object) {
    // The object must be in this list, as the search result is used unchecked. The caller receives
    // ownership: SetParent stores it elsewhere, DestroyNow lets it go.
    auto& siblings = object.parent_ ? object.parent_->children_ : roots_;
    auto it =
        std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == &object; });
    std::unique_ptr<GameObject> owned = std::move(*it);
    siblings.erase(it);
    return owned;
}

void Scene::StartPass() {
    // Repeats until nothing is left to start, so components created or enabled by a Start
    // start in the same pass. Components woken but disabled wait in the list without being
    // looked at until some component is enabled again.
    while (startDue_) {
        // Cleared before the round, so that a component enabled by a Start sets it again and
        // causes another round.
        startDue_ = false;
        for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
            Component* component = pendingStart_[i].get();
            if (!component || component->started_ || !component->live_) continue;
            // Stays set for good: disabling and enabling a component again does not repeat Start.
            component->started_ = true;
            component->Start();
        }
        std::erase_if(pendingStart_, [](const Handle<Component>& h) { return !h || h->started_; });
    }
}

void Scene::FixedUpdatePass() {
    // Components registered by a callback wait for the next pass. Entries are removed by
    // DestroyNow and Teardown, which therefore must not run inside a pass.
    const std::size_t count = fixedUpdaters_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = fixedUpdaters_[i];
        if (component->started_ && component->live_) component->FixedUpdate();
    }
}

void Scene::UpdatePass() {
    const std::size_t count = updaters_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = updaters_[i];
        // Tested just before the call, so a component disabled by an earlier one in this pass is
        // already skipped.
        if (component->started_ && component->live_) component->Update();
    }
}

void Scene::ProcessDestroys(double now) {
    std::vector<DelayedDestroy> due;
    std::erase_if(delayedDestroys_, [&](const DelayedDestroy& entry) {
        if (!entry.object) return true;
        if (now + detail::kTimeEpsilon < entry.dueTime) return false;
        due.push_back(entry);
        return true;
    });
    for (const auto& entry : due)
        if (GameObject* object = entry.object.get()) Destroy(*object);

    // OnDisable and OnDestroy may request further destruction, which is handled in the same call.
    // The queues are emptied before DestroyNow so that those new requests are not lost.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<GameObject*> objects;
        for (const auto& handle : destroyQueue_)
            if (GameObject* object = handle.get()) objects.push_back(object);
        std::vector<Component*> components;
        for (const auto& handle : componentDestroyQueue_)
            if (Component* component = handle.get(); component && !component->gameObject_->destroyRequested_)
                components.push_back(component);
        destroyQueue_.clear();
        componentDestroyQueue_.clear();
        DestroyNow(std::move(objects), std::move(components));
    }
}

void Scene::DestroyNow(std::vector<GameObject*> roots, std::vector<Component*> loose) {
    // A root below another root of the batch goes with that one.
    std::erase_if(roots, [&](GameObject* object) {
        for (GameObject* a = object->parent_; a; a = a->parent_)
            if (std::find(roots.begin(), roots.end(), a) != roots.end()) return true;
        return false;
    });
    // Objects below one destroyed root go with it; collect each subtree children first.
    std::vector<GameObject*> order;
    for (GameObject* root : roots)
        CollectPostOrder(*root, order);
    std::vector<Component*> dying = loose;
    for (GameObject* object : order)
        for (const auto& component : object->components_)
            dying.push_back(component.get());

    // Every OnDisable of the batch precedes the first OnDestroy, and all memory is still held, so
    // dying components can reach one another in both.
    for (Component* component : dying) {
        if (component->routines_ > 0) Routines().StopOwnedBy(*component);
        if (component->live_) {
            component->live_ = false;
            component->OnDisable();
        }
    }
    for (Component* component : dying)
        if (component->awoken_) component->OnDestroy();

    // Callbacks above may have added components or children to dying objects: collect again.
    order.clear();
    for (GameObject* root : roots)
        CollectPostOrder(*root, order);
    dying = loose;
    for (GameObject* object : order)
        for (const auto& component : object->components_)
            dying.push_back(component.get());
    for (Component* component : dying) {
        // The callbacks may have started new routines; these must stop while their owner exists,
        // because End updates the owner's counter.
        if (component->routines_ > 0) Routines().StopOwnedBy(*component);
        component->gone_ = true;
        // Handles read empty from here on, before any memory is freed.
        component->Expire();
    }
    for (GameObject* object : order)
        object->Expire();
    const auto gone = [](const Component* c) { return c->gone_; };
    // These lists hold raw pointers, so they are purged while gone_ can still be read.
    std::erase_if(components_, gone);
    std::erase_if(fixedUpdaters_, gone);
    std::erase_if(updaters_, gone);

    // Loose components are freed before the roots; their objects live on without them.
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
            if (!root->destroyRequested_) {
                std::vector<GameObject*> subtree;
                CollectPostOrder(*root, subtree);
                // With everything marked, a Destroy without delay called from a callback returns
                // early instead of queueing the object again.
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
    if (!roots_.empty()) {
        std::fprintf(stderr, "Scene \"%s\": objects kept creating objects while the scene closed\n",
                     name_.c_str());
        // After eight rounds the rest is freed without callbacks. Routines are stopped first
        // because their states point at the owners, and roots_ is cleared last because it owns
        // what the other lists point to.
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
