/*
 * Takes one interstitial from network start-up to its closing. Start initialises the network and
 * hops to the main loop to load; OnLoaded keeps the ad and subscribes to its notifications, which
 * drive the screen flag and the scene callbacks. Show is the gated entry, and ShowInterstitialAd
 * and RetrayOpenAds form the retry loop behind it. Pending callbacks hold a handle and test it,
 * since the controller can destroy itself first.
 */
#include "Script/AdsController.h"

#include <utility>

#include "platform/core/GameObject.h"

namespace {

rb::Advertising& Ads() {
    return rb::Advertising::Current();
}

void Invoke(const AdsController::SceneCallbacks& callbacks) {
    // An empty std::function would throw when called, so unbound entries are skipped.
    for (const auto& callback : callbacks)
        if (callback) callback();
}

void OnLoaded(const rb::Handle<AdsController>& self, const rb::AdLoadResult& result) {
    if (!self) return;
    if (result.error || !result.ad) {
        self->isInExecution = false;
        return;
    }
    self->interstitialAd = result.ad;
    rb::AdNotifications notifications;
    notifications.opened = [self] {
        if (self) Invoke(self->OnAdOpeningEvent);
    };
    notifications.closed = [self] {
        if (!self) return;
        self->advertisementOnScreen = false;
        Invoke(self->OnAdClosedEvent);
        // Released after the callbacks, so a Show called from one of them is still refused.
        self->isInExecution = false;
    };
    notifications.failedToShow = [self] {
        if (self) self->advertisementOnScreen = false;
    };
    Ads().Subscribe(result.ad, std::move(notifications));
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
        advertisementOnScreen = true;
        Ads().Show(interstitialAd);
        return;
    }
    // Failures 1 to 4 each schedule a retry and the fifth destroys the controller: with no ad
    // ready, a first request gives up after four waits of 0.5 s.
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
    try {
        Ads().LoadInterstitial(interstitialAdUnitId, CreateAdRequest(),
                               [self](const rb::AdLoadResult& result) { OnLoaded(self, result); });
    } catch (...) {
        // A load that cannot even start ends as a failed one does.
        isInExecution = false;
    }
}

rb::AdRequest AdsController::CreateAdRequest() {
    return Ads().CreateRequest();
}

rb::Routine AdsController::RetrayOpenAds() {
    co_await rb::WaitForSeconds{0.5f};
    // Goes round Show, which would refuse while isInExecution is set.
    ShowInterstitialAd();
}
