/*
 * Fills one button of the level selection and passes its presses on. Init() stores the 0-based
 * index, which Click() raises as it is, while Watch() and the best flights take the 1-based level
 * number and so add one. Children and widgets are looked up when needed, and one that is not found
 * is passed over.
 */
#include "Script/ScrBtnLevel.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "Script/BestFlights.h"
#include "Script/LevelPreview.h"
#include "Script/ReplayWatch.h"
#include "Script/WidgetPaths.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"

ScrBtnLevel::OnClickSelectLEvel ScrBtnLevel::onClickSelectLEvel;

namespace {

void ShowChild(rb::GameObject& object, const char* path, bool show) {
    if (rb::Transform* child = object.transform().Find(path)) child->gameObject().SetActive(show);
}

}  // namespace

void ScrBtnLevel::Init(std::int32_t index, std::int32_t nstar, bool isEnabled) {
    btn = rb::Handle(gameObject().GetComponent<rb::Button>());
    if (auto* label = gameObject().GetComponentInChildren<rb::Text>(true))
        label->SetText(std::to_string(index + 1));
    // Keeps the index within the five pictures: 5 stars give picture 3, -1 gives 0, and a locked
    // level gives 4 whatever its stars.
    const std::size_t picture = isEnabled ? static_cast<std::size_t>(std::clamp(nstar, 0, 3)) : 4;
    if (auto* image = gameObject().GetComponent<rb::Image>()) image->SetSprite(imgsprite[picture]);
    if (btn) btn->SetInteractable(isEnabled);
    level = index;
    // Index 2 asks for the flight of level 3. A locked level hides the button even if a flight is
    // kept.
    ShowChild(gameObject(), widgets::kBtnLevelWatch, isEnabled && BestFlights::Of(index + 1));
}

void ScrBtnLevel::Click() {
    onClickSelectLEvel.Raise(level);
}

void ScrBtnLevel::Watch() {
    std::string why;
    if (!WatchBestFlight(level + 1, why)) std::fprintf(stderr, "rotorbit: %s\n", why.c_str());
}

// With 2 stars the lock, its panel and the third star are hidden, and the first two stars are
// shown.
void ScrBtnLevel::setStar(std::int32_t nstar) {
    rb::GameObject& self = gameObject();
    ShowChild(self, widgets::kLockBelowLevelButton, nstar == 0);
    ShowChild(self, widgets::kLockPanel, nstar == 0);
    ShowChild(self, widgets::kStar1BelowLevelButton, nstar > 0);
    ShowChild(self, widgets::kStar2BelowLevelButton, nstar > 1);
    ShowChild(self, widgets::kStar3BelowLevelButton, nstar == 3);
}

void ScrBtnLevel::ShowKinds(const std::vector<int>& guideEntries) {
    rb::Transform* found = gameObject().transform().Find(widgets::kKinds);
    if (!found) return;
    rb::GameObject& row = found->gameObject();
    const std::size_t shown = std::min(guideEntries.size(), row.childCount());
    for (std::size_t i = 0; i < row.childCount(); ++i) {
        rb::GameObject& slot = row.child(i);
        // Set both ways, so a row filled before with more entries hides the ones no longer used.
        slot.SetActive(i < shown);
        if (i < shown)
            if (auto* image = slot.GetComponent<rb::Image>()) image->SetSprite(GuidePicture(guideEntries[i]));
    }
    auto* layout = row.GetComponent<rb::GridLayoutGroup>();
    const auto* rect = row.GetComponent<rb::RectTransform>();
    // With nothing shown, the width below would be divided by zero.
    if (!layout || !rect || shown == 0) return;
    const float count = static_cast<float>(shown);
    // The gaps are taken off before the width is shared out. In a row 100 wide and 40 high with
    // gaps of 4, three pictures get (100 - 8) / 3, about 30.7 each; a single one could have 100
    // but is held to the height of 40.
    const float fitting = (rect->sizeDelta.x - (count - 1) * layout->spacing.x) / count;
    const float side = std::min(rect->sizeDelta.y, fitting);
    layout->cellSize = {side, side};
}
