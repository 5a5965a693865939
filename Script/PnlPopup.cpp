#include "Script/PnlPopup.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "Script/AdsControllerRewarded.h"
#include "Script/BestFlights.h"
#include "Script/Parameters.h"
#include "Script/ReplayWatch.h"
#include "Script/Texts.h"
#include "Script/WidgetPaths.h"
#include "platform/core/Transform.h"
#include "platform/device/Device.h"
#include "platform/ui/ImageAnimation.h"
#include "platform/ui/Widgets.h"

namespace {

// Whole numbers without a fraction ("120"), others as short as they read ("2.5").
std::string Decimal(double value) {
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) {
        return std::to_string(static_cast<long long>(value));
    }
    std::ostringstream text;
    text << value;
    return text.str();
}

void SetShown(const rb::Handle<rb::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

template <class Widget>
void SetShown(const rb::Handle<Widget>& widget, bool shown) {
    if (widget) widget->gameObject().SetActive(shown);
}

void SetScale(rb::GameObject& object, float scale) {
    object.transform().SetLocalScale({scale, scale, scale});
}

void SetTextOf(const rb::Handle<rb::Text>& widget, std::string text) {
    if (widget) widget->SetText(std::move(text));
}

}  // namespace

PnlPopup::PnlPopup(const Desc& desc) : ui_(desc) {}

void PnlPopup::Awake() {
    sprite_ok = spritePathOk;
    sprite_ko = spritePathKo;
    sprite_wait = spritePathWait;
    sprite_medaglia = spritePathMedaglia;

    if (rb::Transform* reward = transform().Find(widgets::kAdReward))
        if (auto* controller = reward->gameObject().GetComponent<AdsControllerRewarded>())
            rewardScript_ = rb::Handle<AdsControllerRewarded>(controller);

    if (ui_.btn_poup_goToHome) ui_.btn_poup_goToHome->onClick.Add(this, &PnlPopup::ReturnToMenu);
    if (ui_.btn_popup_cancel) ui_.btn_popup_cancel->onClick.Add([] { onPopupCancel.Raise(); });
    if (ui_.btn_popup_retray) ui_.btn_popup_retray->onClick.Add([] { onPopupRetray.Raise(); });
    if (ui_.btn_popup_setAudio) ui_.btn_popup_setAudio->onClick.Add([] { onPopupSetAudio.Raise(); });
    if (ui_.btn_popup_settings) ui_.btn_popup_settings->onClick.Add([] { onPopupSettings.Raise(); });
    if (ui_.btn_popup_reward) ui_.btn_popup_reward->onClick.Add(this, &PnlPopup::Reward);
    if (ui_.btn_popup_watch)
        ui_.btn_popup_watch->onClick.Add([] {
            std::string why;
            if (!WatchBestFlight(Parameters::selectedLevel, why))
                std::fprintf(stderr, "rotorbit: %s\n", why.c_str());
        });
    if (ui_.btn_popup_share) ui_.btn_popup_share->onClick.Add(this, &PnlPopup::ShareBestFlight);

    subscriptions_.Add(AdsControllerRewarded::onRewarded, this, &PnlPopup::OnRewarded);
    subscriptions_.Add(AdsControllerRewarded::onCanShowAd, this, &PnlPopup::OnCanShowAD);
}

void PnlPopup::OnDestroy() {
    ClearEvents();
}

void PnlPopup::ClearEvents() {
    subscriptions_.Clear();
}

void PnlPopup::SetPopup(Tipo tipo, double numStar, double Points) {
    SetTextOf(ui_.txt_reward, "");
    pnlRewardShow(false);

    switch (tipo) {
        case Tipo::pause:
            SetButton("", Tr("Pause"), 0, true, true, true, false, false, "wait");
            SetShown(ui_.btn_popup_settings, true);
            break;
        case Tipo::endOK:
            SetButton(Tr("Good Work"), Tr("Points: {0}", {Decimal(Points)}), numStar, true, false, false,
                      false, false, "ok");
            break;
        case Tipo::endKO:
            SetButton("", Tr("Helicopter Destroy"), 0, true, false, false, false, false, "ko");
            break;
        case Tipo::endTimeOut:
            pnlRewardShow(true);
            SetShown(ui_.btn_popup_reward, false);
            SetShown(ui_.pnl_clessidra, true);
            StartNextFrameAnimClessidra = true;
            isInWaitAD_ = true;
            SetButton(Tr("Time Out"), "", 0, true, false, true, false, false, "ko");
            if (rewardScript_) rewardScript_->LoadAd();
            SetTextOf(ui_.txt_reward, Tr("watch the video to\nwin more time"));
            break;
        case Tipo::returnRewared:
            break;
    }
}

void PnlPopup::SetButton(const std::string& title, const std::string& message, double numstars,
                         bool btnGoToHome, bool btncancel, bool btnretray, bool /*btnreward*/,
                         bool btnSoundSettings, const std::string& tipoIcona) {
    SetShown(ui_.btn_poup_goToHome, btnGoToHome);
    SetShown(ui_.btn_popup_cancel, btncancel);
    SetShown(ui_.btn_popup_retray, btnretray);
    SetShown(ui_.btn_popup_setAudio, btnSoundSettings);
    SetShown(ui_.btn_popup_settings, false);
    SetShown(ui_.btn_popup_reward, false);
    // A landing's popup offers the level's best flight, to watch; a flight watched, or tried in the
    // editor, keeps none.
    const bool bestKept = tipoIcona == "ok" && !WatchingReplay() && Parameters::playtestLevel.empty() &&
                          BestFlights::Of(Parameters::selectedLevel);
    SetShown(ui_.btn_popup_watch, bestKept);
    SetShown(ui_.btn_popup_share, bestKept);
    SetText(title, message);
    ShowStars(numstars);
    SetIcon(tipoIcona);
}

void PnlPopup::SetIcon(const std::string& tipoIcona) {
    const std::string* picture = nullptr;
    if (tipoIcona == "ok")
        picture = &sprite_ok;
    else if (tipoIcona == "ko")
        picture = &sprite_ko;
    else if (tipoIcona == "wait")
        picture = &sprite_wait;
    else if (tipoIcona == "medaglia")
        picture = &sprite_medaglia;
    if (picture && ui_.img_pilota) ui_.img_pilota->SetSprite(*picture);
}

// The link of the level's best flight, given to the player (in a browser also copied, and put in the
// address bar) and written in the message, smaller, broken where it fits.
void PnlPopup::ShareBestFlight() {
    const BestFlight* best = BestFlights::Of(Parameters::selectedLevel);
    if (!best) return;
    const std::string link = rb::ShareLink("#replay=" + EncodeReplay(best->replay));
    std::printf("%s\n", link.c_str());
    constexpr std::size_t kLineLength = 56;
    std::string lines;
    for (std::size_t at = 0; at < link.size(); at += kLineLength)
        lines += (at ? "\n" : "") + link.substr(at, kLineLength);
    if (ui_.txt_message) {
        ui_.txt_message->fontSize = 30;
        ui_.txt_message->richText = false;
    }
    SetTextOf(ui_.txt_message, lines);
}

void PnlPopup::SetText(const std::string& title, const std::string& message) {
    SetTextOf(ui_.txt_title, title);
    SetTextOf(ui_.txt_message, message);
}

void PnlPopup::ShowStars(double value) {
    SetShown(ui_.img_star1, value >= 1);
    SetShown(ui_.img_star2, value >= 2);
    SetShown(ui_.img_star3, value >= 3);
}

void PnlPopup::HideStars() {
    ShowStars(0);
}

void PnlPopup::Show() {
    SetScale(gameObject(), 1);
}

void PnlPopup::Hide() {
    SetScale(gameObject(), 0);
}

void PnlPopup::pnlRewardShow(bool on) {
    if (ui_.pnl_reward) SetScale(*ui_.pnl_reward, on ? 1.0f : 0.0f);
}

void PnlPopup::ReturnToMenu() {
    onPopupGoToHome.Raise();
}

void PnlPopup::Reward() {
    if (flagRewardIsInShow_) return;
    flagRewardIsInShow_ = true;
    if (rewardScript_) rewardScript_->ShowAd();
}

void PnlPopup::OnCanShowAD(bool isAdLoaded) {
    isInWaitAD_ = false;
    closePBar = true;
    if (isAdLoaded)
        SetShown(ui_.btn_popup_reward, true);
    else
        SetTextOf(ui_.txt_reward, Tr("No Reward"));
}

void PnlPopup::OnRewarded(double amount, const std::string& /*type*/, bool /*resultOK*/) {
    SetTextOf(ui_.txt_reward, Tr("+ {0} Sec. !!", {Decimal(amount)}));
    SetButton("", "", 0, false, true, false, false, false, "medaglia");
}

void PnlPopup::StartClessidraAnim() {
    if (!ui_.img_clessidra) return;
    ui_.img_clessidra->SetClock(rb::AnimationClock::Unscaled);
    ui_.img_clessidra->Play(clessidraClip);
}

void PnlPopup::Update() {
    if (StartNextFrameAnimClessidra) {
        if (ContaFrameStartAnimClessidra == 1) {
            StartClessidraAnim();
            StartNextFrameAnimClessidra = false;
        }
        ++ContaFrameStartAnimClessidra;
    }
    if (!isInWaitAD_ && closePBar) {
        SetShown(ui_.pnl_clessidra, false);
        closePBar = false;
    }
}
