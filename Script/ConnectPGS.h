#pragma once

#include <string_view>

#include "platform/core/Event.h"
#include "platform/services/GamesService.h"

// Sign-in to the games service (rb::GamesService::Current()) and the total-score leaderboard.
// Static state only; it lives for the whole run.
class ConnectPGS {
  public:
    using OnLoginOk = rb::Event<>;
    // Raised once per successful sign-in, after its server-side access code has arrived.
    static OnLoginOk onLoginOk;

    static constexpr std::string_view leaderboardId = "rotorbit.leaderboard.total_points";

    // Starts the sign-in chain and returns at once. Every call runs a whole chain of its own.
    static void Login();
    // The sign-in chain: activate the provider, initialise the account service, sign in; on success ask
    // for a server-side access code, then raise onLoginOk. Failures end the chain silently.
    static void Authenticate();
    static bool IsAuthenticated();
    // Reports the score while signed in; a score reported while signed out is dropped.
    static void SetScore(int _score);
    // Hands a landing's replay to the service, signed in or not: a server's service queues it until it
    // can send it.
    static void SubmitLanding(const rb::LandingReport& landing);
    // Opens the leaderboard screen while signed in.
    static void ShowLeaderBoardUI();
};
