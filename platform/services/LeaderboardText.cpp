/*
 * Converts between text and the landings and entries of a server leaderboard: the player file, the
 * outbox file, request bodies and answers. A landing enters the outbox through Offer, which keeps
 * the best one per level and level hash; ReadOutbox sends each line it reads through the same
 * rule. Once a landing has been answered, KeepsLanding tells whether it should go on waiting, and
 * Forget takes it out. Offer and Forget change only the deque in memory, so WriteOutbox must
 * follow for the change to last. ShowServerBoard joins two answers into one list for the
 * leaderboard screen.
 */
#include "platform/services/detail/LeaderboardText.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/core/Numbers.h"
#include "platform/data/SavedFiles.h"
#include "platform/services/DemoGamesService.h"
#include "platform/services/ServiceTexts.h"

namespace rb::detail {
namespace {

constexpr std::size_t kLongestFile = 4 * 1024 * 1024;
constexpr std::size_t kLongestCode = 16384;

// The file's text; nullopt when it is missing, or cannot be read (then said on stderr).
std::optional<std::string> ReadIfThere(const std::string& path) {
    // The overload with an error code does not throw. A path that cannot be examined counts as
    // missing, without a message.
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored)) return std::nullopt;
    std::string error;
    std::optional<std::string> text = ReadSavedFile(path, kLongestFile, error);
    if (!text) std::fprintf(stderr, "rotorbit: %s\n", error.c_str());
    return text;
}

// A failure is only reported: the caller is not told and carries on with what it has in memory.
void Write(const std::string& path, const std::string& text) {
    std::string error;
    if (!ReplaceFileAtomically(path, text, error)) std::fprintf(stderr, "rotorbit: %s\n", error.c_str());
}

// The objects of the answer's "entries" array, each as its text.
std::vector<std::string> Entries(std::string_view json) {
    std::vector<std::string> entries;
    // Matched to the letter, so the answer must have no blanks around the colon.
    std::size_t at = json.find("\"entries\":[");
    if (at == std::string_view::npos) return entries;
    // Each object runs to the first closing brace, so entries must be flat, with no braces inside
    // their strings. The scan does not stop at the array's end, so no other object may follow the
    // array. An object left unclosed ends the list, and those before it are kept.
    for (at = json.find('{', at); at != std::string_view::npos; at = json.find('{', at)) {
        const std::size_t end = json.find('}', at);
        if (end == std::string_view::npos) break;
        entries.emplace_back(json.substr(at, end - at + 1));
        at = end;
    }
    return entries;
}

// Text that does not start with a number gives 0, which is how a missing rank or size reads.
// Values out of range stop at the limits of long long.
std::int64_t Number(const std::string& text) {
    return std::strtoll(text.c_str(), nullptr, 10);
}

// The words of `text` between its blanks.
std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::size_t at = 0;
    for (;;) {
        // The cast is needed because std::isspace is undefined for negative values, which bytes of
        // non-ASCII text can be where char is signed.
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
            ++at;
        if (at == text.size()) return words;
        const std::size_t start = at;
        while (at < text.size() && !std::isspace(static_cast<unsigned char>(text[at])))
            ++at;
        words.emplace_back(text.substr(start, at - start));
    }
}

// A line of the outbox, as its words; nullopt when they are not a landing.
std::optional<Landing> LandingOf(const std::vector<std::string>& fields) {
    // The fields are level, level hash, points, milliseconds left and replay code, in the order
    // WriteOutbox puts them.
    if (fields.size() != 5 || !IsReplayCode(fields[4])) return std::nullopt;
    const std::optional<long long> level = ParseInteger(fields[0]);
    const std::optional<long long> hash = ParseInteger(fields[1]);
    const std::optional<long long> points = ParseInteger(fields[2]);
    const std::optional<long long> timeLeftMs = ParseInteger(fields[3]);
    // The ranges are checked before the casts below narrow the values: a hash of 4294967296 would
    // otherwise turn into 0. The time left may have either sign.
    if (!level || *level < 0 || *level > std::numeric_limits<std::int32_t>::max() || !hash || *hash < 0 ||
        *hash > std::numeric_limits<std::uint32_t>::max() || !points || *points < 0 || !timeLeftMs)
        return std::nullopt;
    return Landing{.level = static_cast<std::int32_t>(*level),
                   .levelHash = static_cast<std::uint32_t>(*hash),
                   .points = *points,
                   .timeLeftMs = *timeLeftMs,
                   .code = fields[4]};
}

// The name "Kite" with the tag "0042" is shown as "Kite #0042". Only a "you" of exactly true marks
// the player; a missing one means somebody else.
LeaderboardEntry EntryOf(const std::string& json) {
    return {.rank = Number(AnswerMember(json, "rank")),
            .name = AnswerMember(json, "name") + " #" + AnswerMember(json, "tag"),
            .score = Number(AnswerMember(json, "points")),
            .isPlayer = AnswerMember(json, "you") == "true"};
}

}  // namespace

// Finds the first member of that name at any depth. From {"size":120,"you":true} it takes "120"
// and "true". A quoted value ends at the next quote, and escapes are not decoded. A member that is
// missing, or whose quote is never closed, gives an empty string.
std::string AnswerMember(std::string_view json, std::string_view name) {
    const std::string key = "\"" + std::string(name) + "\":";
    const std::size_t at = json.find(key);
    if (at == std::string_view::npos) return "";
    const std::size_t from = at + key.size();
    if (from < json.size() && json[from] == '"') {
        const std::size_t end = json.find('"', from + 1);
        return end == std::string_view::npos ? "" : std::string(json.substr(from + 1, end - from - 1));
    }
    const std::size_t end = json.find_first_of(",}]", from);
    return std::string(
        json.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from));
}

// The allowed characters need no escaping in JSON and include no blank, so a code can go straight
// into FlightBody and remain one word on its outbox line.
bool IsReplayCode(std::string_view code) {
    return !code.empty() && code.size() <= kLongestCode &&
           code.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_") ==
               std::string_view::npos;
}

std::string PlayerBody(std::string_view name) {
    std::string kept;
    // Quotes, backslashes and control characters are dropped rather than escaped, so the name
    // cannot end the JSON string early. Without the cast, bytes of 0x80 and above would be
    // negative where char is signed, and accented letters would be lost.
    for (char c : name)
        if (c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20) kept += c;
    return "{\"name\":\"" + kept + "\"}";
}

// The code goes in unescaped, so it must already satisfy IsReplayCode.
std::string FlightBody(const Landing& landing) {
    return "{\"replay\":\"" + landing.code + "\",\"points\":" + std::to_string(landing.points) + "}";
}

// `id` and `token` are written only when the result is true. The file must start with two words of
// 32 characters each; further words are ignored.
bool ReadPlayerFile(const std::string& path, std::string& id, std::string& token) {
    const std::optional<std::string> text = ReadIfThere(path);
    if (!text) return false;
    const std::vector<std::string> words = Words(*text);
    if (words.size() < 2 || words[0].size() != 32 || words[1].size() != 32) {
        std::fprintf(stderr,
                     "rotorbit: %s:1: the leaderboard's player cannot be read; a new one is asked for\n",
                     path.c_str());
        return false;
    }
    id = words[0];
    token = words[1];
    return true;
}

void WritePlayerFile(const std::string& path, const std::string& id, const std::string& token) {
    Write(path, id + " " + token + "\n");
}

// Copies the code, because the report only views it and a landing may wait in the outbox long
// after the report is gone.
Landing LandingOf(const LandingReport& report) {
    return {.level = report.level,
            .levelHash = report.levelHash,
            .points = report.points,
            .timeLeftMs = report.timeLeftMs,
            .code = std::string(report.replayCode)};
}

// Returns whether the outbox changed, and so whether it needs writing. A landing that replaces
// another goes to the back and counts as the newest when the limit drops landings from the front.
bool Offer(std::deque<Landing>& outbox, Landing landing, const std::string& path) {
    const auto same = std::find_if(outbox.begin(), outbox.end(), [&landing](const Landing& waiting) {
        return waiting.level == landing.level && waiting.levelHash == landing.levelHash;
    });
    if (same != outbox.end()) {
        // Points decide first, then time left. Against a waiting 500 points with 3000 ms, 500 with
        // 4000 ms replaces it, while 500 with 3000 ms or 499 with any time is refused.
        if (std::tie(landing.points, landing.timeLeftMs) <= std::tie(same->points, same->timeLeftMs))
            return false;
        outbox.erase(same);
    }
    outbox.push_back(std::move(landing));
    while (outbox.size() > ServerGamesService::kOutboxLevels) {
        std::fprintf(stderr,
                     "rotorbit: %s: the landing of level %d waiting longest is dropped: landings of more "
                     "than %zu levels wait to be sent\n",
                     path.c_str(), outbox.front().level, ServerGamesService::kOutboxLevels);
        outbox.pop_front();
    }
    return true;
}

// Matches by code rather than by level: if a better landing of the same level took the place of
// the one being sent, it stays and is still sent.
void Forget(std::deque<Landing>& outbox, const Landing& sent) {
    const auto found = std::find_if(outbox.begin(), outbox.end(),
                                    [&sent](const Landing& waiting) { return waiting.code == sent.code; });
    if (found != outbox.end()) outbox.erase(found);
}

std::deque<Landing> ReadOutbox(const std::string& path) {
    std::deque<Landing> outbox;
    const std::optional<std::string> text = ReadIfThere(path);
    if (!text) return outbox;
    const std::string_view lines = *text;
    int number = 1;
    for (std::size_t start = 0; start < lines.size(); ++number) {
        // find gives npos on a last line without a newline, and the minimum turns that into the
        // end of the text. `start` then lands past the end and the loop stops. For "a\nb" the ends
        // are 1 and 3.
        const std::size_t end = std::min(lines.find('\n', start), lines.size());
        const std::vector<std::string> fields = Words(lines.substr(start, end - start));
        start = end + 1;
        if (std::optional<Landing> landing = LandingOf(fields))
            Offer(outbox, std::move(*landing), path);
        else
            std::fprintf(stderr,
                         "rotorbit: %s:%d: a landing waiting to be sent is dropped: it cannot be read\n",
                         path.c_str(), number);
    }
    return outbox;
}

// Rewrites the whole file, so an empty outbox leaves an empty file, which ReadOutbox takes as no
// landings.
void WriteOutbox(const std::string& path, const std::deque<Landing>& outbox) {
    std::string text;
    for (const Landing& landing : outbox)
        text += std::to_string(landing.level) + " " + std::to_string(landing.levelHash) + " " +
                std::to_string(landing.points) + " " + std::to_string(landing.timeLeftMs) + " " +
                landing.code + "\n";
    Write(path, text);
}

bool KeepsLanding(const ServerAnswer& answer) {
    // Status 0, 429 (too many requests) and server errors say nothing against the landing, so it
    // waits for another try. With any other status it is done with: 200 quietly, 404 with a
    // message.
    if (answer.status == 0 || answer.status == 429 || answer.status >= 500) return true;
    if (answer.status >= 400)
        std::fprintf(stderr, "rotorbit: the leaderboard refuses a landing: %s\n",
                     AnswerMember(answer.body, "error").c_str());
    return false;
}

void ShowServerBoard(const ServerAnswer& top, const ServerAnswer& around) {
    if (top.status != 200) {
        ShowLeaderboardScreen("Leaderboard",
                              {.title = ServiceText("Leaderboard"),
                               .message = ServiceText("Offline: the leaderboard cannot be reached")});
        return;
    }
    std::vector<LeaderboardEntry> entries;
    for (const std::string& entry : Entries(top.body))
        entries.push_back(EntryOf(entry));
    // Adds the entries around the player below the top ones. One whose rank is not beyond the last
    // shown is taken as listed already and only passes on its player mark. Top ranks 1 to 3 with
    // 2, 3 (the player) and 4 around give 1, 2, 3, 4 with 3 marked. An `around` answer without
    // entries leaves the top list as it is.
    for (const std::string& entry : Entries(around.body)) {
        LeaderboardEntry next = EntryOf(entry);
        if (!entries.empty() && next.rank <= entries.back().rank) {
            for (LeaderboardEntry& shown : entries)
                if (shown.rank == next.rank) shown.isPlayer = next.isPlayer;
            continue;
        }
        entries.push_back(std::move(next));
    }
    // A missing "size" reads as 0, and the screen then counts the entries it was given.
    ShowLeaderboardScreen("Leaderboard", {.title = ServiceText("Leaderboard"),
                                          .entries = std::move(entries),
                                          .boardSize = Number(AnswerMember(top.body, "size"))});
}

}  // namespace rb::detail
