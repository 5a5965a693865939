#pragma once
// Internal to platform/core: finding and collecting objects in the tree, for Transform and Scene.

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"

namespace rb::detail {

// The names of a path; empty when any name is empty ("a//b", "a/"), which finds nothing.
inline std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> parts;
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
inline GameObject* FindBelow(const GameObject& from, const std::vector<std::string_view>& parts,
                             std::size_t index, bool activeOnly) {
    for (std::size_t i = 0; i < from.childCount(); ++i) {
        GameObject& child = from.child(i);
        if (child.name() != parts[index] || (activeOnly && !child.activeInHierarchy())) continue;
        if (index + 1 == parts.size()) return &child;
        if (GameObject* found = FindBelow(child, parts, index + 1, activeOnly)) return found;
    }
    return nullptr;
}

inline void CollectPostOrder(GameObject& object, std::vector<GameObject*>& out) {
    for (std::size_t i = 0; i < object.childCount(); ++i)
        CollectPostOrder(object.child(i), out);
    out.push_back(&object);
}

}  // namespace rb::detail
