#pragma once

#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/services/Advertising.h"

// The advertising side of the time-out popup's offer: loads one rewarded advertisement on request,
// answers within a bounded number of frames whether it can be shown, shows it on demand and, when the
// viewer has earned the reward, announces a random number of extra seconds.
class AdsControllerRewarded : public rb::Component {
  public:
    static constexpr std::string_view rewardedAdUnitId = "rotorbit.demo.rewarded.extra_time";

    using OnCanShowAd = rb::Event<bool>;
    using OnRewarded = rb::Event<double, const std::string&, bool>;
    // The answer to the load request: true when the advertisement is ready, false when it did not
    // become ready in time. Raised once per controller.
    static inline OnCanShowAd onCanShowAd;
    // The viewer earned the reward: extra seconds (10 to 30), the network's reward type, always true.
    static inline OnRewarded onRewarded;

    rb::AdHandle _rewardedAd;
    // A load was requested and its answer is still due.
    bool isReuqestShowAD = false;
    // The answer has been given, whether true or false; polling stops for good.
    bool canShowAD = false;
    // Frames since the last availability poll.
    int conta = 0;
    // Frames since polling began; never reset.
    int contaTimeout = 0;

    void LoadAd();
    // Shows the held advertisement if it can be shown now; otherwise does nothing.
    void ShowAd();
    void DestroyAd();

    // Polls the availability every 51st frame; gives up on the 501st.
    void Update() override;
    void OnDestroy() override;
};
