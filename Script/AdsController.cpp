#include "Script/AdsController.h"

#include "platform/core/GameObject.h"

namespace {

rb::Advertising& Ads() {
    return rb::Advertising::Current();
}

void Invoke(const AdsController::SceneCallbacks& callbacks) {
    for (const auto& callback : callbacks)
        if (callback) callback();
}

}  // namespace

void AdsController::Start() {
    rb::Handle<AdsController> self(this);
    Ads().Initialize([self] {
        Ads().RunOnMainLoop([self] {
            if (self) self->RequestAndLoadInterstitialAd();
        });
    });
}

void AdsController::Show() {
    if (isInExecution) return;
    isInExecution = true;
    ShowInterstitialAd();
}

void AdsController::ShowInterstitialAd() {
    if (interstitialAd && Ads().CanShow(interstitialAd)) {
        Ads().Show(interstitialAd);
        return;
    }
    ++contaTimeOut;
    if (contaTimeOut < 5) {
        StartCoroutine(RetrayOpenAds());
    } else {
        rb::Destroy(*this);
    }
}

void AdsController::RequestAndLoadInterstitialAd() {
    if (interstitialAd) Ads().Destroy(interstitialAd);

    rb::Handle<AdsController> self(this);
    Ads().LoadInterstitial(interstitialAdUnitId, CreateAdRequest(), [self](const rb::AdLoadResult& result) {
        if (!self) return;
        if (result.error || !result.ad) {
            self->isInExecution = false;
            return;
        }
        self->interstitialAd = result.ad;
        Ads().Subscribe(result.ad, {
                                       .opened =
                                           [self] {
                                               if (self) Invoke(self->OnAdOpeningEvent);
                                           },
                                       .closed =
                                           [self] {
                                               if (!self) return;
                                               Invoke(self->OnAdClosedEvent);
                                               self->isInExecution = false;
                                           },
                                       .failedToShow = {},
                                   });
    });
}

rb::AdRequest AdsController::CreateAdRequest() {
    return Ads().CreateRequest();
}

rb::Routine AdsController::RetrayOpenAds() {
    co_await rb::WaitForSeconds{0.5f};
    ShowInterstitialAd();
}
