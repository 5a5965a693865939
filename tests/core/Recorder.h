#pragma once
// A component that writes every callback it receives into a shared log, "name.Callback".

#include <functional>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"

namespace rb::test {

using Log = std::vector<std::string>;

class Recorder : public Component {
  public:
    Recorder(Log& log, std::string name) : log_(&log), name_(std::move(name)) {}

    // Optional actions run inside a callback, after it is logged.
    std::function<void(Recorder&)> onAwake, onStart, onFixedUpdate, onUpdate, onDisable, onDestroy;

    void Awake() override { Record("Awake", onAwake); }
    void OnEnable() override { Record("OnEnable", nullptr); }
    void Start() override { Record("Start", onStart); }
    void FixedUpdate() override { Record("FixedUpdate", onFixedUpdate); }
    void Update() override { Record("Update", onUpdate); }
    void OnDisable() override { Record("OnDisable", onDisable); }
    void OnDestroy() override { Record("OnDestroy", onDestroy); }

  private:
    void Record(const char* callback, const std::function<void(Recorder&)>& action) {
        log_->push_back(name_ + "." + callback);
        if (action) action(*this);
    }
    Log* log_;
    std::string name_;
};

// The entries of `log` that begin with `prefix`, in order.
inline Log Only(const Log& log, const std::string& prefix) {
    Log kept;
    for (const auto& entry : log)
        if (entry.rfind(prefix, 0) == 0) kept.push_back(entry);
    return kept;
}

}  // namespace rb::test
