#pragma once
// PnlPopup is the modal panel of the game scene: pause, level completed, helicopter destroyed and
// time-out. It lives on the root of the template "Prefabs/UI/pnl_popup"; the level controller copies
// the template for every popup, calls SetPopup once and listens to the four static events, which the
// panel's buttons raise. The copy is destroyed when the popup closes.
//
//   rb::GameObject* copy = rb::Instantiate(rb::Resources::LoadTemplate("Prefabs/UI/pnl_popup"), &canvas);
//   copy->GetComponent<PnlPopup>()->SetPopup(PnlPopup::Tipo::endOK, 2.5, 120);
//   PnlPopup::onPopupGoToHome.Add(this, &GameEngine::PopUpgoToHome);
//
// After a landing or a wreck it also offers retry beside home, and after a landing the next level when it
// is open (ShowFigures); its stars come in one after another, each with a sound.
//
// The time-out popup also offers a rewarded advertisement through the AdsControllerRewarded on its
// child "AdReward": it asks for one at once and shows an hourglass (animated from the second frame, on
// real time, since the game is paused) until the controller answers, then either the reward button or
// "No Reward". The reward button shows the advertisement at most once; the seconds won replace the
// choices with continue alone.

#include <cstdint>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Subscriptions.h"

namespace rb {
class Button;
class Image;
class ImageAnimation;
class ProgressBar;
class Text;
}  // namespace rb
class AdsControllerRewarded;

class PnlPopup : public rb::Component {
  public:
    enum class Tipo : int {
        pause = 0,
        endOK = 1,
        endKO = 2,
        endTimeOut = 3,
        returnRewared = 4,  // no content of its own: only the reward area is cleared
    };

    using OnPopupGoToHome = rb::Event<>;
    using OnPopupCancel = rb::Event<>;
    using OnPopupRetray = rb::Event<>;
    using OnPopuSetAudio = rb::Event<>;
    static inline OnPopupGoToHome onPopupGoToHome;  // btn_poup_goToHome
    static inline OnPopupCancel onPopupCancel;      // btn_popup_cancel (continue)
    static inline OnPopupRetray onPopupRetray;      // btn_popup_retray
    static inline OnPopuSetAudio onPopupSetAudio;   // btn_popup_setAudio
    static inline rb::Event<> onPopupSettings;      // btn_popup_settings
    static inline rb::Event<> onPopupNext;          // btn_popup_next

    // The template's widgets. A star, a button or a panel is shown or hidden as a whole object.
    struct Desc {
        rb::Handle<rb::Text> txt_title;
        rb::Handle<rb::Text> txt_message;
        rb::Handle<rb::GameObject> img_star1;
        rb::Handle<rb::GameObject> img_star2;
        rb::Handle<rb::GameObject> img_star3;
        rb::Handle<rb::Button> btn_poup_goToHome;
        rb::Handle<rb::Button> btn_popup_cancel;
        rb::Handle<rb::Button> btn_popup_retray;
        rb::Handle<rb::Button> btn_popup_setAudio;
        rb::Handle<rb::Button> btn_popup_settings;  // shown in the pause popup only
        rb::Handle<rb::Button> btn_popup_next;      // shown by ShowFigures
        rb::Handle<rb::Button> btn_popup_reward;
        rb::Handle<rb::Button> btn_popup_watch;
        rb::Handle<rb::Button> btn_popup_share;
        rb::Handle<rb::Image> img_pilota;
        rb::Handle<rb::Text> txt_reward;
        rb::Handle<rb::GameObject> pnl_reward;  // shown by scale 1, hidden by scale 0
        rb::Handle<rb::GameObject> pnl_clessidra;
        rb::Handle<rb::ImageAnimation> img_clessidra;
        rb::Handle<rb::ProgressBar> pbar;
        rb::Handle<rb::Text> txt_level;    // the level's number, over the title
        rb::Handle<rb::Text> txt_detail;   // how the level ended, under the message
        rb::Handle<rb::Text> txt_figures;  // the level's points and time
        rb::Handle<rb::GameObject> img_newBest;
        rb::Handle<rb::GameObject> pnl_stars;       // the three stars' row
        rb::Handle<rb::GameObject> pnl_starPlaces;  // under it, the places of all three
        rb::AudioClipPtr starClip;                  // played as each star comes in
        float starInterval = 0;                     // seconds from one star's coming in to the next's
        // The rows on the window's side, from txt_level to txt_figures, are stacked in their order, each
        // shown one below the one before, `rowGap` apart, the whole centred in a band `rowsHeight` tall
        // `rowsTop` below the window's top.
        float rowsTop = 0;
        float rowsHeight = 0;
        float rowGap = 0;
        int linkFontSize = 0;  // of the shared link, in the code face
    };
    PnlPopup();
    explicit PnlPopup(const Desc& desc);

    // Pilot pictures, by icon name "ok", "ko", "wait" and "medaglia".
    static constexpr const char* spritePathOk = "sprite/pilota_ok";
    static constexpr const char* spritePathKo = "sprite/pilota_ko";
    static constexpr const char* spritePathWait = "sprite/pilota_wait";
    static constexpr const char* spritePathMedaglia = "sprite/medaglia";
    // The hourglass clip on img_clessidra.
    static constexpr const char* clessidraClip = "anim_contatore";

    // What the level controller tells the popup of the level, beside SetPopup's kind, stars and points.
    struct Figures {
        std::int32_t level = 0;
        std::int32_t points = 0;
        float timeLeft = 0;
        bool newBest = false;      // the landing beat the level's saved best
        bool nextOpen = false;     // the next level can be played now
        std::string whatHappened;  // under the message
    };

    // Fills the panel for one kind of popup; called once, right after the copy is made.
    void SetPopup(Tipo tipo, double numStar, double Points);
    // The level's number, its figures and what happened for the kind SetPopup gave; called after it.
    void ShowFigures(const Figures& figures);
    // Shows the four choice buttons by their flags and always hides the reward button (btnreward is
    // not used: only OnCanShowAD shows it), then the texts, the stars and the pilot picture by icon
    // name; an unknown icon name keeps the picture. The side's rows are stacked again for what they say.
    void SetButton(const std::string& title, const std::string& message, double numstars, bool btnGoToHome,
                   bool btncancel, bool btnretray, bool btnreward, bool btnSoundSettings,
                   const std::string& tipoIcona);
    void SetText(const std::string& title, const std::string& message);
    // Star n is shown when value >= n: 2.9 shows two.
    void ShowStars(double value);
    void HideStars();
    void Show();
    void Hide();
    void pnlRewardShow(bool on);
    void ReturnToMenu();
    // Shows the rewarded advertisement; only the first call of a popup acts.
    void Reward();
    // The link of the level's kept best flight ("#replay=..."), shared and shown in the message, which
    // then has the whole side under the level's number, its lines wrapped across it.
    void ShareBestFlight();

    // Handlers of AdsControllerRewarded's events, subscribed while the panel exists.
    void OnCanShowAD(bool isAdLoaded);
    void OnRewarded(double amount, const std::string& type, bool resultOK);

    void StartClessidraAnim();
    void ClearEvents();

    // The stars come in one after another: the first this many seconds (of real time, the game being
    // paused) after SetPopup, the next ones Desc::starInterval apart, each growing to its size in
    // kStarGrow (at once with reduced motion).
    static constexpr float kFirstStarAt = 0.3f;
    static constexpr float kStarGrow = 0.25f;
    float starInterval() const { return ui_.starInterval; }
    // How many of the shown stars have come in so far.
    int starsIn() const { return starsIn_; }

    // State of the reward flow, for observers.
    bool isInWaitAD() const { return isInWaitAD_; }
    bool flagRewardIsInShow() const { return flagRewardIsInShow_; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void SetIcon(const std::string& tipoIcona);
    void StartStarsEntrance();
    void StarsEntrance();
    void StackRows();

    Desc ui_;
    std::string sprite_ok;
    std::string sprite_ko;
    std::string sprite_wait;
    std::string sprite_medaglia;
    rb::Handle<AdsControllerRewarded> rewardScript_;
    rb::Subscriptions subscriptions_;  // from Awake to ClearEvents
    bool isInWaitAD_ = false;
    bool closePBar = false;
    int ContaFrameStartAnimClessidra = 0;
    bool StartNextFrameAnimClessidra = false;
    bool flagRewardIsInShow_ = false;
    Tipo tipo_ = Tipo::returnRewared;
    bool starsEntering_ = false;
    float starsSeconds_ = 0;
    int starsIn_ = 0;
    bool reducedMotion_ = false;
    bool linkShown_ = false;
};
