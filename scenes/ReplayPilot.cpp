#include "scenes/ReplayPilot.h"

#include "Script/Strutture/StrBersaglioExtensions.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Time.h"
#include "scenes/GameScene.h"

ReplayPilot::ReplayPilot(const Desc& holds) {
    std::string_view text = holds;
    while (!text.empty()) {
        std::size_t comma = text.find(',');
        std::string_view part = text.substr(0, comma);
        std::size_t dash = part.find('-');
        auto from = StrBersaglioExtensions::ParseReal(part.substr(0, dash));
        auto to = dash == std::string_view::npos ? std::nullopt
                                                 : StrBersaglioExtensions::ParseReal(part.substr(dash + 1));
        if (!from || !to || *to <= *from || (!holds_.empty() && *from < holds_.back().second)) {
            holds_.clear();  // a schedule not as levelsolve writes it is not flown at all
            return;
        }
        holds_.emplace_back(*from, *to);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
}

void ReplayPilot::Start() {
    start_ = rb::Time::time();
}

void ReplayPilot::Update() {
    rb::GameObject* run = rb::GameObject::Find(kRunButtonPath);
    if (!run || next_ >= holds_.size()) return;
    const float now = rb::Time::time() - start_ + 1e-4f;
    if (!holding_ && now >= holds_[next_].first) {
        holding_ = rb::SendPointerDown(*run);
    } else if (holding_ && now >= holds_[next_].second) {
        rb::SendPointerUp(*run);
        holding_ = false;
        ++next_;
    }
}
