/*
 * Builds the settings panel, hidden, and runs it. AddSettingsPanel lays out the rows and puts a
 * SettingsScreen on the canvas; a press on a row's button calls Change, which loads the saved
 * settings, alters one, applies it to the running scene where needed and saves. Refresh then
 * writes the saved values on the buttons, or, in the menus, a change of language or text size
 * reloads the scene with the panel open.
 */
#include "scenes/SettingsPanel.h"

#include <iterator>
#include <string>

#include "Script/Parameters.h"
#include "Script/PnlPopup.h"
#include "Script/Settings.h"
#include "Script/Texts.h"
#include "Script/WidgetPaths.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Fade.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"
#include "scenes/UiBuild.h"

namespace {

using rb::GameObject;

constexpr ButtonStyle kValueButton{.color = palette::kSecondButton,
                                   .cornerRadius = 28,
                                   .caption = {.fontSize = 44, .color = rb::colors::Black, .bold = true}};

// In the order of SettingsScreen::Row, as are kRowNames and the values in Refresh: a row's index
// is cast to Row when its button is pressed, so an entry out of place would label one setting and
// change another.
const char* const kRowCaptions[SettingsScreen::kRows] = {
    "Language",  "Larger text and buttons", "Left-handed",
    "Vibration", "Reduced motion",          "Colour-blind-safe editor colours"};
const char* const kRowNames[SettingsScreen::kRows] = {"btn_language",      "btn_largertext",
                                                      "btn_lefthanded",    "btn_vibration",
                                                      "btn_reducedmotion", "btn_colourblind"};

std::string OnOff(bool on) {
    return Tr(on ? "On" : "Off");
}

// Null in a scene without the level's HUD, such as the menus; Change then has nothing to mirror.
GameObject* HudOf(const rb::Scene& scene) {
    return scene.Find(std::string(widgets::kCanvas) + "/" + widgets::kPnlGame + "/" + widgets::kPnlInfo);
}

}  // namespace

void SettingsScreen::Awake() {
    subscriptions_.Add(PnlPopup::onPopupSettings, this, &SettingsScreen::Show);
}

// The flag is set by Change before it reloads the menus. It is cleared as it is taken, or the
// panel would open again on every later load.
void SettingsScreen::Start() {
    Refresh();
    if (Parameters::settingsShown) {
        Parameters::settingsShown = false;
        Show();
    }
}

void SettingsScreen::Show() {
    Refresh();
    if (!desc_.panel) return;
    // Over whatever the canvas has been given since it was built, a popup among them.
    rb::Transform& panel = desc_.panel->transform();
    // Read before the panel is detached, when it still has a parent to go back to.
    rb::Transform* canvas = panel.parent();
    // Leaving the canvas and joining it again makes the panel its last child, which is drawn on
    // top.
    panel.SetParent(nullptr, false);
    panel.SetParent(canvas, false);
    desc_.panel->SetActive(true);
}

void SettingsScreen::Hide() {
    if (desc_.panel) desc_.panel->SetActive(false);
}

void SettingsScreen::Change(Row row) {
    Settings settings = Settings::Load();
    switch (row) {
        case kLanguage: {
            // Round the languages, the device's own first.
            std::size_t next = 0;
            // The language after the saved one is taken. The last one gives next == size and so
            // the empty string, shown as "Automatic"; that matches no entry, next stays 0 and the
            // round starts again at the first.
            for (std::size_t i = 0; i < std::size(kLanguages); ++i)
                if (settings.language == kLanguages[i]) next = i + 1;
            settings.language = next < std::size(kLanguages) ? kLanguages[next] : "";
            break;
        }
        case kLargerText:
            settings.largerText = !settings.largerText;
            for (rb::Canvas* canvas : gameObject().scene().FindObjectsOfType<rb::Canvas>())
                canvas->textScale = settings.textScale();
            break;
        case kLeftHanded:
            settings.leftHanded = !settings.leftHanded;
            // Mirroring twice gives the first layout back, so the same call serves for switching
            // on and off, provided that it runs once per change.
            if (GameObject* hud = HudOf(gameObject().scene())) MirrorHorizontally(*hud);
            break;
        case kVibration:
            settings.vibration = !settings.vibration;
            break;
        case kReducedMotion:
            settings.reducedMotion = !settings.reducedMotion;
            rb::ParticleSystem::emissionShare = settings.particleShare();
            break;
        case kColourBlind:
            settings.colourBlindEditor = !settings.colourBlindEditor;
            break;
        // The number of rows, not a row: nothing is changed or saved.
        case kRows:
            return;
    }
    // Saved before any reload, because both Refresh and the rebuilt screen read the settings
    // through Settings::Load.
    settings.Save();
    // The menus are built in the language and laid out for the text's size: they are built again, with the
    // panel open. A level keeps its screen (its texts and buttons grow at once), and its next ones come in
    // the new language.
    if ((row == kLanguage || row == kLargerText) && gameObject().scene().name() == "EntryScene") {
        Parameters::EntryPointStatus = 1;
        Parameters::settingsShown = true;
        rb::SceneManager::LoadScene("EntryScene");
        return;
    }
    Refresh();
}

void SettingsScreen::Refresh() {
    const Settings settings = Settings::Load();
    const std::string values[kRows] = {
        settings.language.empty() ? Tr("Automatic") : LanguageName(settings.language),
        OnOff(settings.largerText),
        OnOff(settings.leftHanded),
        OnOff(settings.vibration),
        OnOff(settings.reducedMotion),
        OnOff(settings.colourBlindEditor)};
    for (int row = 0; row < kRows; ++row)
        if (desc_.values[static_cast<std::size_t>(row)])
            desc_.values[static_cast<std::size_t>(row)]->SetText(values[row]);
}

// Does nothing in a scene that has no SettingsScreen.
void SettingsScreen::ShowIn(const rb::Scene& scene) {
    if (auto* screen = scene.FindObjectOfType<SettingsScreen>()) screen->Show();
}

void AddSettingsPanel(GameObject& canvas) {
    GameObject& panel = Stretched(canvas, kPnlOptions);
    panel.Add<rb::Image>({.color = palette::kBackdrop});
    panel.Add<rb::Fade>({.seconds = FadeSeconds()});
    GameObject& box = Widget(panel, {.name = "pnl_box", .size = {1880, 1000}});
    box.Add<rb::Image>({.color = palette::kPanel, .cornerRadius = 40});
    Label(Widget(box, {.name = "txt_title", .anchor = {0.5f, 1}, .position = {0, -20}, .size = {1400, 90}}),
          Tr("Settings"), {.fontSize = 64, .bold = true});

    SettingsScreen::Desc desc{.panel = panel.handle()};
    // The buttons are kept until the screen exists: their handlers need it, and it can't be added
    // before `desc` has the texts made in the loop.
    std::array<rb::Button*, SettingsScreen::kRows> buttons{};
    // Two columns of three rows, each a caption and its value side by side, grown away from each other
    // with larger text, so that every row keeps clear of the others at either size.
    constexpr int kRowsInColumn = (SettingsScreen::kRows + 1) / 2;
    // Rows 0 to 2 fill the left column at y 250, 50 and -150, rows 3 to 5 the right one. Row 4,
    // for example, has 4 % 3 = 1 and stands at x 465, y 50.
    for (int row = 0; row < SettingsScreen::kRows; ++row) {
        const float x = row < kRowsInColumn ? -465.0f : 465.0f;
        const float y = 250 - static_cast<float>(row % kRowsInColumn) * 200;
        // The caption's pivot is its right edge and the value's its left, 10 to either side of x,
        // so growth widens them outwards and the 20 between them stays.
        Label(Widget(box, {.name = "lbl"},
                     {.pivot = {1, 0.5f}, .anchoredPosition = {x - 10, y}, .sizeDelta = {360, kTouchSide}}),
              Tr(kRowCaptions[row]), {.fontSize = 40, .alignment = rb::TextAnchor::MiddleRight});
        GameObject& value =
            Widget(box, {.name = kRowNames[row]},
                   {.pivot = {0, 0.5f}, .anchoredPosition = {x + 10, y}, .sizeDelta = {360, kTouchSide}});
        buttons[static_cast<std::size_t>(row)] = &TextButton(value, "", kValueButton);
        desc.values[static_cast<std::size_t>(row)] = rb::Handle(value.GetComponentInChildren<rb::Text>());
    }
    GameObject& close = Widget(
        box,
        {.name = widgets::kBtnClose, .anchor = {0.5f, 0}, .position = {0, 30}, .size = {360, kTouchSide}});
    rb::Button& closeButton = TextButton(close, Tr("Close"), kMenuButton);

    // On the canvas and not on the panel, so that hiding the panel doesn't switch off the object
    // that has to show it again.
    auto& screen = canvas.Add<SettingsScreen>(desc);
    for (int row = 0; row < SettingsScreen::kRows; ++row)
        buttons[static_cast<std::size_t>(row)]->onClick.Add(
            [&screen, row] { screen.Change(static_cast<SettingsScreen::Row>(row)); });
    closeButton.onClick.Add(&screen, &SettingsScreen::Hide);
    panel.SetActive(false);
}

// Flips the direct children about the parent's vertical middle; what is inside them keeps its
// layout. Anchors 0 to 0.25 become 0.75 to 1, a pivot of 0 becomes 1 and a position of 40 becomes
// -40.
void MirrorHorizontally(GameObject& parent) {
    for (std::size_t i = 0; i < parent.childCount(); ++i) {
        auto* rect = parent.child(i).GetComponent<rb::RectTransform>();
        if (!rect) continue;
        // Kept because anchorMin.x is overwritten before anchorMax.x is worked out from it.
        const float low = rect->anchorMin.x;
        rect->anchorMin.x = 1 - rect->anchorMax.x;
        rect->anchorMax.x = 1 - low;
        rect->pivot.x = 1 - rect->pivot.x;
        rect->anchoredPosition.x = -rect->anchoredPosition.x;
    }
}
