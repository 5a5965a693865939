/*
 * Gathers the active objects of the whole hierarchy into a list first and destroys from that list
 * afterwards, so the walk is finished before anything is destroyed.
 */
#include "Script/ClearScene.h"

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"

namespace {

void CollectActive(rb::GameObject& object, std::vector<rb::GameObject*>& found) {
    // An inactive object ends the descent, so its whole subtree stays out of the list.
    if (!object.activeInHierarchy()) return;
    found.push_back(&object);
    for (std::size_t i = 0; i < object.childCount(); ++i)
        CollectActive(object.child(i), found);
}

}  // namespace

void ClearScene::ClearCurrentScene() {
    rb::Scene& scene = gameObject().scene();
    std::vector<rb::GameObject*> active;
    for (std::size_t i = 0; i < scene.rootCount(); ++i)
        CollectActive(scene.root(i), active);
    // Only the object itself is spared; its active children are tested separately.
    for (rb::GameObject* object : active)
        if (!object->GetComponent<ClearScene>() && !object->GetComponent<rb::Camera>()) rb::Destroy(*object);
}
