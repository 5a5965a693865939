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
// The time-out popup also offers a rewarded advertisement through the AdsControllerRewarded on its
// child "AdReward": it asks for one at once and shows an hourglass (animated from the second frame, on
// real time, since the game is paused) until the controller answers, then either the reward button or
// "No Reward". The reward button shows the advertisement at most once; the seconds won replace the
// choices with continue alone.

#include <string>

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
        rb::Handle<rb::Button> btn_popup_reward;
        rb::Handle<rb::Button> btn_popup_watch;
        rb::Handle<rb::Button> btn_popup_share;
        rb::Handle<rb::Image> img_pilota;
        rb::Handle<rb::Text> txt_reward;
        rb::Handle<rb::GameObject> pnl_reward;  // shown by scale 1, hidden by scale 0
        rb::Handle<rb::GameObject> pnl_clessidra;
        rb::Handle<rb::ImageAnimation> img_clessidra;
        rb::Handle<rb::ProgressBar> pbar;
    };
    explicit PnlPopup(const Desc& desc = {});

    // Pilot pictures, by icon name "ok", "ko", "wait" and "medaglia".
    static constexpr const char* spritePathOk = "sprite/pilota_ok";
    static constexpr const char* spritePathKo = "sprite/pilota_ko";
    static constexpr const char* spritePathWait = "sprite/pilota_wait";
    static constexpr const char* spritePathMedaglia = "sprite/medaglia";
    // The hourglass clip on img_clessidra.
    static constexpr const char* clessidraClip = "anim_contatore";

    // Fills the panel for one kind of popup; called once, right after the copy is made.
    void SetPopup(Tipo tipo, double numStar, double Points);
    // Shows the four choice buttons by their flags and always hides the reward button (btnreward is
    // not used: only OnCanShowAD shows it), then the texts, the stars and the pilot picture by icon
    // name; an unknown icon name keeps the picture.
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
    // The link of the level's kept best flight ("#replay=..."), shared and shown in the message.
    void ShareBestFlight();

    // Handlers of AdsControllerRewarded's events, subscribed while the panel exists.
    void OnCanShowAD(bool isAdLoaded);
    void OnRewarded(double amount, const std::string& type, bool resultOK);

    void StartClessidraAnim();
    void ClearEvents();

    // State of the reward flow, for observers.
    bool isInWaitAD() const { return isInWaitAD_; }
    bool flagRewardIsInShow() const { return flagRewardIsInShow_; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void SetIcon(const std::string& tipoIcona);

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
};
