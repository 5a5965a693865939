/*
 * Answers the leaderboard's HTTP requests in JSON. A request first passes the rate limit of its
 * address; its route then checks the player and the body where it needs them, and each helper that
 * fails has already written the refusal, so the handler just returns. A submitted flight is
 * decoded, compared with the campaign and flown again by the verifier, and the result of that
 * flight is what reaches the store. The board routes read the rankings back from the same store,
 * with or without a player to place among them.
 */
#include "server/Api.h"

#include <httplib.h>

#include <algorithm>
#include <cmath>

#include "Script/Replay.h"
#include "platform/data/Json.h"
#include "server/Credentials.h"
#include "server/RequestJson.h"

namespace rb::server {
namespace {

constexpr int kLongestPage = 100;
constexpr int kLongestSpan = 50;
constexpr int kDefaultSpan = 5;
constexpr const char* kJson = "application/json";

void Answer(httplib::Response& response, int status, const JsonObject& body) {
    response.status = status;
    response.set_content(body.Text(), kJson);
}

void Refuse(httplib::Response& response, int status, const std::string& why) {
    // Both statuses describe passing conditions, so the client is told to try again after a
    // second.
    if (status == 429 || status == 503) response.set_header("Retry-After", "1");
    Answer(response, status, JsonObject().Add("error", why));
}

// A query parameter of digits only, within [low, high]; `fallback` when absent, nullopt when malformed.
std::optional<std::int64_t> Parameter(const httplib::Request& request, const char* name,
                                      std::int64_t fallback, std::int64_t low, std::int64_t high) {
    if (!request.has_param(name)) return fallback;
    const std::string text = request.get_param_value(name);
    // Twelve digits at most keep the value well inside 64 bits, so std::stoll cannot throw, and a
    // sign or a space fails the digit test. The range comes after: a limit of 0 is well formed but
    // below its low of 1, and gives nullopt too.
    if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const std::int64_t value = std::stoll(text);
    if (value < low || value > high) return std::nullopt;
    return value;
}

JsonObject EntryJson(const BoardEntry& entry, int level, const std::string& you) {
    JsonObject json;
    json.Add("rank", entry.rank)
        .Add("name", entry.name)
        .Add("tag", std::int64_t{entry.tag})
        .Add("points", entry.points);
    // Entries of the campaign's board carry no time left. On a level's board 12345 ms is written
    // as 12.345.
    if (level != kCampaign) json.AddFixed("timeLeft", static_cast<double>(entry.timeLeftMs) / 1000.0, 3);
    if (!you.empty() && entry.player == you) json.Add("you", true);
    return json;
}

std::vector<JsonObject> EntriesJson(const std::vector<BoardEntry>& entries, int level,
                                    const std::string& you) {
    std::vector<JsonObject> out;
    for (const BoardEntry& entry : entries)
        out.push_back(EntryJson(entry, level, you));
    return out;
}

// Tells a version mismatch from other decoding failures by the wording of the reason, so these
// phrases must stay in step with the messages DecodeReplay gives; otherwise such replays would be
// answered 400 instead of 409.
bool IsAboutVersion(const std::string& why) {
    return why.find("simulation version") != std::string::npos ||
           why.find("another version of the game") != std::string::npos;
}

}  // namespace

LeaderboardApi::LeaderboardApi(Store& store, Verifier& verifier, const Campaign& campaign, ApiLimits limits)
    : store_(store),
      verifier_(verifier),
      campaign_(campaign),
      limits_(limits),
      perToken_(limits.perToken),
      perAddress_(limits.perAddress) {}

// Call this before the server starts listening. The handlers capture `this`, so the object must
// live as long as the server answers. The helper lambdas are captured by copy, because they are
// locals of this function and the handlers outlive it.
void LeaderboardApi::Mount(httplib::Server& http) {
    http.set_payload_max_length(limits_.bodyBytes);
    http.set_read_timeout(limits_.timeoutSeconds);
    http.set_write_timeout(limits_.timeoutSeconds);
    http.set_keep_alive_timeout(limits_.timeoutSeconds);

    // Runs before a path is matched, so unknown paths count against the address's rate too.
    // Handled ends the request with the refusal; Unhandled lets the routing go on.
    http.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        std::string address = request.remote_addr;
        // The header is read only behind a proxy, since otherwise the client writes it. A proxy
        // appends the address it saw, so the last item is taken: "a, b" gives " b", whose leading
        // space stays, as the value serves only as a key.
        if (limits_.behindProxy && request.has_header("X-Forwarded-For")) {
            const std::string forwarded = request.get_header_value("X-Forwarded-For");
            address =
                forwarded.substr(forwarded.rfind(',') == std::string::npos ? 0 : forwarded.rfind(',') + 1);
        }
        if (perAddress_.Allow(address)) return httplib::Server::HandlerResponse::Unhandled;
        Refuse(response, 429, "too many requests from this address: slow down");
        return httplib::Server::HandlerResponse::Handled;
    });
    http.set_error_handler([this](const httplib::Request&, httplib::Response& response) {
        // httplib also calls this for error statuses the handlers set themselves, and the text
        // Refuse gave those must be kept. An empty body marks an error that still needs its text,
        // such as a payload over the limit.
        if (!response.body.empty()) return;
        if (response.status == 413)
            Refuse(response, 413,
                   "the request is larger than the " + std::to_string(limits_.bodyBytes) + " bytes allowed");
        else if (response.status == 404)
            Refuse(response, 404, "there is no such path: the API is under /api/v1/");
        else
            Refuse(response, response.status, "the request cannot be read");
    });
    http.set_exception_handler(
        [](const httplib::Request&, httplib::Response& response, std::exception_ptr error) {
            std::string why = "unknown";
            try {
                // An exception_ptr shows its exception only when it is thrown again. The reason
                // goes to the server's log while the client gets a general message; anything not
                // derived from std::exception is logged as unknown.
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                why = e.what();
            } catch (...) {
            }
            std::fprintf(stderr, "rotorbit-server: %s\n", why.c_str());
            Refuse(response, 500, "the server failed to answer");
        });

    // The player a request's "Authorization: Bearer ID.TOKEN" names, when the token is theirs and within
    // its rate; otherwise the refusal is written and nullopt returned.
    auto authenticate = [this](const httplib::Request& request,
                               httplib::Response& response) -> std::optional<PlayerRecord> {
        // An absent header reads as empty and fails the scheme test. Once that test passes, the
        // first dot lies after the scheme, so the subtraction below cannot wrap: in "Bearer ab.cd"
        // the dot is at 9 and the scheme is 7 long, giving the id "ab" and the token "cd".
        const std::string header = request.get_header_value("Authorization");
        const std::string scheme = "Bearer ";
        const std::size_t dot = header.find('.');
        if (!header.starts_with(scheme) || dot == std::string::npos) {
            Refuse(response, 401, "the request has no \"Authorization: Bearer ID.TOKEN\"");
            return std::nullopt;
        }
        const std::string id = header.substr(scheme.size(), dot - scheme.size());
        const std::string token = header.substr(dot + 1);
        // Counted by id and before the lookup, so that requests over the rate cost neither a query
        // nor a hash.
        if (!perToken_.Allow(id)) {
            Refuse(response, 429, "too many requests for this player: slow down");
            return std::nullopt;
        }
        std::optional<PlayerRecord> player = id.size() == 32 ? store_.FindPlayer(id) : std::nullopt;
        // An unknown id costs a hash too, so that the time taken does not tell ids apart.
        const bool matches = TokenMatches(token, player ? player->tokenHash : std::string(64, '0'));
        // An unknown id and a wrong token get the same answer, which does not say which of the two
        // failed.
        if (!player || !matches) {
            Refuse(response, 401, "the player's id or token is not one this server knows");
            return std::nullopt;
        }
        return player;
    };

    auto body = [](const httplib::Request& request, httplib::Response& response,
                   const std::map<std::string, JsonKind>& expected) -> std::optional<RequestBody> {
        // Only the start is compared, so "application/json; charset=utf-8" passes as well, while
        // an absent header is refused.
        if (request.get_header_value("Content-Type").rfind(kJson, 0) != 0) {
            Refuse(response, 400, "the body must be application/json");
            return std::nullopt;
        }
        std::string why;
        std::optional<RequestBody> read = ReadRequest(request.body, expected, why);
        if (!read) Refuse(response, 400, why);
        return read;
    };

    // A board's level from the path: a level of the campaign, or the campaign itself; nullopt, refused.
    auto boardLevel = [this](const std::string& text, httplib::Response& response) -> std::optional<int> {
        if (text == "campaign") return kCampaign;
        // The routes let through only digits or "campaign", and at most 6 digits keep std::stoi in
        // range, so it cannot throw. A longer number is answered as a board that does not exist.
        if (text.size() <= 6 && campaign_.Find(std::stoi(text))) return std::stoi(text);
        Refuse(response, 404,
               "there is no board of level " + text + ": this server's campaign has levels 1 to " +
                   std::to_string(campaign_.Count()));
        return std::nullopt;
    };

    http.Get("/api/v1/health", [this](const httplib::Request&, httplib::Response& response) {
        Answer(response, 200,
               JsonObject()
                   .Add("status", "ok")
                   .Add("database", std::string(store_.Kind()))
                   .Add("simulationVersion", std::int64_t{rb::kSimulationVersion})
                   .Add("levels", std::int64_t{campaign_.Count()})
                   .Add("workers", std::int64_t{verifier_.Workers()})
                   .Add("waiting", static_cast<std::int64_t>(verifier_.Waiting())));
    });

    http.Post("/api/v1/players", [this, body](const httplib::Request& request, httplib::Response& response) {
        const std::optional<RequestBody> read = body(request, response, {{"name", JsonKind::String}});
        if (!read) return;
        const std::string& name = read->Text("name");
        if (std::optional<std::string> why = WhyNotAName(name)) return Refuse(response, 400, *why);
        // Each attempt draws a new id, token and tag, as the store may turn a record down. After
        // eight failures in a row the name is reported as too crowded.
        for (int attempt = 0; attempt < 8; ++attempt) {
            const Credentials credentials = NewCredentials();
            const int tag = NewTag();
            // The store gets only the token's hash, so this answer is the one time the token can
            // be handed to the player.
            if (store_.AddPlayer({.id = credentials.id,
                                  .tokenHash = HashToken(credentials.token),
                                  .name = name,
                                  .tag = tag}))
                return Answer(response, 201,
                              JsonObject()
                                  .Add("id", credentials.id)
                                  .Add("token", credentials.token)
                                  .Add("name", name)
                                  .Add("tag", std::int64_t{tag}));
        }
        Refuse(response, 409, "the name \"" + name + "\" is taken by too many players: choose another");
    });

    http.Get("/api/v1/players/me",
             [authenticate](const httplib::Request& request, httplib::Response& response) {
                 const std::optional<PlayerRecord> player = authenticate(request, response);
                 if (!player) return;
                 Answer(response, 200,
                        JsonObject()
                            .Add("id", player->id)
                            .Add("name", player->name)
                            .Add("tag", std::int64_t{player->tag})
                            .Add("refusals", player->refusals));
             });

    http.Post("/api/v1/flights", [this, authenticate, body](const httplib::Request& request,
                                                            httplib::Response& response) {
        const std::optional<PlayerRecord> player = authenticate(request, response);
        if (!player) return;
        const std::optional<RequestBody> read =
            body(request, response, {{"replay", JsonKind::String}, {"points", JsonKind::Integer}});
        if (!read) return;
        // For faults of the replay or its claim, which are counted against the player. A malformed
        // body and a busy verifier are refused without being counted.
        auto refuse = [&](int status, const std::string& why) {
            store_.CountRefusal(player->id, why);
            Refuse(response, status, why);
        };
        const std::string& code = read->Text("replay");
        // The checks go from cheap to costly: length, decoding, level, fit with the campaign, and
        // only then the flight itself.
        if (code.size() > kReplayCodeLimit)
            return refuse(413, "the replay is longer than the " + std::to_string(kReplayCodeLimit) +
                                   " characters of any flight");
        std::string why;
        const std::optional<Replay> replay = DecodeReplay(code, why);
        if (!replay) return refuse(IsAboutVersion(why) ? 409 : 400, why);
        const CampaignLevel* level = campaign_.Find(replay->level);
        if (!level)
            return refuse(404, "the replay is of level " + std::to_string(replay->level) +
                                   ", which this server's campaign does not have");
        if (std::optional<std::string> reason = WhyNotFlownIn(*replay, level->level, level->targets))
            return refuse(409, *reason);

        // No outcome means the verifier had no room, which is not the player's doing, so that
        // refusal goes through Refuse and not through the counting `refuse`.
        const std::optional<FlightOutcome> outcome = verifier_.Fly(code);
        if (!outcome)
            return Refuse(response, 503, "the server is flying many replays: send it again in a moment");
        if (!outcome->flown) return refuse(409, "the replay was not flown to its end: " + outcome->why);
        const FlightResult& flown = outcome->result;
        if (!flown.landed)
            return refuse(409, std::string("the replay does not land: ") +
                                   (flown.wrecked ? "the helicopter is wrecked" : "the time runs out"));
        // The claimed points are only compared: a mismatch refuses the flight, and the flown
        // points are what is offered to the store.
        if (flown.points != read->Integer("points"))
            return refuse(409, "the replay scores " + std::to_string(flown.points) + " points, not the " +
                                   std::to_string(read->Integer("points")) + " claimed");

        // Seconds become whole milliseconds, rounded to the nearest: 12.3456 is stored as 12346.
        // The returned flag chooses between 201 for a new best and 200 for a flight that changed
        // nothing.
        const bool best = store_.OfferBest({.player = player->id,
                                            .level = replay->level,
                                            .points = flown.points,
                                            .timeLeftMs = std::lround(flown.timeLeft * 1000.0f),
                                            .replay = code});
        // Read after the offer, so that a new best is already taken into account; the answer gives
        // 0 when there is no rank.
        const std::optional<std::int64_t> rank = store_.RankOf(replay->level, player->id);
        Answer(response, best ? 201 : 200,
               JsonObject()
                   .Add("level", std::int64_t{replay->level})
                   .Add("points", std::int64_t{flown.points})
                   .AddFixed("timeLeft", flown.timeLeft, 3)
                   .AddFixed("stars", flown.stars, 3)
                   .Add("best", best)
                   .Add("rank", rank.value_or(0)));
    });

    http.Get(R"(/api/v1/boards/(\d+|campaign))", [this, boardLevel](const httplib::Request& request,
                                                                    httplib::Response& response) {
        const std::optional<int> level = boardLevel(request.matches[1], response);
        if (!level) return;
        // Both parameters have defaults, so a request without a query gets the first page at its
        // full length.
        const std::optional<std::int64_t> offset = Parameter(request, "offset", 0, 0, INT32_MAX);
        const std::optional<std::int64_t> limit = Parameter(request, "limit", kLongestPage, 1, kLongestPage);
        if (!offset || !limit)
            return Refuse(
                response, 400,
                "offset is a whole number from 0, limit one from 1 to " + std::to_string(kLongestPage));
        const std::vector<BoardEntry> entries = store_.Board(*level, *offset, static_cast<int>(*limit));
        Answer(response, 200,
               JsonObject()
                   .Add("size", store_.BoardSize(*level))
                   .Add("offset", *offset)
                   .Add("entries", EntriesJson(entries, *level, {})));
    });

    http.Get(R"(/api/v1/boards/(\d+|campaign)/me)",
             [this, boardLevel, authenticate](const httplib::Request& request, httplib::Response& response) {
                 // The player is checked before the board, so a bad token gets 401 even for a
                 // level that does not exist.
                 const std::optional<PlayerRecord> player = authenticate(request, response);
                 if (!player) return;
                 const std::optional<int> level = boardLevel(request.matches[1], response);
                 if (!level) return;
                 const std::optional<std::int64_t> span =
                     Parameter(request, "span", kDefaultSpan, 0, kLongestSpan);
                 if (!span)
                     return Refuse(response, 400,
                                   "span is a whole number from 0 to " + std::to_string(kLongestSpan));
                 const BoardAround around = store_.Around(*level, player->id, static_cast<int>(*span));
                 JsonObject answer;
                 answer.Add("size", store_.BoardSize(*level));
                 // A player with no place on this board gets an explicit null, unlike the answer
                 // to a flight, which writes 0.
                 if (around.rank)
                     answer.Add("rank", *around.rank);
                 else
                     answer.AddNull("rank");
                 answer.Add("entries", EntriesJson(around.entries, *level, player->id));
                 Answer(response, 200, answer);
             });
}

}  // namespace rb::server
