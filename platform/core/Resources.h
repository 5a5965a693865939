#pragma once
// Object templates, registered under their resources path and copied into the scene.
//
//   rb::Resources::RegisterTemplate("Prefabs/Fisso", [](rb::GameObject& root) {
//       auto& pad = root.AddChild({.name = "Fisso_Base", .tag = "Bersaglio"});
//       pad.Add<Base>();
//   });
//   rb::Template fisso = rb::Resources::LoadTemplate("Prefabs/Fisso");  // empty if unknown
//   rb::GameObject* copy = rb::Instantiate(fisso, position, rotation, parentObject);
//
// A builder fills a fresh root object (named after the last part of the path) each time the
// template is copied, so every copy is a new, independent tree. Nothing wakes while a builder
// runs: Awake and OnEnable come after the whole copy is built. The registry is process-wide and
// outlives engines; registering a path again replaces its builder.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/math/Math.h"

namespace rb {

class GameObject;
namespace detail {
struct TemplateEntry;
}

using TemplateBuilder = std::function<void(GameObject& root)>;

class Template {
  public:
    Template() = default;
    explicit operator bool() const { return entry_ != nullptr; }
    const std::string& path() const;

  private:
    friend class Resources;
    friend class Scene;
    explicit Template(std::shared_ptr<const detail::TemplateEntry> entry) : entry_(std::move(entry)) {}
    std::shared_ptr<const detail::TemplateEntry> entry_;
};

class Resources {
  public:
    static void RegisterTemplate(std::string path, TemplateBuilder builder);
    static Template LoadTemplate(std::string_view path);
};

// On the current scene. Position and rotation are in world space; the copy is a child of
// `parent` or, without one, a new root. Returns nullptr (with a message) for an empty template.
GameObject* Instantiate(const Template& source, Vector3 position, Quaternion rotation,
                        GameObject* parent = nullptr);
// Keeps the template's own local pose under `parent`.
GameObject* Instantiate(const Template& source, GameObject* parent = nullptr);

}  // namespace rb
