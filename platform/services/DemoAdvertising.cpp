/*
 * Simulates an advertising network inside the game: a load is answered after a set delay, and a
 * shown advertisement is an overlay with a countdown. A load that fills records an entry under a
 * fresh id, Subscribe attaches callbacks to that entry, and Show marks it used and copies what the
 * overlay needs into a DemoAdOverlay. From then on the overlay runs by itself, frame by frame, and
 * reports back only through those copies. Subscribe therefore has to come before Show, or the
 * closed callback never reaches the overlay.
 */
#include "platform/services/DemoAdvertising.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/services/ServiceTexts.h"
#include "platform/services/detail/DemoSupport.h"
#include "platform/ui/Widgets.h"

namespace rb {

namespace {

// Posts the callback, if there is one, so it reaches the game at the start of the next frame.
void Deliver(const std::function<void()>& callback) {
    if (callback) MainThreadQueue::Post(callback);
}

}  // namespace

// Held by shared_ptr so that a load still waiting can watch it through a weak_ptr and notice that
// the DemoAdvertising is gone.
struct DemoAdvertising::Network {
    struct Ad {
        bool rewarded = false;
        // Never reset: one load pays for one showing.
        bool shown = false;
        AdNotifications notifications{};
    };
    std::map<std::uint32_t, Ad> ads;
    std::uint32_t lastId = 0;
};

DemoAdvertising::DemoAdvertising(DemoAdsSettings settings)
    : settings_(std::move(settings)), network_(std::make_shared<Network>()) {}

DemoAdvertising::~DemoAdvertising() = default;

void DemoAdvertising::Initialize(std::function<void()> onReady) {
    Deliver(onReady);
}

void DemoAdvertising::RunOnMainLoop(std::function<void()> action) {
    Deliver(action);
}

AdRequest DemoAdvertising::CreateRequest() {
    return {};
}

void DemoAdvertising::LoadInterstitial(std::string_view, const AdRequest&, AdLoadCallback onLoaded) {
    Load(false, std::move(onLoaded));
}

void DemoAdvertising::LoadRewarded(std::string_view, const AdRequest&, AdLoadCallback onLoaded) {
    Load(true, std::move(onLoaded));
}

void DemoAdvertising::Load(bool rewarded, AdLoadCallback onLoaded) {
    std::weak_ptr<Network> network = network_;
    // Worked out now, because the delayed callback may run after this object is destroyed and so
    // must not read settings_.
    const bool fills = settings_.fill == DemoAdsSettings::Fill::Always;
    PostAfterRealSeconds(settings_.latencySeconds,
                         [network, fills, rewarded, onLoaded = std::move(onLoaded)] {
                             AdLoadResult result;
                             auto live = network.lock();
                             if (live && fills) {
                                 // Incremented before use, so the first id is 1 and 0 keeps
                                 // meaning an empty handle.
                                 result.ad.id = ++live->lastId;
                                 live->ads[result.ad.id] = {.rewarded = rewarded};
                             } else {
                                 result.error = "no fill";
                             }
                             if (onLoaded) onLoaded(result);
                         });
}

void DemoAdvertising::Subscribe(AdHandle ad, AdNotifications notifications) {
    auto found = network_->ads.find(ad.id);
    // Replaces the whole set of callbacks; an unknown or destroyed id is ignored.
    if (found != network_->ads.end()) found->second.notifications = std::move(notifications);
}

bool DemoAdvertising::CanShow(AdHandle ad) const {
    auto found = network_->ads.find(ad.id);
    return found != network_->ads.end() && !found->second.shown;
}

void DemoAdvertising::Show(AdHandle ad) {
    // The null function means no reward is reported, even if the advertisement was loaded as
    // rewarded.
    Show(ad, nullptr);
}

void DemoAdvertising::Show(AdHandle ad, std::function<void(const AdReward&)> onEarned) {
    auto found = network_->ads.find(ad.id);
    if (found == network_->ads.end()) return;
    Network::Ad& shown = found->second;
    if (shown.shown) {
        Deliver(shown.notifications.failedToShow);
        return;
    }
    shown.shown = true;

    DemoAdOverlay::Desc overlay{
        .rewarded = shown.rewarded,
        .countdownSeconds = shown.rewarded ? settings_.rewardedSeconds : settings_.interstitialSeconds,
        .viewer = settings_.viewer,
        .onEarned = {},
        .onClosed = [closed = shown.notifications.closed] { Deliver(closed); },
    };
    if (onEarned) {
        AdReward reward{.type = settings_.rewardType, .amount = 1};
        // Deliver takes only callbacks without arguments, so the reward is bound into a lambda and
        // posted directly.
        overlay.onEarned = [onEarned = std::move(onEarned), reward] {
            MainThreadQueue::Post([onEarned, reward] { onEarned(reward); });
        };
    }

    GameObject& root = CreateOverlayRoot("DemoAdvertisement");
    AddOverlayText(root, {.name = "Label",
                          .text = ServiceText(DemoAdOverlay::kLabel),
                          .anchor = {0.5f, 1},
                          .offset = {0, -200},
                          .size = {1400, 120},
                          .fontSize = 72,
                          .bold = true});
    // Where a real network's picture or video would play.
    AddOverlayPanel(root, "Creative", {1200, 460}, {0.16f, 0.45f, 0.75f, 1});
    AddOverlayText(root, {.name = "Countdown", .size = {1100, 120}, .fontSize = 64, .bold = true});
    AddCloseButton(root, shown.rewarded);
    // Added after the countdown and close button, which Awake looks up by name.
    root.Add<DemoAdOverlay>(std::move(overlay));
    Deliver(shown.notifications.opened);
}

void DemoAdvertising::Destroy(AdHandle ad) {
    // An overlay already on screen stays up and still reports its closing, since it holds its own
    // copy of the callback.
    network_->ads.erase(ad.id);
}

DemoAdOverlay::DemoAdOverlay(Desc desc) : desc_(std::move(desc)) {}

void DemoAdOverlay::Awake() {
    if (Transform* countdown = transform().Find("Countdown"))
        countdownText_ = Handle<Text>(countdown->gameObject().GetComponent<Text>());
    if (Transform* close = transform().Find("CloseButton")) {
        closeButton_ = Handle<Button>(close->gameObject().GetComponent<Button>());
        if (closeButton_) closeButton_->onClick.Add(this, &DemoAdOverlay::Close);
    }
    ShowState();
}

void DemoAdOverlay::ShowState() {
    if (closeButton_) closeButton_->SetInteractable(canClose());
    if (!countdownText_) return;
    const std::string seconds = std::to_string(countdownShown());
    if (desc_.rewarded) {
        countdownText_->SetText(earned_ ? ServiceText("Reward earned")
                                        : ServiceText("Reward in {0}", {seconds}));
    } else {
        countdownText_->SetText(secondsLeft() > 0 ? ServiceText("Close in {0}", {seconds}) : "");
    }
}

float DemoAdOverlay::secondsLeft() const {
    return std::max(0.0f, desc_.countdownSeconds - elapsed_);
}

int DemoAdOverlay::countdownShown() const {
    // Rounds up, so 2.1 seconds left reads 3 and 0 appears only when the time is over.
    return static_cast<int>(std::ceil(secondsLeft()));
}

bool DemoAdOverlay::canClose() const {
    // A rewarded advertisement may be closed early, forfeiting the reward; an interstitial holds
    // the viewer until its countdown ends.
    return !closed_ && (desc_.rewarded || secondsLeft() <= 0);
}

void DemoAdOverlay::Close() {
    if (!canClose()) return;
    Finish();
    rb::Destroy(gameObject());
}

void DemoAdOverlay::Update() {
    if (closed_) return;
    // Unscaled time keeps the countdown running while the game's time scale is zero.
    elapsed_ += Time::unscaledDeltaTime();
    // Comes before the closing below, so a viewer who watches to the end earns the reward in the
    // same frame that closes the overlay.
    if (desc_.rewarded && !earned_ && secondsLeft() <= 0) {
        earned_ = true;
        if (desc_.onEarned) desc_.onEarned();
    }
    const bool viewerCloses = desc_.viewer == DemoAdsSettings::Viewer::CloseAtOnce ||
                              (desc_.viewer == DemoAdsSettings::Viewer::WatchToEnd && secondsLeft() <= 0);
    // Close refuses while canClose is false, so with CloseAtOnce an interstitial is tried again
    // each frame until its countdown ends.
    if (viewerCloses) Close();
    ShowState();
}

void DemoAdOverlay::OnDestroy() {
    // Covers an overlay destroyed without Close, so that the closed callback still goes out.
    Finish();
}

void DemoAdOverlay::Finish() {
    if (closed_) return;
    // Set before the callback, so Close followed by OnDestroy reports the closing once.
    closed_ = true;
    if (desc_.onClosed) desc_.onClosed();
}

}  // namespace rb
