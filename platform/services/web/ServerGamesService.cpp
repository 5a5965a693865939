/*
 * Does the service's work in the browser without waiting: each request is a fetch, and its answer
 * goes through the main-thread queue to a handler that runs only if the service still exists. Work
 * of several steps is therefore a chain of callbacks: a flush makes sure of a player, sends the
 * first landing, and sends the next when that answer has come. All of it shares one state on one
 * thread, so flags take the place of locks.
 */
#include <emscripten.h>
#include <emscripten/fetch.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/MainThreadQueue.h"
#include "platform/services/ServerGamesService.h"
#include "platform/services/detail/LeaderboardText.h"

namespace rb {

namespace {

// The browser's own dialog for the name to connect with; nullopt when the player closes it.
EM_JS(char*, AskNameInBrowser, (), {
    var name = window.prompt("Your name on the leaderboard (1 to 16 letters, digits and spaces):", "");
    return name == null ? 0 : allocateUTF8(name);
});

std::optional<std::string> AskName() {
    char* name = AskNameInBrowser();
    // Null means the dialog was closed; a name confirmed empty comes back as an empty string
    // instead.
    if (!name) return std::nullopt;
    std::string text(name);
    // The script allocated the text on the heap, and it is this function's to free once copied.
    std::free(name);
    return text;
}

}  // namespace

using detail::Landing;
using detail::ServerAnswer;

// The browser's requests are fetches, answered later on the page's one thread.
struct ServerGamesService::State : std::enable_shared_from_this<State> {
    ServerGamesSettings settings;
    std::string id, token;
    bool signedIn = false;
    // True for the whole chain of sends, so each way out of the chain has to clear it, or no flush
    // would start again.
    bool flushing = false;
    std::deque<Landing> outbox;

    std::string PlayerPath() const { return settings.folder + "/" + kPlayerFile; }
    std::string OutboxPath() const { return settings.folder + "/" + kOutboxFile; }

    // What a fetch keeps until its answer.
    struct Request {
        // Weak, so that a fetch under way does not keep the state alive after the service has
        // gone.
        std::weak_ptr<State> state;
        std::function<void(State&, const ServerAnswer&)> done;
        // The fetch is given pointers into these strings, so they must stay unchanged until the
        // answer.
        std::string method, bearer, body;
        // Names and values by turns, ended by a null pointer.
        std::vector<const char*> headers;
    };

    static void Finish(emscripten_fetch_t* fetch) {
        // Takes back the request that Fetch released. Success and error both end here, so it is
        // freed once, after the posted handler has run.
        std::shared_ptr<Request> request(static_cast<Request*>(fetch->userData));
        // Status and body are copied out first, because closing the fetch frees them.
        ServerAnswer answer{fetch->status, std::string(fetch->data ? fetch->data : "", fetch->numBytes)};
        emscripten_fetch_close(fetch);
        MainThreadQueue::Post([request, answer] {
            if (auto state = request->state.lock()) request->done(*state, answer);
        });
    }

    void Fetch(std::string method, const std::string& path, std::string body,
               std::function<void(State&, const ServerAnswer&)> done) {
        auto request = std::make_unique<Request>();
        // Works only while a shared_ptr owns the state, as it does from the service's constructor
        // on.
        request->state = weak_from_this();
        request->done = std::move(done);
        request->method = std::move(method);
        request->body = std::move(body);
        request->headers = {"Content-Type", "application/json"};
        if (!id.empty()) {
            request->bearer = "Bearer " + id + "." + token;
            request->headers.push_back("Authorization");
            // Points into the request's own string, which is complete by now and stays where it is
            // on the heap.
            request->headers.push_back(request->bearer.c_str());
        }
        request->headers.push_back(nullptr);
        emscripten_fetch_attr_t attributes;
        emscripten_fetch_attr_init(&attributes);
        // Copies at most one character less than the field holds, leaving the final zero set by
        // the initialisation.
        std::strncpy(attributes.requestMethod, request->method.c_str(), sizeof attributes.requestMethod - 1);
        attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attributes.requestHeaders = request->headers.data();
        // The board's GET requests pass an empty body and so carry no data.
        if (!request->body.empty()) {
            attributes.requestData = request->body.data();
            attributes.requestDataSize = request->body.size();
        }
        attributes.onsuccess = Finish;
        attributes.onerror = Finish;
        // From here the fetch owns the request, until Finish.
        attributes.userData = request.release();
        emscripten_fetch(&attributes, (settings.url + path).c_str());
    }

    // A player kept, or one the server makes for the settings' name or, when `ask`, the one the player
    // gives in the browser's dialog.
    void EnsurePlayer(bool ask, std::function<void(State&, SignInStatus)> then) {
        // With a player kept, `then` runs before this returns; after a fetch it runs later.
        // Callers must have their own state in order before they call.
        if (!id.empty()) return then(*this, SignInStatus::Success);
        std::optional<std::string> name = settings.name;
        // The settings' name comes first, and the dialog opens only for a caller that allows it.
        if (name->empty()) name = ask ? AskName() : std::nullopt;
        // A closed dialog and an empty name end alike, with nothing sent.
        if (!name || name->empty()) return then(*this, SignInStatus::Canceled);
        Fetch("POST", "/api/v1/players", detail::PlayerBody(*name),
              [then](State& state, const ServerAnswer& answer) {
                  if (answer.status != 201) {
                      if (answer.status != 0)
                          std::fprintf(stderr, "rotorbit: the leaderboard refuses the name: %s\n",
                                       detail::AnswerMember(answer.body, "error").c_str());
                      return then(state,
                                  answer.status == 0 ? SignInStatus::InternalError : SignInStatus::Canceled);
                  }
                  state.id = detail::AnswerMember(answer.body, "id");
                  state.token = detail::AnswerMember(answer.body, "token");
                  detail::WritePlayerFile(state.PlayerPath(), state.id, state.token);
                  then(state, SignInStatus::Success);
              });
    }

    // Sends the landings waiting, one after another, until one must stay (KeepsLanding).
    void Flush() {
        // One chain at a time. A landing added meanwhile needs no second one, since SendFirst
        // looks at the outbox again after each landing that leaves it.
        if (flushing || outbox.empty()) return;
        flushing = true;
        // Passes false so that sending in the background never opens the name dialog.
        EnsurePlayer(false, [](State& state, SignInStatus status) {
            if (status != SignInStatus::Success) {
                state.flushing = false;
                return;
            }
            state.SendFirst();
        });
    }

    // Expects `flushing` to be set and a player to be there. It calls itself only from the
    // answer's handler, so a long outbox does not deepen the stack.
    void SendFirst() {
        if (outbox.empty()) {
            flushing = false;
            return;
        }
        // The handler keeps its own copy of the landing, as the front of the outbox may be another
        // by the time the answer comes.
        Fetch("POST", "/api/v1/flights", detail::FlightBody(outbox.front()),
              [sent = outbox.front()](State& state, const ServerAnswer& answer) {
                  if (detail::KeepsLanding(answer)) {
                      // The landing stays, and the next sign-in, landing or start tries again.
                      state.flushing = false;
                      return;
                  }
                  detail::Forget(state.outbox, sent);
                  detail::WriteOutbox(state.OutboxPath(), state.outbox);
                  state.SendFirst();
              });
    }
};

ServerGamesService::ServerGamesService(ServerGamesSettings settings) : state_(std::make_shared<State>()) {
    state_->settings = std::move(settings);
    detail::ReadPlayerFile(state_->PlayerPath(), state_->id, state_->token);
    state_->outbox = detail::ReadOutbox(state_->OutboxPath());
    state_->Flush();
}

// There is no thread to wait for: with the state gone, answers still to come find their weak
// pointer empty and are dropped.
ServerGamesService::~ServerGamesService() = default;

void ServerGamesService::SignIn(std::function<void(SignInStatus)> onStatus) {
    state_->EnsurePlayer(true, [onStatus = std::move(onStatus)](State& state, SignInStatus status) {
        // A later sign-in that fails does not undo an earlier success.
        state.signedIn = state.signedIn || status == SignInStatus::Success;
        if (status == SignInStatus::Success) state.Flush();
        if (onStatus) MainThreadQueue::Post([onStatus, status] { onStatus(status); });
    });
}

bool ServerGamesService::IsSignedIn() const {
    return state_->signedIn;
}

void ServerGamesService::RequestServerSideAccess(bool, std::function<void(std::string)> onCode) {
    const std::string code = state_->signedIn ? state_->token : "";
    if (onCode) MainThreadQueue::Post([onCode = std::move(onCode), code] { onCode(code); });
}

void ServerGamesService::SubmitLanding(const LandingReport& landing) {
    if (!detail::IsReplayCode(landing.replayCode) || landing.points < 0) return;
    if (detail::Offer(state_->outbox, detail::LandingOf(landing), state_->OutboxPath()))
        detail::WriteOutbox(state_->OutboxPath(), state_->outbox);
    // Called even when the outbox did not change, to retry landings left from before.
    state_->Flush();
}

std::size_t ServerGamesService::Waiting() const {
    return state_->outbox.size();
}

void ServerGamesService::ShowLeaderboardUI() {
    if (!state_->signedIn) return;
    state_->Fetch(
        "GET", "/api/v1/boards/campaign?limit=" + std::to_string(detail::kBoardTopRows), "",
        [](State& state, const ServerAnswer& top) {
            // Without the top there is no second request, and the board gets an empty answer with
            // status 0 for the player's page.
            if (top.status != 200) return detail::ShowServerBoard(top, {});
            state.Fetch(
                "GET", "/api/v1/boards/campaign/me?span=" + std::to_string(detail::kBoardRowsAroundPlayer),
                "", [top](State&, const ServerAnswer& around) { detail::ShowServerBoard(top, around); });
        });
}

}  // namespace rb
