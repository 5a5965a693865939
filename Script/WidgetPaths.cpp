#include "Script/WidgetPaths.h"

#include <cstdio>
#include <set>
#include <utility>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

namespace widgets {

namespace {

// A scene whose builder and game class disagree on a path says so at its start, instead of a button
// that silently does nothing.
rb::GameObject* Reported(rb::GameObject* found, const rb::Component& finder, std::string_view path) {
    if (found) return found;
    static std::set<std::pair<std::string, std::string>> reported;
    const std::string& scene = finder.gameObject().scene().name();
    if (reported.emplace(scene, std::string(path)).second)
        std::fprintf(stderr, "scene \"%s\": widget \"%.*s\" not found\n", scene.c_str(),
                     static_cast<int>(path.size()), path.data());
    return nullptr;
}

}  // namespace

rb::GameObject* Find(const rb::Component& finder, std::string_view path) {
    return Reported(rb::GameObject::Find(path), finder, path);
}

rb::GameObject* FindBelow(const rb::Component& finder, const rb::Transform& parent, std::string_view path) {
    rb::Transform* found = parent.Find(path);
    return Reported(found ? &found->gameObject() : nullptr, finder, path);
}

}  // namespace widgets
