/*
 * Keeps the process-wide pointer to the advertising network in use and supplies a fallback that
 * delivers no advertisements. Current() hands out whatever Use() last set, or the fallback before
 * that and after UseDefault(). The fallback posts its callbacks to the main thread queue, so a
 * caller sees the same asynchronous order as with a real network.
 */
#include "platform/services/Advertising.h"

#include <utility>

#include "platform/core/MainThreadQueue.h"

namespace rb {

namespace {

// Stands in until a network is installed: ready at once, never fills.
class NoAdvertising final : public Advertising {
  public:
    void Initialize(std::function<void()> onReady) override { MainThreadQueue::Post(std::move(onReady)); }
    void RunOnMainLoop(std::function<void()> action) override { MainThreadQueue::Post(std::move(action)); }
    AdRequest CreateRequest() override { return {}; }
    void LoadInterstitial(std::string_view, const AdRequest&, AdLoadCallback onLoaded) override {
        Fail(std::move(onLoaded));
    }
    void LoadRewarded(std::string_view, const AdRequest&, AdLoadCallback onLoaded) override {
        Fail(std::move(onLoaded));
    }
    void Subscribe(AdHandle, AdNotifications) override {}
    bool CanShow(AdHandle) const override { return false; }
    void Show(AdHandle) override {}
    void Show(AdHandle, std::function<void(const AdReward&)>) override {}
    void Destroy(AdHandle) override {}

  private:
    static void Fail(AdLoadCallback onLoaded) {
        // Posted rather than called here, so the load has returned before its caller hears of the
        // failure.
        MainThreadQueue::Post([onLoaded = std::move(onLoaded)] {
            onLoaded({.ad = {}, .error = "no advertising network installed"});
        });
    }
};

NoAdvertising noAdvertising;
// Not owned, and it starts at the fallback, so Current() has an object to return before any Use().
Advertising* current = &noAdvertising;

}  // namespace

Advertising& Advertising::Current() {
    return *current;
}

void Advertising::Use(Advertising& network) {
    current = &network;
}

void Advertising::UseDefault() {
    current = &noAdvertising;
}

}  // namespace rb
