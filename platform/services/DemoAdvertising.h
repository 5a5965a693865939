#pragma once
// The advertising network that ships: a simulated network, and its advertisements shown as a
// full-screen overlay clearly labelled as a demonstration.
//
//   rb::DemoAdvertising network({.fill = rb::DemoAdsSettings::Fill::Always, .latencySeconds = 1});
//   rb::Advertising::Use(network);
//
// A load fills (or fails, with Fill::Never) after latencySeconds of real time. A shown advertisement
// becomes the root object "DemoAdvertisement" of the active scene: a canvas over the game's with the
// widgets "Backdrop", "Label", "Creative" (the panel behind the countdown), "Countdown" and "CloseButton",
// and a DemoAdOverlay component holding their state. Everything runs on real time, so it works while the
// game's time scale is 0. An interstitial can be closed once its countdown is over; a rewarded one can be
// closed at any moment, but pays only when watched to the end. A scene change closes the overlay.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/services/Advertising.h"

namespace rb {

class Button;
class Text;

struct DemoAdsSettings {
    enum class Fill { Always, Never };
    // Who deals with a shown advertisement: the player through its close control, or (headless runs)
    // a viewer who watches to the end or closes it as soon as the close control allows.
    enum class Viewer { Player, WatchToEnd, CloseAtOnce };

    Fill fill = Fill::Always;
    float latencySeconds = 1.0f;  // "--ads slow" is meant as a fill after about 6 s
    Viewer viewer = Viewer::Player;
    float interstitialSeconds = 5.0f;  // countdown before the interstitial can be closed
    float rewardedSeconds = 15.0f;     // watching that earns the reward
    std::string rewardType = "extra_time";
};

class DemoAdvertising final : public Advertising {
  public:
    explicit DemoAdvertising(DemoAdsSettings settings = {});
    ~DemoAdvertising() override;
    const DemoAdsSettings& settings() const { return settings_; }

    void Initialize(std::function<void()> onReady) override;
    void RunOnMainLoop(std::function<void()> action) override;
    AdRequest CreateRequest() override;
    void LoadInterstitial(std::string_view adUnitId, const AdRequest& request,
                          AdLoadCallback onLoaded) override;
    void LoadRewarded(std::string_view adUnitId, const AdRequest& request, AdLoadCallback onLoaded) override;
    void Subscribe(AdHandle ad, AdNotifications notifications) override;
    bool CanShow(AdHandle ad) const override;
    void Show(AdHandle ad) override;
    void Show(AdHandle ad, std::function<void(const AdReward&)> onEarned) override;
    void Destroy(AdHandle ad) override;

  private:
    struct Network;
    void Load(bool rewarded, AdLoadCallback onLoaded);

    DemoAdsSettings settings_;
    // Shared with the timers in flight, which outlive this object harmlessly.
    std::shared_ptr<Network> network_;
};

// The state of a shown demonstration advertisement, for the widgets that draw it.
class DemoAdOverlay final : public Component {
  public:
    static constexpr std::string_view kLabel = "Demonstration advertisement";

    struct Desc {
        bool rewarded = false;
        float countdownSeconds = 5.0f;
        DemoAdsSettings::Viewer viewer = DemoAdsSettings::Viewer::Player;
        std::function<void()> onEarned{};  // rewarded only: the countdown ran out while showing
        std::function<void()> onClosed{};
    };
    explicit DemoAdOverlay(Desc desc);

    float secondsLeft() const;
    // The countdown as the widget shows it: whole seconds, rounded up.
    int countdownShown() const;
    bool canClose() const;
    // Ignored while the close control is disabled.
    void Close();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void ShowState();
    void Finish();

    Desc desc_;
    float elapsed_ = 0;
    bool earned_ = false;
    bool closed_ = false;
    Handle<Text> countdownText_;
    Handle<Button> closeButton_;
};

}  // namespace rb
