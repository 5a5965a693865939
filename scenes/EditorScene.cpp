/*
 * Builds the level editor's widget tree and connects its buttons to an EditorScreen. The Add
 * functions each create one part of the screen and leave handles in EditorScreen::Desc, for the
 * screen to update, and button pointers in EditorButtons, for the wiring. BuildEditor runs them in
 * drawing order, creates the screen from the filled Desc and lastly calls Connect, since the click
 * handlers need a screen to call. Several parts choose another layout when the text scale is above
 * 1. RegisterEditorScene hands the builder to the scene manager.
 */
#include "scenes/EditorScene.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "Script/Settings.h"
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

// The common look of the editor's buttons. Callers vary the colour and the caption size; the
// caption stays bold and black.
ButtonStyle EditorButton(rb::Color color = kSecondButton, int fontSize = 40) {
    return {.color = color,
            .cornerRadius = look::kControlRadius,
            .caption = {.fontSize = fontSize, .color = rb::colors::Black, .bold = true}};
}

constexpr LabelStyle Bold(int fontSize, rb::Color color = rb::colors::White) {
    return {.fontSize = fontSize, .color = color, .bold = true};
}

// Creates the widget and dresses it as a button with a caption. The returned reference is what the
// Add functions store as a pointer in EditorButtons until Connect has run.
rb::Button& AddButton(GameObject& parent, const WidgetDesc& desc, std::string caption,
                      const ButtonStyle& style = EditorButton()) {
    return TextButton(Widget(parent, desc), std::move(caption), style);
}

// What the builder's parts give the wiring, once the screen they call exists.
struct EditorButtons {
    // The order is shared with the names and captions arrays in AddCommands, which are indexed by
    // the same number. kCommands has to stay last, as it serves as the count.
    enum Command { kUndo, kRedo, kDelete, kPlay, kLevels, kBack, kCommands };

    rb::Button* prove = nullptr;
    rb::Button* replay = nullptr;
    // The index is the kind's number, the one Connect passes to ChooseKind.
    std::vector<rb::Button*> kinds;
    // This and nextKind stay null when the whole palette is shown, so Connect tests them before
    // use.
    rb::Button* previousKind = nullptr;  // with one kind shown at a time
    rb::Button* nextKind = nullptr;
    rb::Button* previousField = nullptr;
    rb::Button* minus = nullptr;
    rb::Button* plus = nullptr;
    rb::Button* nextField = nullptr;
    std::array<rb::Button*, kCommands> commands{};
    rb::Button* save = nullptr;
    rb::Button* share = nullptr;
    rb::Button* closeLevels = nullptr;
    // The index is the row's number on the page, the same as in the levelRows and levelRowNames of
    // the Desc.
    std::vector<std::pair<rb::Button*, rb::Button*>> openAndRemove;  // a pair per row
    rb::Button* pageLeft = nullptr;
    rb::Button* pageRight = nullptr;
    rb::Button* arrivalPlay = nullptr;
    rb::Button* arrivalEdit = nullptr;
};

// How many times their size texts and buttons are drawn (Settings::textScale): the right-hand column of
// panels grows by it, the circle gives it the room and the saved levels come fewer a page.
float TextScale() {
    // The setting is read while the scene is being built and the results go into fixed positions
    // and sizes, so a widget tree already built does not follow a later change by itself.
    return Settings::Load().textScale();
}

bool LargerText() {
    return TextScale() > 1;
}

// The circle from above, with an icon for every target the level may hold.
GameObject& AddCircle(GameObject& canvas, EditorScreen::Desc& ui) {
    // The radius handed to the screen follows from the side: 960 * 0.4 - 4 = 380, or 720 * 0.4 - 4
    // = 284 with larger text. BuildEditor also uses it to size the problem text, so AddCircle has
    // to run before that.
    const float side = LargerText() ? 720 : 960;
    ui.radius = side * 0.4f - 4;
    GameObject& circle = Widget(canvas, {.name = widgets::kPnlCircle,
                                         .position = {LargerText() ? -575.0f : -460.0f, 0},
                                         .size = {side, side}});
    circle.Add<rb::Image>({.sprite = "sprite/ring", .color = {1, 1, 1, 0.5f}});
    ui.circle = circle.handle();
    Label(Widget(circle, {.name = widgets::kTxtCentre,
                          .position = {0, LargerText() ? 200.0f : 160.0f},
                          .size = {400, 80}}),
          Tr("Top view"), Bold(40));
    // One icon is made up front for each target the level may have, and all start inactive. The
    // three lists are filled together, so index i means the same icon in iconImages, iconLabels
    // and icons.
    for (int i = 0; i < rb::LevelEditor::maxTargets; ++i) {
        // A named local keeps the characters alive while the description points at them through
        // c_str(); the same is done for the other numbered widgets.
        const std::string name = widgets::kTargetIconPrefix + std::to_string(i);
        GameObject& icon =
            Widget(circle, {.name = name.c_str(), .size = {160 * TextScale(), kTouchSide}, .active = false});
        // The icon is not a raycast target, so it does not take the pointer from the circle
        // beneath it, where BuildEditor puts the input handler. Without a sprite it is drawn as a
        // plain rounded rectangle.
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
    // The caption is a Text below the button's object. The screen gets a handle to it so that it
    // can change the words.
    ui.proveCaption = rb::Handle(buttons.prove->gameObject().GetComponentInChildren<rb::Text>());
    // The height grows with the text scale to keep Replay above the message line at the bottom,
    // which is 70 units tall and starts at 20: at a scale of 1 Replay sits at 110, while that line
    // ends at 90.
    buttons.replay = &AddButton(canvas,
                                {.name = widgets::kBtnReplay,
                                 .anchor = {0, 0},
                                 .position = {20, 20 + 90 * TextScale()},
                                 .size = {240, kTouchSide}},
                                Tr("Replay"), EditorButton(kButton));
    // Hidden from the start; the handle stored next is how the screen can show it.
    buttons.replay->gameObject().SetActive(false);
    ui.replay = buttons.replay->gameObject().handle();
    ui.prove = rb::Handle(&Label(
        Widget(canvas,
               {.name = widgets::kTxtProve, .anchor = {0, 0}, .position = {20, 20}, .size = {1000, 70}}),
        "", Bold(kSmallestText)));
}

// A button for every kind of target, four to a row, each a touch target tall; with larger text, the chosen
// kind's button alone between < and >, for the column to hold the fields and the commands below it.
void AddPalette(GameObject& canvas, EditorScreen::Desc& ui, EditorButtons& buttons) {
    // The screen is told which layout was built, because with one kind shown it has to treat the
    // palette differently.
    ui.oneKindShown = LargerText();
    GameObject& palette = Widget(canvas, {.name = widgets::kPnlPalette,
                                          .anchor = {1, 1},
                                          .position = {-20, -20},
                                          .size = {880, ui.oneKindShown ? kTouchSide + 40 : 624},
                                          .growsWithText = true});
    palette.Add<rb::Image>({.color = kPanel, .cornerRadius = look::kControlRadius});
    // The loop casts plain numbers to Nome, so the kinds offered must be its values from 0 up to
    // kEditorKinds - 1, without gaps.
    for (int n = 0; n < kEditorKinds; ++n) {
        const auto nome = static_cast<Bersaglio::Nome>(n);
        const std::string name = widgets::kKindPrefix + std::string(StrBersaglioExtensions::NameOf(nome));
        // In the grid, n % 4 gives the column and n / 4 the row: kind 5 lands at x = -330 + 220 =
        // -110 and y = 228 - 152 = 76. In the other layout no position is given, so the buttons
        // lie on top of one another in the middle and no more than one should be active at a time.
        const WidgetDesc place = ui.oneKindShown
                                     ? WidgetDesc{.name = name.c_str(), .size = {540, kTouchSide}}
                                     : WidgetDesc{.name = name.c_str(),
                                                  .position = {-330.0f + static_cast<float>(n % 4) * 220,
                                                               228.0f - static_cast<float>(n / 4) * 152},
                                                  .size = {210, kTouchSide}};
        buttons.kinds.push_back(
            &AddButton(palette, place, Tr(EditorKindName(nome)), EditorButton(kSecondButton, kSmallestText)));
        // Added in the same order as buttons.kinds, so the screen can find a kind's button image
        // by the kind's number.
        ui.kindImages.emplace_back(buttons.kinds.back()->gameObject().GetComponent<rb::Image>());
    }
    // The full grid needs no arrows; leaving here keeps previousKind and nextKind null.
    if (!ui.oneKindShown) return;
    buttons.previousKind = &AddButton(
        palette, {.name = "btn_kind_previous", .position = {-360, 0}, .size = {kTouchSide, kTouchSide}}, "<");
    buttons.nextKind = &AddButton(
        palette, {.name = "btn_kind_next", .position = {360, 0}, .size = {kTouchSide, kTouchSide}}, ">");
}

void AddFields(GameObject& canvas, EditorScreen::Desc& ui, EditorButtons& buttons) {
    // Anchored to the lower right corner like the command row, but 190 up instead of 20, which
    // leaves the strip below it to the commands.
    GameObject& fields = Widget(canvas, {.name = widgets::kPnlFields,
                                         .anchor = {1, 0},
                                         .position = {-20, 190},
                                         .size = {880, 236},
                                         .growsWithText = true});
    fields.Add<rb::Image>({.color = kPanel, .cornerRadius = look::kControlRadius});
    // One label serves whichever field is selected: the outer buttons change the field, the inner
    // two its value. It starts empty for the screen to fill in.
    ui.field = rb::Handle(&Label(
        Widget(fields, {.name = widgets::kTxtField, .position = {0, 70}, .size = {860, 80}}), "", Bold(40)));
    buttons.previousField = &AddButton(
        fields, {.name = widgets::kBtnPrev, .position = {-330, -36}, .size = {180, kTouchSide}}, "<");
    // The four buttons are centred 220 apart and are 180 wide, which leaves 40 between neighbours.
    // Minus and plus stand out by colour and by a larger sign.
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
    GameObject& commands = Widget(canvas, {.name = widgets::kPnlCommands,
                                           .anchor = {1, 0},
                                           .position = {-20, 20},
                                           .size = {880, kTouchSide},
                                           .growsWithText = true});
    // Names and captions must follow the order of EditorButtons::Command. Swapping two entries in
    // one array alone would put a caption on a button that does something else.
    const char* names[] = {widgets::kBtnUndo, widgets::kBtnRedo,   widgets::kBtnDelete,
                           widgets::kBtnPlay, widgets::kBtnLevels, widgets::kBtnBack};
    const char* captions[] = {"Undo", "Redo", "Delete", "Play", "Levels", "Back"};
    // Centres are 147 apart and symmetrical about the panel's middle: the first is at -367.5 and
    // the sixth at -367.5 + 5 * 147 = 367.5. A seventh command would need a new start and step.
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
// level, in two columns (three rows of them, one with larger text, so that the link keeps its room).
void AddLevels(GameObject& canvas, EditorScreen::Desc& ui, EditorButtons& buttons) {
    const float scale = TextScale();
    // The panel is not marked growsWithText, so the distances between its parts are multiplied by
    // scale by hand below. It starts inactive, and ShowLevels is what the Levels and Close buttons
    // call.
    GameObject& levels = Widget(canvas, {.name = widgets::kPnlLevels, .size = {1840, 1040}, .active = false});
    levels.Add<rb::Image>({.color = kPanel, .cornerRadius = look::kControlRadius});
    ui.levels = levels.handle();
    ui.levelName = rb::Handle(&Label(
        Widget(levels,
               {.name = widgets::kTxtName, .anchor = {0.5f, 1}, .position = {0, -20}, .size = {840, 70}}),
        "", Bold(38)));
    // Measured down from the panel's top edge: the name's offset of 20, a strip of 80 that grows
    // with the text, and a gap of 10. At a scale of 1 that is -110, below the name, which ends at
    // -90.
    const float commandsTop = -20 - 80 * scale - 10;
    // The position in this array also picks the caption, the colour and the member assigned after
    // the loop, so a new order here has to be carried through to them.
    const std::pair<const char*, float> commands[] = {
        {widgets::kBtnSave, -285}, {widgets::kBtnShare, 0}, {widgets::kBtnClose, 285}};
    rb::Button* commandButtons[3] = {};
    for (std::size_t i = 0; i < std::size(commands); ++i)
        commandButtons[i] = &AddButton(levels,
                                       {.name = commands[i].first,
                                        .anchor = {0.5f, 1},
                                        .position = {commands[i].second * scale, commandsTop},
                                        .size = {270, kTouchSide}},
                                       Tr(i == 0   ? "Save"
                                          : i == 1 ? "Share"
                                                   : "Close"),
                                       EditorButton(i == 2 ? kSecondButton : kButton));
    buttons.save = commandButtons[0];
    buttons.share = commandButtons[1];
    buttons.closeLevels = commandButtons[2];
    // Under the page buttons, what was done, over the link shared in the code face (two lines of it; a
    // longer link runs on below).
    ui.link = rb::Handle(&Label(Widget(levels, {.name = widgets::kTxtLink,
                                                .anchor = {0.5f, 0},
                                                .position = {0, 14 + 88 * scale},
                                                .size = {1780, 40}}),
                                "", Bold(kSmallestText)));
    // The box holds two lines of the code face: 2 * 40 = 80 of its 84 units.
    GameObject& code = Widget(
        levels, {.name = widgets::kTxtCode, .anchor = {0.5f, 0}, .position = {0, 14}, .size = {1780, 84}});
    // The Text is added directly rather than through Label, to set the upper alignment and the
    // code flag. With that flag WidgetMesh uses the code face once it has one, and the widgets'
    // face until then.
    ui.code = rb::Handle(&code.Add<rb::Text>({.fontSize = 40,
                                              .color = rb::colors::White,
                                              .alignment = rb::TextAnchor::UpperCenter,
                                              .code = true}));

    // Larger text leaves room for one row in a column, so a page holds two levels instead of six.
    // The screen can tell the page size from the length of levelRows.
    const int rowsInColumn = LargerText() ? 1 : 3;
    const float rowsTop = commandsTop - 170 * scale;
    const float rowStep = 156 * scale;
    // Below the rows, as many pages as the saved levels fill.
    const float pageTop = rowsTop - static_cast<float>(rowsInColumn) * rowStep;
    buttons.pageLeft = &AddButton(levels,
                                  {.name = widgets::kBtnPageLeft,
                                   .anchor = {0.5f, 1},
                                   .position = {-330 * scale, pageTop},
                                   .size = {200, kTouchSide}},
                                  "<", EditorButton(kSecondButton, 48));
    buttons.pageRight = &AddButton(levels,
                                   {.name = widgets::kBtnPageRight,
                                    .anchor = {0.5f, 1},
                                    .position = {330 * scale, pageTop},
                                    .size = {200, kTouchSide}},
                                   ">", EditorButton(kSecondButton, 48));
    // The text is a starting value that keeps the label sensible until the screen writes the real
    // page numbers.
    ui.levelPage = rb::Handle(&Label(Widget(levels, {.name = widgets::kTxtPage,
                                                     .anchor = {0.5f, 1},
                                                     .position = {0, pageTop},
                                                     .size = {400, kTouchSide}}),
                                     "1/1", Bold(40)));
    // A row's name and Remove, each grown in its place, side by side within half the panel.
    const float openWidth = LargerText() ? 480 : 610;
    // Positions are relative to the row's centre. In the normal layout the name button spans -420
    // to 190 and Remove 220 to 420, which leaves 30 between them and stays within the row's 860
    // units.
    const float openX = LargerText() ? -135 : -115;
    const float removeX = LargerText() ? 310 : 320;
    // Rows fill from left to right, then down: even numbers go to the left column and r / 2 counts
    // the steps down. At a scale of 1, row 3 is on the right at y = -280 - 156 = -436.
    for (int r = 0; r < 2 * rowsInColumn; ++r) {
        const std::string open = widgets::kBtnOpenPrefix + std::to_string(r);
        const std::string remove = widgets::kBtnRemovePrefix + std::to_string(r);
        const std::string row = widgets::kLevelRowPrefix + std::to_string(r);
        GameObject& line = Widget(levels, {.name = row.c_str(),
                                           .anchor = {0.5f, 1},
                                           .position = {(r % 2 == 0 ? -445.0f : 445.0f),
                                                        rowsTop - static_cast<float>(r / 2) * rowStep},
                                           .size = {860, kTouchSide},
                                           .active = false});
        // The caption is left empty because it is the saved level's name, which the screen writes
        // through levelRowNames.
        rb::Button& openButton =
            AddButton(line, {.name = open.c_str(), .position = {openX, 0}, .size = {openWidth, kTouchSide}},
                      "", EditorButton(kSecondButton, kSmallestText));
        rb::Button& removeButton =
            AddButton(line, {.name = remove.c_str(), .position = {removeX, 0}, .size = {200, kTouchSide}},
                      Tr("Remove"), EditorButton(kSecondButton, kSmallestText));
        ui.levelRows.push_back(line.handle());
        // The row is already inactive at this point, so the search is passed true to look at
        // inactive objects too; the one in AddProve, on an active button, does without.
        ui.levelRowNames.emplace_back(openButton.gameObject().GetComponentInChildren<rb::Text>(true));
        // The three lists grow once per pass of the loop. Skipping one of them for some row would
        // shift the numbers, and Remove would then act on another level than the one named beside
        // it.
        buttons.openAndRemove.emplace_back(&openButton, &removeButton);
    }
}

// Over everything when the editor opens on a shared link or a file, or on one it refused.
void AddArrival(GameObject& canvas, EditorScreen::Desc& ui, EditorButtons& buttons) {
    // Stretched over the canvas with a nearly opaque backdrop, so the editor shows through only
    // faintly. BuildEditor adds it after the other panels, which puts it in front of them.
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
    // Play has a handle of its own, besides the panel's, so the screen can show or hide it apart
    // from Edit.
    ui.arrivalPlay = buttons.arrivalPlay->gameObject().handle();
}

// Handlers keep a reference or pointer to the screen, not a copy. The screen sits on the canvas
// that holds the buttons, and must not be removed while they can still be clicked. EditorButtons
// itself is needed just for the length of this call.
void Connect(EditorScreen& screen, const EditorButtons& buttons) {
    // Expects AddPalette to have filled kinds with kEditorKinds buttons. The number is captured by
    // value, as n changes with the next pass.
    for (int n = 0; n < kEditorKinds; ++n)
        buttons.kinds[static_cast<std::size_t>(n)]->onClick.Add([&screen, n] { screen.ChooseKind(n); });
    if (buttons.previousKind) buttons.previousKind->onClick.Add([&screen] { screen.StepKind(-1); });
    if (buttons.nextKind) buttons.nextKind->onClick.Add([&screen] { screen.StepKind(1); });
    buttons.previousField->onClick.Add([&screen] { screen.NextField(-1); });
    buttons.nextField->onClick.Add([&screen] { screen.NextField(1); });
    buttons.minus->onClick.Add([&screen] { screen.StepField(-1); });
    buttons.plus->onClick.Add([&screen] { screen.StepField(1); });
    buttons.commands[EditorButtons::kUndo]->onClick.Add(&screen, &EditorScreen::Undo);
    buttons.commands[EditorButtons::kRedo]->onClick.Add(&screen, &EditorScreen::Redo);
    buttons.commands[EditorButtons::kDelete]->onClick.Add(&screen, &EditorScreen::Delete);
    buttons.commands[EditorButtons::kPlay]->onClick.Add(&screen, &EditorScreen::Play);
    // Calls with a fixed argument go through a lambda; those without one bind the method directly.
    buttons.commands[EditorButtons::kLevels]->onClick.Add([&screen] { screen.ShowLevels(true); });
    buttons.commands[EditorButtons::kBack]->onClick.Add(&screen, &EditorScreen::Back);
    buttons.save->onClick.Add(&screen, &EditorScreen::Save);
    buttons.share->onClick.Add(&screen, &EditorScreen::Share);
    buttons.closeLevels->onClick.Add([&screen] { screen.ShowLevels(false); });
    for (std::size_t r = 0; r < buttons.openAndRemove.size(); ++r) {
        const auto& [open, remove] = buttons.openAndRemove[r];
        // The handler gets its own copy of the row number. It means the row on the visible page,
        // not the level's place among the saved ones, so the screen has to add the page.
        const int row = static_cast<int>(r);
        open->onClick.Add([&screen, row] { screen.Open(row); });
        remove->onClick.Add([&screen, row] { screen.Remove(row); });
    }
    buttons.pageLeft->onClick.Add([&screen] { screen.TurnLevelsPage(-1); });
    buttons.pageRight->onClick.Add([&screen] { screen.TurnLevelsPage(1); });
    // The same Play as in the command row, so a level that has just arrived starts by the same
    // path as one being edited.
    buttons.arrivalPlay->onClick.Add(&screen, &EditorScreen::Play);
    buttons.arrivalEdit->onClick.Add(&screen, &EditorScreen::CloseArrival);
    buttons.prove->onClick.Add(&screen, &EditorScreen::Prove);
    buttons.replay->onClick.Add(&screen, &EditorScreen::Replay);
}

void BuildEditor(rb::Scene& scene) {
    // Children of the canvas are drawn in the order they are added, so the background comes first
    // and the panels that cover the screen come late.
    GameObject& canvas = AddScreenCanvas(scene, widgets::kCanvas);
    Stretched(canvas, "pnl_background").Add<rb::Image>({.color = kSky});

    // Both are filled step by step by the calls below. The screen is made from ui at the end, so a
    // part added after that point would not be in what it was given.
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
    // Inside the ring, under "Top view", where nothing else is drawn: clear of the icons on the ring, and
    // with larger text as tall as the ring's inside leaves it.
    const rb::Vector2 problemSize =
        LargerText() ? rb::Vector2{(ui.radius - 90) * 2 / TextScale(), 360} : rb::Vector2{600, 300};
    // The label is a child of the circle, so its position counts from the ring's centre. With
    // larger text its width is divided by the scale because it is drawn that much bigger: a radius
    // of 284 gives (284 - 90) * 2 = 388 units, and at a scale of 1.25 the label is made 310.4 wide
    // to fill them.
    ui.problem = rb::Handle(&Label(Widget(circle, {.name = widgets::kTxtProblem,
                                                   .position = {0, LargerText() ? -85.0f : -60.0f},
                                                   .size = problemSize}),
                                   "", Bold(kSmallestText, kError)));
    AddCommands(canvas, buttons);
    AddLevels(canvas, ui, buttons);
    AddArrival(canvas, ui, buttons);

    // Added after the panels, the fade lies in front of them, the arrival panel included.
    AddSceneFade(canvas);

    // The order of these last steps matters: the screen needs the finished ui, the circle's input
    // needs a handle to the screen, and Connect needs both the screen and the buttons.
    EditorScreen& screen = canvas.Add<EditorScreen>(ui);
    circle.Add<EditorCircleInput>(rb::Handle(&screen));
    Connect(screen, buttons);
}

}  // namespace

// Registers the builder under the scene's name without building anything yet, so it has to run
// before the editor scene is first asked for.
void RegisterEditorScene() {
    rb::SceneManager::Register(kEditorScene, BuildEditor);
}
