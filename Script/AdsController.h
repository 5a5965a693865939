#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/services/Advertising.h"

// Loads one interstitial advertisement when the entry scene starts and shows it on request, retrying
// every half second of game time. Five failed attempts over the controller's life and it removes
// itself from its object ("/Ads").
class AdsController : public rb::Component {
  public:
    static constexpr std::string_view interstitialAdUnitId = "rotorbit.demo.interstitial.level_start";

    // Bound by the entry scene.
    using SceneCallbacks = std::vector<std::function<void()>>;
    SceneCallbacks OnAdOpeningEvent;
    SceneCallbacks OnAdClosedEvent;

    rb::AdHandle interstitialAd;
    // A show request is being handled; further requests are refused.
    bool isInExecution = false;
    // Failed show attempts over the controller's lifetime; never reset.
    int contaTimeOut = 0;
    // An advertisement shown and neither closed nor failed to show yet: it has the screen.
    bool advertisementOnScreen = false;

    // Initialises the network; the load starts on the main loop once it is ready.
    void Start() override;

    // Ignored while a request is being handled; otherwise one ShowInterstitialAd.
    void Show();
    // Shows the held advertisement if it can be shown; otherwise counts a failure and retries.
    void ShowInterstitialAd();
    void RequestAndLoadInterstitialAd();
    rb::AdRequest CreateAdRequest();
    rb::Routine RetrayOpenAds();
};
