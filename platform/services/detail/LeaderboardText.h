#pragma once
// Internal to the services: what the leaderboard's games service reads and writes on every platform,
// its requests' bodies, the server's answers, the player's file and the outbox beside the preferences.

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "platform/services/GamesService.h"
#include "platform/services/ServerGamesService.h"

namespace rb::detail {

struct ServerAnswer {
    int status = 0;  // 0: the server could not be reached
    std::string body;
};

struct Landing {
    std::int32_t level = 0;
    std::uint32_t levelHash = 0;
    std::int64_t points = 0;
    std::int64_t timeLeftMs = 0;
    std::string code;
};

// The value of a member of the answer, as text (a string's without its quotes); "" when absent. The
// server's answers hold no escaped characters in the members read here.
std::string AnswerMember(std::string_view json, std::string_view name);

bool IsReplayCode(std::string_view code);
std::string PlayerBody(std::string_view name);
std::string FlightBody(const Landing& landing);

// Reads "ID TOKEN" into the two; false, saying why on stderr when the file is there, otherwise.
bool ReadPlayerFile(const std::string& path, std::string& id, std::string& token);
void WritePlayerFile(const std::string& path, const std::string& id, const std::string& token);

Landing LandingOf(const LandingReport& report);
// Puts the landing in the outbox kept at `path` by ServerGamesService's rule, saying on stderr what the limit
// drops; false when the outbox already held one as good (and is unchanged).
bool Offer(std::deque<Landing>& outbox, Landing landing, const std::string& path);
// Takes the landing sent out of the outbox, unless a better one of its level has taken its place.
void Forget(std::deque<Landing>& outbox, const Landing& sent);

// The landings of the outbox at `path`, a line "LEVEL HASH POINTS TIME_LEFT_MS CODE" each, each line
// that cannot be read dropped with its place on stderr.
std::deque<Landing> ReadOutbox(const std::string& path);
void WriteOutbox(const std::string& path, const std::deque<Landing>& outbox);

// Whether an answer to a landing sent leaves it in the outbox: the server unreachable, busy or slowing
// the player down. Said on stderr when the server refuses the landing.
bool KeepsLanding(const ServerAnswer& answer);

// The board screen of the campaign's top and the page around the player, or the offline one.
void ShowServerBoard(const ServerAnswer& top, const ServerAnswer& around);

inline constexpr int kBoardTopRows = 4;
inline constexpr int kBoardRowsAroundPlayer = 2;

}  // namespace rb::detail
