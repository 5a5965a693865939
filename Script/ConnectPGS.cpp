/*
 * Reaches the games service through Swallowing, so an exception thrown by a call ends that call
 * quietly. Sign-in is a chain of callbacks, each asking for the next step, while score reports and
 * the leaderboard check the sign-in first.
 */
#include "Script/ConnectPGS.h"

#include <string>

#include "platform/services/GamesService.h"

ConnectPGS::OnLoginOk ConnectPGS::onLoginOk;

namespace {

rb::GamesService& Games() {
    return rb::GamesService::Current();
}

// Sign-in and score failures are silent by design: the only sign is the menu's hidden score button.
template <class Step>
void Swallowing(Step&& step) {
    // The catch covers only what runs before the step returns. A callback that the service runs
    // later is outside it, so OnAccountServiceReady and OnSignIn wrap their own requests.
    try {
        step();
    } catch (...) {
    }
}

void OnAccessCode(const std::string&) {
    ConnectPGS::onLoginOk.Raise();
}

void OnSignIn(rb::SignInStatus status) {
    if (status != rb::SignInStatus::Success) return;
    Swallowing([] { Games().RequestServerSideAccess(true, OnAccessCode); });
}

void OnAccountServiceReady() {
    Swallowing([] { Games().SignIn(OnSignIn); });
}

}  // namespace

void ConnectPGS::Login() {
    Authenticate();
}

void ConnectPGS::Authenticate() {
    Swallowing([] {
        Games().ActivateAsSocialProvider();
        Games().InitializeAccountService(OnAccountServiceReady);
    });
}

bool ConnectPGS::IsAuthenticated() {
    // Stays false when the service throws.
    bool signedIn = false;
    Swallowing([&] { signedIn = Games().IsSignedIn(); });
    return signedIn;
}

void ConnectPGS::SetScore(int _score) {
    if (!IsAuthenticated()) return;
    Swallowing([&] { Games().ReportScore(_score, leaderboardId, [](bool) {}); });
}

void ConnectPGS::SubmitLanding(const rb::LandingReport& landing) {
    Swallowing([&] { Games().SubmitLanding(landing); });
}

void ConnectPGS::ShowLeaderBoardUI() {
    if (!IsAuthenticated()) return;
    Swallowing([] { Games().ShowLeaderboardUI(); });
}
