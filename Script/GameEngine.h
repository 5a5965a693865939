#pragma once
// GameEngine runs one level of the scene "Game", from the component on the root "Canvas".
//
// Created, it finds its widgets under "Canvas/Pnl_Game/pnl_info" and shows the level label; enabled, it
// listens to the targets (Base) and to the helicopter (Move). On its first frame it loads
// Parameters::selectedLevel, arms the countdown, has the factory build every target, brings the
// helicopter over the landing pad and starts the music. Then it keeps the score and the stars, counts the
// time down on every physics step, and ends the level by landing (the result is saved and, 5 s later,
// the endOK popup opens), by a wreck (the endKO popup 9 s after the first destroyer's touch; a flight is
// wrecked once) or by time-out (the endTimeOut popup, which can grant extra seconds). Popups and the audio
// panel stop game time. Each popup is told the level's figures and what happened; after a landing or a wreck
// it offers retry, and after a landing the next level when that is open, both reloading the game at once as
// the pause's retry does. Leaving the level from a popup stops it at once: nothing of it runs in the frame
// before the reload.
//
//   canvas.Add<GameEngine>({.pointsAddClip = up, .pointsLessClip = down, .musicClip = music,
//                           .endlevelokClip = landing});
//   pauseButton.onClick.Add(engine, &GameEngine::GotoPause);
//
// A level the file does not hold (or cannot give) is not played: the player sees why in a popup that
// offers only the way home.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Script/PnlPopup.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Resources.h"
#include "platform/core/Routine.h"
#include "platform/core/Subscriptions.h"
#include "platform/math/Math.h"

namespace rb {
class Button;
class RectTransform;
class Text;
}  // namespace rb
class Bersagli;
class LoaderScene;
class Move;

class GameEngine : public rb::Component {
  public:
    struct Desc {
        rb::AudioClipPtr pointsAddClip;   // points gained, bonus item collected
        rb::AudioClipPtr pointsLessClip;  // points lost
        rb::AudioClipPtr musicClip;       // the level's music, looped
        std::string musicPath;            // musicClip's path: music still arriving then plays once it is in
        rb::AudioClipPtr endlevelokClip;  // landed
    };
    explicit GameEngine(const Desc& desc = {});
    ~GameEngine() override;

    // Raised once for every landing report; the helicopter stops taking presses.
    static inline rb::Event<> onEndGame;

    // For observers of the level (the headless trace), raised after the change is applied:
    // the change and the resulting points and stars of every points report;
    static inline rb::Event<std::int32_t, std::int32_t, float> onPointsChanged;
    // the countdown ran out;
    static inline rb::Event<> onTimeOut;
    // a popup of this kind was opened;
    static inline rb::Event<PnlPopup::Tipo> onPopupOpened;
    // the player went on from a popup (continue);
    static inline rb::Event<> onContinued;
    // a landed level's result was handed to SaveData (level, stars, points).
    static inline rb::Event<std::int32_t, std::int32_t, std::int32_t> onSaved;

    // The level's flags and numbers; read-only outside GameEngine.
    struct State {
        std::int32_t points = 0;  // never below 0
        float timer = 0;          // remaining seconds
        float numstars = 0;       // 3 x points / the level's maximum, unrounded and uncapped
        bool isInEndGameOK = false;
        bool PopUpIsOpen = false;
        bool popupSetAudioIsRun = false;
        bool destroyPopupFlag = false;
        std::optional<PnlPopup::Tipo> popupTipo;  // the kind of the popup that exists, if any
        bool wrecked = false;                     // a destroyer's contact started the 9 s wait
        std::string wreckedBy;                    // that destroyer's name
        bool newBest = false;                     // the landing beat the level's saved points
        bool levelMissing = false;                // the selected level could not be loaded
    };
    const State& state() const { return state_; }
    // Empty before the first frame.
    const LoaderScene* level() const { return loadScene.get(); }
    const Bersagli* factory() const { return br.get(); }
    Move* helicopter() const { return scrMove.get(); }
    rb::GameObject* popup() const { return Pnl_popup.get(); }

    // The HUD: the run button follows the helicopter's recovery, the stick image its tilt (0 to 1).
    void ChangeStatusButtonRun(bool isEnable);
    void ChangeTilt(float tilt);
    // Run, pause, audio settings, main camera, secondary camera: off together, in that order.
    void DisableCommandButton();

    // Handlers of the targets' events.
    void ChangePoints(std::int32_t points, rb::Vector3 contactPoint);
    void ManageScore(std::int32_t id, std::int32_t points);
    void Collisione(std::string baseName, bool itIsADestroyer, bool itIsABase, bool isIsCloud,
                    bool stayInObject);
    void EndLevelOK();

    // The failure endings: game time stops, the buttons go off, the popup opens.
    void EndLevelKO();
    void EndLevelTimeOut();

    // Opens the one popup; refused while a popup is open. One that is closing goes at once to make room.
    // Callers stop game time and the buttons first.
    void LoadPopUp(PnlPopup::Tipo tipo, float numStar, std::int32_t Points);
    void GotoPause();
    void DisablePopUpEvents();
    void ClosePopUp();
    void DestroyPopUp();

    // The popup's choices.
    void PopUpCancel();    // continue: the popup goes at the next physics step
    void PopUpgoToHome();  // the scene is cleared, the level selection opens
    void PopUpRetray();    // the same level again
    void PopUpNext();      // the next level, as retry goes
    void OnRewarded(double amount, const std::string& type, bool resultOK);

    // The audio panel over the level, with the four mixer volumes; closing it saves them.
    void PopUpSetAudio();
    void closePanelAudioSettings();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDisable() override;

  private:
    rb::Routine WaitEndOK();
    rb::Routine PlayMusicOnArrival();
    rb::Routine WaitEndDestroyed();
    // A popup is open and not closing: an ending that comes now waits for it to be left.
    bool PopupHoldsEndings() const;
    void LeaveLevel();
    void SetCommandButtons(bool interactable);
    void ShowLevelMissing();
    PnlPopup::Figures FiguresOf(PnlPopup::Tipo tipo) const;
    bool NextLevelOpen() const;

    rb::AudioClipPtr pointsAddClip;
    rb::AudioClipPtr pointsLessClip;
    rb::AudioClipPtr musicClip;
    std::string musicPath;
    rb::AudioClipPtr endlevelokClip;
    rb::Handle<rb::Text> txt_level;
    rb::Handle<rb::Text> txt_point;
    rb::Handle<rb::Text> txt_time;
    rb::Handle<rb::GameObject> Btn_Run;
    rb::Handle<rb::GameObject> Btn_Run_Cloche;
    rb::Handle<rb::RectTransform> btn_cloche;
    rb::Handle<rb::GameObject> Btn_Pause;
    rb::Handle<rb::GameObject> Btn_SetAudio;
    rb::Handle<rb::GameObject> Pnl_popup;
    rb::Handle<rb::Button> btn_run_obj;
    rb::Handle<rb::Button> btn_pause_obj;
    rb::Handle<rb::Button> btn_setAudio_obj;
    rb::Handle<rb::Button> btn_cameraMain_obj;
    rb::Handle<rb::Button> btn_cameraSecondary_obj;
    rb::Handle<rb::GameObject> pnl_SetAudio;
    std::unique_ptr<LoaderScene> loadScene;
    std::unique_ptr<Bersagli> br;
    rb::Handle<Move> scrMove;
    rb::Template TouchPref;

    State state_;
    rb::Subscriptions subscriptions_;       // from OnEnable to OnDisable
    rb::Subscriptions popupSubscriptions_;  // from LoadPopUp to ClosePopUp
};
