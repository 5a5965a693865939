/*
 * Builds the help screen: a title, a grid for the guide's items, buttons to turn its pages and a
 * way back to the menu. BuildGuide lays out the empty widgets and passes their handles to the
 * Guide component, which then works the pages; the buttons are connected only after that component
 * exists. BuildItem is the template for one entry, and its size has to agree with the cells of the
 * grid.
 */
#include "scenes/GuideScene.h"

#include <cstdio>
#include <string>
#include <vector>

#include "Script/Guide.h"
#include "Script/Settings.h"
#include "Script/Texts.h"
#include "Script/WidgetPaths.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/device/Device.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"
#include "scenes/UiBuild.h"

namespace {

using rb::GameObject;

constexpr rb::Color kItem{palette::kPanel.r, palette::kPanel.g, palette::kPanel.b, 0.85f};

// The list has one place more than there are pictures, so that a picture's number is its index:
// number 7 is "Sprite/guide_07" at index 7. Index 0 is left unfilled, as numbering starts at 1.
std::vector<std::string> GuidePictures() {
    std::vector<std::string> sprites(kGuidePictureCount + 1);
    for (int n = 1; n <= kGuidePictureCount; ++n) {
        char path[32];
        std::snprintf(path, sizeof path, "Sprite/guide_%02d", n);
        sprites[static_cast<std::size_t>(n)] = path;
    }
    return sprites;
}

void BuildGuide(rb::Scene& scene) {
    GameObject& canvas = AddScreenCanvas(scene, "Canvas");
    Stretched(canvas, "pnl_background").Add<rb::Image>({.color = palette::kSky});

    Label(
        Widget(canvas, {.name = "txt_title", .anchor = {0.5f, 1}, .position = {0, -28}, .size = {1200, 110}}),
        Tr("How to play"), {.fontSize = look::kTitleText, .bold = true});

    // Two columns of four items fill the screen between the title and the page buttons, centred on a taller
    // one; with larger text, one column of four, each item's text the width of the screen.
    const bool larger = Settings::Load().largerText;
    GameObject& panel = Widget(canvas, {.name = "pnl_grid", .position = {0, 1}, .size = {1860, 750}});
    GameObject& grid = Stretched(panel, "Grid");
    // The cells fill the panel exactly: two of 920 and a gap of 20 make 1860 across, and four rows
    // of 180 with three gaps of 10 make 750 down. With larger text one cell takes the full 1860.
    grid.Add<rb::GridLayoutGroup>({.cellSize = {larger ? 1860.0f : 920.0f, 180},
                                   .spacing = {20, 10},
                                   .childAlignment = rb::TextAnchor::UpperCenter,
                                   .constraint = rb::GridConstraint::FixedColumnCount,
                                   .constraintCount = larger ? 1 : 2});

    GameObject& previous = Widget(
        canvas, {.name = "btn_prev", .anchor = {0.5f, 0}, .position = {-260, 10}, .size = {220, kTouchSide}});
    rb::Button& previousButton = TextButton(previous, "<", kMenuSecondButton);
    GameObject& next = Widget(
        canvas, {.name = "btn_next", .anchor = {0.5f, 0}, .position = {260, 10}, .size = {220, kTouchSide}});
    rb::Button& nextButton = TextButton(next, ">", kMenuSecondButton);
    // The page text is 260 wide, from -130 to 130 about the centre. The buttons at -260 and 260
    // are 220 wide and begin at 150 on either side, which leaves gaps of 20.
    rb::Text& pageText = Label(
        Widget(canvas,
               {.name = "txt_page", .anchor = {0.5f, 0}, .position = {0, 10}, .size = {260, kTouchSide}}),
        "", {.fontSize = look::kLeadText, .bold = true});
    Guide& guide =
        canvas.Add<Guide>({.pnl_grid = panel.handle(),
                           .grid = grid.handle(),
                           .sprites = GuidePictures(),
                           .previousPage = previous.handle(),
                           .nextPage = next.handle(),
                           .pageText = rb::Handle(&pageText),
                           .itemsPerPage = larger ? Guide::kItemsPerPage / 2 : Guide::kItemsPerPage});
    // The reference to the guide stays good for as long as the button can be pressed, because the
    // guide sits on the canvas that holds the button.
    previousButton.onClick.Add([&guide] { guide.TurnPage(-1); });
    nextButton.onClick.Add([&guide] { guide.TurnPage(1); });

    GameObject& back = Widget(
        canvas,
        {.name = widgets::kBtnBack, .anchor = {0, 1}, .position = {30, -12}, .size = {300, kTouchSide}});
    TextButton(back, Tr("Back"), kMenuSecondButton).onClick.Add(&guide, &Guide::GotoHome);
    AddSceneFade(canvas);
}

void BuildItem(GameObject& root) {
    root.Add<rb::RectTransform>({.sizeDelta = {920, 180}});
    root.Add<rb::Image>({.color = kItem, .raycastTarget = false, .cornerRadius = look::kControlRadius});
    Widget(root, {.name = "Image", .anchor = {0, 0.5f}, .position = {10, 0}, .size = {120, 120}})
        .Add<rb::Image>({.sprite = "Sprite/guide_00", .preserveAspect = true, .raycastTarget = false});
    // The text stretches with its item, starting 142 from the left, 12 past the picture that ends
    // at 130. In an item 920 wide it gets 920 - 156 = 764 and ends 14 before the right edge; in
    // one of 1860 it gets 1704 with the same margins.
    Label(Widget(root, {.name = "Text"},
                 {.anchorMin = {0, 0},
                  .anchorMax = {1, 1},
                  .pivot = {0, 0.5f},
                  .anchoredPosition = {142, 0},
                  .sizeDelta = {-156, -16}}),
          "", {.fontSize = kSmallestText, .alignment = rb::TextAnchor::MiddleLeft});
}

}  // namespace

void RegisterGuideScene() {
    rb::Resources::RegisterTemplate(kGuideItemTemplate, BuildItem);
    rb::SceneManager::Register(kGuideScene, BuildGuide);
}
