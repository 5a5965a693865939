#include "platform/services/ServerGamesService.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/MainThreadQueue.h"
#include "platform/data/SavedFiles.h"
#include "platform/services/DemoGamesService.h"

namespace rb {

namespace {

constexpr std::size_t kLongestFile = 4 * 1024 * 1024;
constexpr std::size_t kLongestCode = 16384;
constexpr int kConnectSeconds = 2;
constexpr int kAnswerSeconds = 10;
constexpr int kTopRows = 4;
constexpr int kRowsAroundPlayer = 2;

struct Answer {
    int status = 0;  // 0: the server could not be reached
    std::string body;
};

struct Landing {
    std::int64_t points = 0;
    std::string code;
};

// The value of a member of a flat JSON object, as text (a string's without its quotes); "" when absent.
// The server's answers hold no escaped characters in the members read here.
std::string Member(std::string_view json, std::string_view name) {
    const std::string key = "\"" + std::string(name) + "\":";
    const std::size_t at = json.find(key);
    if (at == std::string_view::npos) return "";
    std::size_t from = at + key.size();
    if (from < json.size() && json[from] == '"') {
        const std::size_t end = json.find('"', from + 1);
        return end == std::string_view::npos ? "" : std::string(json.substr(from + 1, end - from - 1));
    }
    const std::size_t end = json.find_first_of(",}]", from);
    return std::string(
        json.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from));
}

// The objects of the answer's "entries" array, each as its text.
std::vector<std::string> Entries(std::string_view json) {
    std::vector<std::string> entries;
    std::size_t at = json.find("\"entries\":[");
    if (at == std::string_view::npos) return entries;
    for (at = json.find('{', at); at != std::string_view::npos; at = json.find('{', at)) {
        const std::size_t end = json.find('}', at);
        if (end == std::string_view::npos) break;
        entries.emplace_back(json.substr(at, end - at + 1));
        at = end;
    }
    return entries;
}

std::int64_t Number(const std::string& text) {
    std::int64_t value = 0;
    std::istringstream(text) >> value;
    return value;
}

LeaderboardEntry EntryOf(const std::string& json) {
    return {.rank = Number(Member(json, "rank")),
            .name = Member(json, "name") + " #" + Member(json, "tag"),
            .score = Number(Member(json, "points")),
            .isPlayer = Member(json, "you") == "true"};
}

bool IsCode(std::string_view code) {
    return !code.empty() && code.size() <= kLongestCode &&
           code.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_") ==
               std::string_view::npos;
}

}  // namespace

// The requests go out on the service's thread, one at a time: the player's credentials and the outbox
// are shared with it under the mutex; what the main thread must see comes through its queue.
struct ServerGamesService::State {
    using Clock = std::chrono::steady_clock;
    static constexpr auto kExitDeadline = std::chrono::seconds(5);

    ServerGamesSettings settings;
    std::atomic<bool> signedIn = false;

    std::mutex mutex;
    std::condition_variable wake;
    std::string id, token;
    std::deque<Landing> outbox;
    std::deque<std::function<void()>> requests;
    bool flushQueued = false;
    bool stopping = false;
    Clock::time_point stopBy{};
    std::thread worker;

    std::string PlayerPath() const { return settings.folder + "/" + kPlayerFile; }
    std::string OutboxPath() const { return settings.folder + "/" + kOutboxFile; }

    // Runs the requests until the service goes; then those given before it went, while the deadline
    // allows.
    void Run() {
        for (;;) {
            std::function<void()> request;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return stopping || !requests.empty(); });
                if (requests.empty() || (stopping && Clock::now() > stopBy)) return;
                request = std::move(requests.front());
                requests.pop_front();
            }
            request();
        }
    }

    void Queue(std::function<void()> request) {
        {
            const std::lock_guard lock(mutex);
            requests.push_back(std::move(request));
        }
        wake.notify_one();
    }

    bool PastDeadline() {
        const std::lock_guard lock(mutex);
        return stopping && Clock::now() > stopBy;
    }

    // One request, on the service's thread.
    Answer Call(const std::string& method, const std::string& path, const std::string& body) {
        std::string bearer;
        {
            const std::lock_guard lock(mutex);
            if (!id.empty()) bearer = "Bearer " + id + "." + token;
        }
        httplib::Client client(settings.url);
        client.set_connection_timeout(kConnectSeconds);
        client.set_read_timeout(kAnswerSeconds);
        client.set_write_timeout(kAnswerSeconds);
        httplib::Headers headers;
        if (!bearer.empty()) headers.emplace("Authorization", bearer);
        const httplib::Result result = method == "POST" ? client.Post(path, headers, body, "application/json")
                                                        : client.Get(path, headers);
        return {result ? result->status : 0, result ? result->body : ""};
    }

    // The file's text; nullopt when it is missing, or cannot be read (then said on stderr).
    static std::optional<std::string> ReadIfThere(const std::string& path) {
        if (!std::filesystem::exists(path)) return std::nullopt;
        std::string error;
        std::optional<std::string> text = ReadSavedFile(path, kLongestFile, error);
        if (!text) std::fprintf(stderr, "rotorbit: %s\n", error.c_str());
        return text;
    }

    void ReadPlayer() {
        const std::optional<std::string> text = ReadIfThere(PlayerPath());
        if (!text) return;
        std::istringstream in(*text);
        std::string readId, readToken;
        if (!(in >> readId >> readToken) || readId.size() != 32 || readToken.size() != 32) {
            std::fprintf(stderr,
                         "rotorbit: %s:1: the leaderboard's player cannot be read; a new one is asked for\n",
                         PlayerPath().c_str());
            return;
        }
        id = readId;
        token = readToken;
    }

    void ReadOutbox() {
        const std::optional<std::string> text = ReadIfThere(OutboxPath());
        if (!text) return;
        std::istringstream in(*text);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::istringstream fields(line);
            Landing landing;
            std::string extra;
            if (fields >> landing.points >> landing.code && !(fields >> extra) && landing.points >= 0 &&
                IsCode(landing.code))
                outbox.push_back(std::move(landing));
            else
                std::fprintf(stderr,
                             "rotorbit: %s:%d: a landing waiting to be sent is dropped: it cannot be read\n",
                             OutboxPath().c_str(), number);
        }
    }

    // Under the mutex.
    void WriteOutbox() {
        std::string text;
        for (const Landing& landing : outbox)
            text += std::to_string(landing.points) + " " + landing.code + "\n";
        std::string error;
        if (!ReplaceFileAtomically(OutboxPath(), text, error))
            std::fprintf(stderr, "rotorbit: %s\n", error.c_str());
    }

    // On the service's thread: a player kept, or one the server makes for the settings' name.
    SignInStatus EnsurePlayer() {
        {
            const std::lock_guard lock(mutex);
            if (!id.empty()) return SignInStatus::Success;
        }
        if (settings.name.empty()) return SignInStatus::Canceled;
        std::string name;
        for (char c : settings.name)
            if (c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20) name += c;
        const Answer answer = Call("POST", "/api/v1/players", "{\"name\":\"" + name + "\"}");
        if (answer.status != 201) {
            if (answer.status != 0)
                std::fprintf(stderr, "rotorbit: the leaderboard refuses the name: %s\n",
                             Member(answer.body, "error").c_str());
            return answer.status == 0 ? SignInStatus::InternalError : SignInStatus::Canceled;
        }
        const std::lock_guard lock(mutex);
        id = Member(answer.body, "id");
        token = Member(answer.body, "token");
        std::string error;
        if (!ReplaceFileAtomically(PlayerPath(), id + " " + token + "\n", error))
            std::fprintf(stderr, "rotorbit: %s\n", error.c_str());
        return SignInStatus::Success;
    }

    // Sends the landings waiting, one after another, until one cannot be: the server unreachable, busy,
    // or slowing this player down. A landing answered otherwise, ranked or refused, leaves the outbox.
    void QueueFlush() {
        {
            const std::lock_guard lock(mutex);
            if (flushQueued || outbox.empty()) return;
            flushQueued = true;
        }
        Queue([this] {
            {
                const std::lock_guard lock(mutex);
                flushQueued = false;
            }
            if (EnsurePlayer() != SignInStatus::Success) return;
            while (!PastDeadline()) {
                Landing landing;
                {
                    const std::lock_guard lock(mutex);
                    if (outbox.empty()) return;
                    landing = outbox.front();
                }
                const Answer answer = Call("POST", "/api/v1/flights",
                                           "{\"replay\":\"" + landing.code +
                                               "\",\"points\":" + std::to_string(landing.points) + "}");
                if (answer.status == 0 || answer.status == 429 || answer.status >= 500) return;
                if (answer.status >= 400)
                    std::fprintf(stderr, "rotorbit: the leaderboard refuses a landing: %s\n",
                                 Member(answer.body, "error").c_str());
                const std::lock_guard lock(mutex);
                outbox.pop_front();
                WriteOutbox();
            }
        });
    }
};

ServerGamesService::ServerGamesService(ServerGamesSettings settings) : state_(std::make_shared<State>()) {
    state_->settings = std::move(settings);
    state_->ReadPlayer();
    state_->ReadOutbox();
    state_->worker = std::thread([state = state_.get()] { state->Run(); });
    state_->QueueFlush();
}

ServerGamesService::~ServerGamesService() {
    {
        const std::lock_guard lock(state_->mutex);
        state_->stopping = true;
        state_->stopBy = State::Clock::now() + State::kExitDeadline;
    }
    state_->wake.notify_all();
    state_->worker.join();
}

void ServerGamesService::ActivateAsSocialProvider() {}

void ServerGamesService::InitializeAccountService(std::function<void()> onReady) {
    if (onReady) MainThreadQueue::Post(std::move(onReady));
}

void ServerGamesService::SignIn(std::function<void(SignInStatus)> onStatus) {
    std::weak_ptr<State> alive = state_;
    state_->Queue([state = state_.get(), alive, onStatus = std::move(onStatus)] {
        const SignInStatus status = state->EnsurePlayer();
        if (status == SignInStatus::Success) state->signedIn = true;
        MainThreadQueue::Post([alive, onStatus, status] {
            if (alive.lock() && onStatus) onStatus(status);
        });
        if (status == SignInStatus::Success) state->QueueFlush();
    });
}

bool ServerGamesService::IsSignedIn() const {
    return state_->signedIn;
}

void ServerGamesService::RequestServerSideAccess(bool, std::function<void(std::string)> onCode) {
    std::string code;
    if (state_->signedIn) {
        const std::lock_guard lock(state_->mutex);
        code = state_->token;
    }
    if (onCode) MainThreadQueue::Post([onCode = std::move(onCode), code] { onCode(code); });
}

void ServerGamesService::ReportScore(std::int64_t, std::string_view, std::function<void(bool)> onDone) {
    if (onDone) MainThreadQueue::Post([onDone = std::move(onDone)] { onDone(true); });
}

void ServerGamesService::SubmitLanding(std::string_view replayCode, std::int64_t points) {
    if (!IsCode(replayCode) || points < 0) return;
    {
        const std::lock_guard lock(state_->mutex);
        state_->outbox.push_back({points, std::string(replayCode)});
        state_->WriteOutbox();
    }
    state_->QueueFlush();
}

std::size_t ServerGamesService::Waiting() const {
    const std::lock_guard lock(state_->mutex);
    return state_->outbox.size();
}

void ServerGamesService::ShowLeaderboardUI() {
    if (!state_->signedIn) return;
    std::weak_ptr<State> alive = state_;
    state_->Queue([state = state_.get(), alive] {
        const Answer top =
            state->Call("GET", "/api/v1/boards/campaign?limit=" + std::to_string(kTopRows), "");
        const Answer mine =
            top.status == 200
                ? state->Call("GET", "/api/v1/boards/campaign/me?span=" + std::to_string(kRowsAroundPlayer),
                              "")
                : Answer{};
        MainThreadQueue::Post([alive, top, mine] {
            if (!alive.lock()) return;
            if (top.status != 200) {
                ShowLeaderboardScreen(
                    "Leaderboard",
                    {.title = "Leaderboard", .message = "Offline: the leaderboard cannot be reached"});
                return;
            }
            std::vector<LeaderboardEntry> entries;
            for (const std::string& entry : Entries(top.body))
                entries.push_back(EntryOf(entry));
            for (const std::string& entry : Entries(mine.body)) {
                LeaderboardEntry around = EntryOf(entry);
                if (!entries.empty() && around.rank <= entries.back().rank) {
                    for (LeaderboardEntry& shown : entries)
                        if (shown.rank == around.rank) shown.isPlayer = around.isPlayer;
                    continue;
                }
                entries.push_back(std::move(around));
            }
            ShowLeaderboardScreen("Leaderboard", {.title = "Leaderboard",
                                                  .entries = std::move(entries),
                                                  .boardSize = Number(Member(top.body, "size"))});
        });
    });
}

}  // namespace rb
