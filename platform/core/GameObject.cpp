/*
 * Carries a scene node's own state and tree links, and leaves what follows from a change to the
 * scene: activity changes, new components, lookups and destruction are all passed on to it.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace rb {

GameObject::GameObject(Scene& scene, GameObject* parent, GameObjectDesc desc)
    : scene_(&scene),
      parent_(parent),
      name_(std::move(desc.name)),
      tag_(std::move(desc.tag)),
      activeSelf_(desc.active),
      transform_(*this) {
    // Reads the parent's flag, already settled by then: an active child built under an inactive
    // parent starts inactive in the hierarchy.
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
    component->gameObject_ = this;
    Component& attached = *component;
    components_.push_back(std::move(component));
    // Comes last, so anything registration runs can already reach the owner and find the component
    // in its list.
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

}  // namespace rb
