#pragma once
// Scenes by name. A builder creates the scene's root objects; nothing wakes while it runs, and
// afterwards Awake and OnEnable run on every active object (their Start comes next frame).
//
//   rb::SceneManager::Register("Game", [](rb::Scene& scene) { scene.CreateRoot({.name = "Center"}); });
//   rb::SceneManager::LoadScene("Game");  // at the end of this frame: old scene goes whole, then the new one
//
// The registry is process-wide and outlives engines; registering a name again replaces it.

#include <functional>
#include <string>
#include <string_view>

namespace rb {

class Scene;

using SceneBuilder = std::function<void(Scene& scene)>;

class SceneManager {
  public:
    static void Register(std::string name, SceneBuilder builder);
    static bool IsRegistered(std::string_view name);
    // Deferred to the end of the frame. An unknown name is reported on stderr and changes nothing.
    static void LoadScene(std::string_view name);
    static Scene& activeScene();
};

}  // namespace rb
