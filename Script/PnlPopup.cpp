/*
 * Fills the popup for one outcome and runs its timed effects. Awake wires the buttons to the
 * static events and subscribes to the advertisement controller. SetPopup then keeps the kind in
 * tipo_, which ShowFigures reads, so ShowFigures has to come second. Whatever changes the side's
 * texts or panels has to be followed by StackRows, which lays the rows out from what is shown at
 * that moment. Update brings the stars in and starts and hides the hourglass, following flags set
 * by SetPopup and by the controller's answer.
 */
#include "Script/PnlPopup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "Script/AdsControllerRewarded.h"
#include "Script/BestFlights.h"
#include "Script/Parameters.h"
#include "Script/ReplayWatch.h"
#include "Script/Settings.h"
#include "Script/SoundFxManager.h"
#include "Script/Texts.h"
#include "Script/WidgetPaths.h"
#include "platform/core/Numbers.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/device/Device.h"
#include "platform/ui/ImageAnimation.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"

namespace {

// Whole numbers without a fraction ("120"), others as short as they read ("2.5").
std::string Decimal(double value) {
    // These tests guard the cast: converting an infinite, NaN or too large double to long long is
    // undefined. 1e15 lies well within its range, and below it a double holds whole numbers
    // exactly.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) {
        return std::to_string(static_cast<long long>(value));
    }
    return rb::FormatReal(value);
}

void SetShown(const rb::Handle<rb::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

// Serves handles of components by switching the object they sit on. A Handle<GameObject> goes to
// the plain overload above, which is the better match.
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

// From 0 to a little past full size and back to it, as a star lands in its place.
float PopIn(float progress) {
    constexpr float kOvershoot = 0.25f;
    if (progress >= 1) return 1;
    return progress * (1 + kOvershoot * 4 * (1 - progress));
}

}  // namespace

PnlPopup::PnlPopup() = default;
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
    if (ui_.btn_popup_next) ui_.btn_popup_next->onClick.Add([] { onPopupNext.Raise(); });
    if (ui_.btn_popup_reward) ui_.btn_popup_reward->onClick.Add(this, &PnlPopup::Reward);
    if (ui_.btn_popup_watch)
        ui_.btn_popup_watch->onClick.Add([] {
            std::string why;
            // On failure the popup stays as it is and only the reason is printed.
            if (!WatchBestFlight(Parameters::selectedLevel, why))
                std::fprintf(stderr, "rotorbit: %s\n", why.c_str());
        });
    if (ui_.btn_popup_share) ui_.btn_popup_share->onClick.Add(this, &PnlPopup::ShareBestFlight);

    // These events are static and outlive this copy of the panel, so the subscriptions have to be
    // cleared when it is destroyed.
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
    tipo_ = tipo;
    SetTextOf(ui_.txt_reward, "");
    // The reward area starts hidden for each kind; of the cases below only the time-out turns it
    // on again.
    pnlRewardShow(false);
    // A flight watched is left by a tap, not flown again.
    const bool retry = !WatchingReplay();

    // returnRewared leaves the star panels as they are, since it brings no content of its own.
    if (tipo != Tipo::returnRewared) {
        SetShown(ui_.pnl_stars, tipo == Tipo::endOK);
        SetShown(ui_.pnl_starPlaces, tipo == Tipo::endOK);
    }
    switch (tipo) {
        case Tipo::pause:
            SetButton("", Tr("Pause"), 0, true, true, true, false, false, "wait");
            // Has to follow SetButton, which hides the settings button for every popup.
            SetShown(ui_.btn_popup_settings, true);
            break;
        case Tipo::endOK:
            SetButton(Tr("Good Work"), Tr("Points: {0}", {Decimal(Points)}), numStar, true, false, retry,
                      false, false, "ok");
            // SetButton has already activated the earned stars through ShowStars; this shrinks
            // them to nothing, so that Update can grow them one by one.
            StartStarsEntrance();
            break;
        case Tipo::endKO:
            SetButton("", Tr("Helicopter Destroy"), 0, true, false, retry, false, false, "ko");
            break;
        case Tipo::endTimeOut:
            // Comes before SetButton because the StackRows in there counts the reward area as a
            // row only when its scale is above 0.
            pnlRewardShow(true);
            SetShown(ui_.btn_popup_reward, false);
            SetShown(ui_.pnl_clessidra, true);
            StartNextFrameAnimClessidra = true;
            // Set before LoadAd, so that an answer given within that call still leaves the flag
            // false.
            isInWaitAD_ = true;
            SetButton(Tr("Time Out"), "", 0, true, false, true, false, false, "ko");
            if (rewardScript_) rewardScript_->LoadAd();
            SetTextOf(ui_.txt_reward, Tr("watch the video to\nwin more time"));
            break;
        case Tipo::returnRewared:
            break;
    }
}

void PnlPopup::ShowFigures(const Figures& figures) {
    SetTextOf(ui_.txt_level, Tr("Level {0}", {std::to_string(figures.level)}));
    SetTextOf(ui_.txt_detail, figures.whatHappened);
    // Part seconds are dropped and a negative clock reads as zero: 12.9 gives "12" and -0.3 gives
    // "0".
    const std::string timeLeft =
        Tr("Time left: {0} s",
           {std::to_string(static_cast<long long>(std::floor(std::max(figures.timeLeft, 0.0f))))});
    const std::string points = Tr("Points: {0}", {std::to_string(figures.points)});
    // The clock a wreck left means nothing more to the player (the HUD shows it at 0); a time-out's
    // points are in what happened.
    switch (tipo_) {
        case Tipo::endOK:
            SetTextOf(ui_.txt_figures, timeLeft);
            break;
        case Tipo::pause:
            SetTextOf(ui_.txt_figures, points + "   " + timeLeft);
            break;
        case Tipo::endKO:
            SetTextOf(ui_.txt_figures, points);
            break;
        case Tipo::endTimeOut:
        // These kinds leave txt_figures as it was.
        case Tipo::returnRewared:
            break;
    }
    SetShown(ui_.img_newBest, tipo_ == Tipo::endOK && figures.newBest);
    SetShown(ui_.btn_popup_next, tipo_ == Tipo::endOK && figures.nextOpen);
    // SetPopup stacked the rows before these texts were set, so they are stacked again.
    StackRows();
}

// A row is shown when it has something to say: a text that is not empty, an object active at its size.
void PnlPopup::StackRows() {
    std::vector<rb::RectTransform*> rows;
    auto add = [&rows](rb::GameObject& object, bool shown) {
        if (auto* rect = object.GetComponent<rb::RectTransform>(); rect && shown) rows.push_back(rect);
    };
    for (const rb::Handle<rb::Text>* text :
         {&ui_.txt_level, &ui_.txt_title, &ui_.txt_message, &ui_.txt_detail})
        if (*text) add((*text)->gameObject(), !(*text)->text().empty());
    // pnl_reward is hidden by scale and the other two by deactivation, so a row has to pass both
    // tests.
    for (const rb::Handle<rb::GameObject>* object : {&ui_.pnl_stars, &ui_.img_newBest, &ui_.pnl_reward})
        if (*object) add(**object, (*object)->activeSelf() && (*object)->transform().localScale().x > 0);
    if (ui_.txt_figures) add(ui_.txt_figures->gameObject(), !ui_.txt_figures->text().empty());
    // Without this return, size() - 1 below would wrap round to a huge unsigned number.
    if (rows.empty()) return;

    float height = ui_.rowGap * static_cast<float>(rows.size() - 1);
    for (const rb::RectTransform* row : rows)
        height += row->sizeDelta.y;
    // The shared link's lines have the room the other rows leave, each line drawn larger with larger text.
    if (linkShown_ && ui_.txt_message)
        if (auto* link = ui_.txt_message->gameObject().GetComponent<rb::RectTransform>();
            link && std::find(rows.begin(), rows.end(), link) != rows.end()) {
            // Everything but the link's own height, gaps included, so stacking again later does
            // not make the link grow further.
            const float others = height - link->sizeDelta.y;
            // The height is divided by the text scale because the text is drawn larger by it. With
            // a band of 400, other rows of 100 and a scale of 1.5, the link gets 300 / 1.5 = 200.
            // It is never made smaller than it was.
            link->sizeDelta.y =
                std::max(link->sizeDelta.y, (ui_.rowsHeight - others) / Settings::Load().textScale());
            // Taking the whole band as the height makes the centring below add nothing, so the
            // stack starts at rowsTop.
            height = ui_.rowsHeight;
        }
    // Rows of 40, 60 and 30 with a gap of 10 are 150 tall. In a band of 250 that starts at 20, the
    // first top is 20 + 50 = 70 and the next ones 120 and 190. A stack taller than the band starts
    // at rowsTop and runs out below it.
    float top = ui_.rowsTop + std::max(0.0f, (ui_.rowsHeight - height) / 2);
    for (rb::RectTransform* row : rows) {
        row->anchoredPosition.y = -top;
        top += row->sizeDelta.y + ui_.rowGap;
    }
    // The places are not a row themselves; they take the stars' position once it is settled, so
    // that they lie under them.
    if (ui_.pnl_stars && ui_.pnl_starPlaces)
        if (auto* places = ui_.pnl_starPlaces->GetComponent<rb::RectTransform>())
            places->anchoredPosition = ui_.pnl_stars->GetComponent<rb::RectTransform>()->anchoredPosition;
}

// The stars are hidden by scale and not deactivated, because StarsEntrance reads activeSelf to
// tell which ones were earned.
void PnlPopup::StartStarsEntrance() {
    reducedMotion_ = Settings::Load().reducedMotion;
    starsEntering_ = true;
    starsSeconds_ = 0;
    starsIn_ = 0;
    for (const rb::Handle<rb::GameObject>* star : {&ui_.img_star1, &ui_.img_star2, &ui_.img_star3})
        if (*star) SetScale(**star, 0);
}

// Runs on each Update until the last earned star is at full size. With an interval of 0.4 the
// stars start at 0.3, 0.7 and 1.1 seconds; if two were earned, the entrance ends at 0.7 + 0.25 =
// 0.95.
void PnlPopup::StarsEntrance() {
    starsSeconds_ += rb::Time::unscaledDeltaTime();
    bool allIn = true;
    int index = 0;
    for (const rb::Handle<rb::GameObject>* star : {&ui_.img_star1, &ui_.img_star2, &ui_.img_star3}) {
        // ShowStars fills the stars from the first on, so the first inactive one means no more
        // follow. With no star earned, allIn stays true and the entrance ends at once.
        if (!*star || !(*star)->activeSelf()) break;
        const float since = starsSeconds_ - (kFirstStarAt + ui_.starInterval * static_cast<float>(index));
        ++index;
        // A star that is not due yet ends the pass, as those after it are due no sooner.
        if (since < 0) {
            allIn = false;
            break;
        }
        // index already counts from 1 here. Comparing it with starsIn_ lets the sound play once
        // for a star, though this loop passes it again on later frames.
        if (index > starsIn_) {
            starsIn_ = index;
            if (SoundFxManager* fx = SoundFxManager::instance.get())
                fx->PlayFx(ui_.starClip, transform(), 1.0f);
        }
        SetScale(**star, reducedMotion_ ? 1.0f : PopIn(since / kStarGrow));
        // With reduced motion a star has its full size at once, so there is no growth to wait for.
        if (!reducedMotion_ && since < kStarGrow) allIn = false;
    }
    if (allIn) starsEntering_ = false;
}

// The next button is not touched here; ShowFigures decides on it. The rows are stacked last, after
// the texts and stars they depend on.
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
    StackRows();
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
// address bar) and written in the message in the code face, its code in blocks of four: a page's address
// on a line of its own, the code wrapped at its blocks under it.
void PnlPopup::ShareBestFlight() {
    const BestFlight* best = BestFlights::Of(Parameters::selectedLevel);
    // With no kept flight the popup stays unchanged.
    if (!best) return;
    const std::string link = rb::ShareLink("#replay=" + EncodeReplay(best->replay));
    std::printf("%s\n", link.c_str());
    if (!ui_.txt_message) return;
    ui_.txt_message->fontSize = ui_.linkFontSize;
    // Rich text is turned off so that the link is shown character for character.
    ui_.txt_message->richText = false;
    ui_.txt_message->code = true;
    std::string readable = rb::ReadableLink(link);
    // The line break goes in front of the '#'. A link that begins with '#' has no page address
    // before it and gets no empty first line.
    if (const std::size_t fragment = readable.find('#'); fragment != std::string::npos && fragment > 0)
        readable.insert(fragment, "\n");
    ui_.txt_message->SetText(std::move(readable));
    // Emptied texts and hidden panels drop out of the stack, which leaves their room to the link.
    SetTextOf(ui_.txt_title, "");
    SetTextOf(ui_.txt_detail, "");
    SetShown(ui_.pnl_stars, false);
    SetShown(ui_.pnl_starPlaces, false);
    SetShown(ui_.img_newBest, false);
    SetTextOf(ui_.txt_figures, "");
    // Set before StackRows, which reads it to stretch the message. It is not cleared again, as a
    // copy of the panel serves a single popup.
    linkShown_ = true;
    StackRows();
}

void PnlPopup::SetText(const std::string& title, const std::string& message) {
    SetTextOf(ui_.txt_title, title);
    SetTextOf(ui_.txt_message, message);
}

// Sets only whether a star is active; its size belongs to the entrance.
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

// Scaling to 0 leaves the object active, with its subscriptions in place.
void PnlPopup::Hide() {
    SetScale(gameObject(), 0);
}

// Does not stack the rows again, so a caller that changes the area has to see to that.
void PnlPopup::pnlRewardShow(bool on) {
    if (ui_.pnl_reward) SetScale(*ui_.pnl_reward, on ? 1.0f : 0.0f);
}

void PnlPopup::ReturnToMenu() {
    onPopupGoToHome.Raise();
}

void PnlPopup::Reward() {
    if (flagRewardIsInShow_) return;
    // Raised before ShowAd and not lowered again, so further taps on this copy do nothing.
    flagRewardIsInShow_ = true;
    if (rewardScript_) rewardScript_->ShowAd();
}

// Ends the wait. The hourglass itself is hidden by the next Update, which looks for exactly this
// pair of flags.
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
    // The old detail and figures are emptied before SetButton, so that its stacking leaves their
    // rows out. The reward area keeps its scale and goes on showing the seconds won.
    SetTextOf(ui_.txt_detail, "");
    SetTextOf(ui_.txt_figures, "");
    SetButton("", "", 0, false, true, false, false, false, "medaglia");
}

void PnlPopup::StartClessidraAnim() {
    if (!ui_.img_clessidra) return;
    ui_.img_clessidra->SetClock(rb::AnimationClock::Unscaled);
    ui_.img_clessidra->Play(clessidraClip);
}

void PnlPopup::Update() {
    if (starsEntering_) StarsEntrance();
    if (StartNextFrameAnimClessidra) {
        // The first Update finds 0 and only counts; the second finds 1 and starts the clip.
        if (ContaFrameStartAnimClessidra == 1) {
            StartClessidraAnim();
            StartNextFrameAnimClessidra = false;
        }
        ++ContaFrameStartAnimClessidra;
    }
    if (!isInWaitAD_ && closePBar) {
        SetShown(ui_.pnl_clessidra, false);
        // Cleared so that the hourglass is hidden once for an answer and not on every later frame.
        closePBar = false;
    }
}
