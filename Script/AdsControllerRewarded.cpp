/*
 * Turns a load request into one yes-or-no answer and later plays the advertisement. LoadAd sets
 * the request flag that lets Update count frames, and the load callback only stores the handle, so
 * success is noticed by polling and failure by the timeout. After either answer canShowAD stops
 * the polling.
 */
#include "Script/AdsControllerRewarded.h"

#include "Script/Parameters.h"
#include "platform/device/Device.h"

namespace {

rb::Advertising& Ads() {
    return rb::Advertising::Current();
}

// Needs nothing of the controller, so a reward earned after its popup has gone is still announced.
void GrantReward(const rb::AdReward& reward) {
    const int n = static_cast<int>(Parameters::rewardsSec.size());
    const int index = rb::Random::Range(1, n);
    AdsControllerRewarded::onRewarded.Raise(static_cast<double>(Parameters::rewardsSec[index]), reward.type,
                                            true);
}

}  // namespace

void AdsControllerRewarded::LoadAd() {
    isReuqestShowAD = true;
    if (_rewardedAd) DestroyAd();

    rb::Handle<AdsControllerRewarded> self(this);
    try {
        Ads().LoadRewarded(rewardedAdUnitId, Ads().CreateRequest(), [self](const rb::AdLoadResult& result) {
            if (self && result.ad && !result.error) self->_rewardedAd = result.ad;
        });
    } catch (...) {
        // Unreported by design: the frame-counted timeout answers the request.
    }
}

void AdsControllerRewarded::ShowAd() {
    if (!_rewardedAd || !Ads().CanShow(_rewardedAd)) return;
    Ads().Show(_rewardedAd, GrantReward);
}

void AdsControllerRewarded::DestroyAd() {
    if (!_rewardedAd) return;
    Ads().Destroy(_rewardedAd);
    // Emptied so that a second call, such as the one from OnDestroy, finds nothing to destroy.
    _rewardedAd = {};
}

void AdsControllerRewarded::Update() {
    if (!isReuqestShowAD || canShowAD) return;
    ++conta;
    ++contaTimeout;
    if (conta > 50) {
        conta = 0;
        if (_rewardedAd && Ads().CanShow(_rewardedAd)) {
            onCanShowAd.Raise(true);
            canShowAD = true;
            isReuqestShowAD = false;
        }
    }
    // Polls fall on frames 51, 102 and so on up to 459, so an advertisement that becomes ready
    // after frame 459 is still answered with false on frame 501.
    if (contaTimeout > 500 && !canShowAD) {
        onCanShowAd.Raise(false);
        canShowAD = true;
        isReuqestShowAD = false;
    }
}

void AdsControllerRewarded::OnDestroy() {
    DestroyAd();
}
