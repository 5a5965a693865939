#include "scenes/EditorScene.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "Script/Strutture/StrBersaglioExtensions.h"
#include "Script/Texts.h"
#include "Script/WidgetPaths.h"
#include "editor/EditLevel.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Widgets.h"
#include "scenes/EditorCircleInput.h"
#include "scenes/EditorScreen.h"
#include "scenes/UiBuild.h"

namespace {

using rb::GameObject;
using namespace palette;

constexpr int kLevelRows = 6;

ButtonStyle EditorButton(rb::Color color = kSecondButton, int fontSize = 40) {
    return {.color = color,
            .cornerRadius = look::kControlRadius,
            .caption = {.fontSize = fontSize, .color = rb::colors::Black, .bold = true}};
}

constexpr LabelStyle Bold(int fontSize, rb::Color color = rb::colors::White) {
    return {.fontSize = fontSize, .color = color, .bold = true};
}

rb::Button& AddButton(GameObject& parent, const WidgetDesc& desc, std::string caption,
                      const ButtonStyle& style = EditorButton()) {
    return TextButton(Widget(parent, desc), std::move(caption), style);
}

// What the builder's parts give the wiring, once the screen they call exists.
struct EditorButtons {
    enum Command { kUndo, kRedo, kDelete, kPlay, kLevels, kBack, kCommands };

    rb::Button* prove = nullptr;
    rb::Button* replay = nullptr;
    std::vector<rb::Button*> kinds;
    rb::Button* previousField = nullptr;
    rb::Button* minus = nullptr;
    rb::Button* plus = nullptr;
    rb::Button* nextField = nullptr;
    std::array<rb::Button*, kCommands> commands{};
    rb::Button* save = nullptr;
    rb::Button* share = nullptr;
    rb::Button* closeLevels = nullptr;
    std::vector<std::pair<rb::Button*, rb::Button*>> openAndRemove;  // a pair per row
    rb::Button* pageLeft = nullptr;
    rb::Button* pageRight = nullptr;
    rb::Button* arrivalPlay = nullptr;
    rb::Button* arrivalEdit = nullptr;
};

// The circle from above, with an icon for every target the level may hold.
GameObject& AddCircle(GameObject& canvas, EditorScreen::Desc& ui) {
    GameObject& circle =
        Widget(canvas, {.name = widgets::kPnlCircle, .position = {-460, 0}, .size = {960, 960}});
    circle.Add<rb::Image>({.sprite = "sprite/ring", .color = {1, 1, 1, 0.5f}});
    ui.circle = circle.handle();
    Label(Widget(circle, {.name = widgets::kTxtCentre, .position = {0, 160}, .size = {400, 80}}),
          Tr("Top view"), Bold(40));
    for (int i = 0; i < rb::LevelEditor::maxTargets; ++i) {
        const std::string name = widgets::kTargetIconPrefix + std::to_string(i);
        GameObject& icon = Widget(circle, {.name = name.c_str(), .size = {160, kTouchSide}, .active = false});
        ui.iconImages.emplace_back(
            &icon.Add<rb::Image>({.raycastTarget = false, .cornerRadius = look::kSmallRadius}));
        ui.iconLabels.emplace_back(&Label(Stretched(icon, "Text", 4), "", Bold(kSmallestText)));
        ui.icons.push_back(icon.handle());
    }
    return circle;
}

void AddProve(GameObject& canvas, EditorScreen::Desc& ui, EditorButtons& buttons) {
    buttons.prove = &AddButton(
        canvas,
        {.name = widgets::kBtnProve, .anchor = {0, 1}, .position = {20, -100}, .size = {220, kTouchSide}},
        Tr("Prove"), EditorButton(kButton));
    ui.proveCaption = rb::Handle(buttons.prove->gameObject().GetComponentInChildren<rb::Text>());
    buttons.replay = &AddButton(
        canvas,
        {.name = widgets::kBtnReplay, .anchor = {0, 0}, .position = {20, 100}, .size = {240, kTouchSide}},
        Tr("Replay"), EditorButton(kButton));
    buttons.replay->gameObject().SetActive(false);
    ui.replay = buttons.replay->gameObject().handle();
    ui.prove = rb::Handle(&Label(
        Widget(canvas,
               {.name = widgets::kTxtProve, .anchor = {0, 0}, .position = {20, 20}, .size = {1000, 70}}),
        "", Bold(kSmallestText)));
}

// A button for every kind of target, four to a row, each a touch target tall.
void AddPalette(GameObject& canvas, EditorScreen::Desc& ui, EditorButtons& buttons) {
    GameObject& palette = Widget(
        canvas, {.name = widgets::kPnlPalette, .anchor = {1, 1}, .position = {-20, -20}, .size = {880, 624}});
    palette.Add<rb::Image>({.color = kPanel, .cornerRadius = look::kControlRadius});
    for (int n = 0; n < kEditorKinds; ++n) {
        const auto nome = static_cast<Bersaglio::Nome>(n);
        const std::string name = widgets::kKindPrefix + std::string(StrBersaglioExtensions::NameOf(nome));
        const float x = -330.0f + static_cast<float>(n % 4) * 220;
        const float y = 228.0f - static_cast<float>(n / 4) * 152;
        buttons.kinds.push_back(
            &AddButton(palette, {.name = name.c_str(), .position = {x, y}, .size = {210, kTouchSide}},
                       Tr(EditorKindName(nome)), EditorButton(kSecondButton, kSmallestText)));
        ui.kindImages.emplace_back(buttons.kinds.back()->gameObject().GetComponent<rb::Image>());
    }
}

void AddFields(GameObject& canvas, EditorScreen::Desc& ui, EditorButtons& buttons) {
    GameObject& fields = Widget(
        canvas, {.name = widgets::kPnlFields, .anchor = {1, 0}, .position = {-20, 190}, .size = {880, 236}});
    fields.Add<rb::Image>({.color = kPanel, .cornerRadius = look::kControlRadius});
    ui.field = rb::Handle(&Label(
        Widget(fields, {.name = widgets::kTxtField, .position = {0, 70}, .size = {860, 80}}), "", Bold(40)));
    buttons.previousField = &AddButton(
        fields, {.name = widgets::kBtnPrev, .position = {-330, -36}, .size = {180, kTouchSide}}, "<");
    buttons.minus =
        &AddButton(fields, {.name = widgets::kBtnMinus, .position = {-110, -36}, .size = {180, kTouchSide}},
                   "-", EditorButton(kButton, 60));
    buttons.plus =
        &AddButton(fields, {.name = widgets::kBtnPlus, .position = {110, -36}, .size = {180, kTouchSide}},
                   "+", EditorButton(kButton, 60));
    buttons.nextField = &AddButton(
        fields, {.name = widgets::kBtnNext, .position = {330, -36}, .size = {180, kTouchSide}}, ">");
}

// Undo, Redo, Delete, Play (the main one), Levels and Back in a row.
void AddCommands(GameObject& canvas, EditorButtons& buttons) {
    GameObject& commands = Widget(
        canvas,
        {.name = widgets::kPnlCommands, .anchor = {1, 0}, .position = {-20, 20}, .size = {880, kTouchSide}});
    const char* names[] = {widgets::kBtnUndo, widgets::kBtnRedo,   widgets::kBtnDelete,
                           widgets::kBtnPlay, widgets::kBtnLevels, widgets::kBtnBack};
    const char* captions[] = {"Undo", "Redo", "Delete", "Play", "Levels", "Back"};
    for (int i = 0; i < EditorButtons::kCommands; ++i)
        buttons.commands[static_cast<std::size_t>(i)] =
            &AddButton(commands,
                       {.name = names[i],
                        .position = {-367.5f + static_cast<float>(i) * 147, 0},
                        .size = {kTouchSide, kTouchSide}},
                       Tr(captions[i]),
                       EditorButton(i == EditorButtons::kPlay ? kButton : kSecondButton, kSmallestText));
}

// The player's levels, over the whole screen: this one's name, Save, Share and Close, and a row per saved
// level, in two columns.
void AddLevels(GameObject& canvas, EditorScreen::Desc& ui, EditorButtons& buttons) {
    GameObject& levels = Widget(canvas, {.name = widgets::kPnlLevels, .size = {1840, 1040}, .active = false});
    levels.Add<rb::Image>({.color = kPanel, .cornerRadius = look::kControlRadius});
    ui.levels = levels.handle();
    ui.levelName = rb::Handle(&Label(
        Widget(levels,
               {.name = widgets::kTxtName, .anchor = {0.5f, 1}, .position = {0, -20}, .size = {840, 70}}),
        "", Bold(38)));
    buttons.save = &AddButton(
        levels,
        {.name = widgets::kBtnSave, .anchor = {0.5f, 1}, .position = {-285, -110}, .size = {270, kTouchSide}},
        Tr("Save"), EditorButton(kButton));
    buttons.share = &AddButton(
        levels,
        {.name = widgets::kBtnShare, .anchor = {0.5f, 1}, .position = {0, -110}, .size = {270, kTouchSide}},
        Tr("Share"), EditorButton(kButton));
    buttons.closeLevels = &AddButton(
        levels,
        {.name = widgets::kBtnClose, .anchor = {0.5f, 1}, .position = {285, -110}, .size = {270, kTouchSide}},
        Tr("Close"));
    ui.link = rb::Handle(&Label(
        Widget(levels,
               {.name = widgets::kTxtLink, .anchor = {0.5f, 0}, .position = {0, 20}, .size = {1780, 200}}),
        "", Bold(kSmallestText)));
    // Below the rows, as many pages as the saved levels fill.
    buttons.pageLeft = &AddButton(levels,
                                  {.name = widgets::kBtnPageLeft,
                                   .anchor = {0.5f, 1},
                                   .position = {-330, -750},
                                   .size = {200, kTouchSide}},
                                  "<", EditorButton(kSecondButton, 48));
    buttons.pageRight = &AddButton(levels,
                                   {.name = widgets::kBtnPageRight,
                                    .anchor = {0.5f, 1},
                                    .position = {330, -750},
                                    .size = {200, kTouchSide}},
                                   ">", EditorButton(kSecondButton, 48));
    ui.levelPage = rb::Handle(&Label(Widget(levels, {.name = widgets::kTxtPage,
                                                     .anchor = {0.5f, 1},
                                                     .position = {0, -750},
                                                     .size = {400, kTouchSide}}),
                                     "1/1", Bold(40)));
    for (int r = 0; r < kLevelRows; ++r) {
        const std::string open = widgets::kBtnOpenPrefix + std::to_string(r);
        const std::string remove = widgets::kBtnRemovePrefix + std::to_string(r);
        const std::string row = widgets::kLevelRowPrefix + std::to_string(r);
        GameObject& line = Widget(
            levels, {.name = row.c_str(),
                     .anchor = {0.5f, 1},
                     .position = {(r % 2 == 0 ? -445.0f : 445.0f), -280.0f - static_cast<float>(r / 2) * 156},
                     .size = {860, kTouchSide},
                     .active = false});
        rb::Button& openButton =
            AddButton(line, {.name = open.c_str(), .position = {-115, 0}, .size = {610, kTouchSide}}, "",
                      EditorButton(kSecondButton, kSmallestText));
        rb::Button& removeButton =
            AddButton(line, {.name = remove.c_str(), .position = {320, 0}, .size = {200, kTouchSide}},
                      Tr("Remove"), EditorButton(kSecondButton, kSmallestText));
        ui.levelRows.push_back(line.handle());
        ui.levelRowNames.emplace_back(openButton.gameObject().GetComponentInChildren<rb::Text>(true));
        buttons.openAndRemove.emplace_back(&openButton, &removeButton);
    }
}

// Over everything when the editor opens on a shared link or a file, or on one it refused.
void AddArrival(GameObject& canvas, EditorScreen::Desc& ui, EditorButtons& buttons) {
    GameObject& arrival = Stretched(canvas, widgets::kPnlArrival);
    arrival.Add<rb::Image>({.color = {0.05f, 0.08f, 0.14f, 0.92f}});
    arrival.SetActive(false);
    ui.arrival = arrival.handle();
    ui.arrivalText = rb::Handle(
        &Label(Widget(arrival, {.name = widgets::kTxtArrival, .position = {0, 180}, .size = {1700, 300}}), "",
               Bold(48)));
    buttons.arrivalPlay =
        &AddButton(arrival, {.name = widgets::kBtnArrivalPlay, .position = {-250, -120}, .size = {420, 180}},
                   Tr("Play"), EditorButton(kButton, 64));
    buttons.arrivalEdit =
        &AddButton(arrival, {.name = widgets::kBtnArrivalEdit, .position = {250, -120}, .size = {420, 180}},
                   Tr("Edit"), EditorButton(kSecondButton, 64));
    ui.arrivalPlay = buttons.arrivalPlay->gameObject().handle();
}

void Connect(EditorScreen& screen, const EditorButtons& buttons) {
    for (int n = 0; n < kEditorKinds; ++n)
        buttons.kinds[static_cast<std::size_t>(n)]->onClick.Add([&screen, n] { screen.ChooseKind(n); });
    buttons.previousField->onClick.Add([&screen] { screen.NextField(-1); });
    buttons.nextField->onClick.Add([&screen] { screen.NextField(1); });
    buttons.minus->onClick.Add([&screen] { screen.StepField(-1); });
    buttons.plus->onClick.Add([&screen] { screen.StepField(1); });
    buttons.commands[EditorButtons::kUndo]->onClick.Add(&screen, &EditorScreen::Undo);
    buttons.commands[EditorButtons::kRedo]->onClick.Add(&screen, &EditorScreen::Redo);
    buttons.commands[EditorButtons::kDelete]->onClick.Add(&screen, &EditorScreen::Delete);
    buttons.commands[EditorButtons::kPlay]->onClick.Add(&screen, &EditorScreen::Play);
    buttons.commands[EditorButtons::kLevels]->onClick.Add([&screen] { screen.ShowLevels(true); });
    buttons.commands[EditorButtons::kBack]->onClick.Add(&screen, &EditorScreen::Back);
    buttons.save->onClick.Add(&screen, &EditorScreen::Save);
    buttons.share->onClick.Add(&screen, &EditorScreen::Share);
    buttons.closeLevels->onClick.Add([&screen] { screen.ShowLevels(false); });
    for (int r = 0; r < kLevelRows; ++r) {
        const auto& [open, remove] = buttons.openAndRemove[static_cast<std::size_t>(r)];
        open->onClick.Add([&screen, r] { screen.Open(r); });
        remove->onClick.Add([&screen, r] { screen.Remove(r); });
    }
    buttons.pageLeft->onClick.Add([&screen] { screen.TurnLevelsPage(-1); });
    buttons.pageRight->onClick.Add([&screen] { screen.TurnLevelsPage(1); });
    buttons.arrivalPlay->onClick.Add(&screen, &EditorScreen::Play);
    buttons.arrivalEdit->onClick.Add(&screen, &EditorScreen::CloseArrival);
    buttons.prove->onClick.Add(&screen, &EditorScreen::Prove);
    buttons.replay->onClick.Add(&screen, &EditorScreen::Replay);
}

void BuildEditor(rb::Scene& scene) {
    GameObject& canvas = AddScreenCanvas(scene, widgets::kCanvas);
    Stretched(canvas, "pnl_background").Add<rb::Image>({.color = kSky});

    EditorScreen::Desc ui;
    EditorButtons buttons;
    GameObject& circle = AddCircle(canvas, ui);
    ui.angle = rb::Handle(&Label(
        Widget(canvas,
               {.name = widgets::kTxtAngle, .anchor = {0, 1}, .position = {20, -20}, .size = {600, 70}}),
        "", Bold(44)));
    AddProve(canvas, ui, buttons);
    AddPalette(canvas, ui, buttons);
    AddFields(canvas, ui, buttons);
    // Inside the ring, under "Top view", where nothing else is drawn.
    ui.problem = rb::Handle(
        &Label(Widget(circle, {.name = widgets::kTxtProblem, .position = {0, -60}, .size = {600, 300}}), "",
               Bold(kSmallestText, kError)));
    AddCommands(canvas, buttons);
    AddLevels(canvas, ui, buttons);
    AddArrival(canvas, ui, buttons);

    AddSceneFade(canvas);

    EditorScreen& screen = canvas.Add<EditorScreen>(ui);
    circle.Add<EditorCircleInput>(rb::Handle(&screen));
    Connect(screen, buttons);
}

}  // namespace

void RegisterEditorScene() {
    rb::SceneManager::Register(kEditorScene, BuildEditor);
}
