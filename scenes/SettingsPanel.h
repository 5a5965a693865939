#pragma once
// The settings panel, over the main menu and over a level (from the pause popup): the language, larger
// text and buttons, the left-handed layout, vibration, reduced motion and the editor's colour-blind-safe
// colours, each a button that shows its value and changes it when pressed, saved and applied at once
// (Script/Settings.h).
//
//   AddSettingsPanel(canvas);                 // hidden until shown
//   SettingsScreen::ShowIn(scene);            // what the menu's and the popup's Settings buttons do

#include <array>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Subscriptions.h"

namespace rb {
class Scene;
class Text;
}  // namespace rb

inline constexpr char kPnlOptions[] = "pnl_options";

class SettingsScreen : public rb::Component {
  public:
    enum Row { kLanguage, kLargerText, kLeftHanded, kVibration, kReducedMotion, kColourBlind, kRows };

    struct Desc {
        rb::Handle<rb::GameObject> panel;
        std::array<rb::Handle<rb::Text>, kRows> values;
    };
    explicit SettingsScreen(const Desc& desc) : desc_(desc) {}

    void Awake() override;
    void Start() override;

    void Show();
    void Hide();
    // Changes the row's setting: the next language, or the flag turned over.
    void Change(Row row);

    // Shows the panel of the active scene, if it has one.
    static void ShowIn(const rb::Scene& scene);

  private:
    void Refresh();

    Desc desc_;
    rb::Subscriptions subscriptions_;
};

// The panel, hidden, and its controller on `canvas`.
void AddSettingsPanel(rb::GameObject& canvas);

// Mirrors the widgets under `parent` from left to right: the left-handed HUD.
void MirrorHorizontally(rb::GameObject& parent);
