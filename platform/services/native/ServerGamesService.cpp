/*
 * Talks to the leaderboard server from one worker thread that takes requests off a queue in the
 * order given, so signing in, submitting a landing and asking for the board return without waiting
 * for the network. The player's id and token and the outbox are shared under one mutex, which is
 * not held while a request is on its way. A landing goes into the outbox and its file first; a
 * queued flush then makes sure of a player and sends from the front. Sign-in and board answers are
 * posted to the main thread and dropped there if the service has gone.
 */
#include "platform/services/ServerGamesService.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/core/MainThreadQueue.h"
#include "platform/services/detail/LeaderboardText.h"

namespace rb {

namespace {

constexpr int kConnectSeconds = 2;
// Used for reading and for writing alike, apart from the time to connect.
constexpr int kAnswerSeconds = 10;

}  // namespace

using detail::Landing;
using detail::ServerAnswer;

// The requests go out on the service's thread, one at a time: the player's credentials and the outbox
// are shared with it under the mutex; what the main thread must see comes through its queue.
struct ServerGamesService::State {
    using Clock = std::chrono::steady_clock;
    // How long after the destructor begins the worker may still start requests; one already
    // started is not cut short by it.
    static constexpr auto kExitDeadline = std::chrono::seconds(5);

    // Set before the worker starts and only read afterwards, so it needs no lock.
    ServerGamesSettings settings;
    // Written by the worker and read by the main thread without the mutex, hence atomic.
    std::atomic<bool> signedIn = false;

    // Guards the members from here down to `stopBy`. The constructor fills some of them without
    // it, before there is a worker.
    std::mutex mutex;
    std::condition_variable wake;
    // An empty id means there is no player yet.
    std::string id, token;
    std::deque<Landing> outbox;
    std::deque<std::function<void()>> requests;
    // True from the queueing of a flush until that flush starts, not until it ends.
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
                // Stopping alone does not end the loop: requests already queued still run until
                // none is left or the deadline has passed.
                if (requests.empty() || (stopping && Clock::now() > stopBy)) return;
                request = std::move(requests.front());
                requests.pop_front();
            }
            // Run without the lock, since the requests take the same mutex themselves.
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

    // False for as long as the service is not stopping. A flush asks it between landings because
    // Run looks at the deadline only between requests, and one flush may send many.
    bool PastDeadline() {
        const std::lock_guard lock(mutex);
        return stopping && Clock::now() > stopBy;
    }

    // One request, on the service's thread.
    ServerAnswer Call(const std::string& method, const std::string& path, const std::string& body) {
        std::string bearer;
        {
            // The credentials are copied so that the lock is gone before the network wait. The
            // request that makes the player finds no id and goes without the header.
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
        // No response at all becomes status 0 with an empty body, which callers take as the server
        // being unreachable.
        return {result ? result->status : 0, result ? result->body : ""};
    }

    // On the service's thread: a player kept, or one the server makes for the settings' name.
    SignInStatus EnsurePlayer() {
        {
            const std::lock_guard lock(mutex);
            if (!id.empty()) return SignInStatus::Success;
        }
        if (settings.name.empty()) return SignInStatus::Canceled;
        const ServerAnswer answer = Call("POST", "/api/v1/players", detail::PlayerBody(settings.name));
        // Only 201 makes a player. Status 0 gives InternalError, and any other, say 400, gives
        // Canceled.
        if (answer.status != 201) {
            if (answer.status != 0)
                std::fprintf(stderr, "rotorbit: the leaderboard refuses the name: %s\n",
                             detail::AnswerMember(answer.body, "error").c_str());
            return answer.status == 0 ? SignInStatus::InternalError : SignInStatus::Canceled;
        }
        // Taken only now, because Call locks the mutex too. Id and token change under one lock, so
        // the main thread cannot read one without the other.
        const std::lock_guard lock(mutex);
        id = detail::AnswerMember(answer.body, "id");
        token = detail::AnswerMember(answer.body, "token");
        detail::WritePlayerFile(PlayerPath(), id, token);
        return SignInStatus::Success;
    }

    // Sends the landings waiting, one after another, until one must stay (KeepsLanding).
    void QueueFlush() {
        {
            const std::lock_guard lock(mutex);
            // One waiting flush is enough: three landings submitted before the worker reaches it
            // are all sent by it.
            if (flushQueued || outbox.empty()) return;
            flushQueued = true;
        }
        Queue([this] {
            {
                const std::lock_guard lock(mutex);
                // Cleared before the outbox is read, so a landing submitted from here on queues a
                // flush of its own, even if this one stops early.
                flushQueued = false;
            }
            if (EnsurePlayer() != SignInStatus::Success) return;
            while (!PastDeadline()) {
                Landing landing;
                {
                    const std::lock_guard lock(mutex);
                    if (outbox.empty()) return;
                    // A copy, because SubmitLanding may change the outbox while the request is
                    // under way.
                    landing = outbox.front();
                }
                if (detail::KeepsLanding(Call("POST", "/api/v1/flights", detail::FlightBody(landing))))
                    return;
                // Held to the end of the loop's body, and so released before PastDeadline locks
                // the mutex again.
                const std::lock_guard lock(mutex);
                detail::Forget(outbox, landing);
                detail::WriteOutbox(OutboxPath(), outbox);
            }
        });
    }
};

ServerGamesService::ServerGamesService(ServerGamesSettings settings) : state_(std::make_shared<State>()) {
    state_->settings = std::move(settings);
    detail::ReadPlayerFile(state_->PlayerPath(), state_->id, state_->token);
    state_->outbox = detail::ReadOutbox(state_->OutboxPath());
    // A plain pointer is enough, since the destructor joins the thread before it lets go of the
    // state.
    state_->worker = std::thread([state = state_.get()] { state->Run(); });
    state_->QueueFlush();
}

ServerGamesService::~ServerGamesService() {
    {
        // Set under the mutex so that the worker cannot check its condition, miss the change and
        // then sleep through the wake-up.
        const std::lock_guard lock(state_->mutex);
        state_->stopping = true;
        state_->stopBy = State::Clock::now() + State::kExitDeadline;
    }
    state_->wake.notify_all();
    state_->worker.join();
}

void ServerGamesService::SignIn(std::function<void(SignInStatus)> onStatus) {
    std::weak_ptr<State> alive = state_;
    state_->Queue([state = state_.get(), alive, onStatus = std::move(onStatus)] {
        const SignInStatus status = state->EnsurePlayer();
        if (status == SignInStatus::Success) state->signedIn = true;
        // `signedIn` is set before this, so the callback already finds IsSignedIn true after a
        // success. Whether the service still exists is checked when the main thread runs it.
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
        // The code is the player's token, or empty before a sign-in; asking for a refresh changes
        // nothing.
        code = state_->token;
    }
    if (onCode) MainThreadQueue::Post([onCode = std::move(onCode), code] { onCode(code); });
}

void ServerGamesService::SubmitLanding(const LandingReport& landing) {
    if (!detail::IsReplayCode(landing.replayCode) || landing.points < 0) return;
    {
        const std::lock_guard lock(state_->mutex);
        if (detail::Offer(state_->outbox, detail::LandingOf(landing), state_->OutboxPath()))
            detail::WriteOutbox(state_->OutboxPath(), state_->outbox);
    }
    // Also when the outbox is unchanged or nobody has signed in: landings left from earlier get
    // another try.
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
        const ServerAnswer top =
            state->Call("GET", "/api/v1/boards/campaign?limit=" + std::to_string(detail::kBoardTopRows), "");
        // The page around the player is asked for only once the top has come; otherwise an empty
        // answer with status 0 stands in its place.
        const ServerAnswer around =
            top.status == 200
                ? state->Call(
                      "GET",
                      "/api/v1/boards/campaign/me?span=" + std::to_string(detail::kBoardRowsAroundPlayer), "")
                : ServerAnswer{};
        MainThreadQueue::Post([alive, top, around] {
            if (alive.lock()) detail::ShowServerBoard(top, around);
        });
    });
}

}  // namespace rb
