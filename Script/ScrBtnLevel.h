#pragma once
// ScrBtnLevel: one button of the level selection, on the template "Prefabs/UI/btn_level".
//
//   GameObject* copy = rb::Instantiate(rb::Resources::LoadTemplate("Prefabs/UI/btn_level"), &grid);
//   copy->GetComponent<ScrBtnLevel>()->Init(2, SaveData::GetStarsOfLevel(3), 2 <
//   SaveData::GetMaxUnlockLevel()); ScrBtnLevel::onClickSelectLEvel.Add(menu, &MainMenu::GoToLevel);   //
//   raised with the 0-based index
//
// The template's button press calls Click. Its children: a text widget with the level number, the
// badges "btn_level/Lock", "btn_level/Star1" to "btn_level/Star3" and "LockPanel" that setStar shows, and
// the row "Kinds" of pictures that ShowKinds fills.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Handle.h"

namespace rb {
class Button;
}

class ScrBtnLevel : public rb::Component {
  public:
    // Pictures by resources path: 0 to 3 for a level with that many stars, 4 for a locked level.
    using Sprites = std::array<std::string, 5>;
    struct Desc {
        Sprites imgsprite{};
    };
    explicit ScrBtnLevel(const Desc& desc) : imgsprite(desc.imgsprite) {}

    using OnClickSelectLEvel = rb::Event<std::int32_t>;
    static OnClickSelectLEvel onClickSelectLEvel;

    Sprites imgsprite;
    rb::Handle<rb::Button> btn;
    std::int32_t level = 0;

    // Labels the button index + 1, shows the picture of its stars (or the locked one) and lets it be
    // pressed only when enabled. Stars outside 0 to 3, as a damaged save may hold, show the nearest.
    void Init(std::int32_t index, std::int32_t nstar, bool isEnabled);
    // Raises onClickSelectLEvel(level).
    void Click();
    // Watches the level's kept best flight; its button shows when there is one.
    void Watch();
    // The badges: the lock when nstar is 0, then one star per star.
    void setStar(std::int32_t nstar);
    // The pictures of the guide's entries (LevelPreview's GuideEntriesOf) in the row "Kinds", one to a
    // child of it in turn, the children left over hidden; more entries than children show the first ones.
    // Pictures of many entries are drawn smaller, so that the row keeps its width.
    void ShowKinds(const std::vector<int>& guideEntries);
};
