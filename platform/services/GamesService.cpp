#include "platform/services/GamesService.h"

#include <utility>

#include "platform/core/MainThreadQueue.h"
#include "platform/services/Advertising.h"
#include "platform/services/ServiceTexts.h"

namespace rb {

namespace {

// Stands in until a service is installed: every sign-in fails.
class NoGamesService final : public GamesService {
  public:
    void ActivateAsSocialProvider() override {}
    void InitializeAccountService(std::function<void()> onReady) override {
        MainThreadQueue::Post(std::move(onReady));
    }
    void SignIn(std::function<void(SignInStatus)> onStatus) override {
        MainThreadQueue::Post([onStatus = std::move(onStatus)] { onStatus(SignInStatus::InternalError); });
    }
    bool IsSignedIn() const override { return false; }
    void RequestServerSideAccess(bool, std::function<void(std::string)> onCode) override {
        MainThreadQueue::Post([onCode = std::move(onCode)] { onCode(""); });
    }
    void ReportScore(std::int64_t, std::string_view, std::function<void(bool)> onDone) override {
        MainThreadQueue::Post([onDone = std::move(onDone)] { onDone(false); });
    }
    void ShowLeaderboardUI() override {}
    void SubmitLanding(const LandingReport&) override {}
};

NoGamesService noGamesService;
GamesService* current = &noGamesService;

}  // namespace

GamesService& GamesService::Current() {
    return *current;
}

void GamesService::Use(GamesService& service) {
    current = &service;
}

void GamesService::UseDefault() {
    current = &noGamesService;
}

// Clears the translator of the service texts as well, so a run that needs one has to install it
// again afterwards.
void ResetServicesState() {
    Advertising::UseDefault();
    GamesService::UseDefault();
    UseServiceTranslator({});
}

}  // namespace rb
