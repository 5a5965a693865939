/*
 * Plays a games platform on the device alone. Sign-in and access codes answer through real-time
 * timers, while scores go to the preference store under one key per board and profile. Calls
 * depend on order: a score is stored, and the leaderboard opened, only after
 * ActivateAsSocialProvider and a successful SignIn, both remembered in the shared State. Board
 * merges the stored score with the fixed rivals, and ShowLeaderboardScreen turns such a list into
 * widgets. It adds a DemoLeaderboardScreen component last, which finds the widgets by name and
 * connects them.
 */
#include "platform/services/DemoGamesService.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/data/Preferences.h"
#include "platform/services/ServiceTexts.h"
#include "platform/services/detail/DemoSupport.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"

namespace rb {

namespace {

struct Rival {
    const char* name;
    std::int64_t score;
};
constexpr Rival kRivals[] = {
    {"Falco", 2400}, {"Nibbio", 1500}, {"Gheppio", 900}, {"Poiana", 400}, {"Rondine", 150}};

// Board "total" with the profile "Player" gives "leaderboard.total.Player". ReportScore and Board
// both build their key here, so that the score written is the one read back.
std::string BoardKey(std::string_view leaderboardId, std::string_view profile) {
    std::string key = "leaderboard.";
    key.append(leaderboardId).append(".").append(profile);
    return key;
}

}  // namespace

struct DemoGamesService::State {
    bool provider = false;
    bool signedIn = false;
    int codesIssued = 0;
};

DemoGamesService::DemoGamesService(DemoGamesSettings settings)
    : settings_(std::move(settings)), state_(std::make_shared<State>()) {}

DemoGamesService::~DemoGamesService() = default;

void DemoGamesService::ActivateAsSocialProvider() {
    state_->provider = true;
}

void DemoGamesService::InitializeAccountService(std::function<void()> onReady) {
    if (onReady) MainThreadQueue::Post(std::move(onReady));
}

// The timer holds a copy of the outcome and a weak reference to the state, so it never reaches
// into a destroyed service. If the service is gone when the timer fires, the callback still runs,
// with InternalError.
void DemoGamesService::SignIn(std::function<void(SignInStatus)> onStatus) {
    std::weak_ptr<State> state = state_;
    const DemoGamesSettings::SignIn outcome = settings_.signIn;
    PostAfterRealSeconds(settings_.signInSeconds, [state, outcome, onStatus = std::move(onStatus)] {
        SignInStatus status = SignInStatus::InternalError;
        if (auto live = state.lock()) {
            if (outcome == DemoGamesSettings::SignIn::Ok) status = SignInStatus::Success;
            if (outcome == DemoGamesSettings::SignIn::Cancel) status = SignInStatus::Canceled;
            // Signing in sticks: a later attempt that is cancelled or fails does not sign the
            // player out.
            live->signedIn = live->signedIn || status == SignInStatus::Success;
        }
        if (onStatus) onStatus(status);
    });
}

bool DemoGamesService::IsSignedIn() const {
    return state_->signedIn;
}

// The code is settled at the call, not when the timer fires: signing in during the wait still
// delivers an empty code. The counter goes up with each code issued, so the default profile gets
// "demo-Player-1", then "demo-Player-2". The refresh flag makes no difference.
void DemoGamesService::RequestServerSideAccess(bool, std::function<void(std::string)> onCode) {
    std::string code;
    if (state_->signedIn) code = "demo-" + settings_.profile + "-" + std::to_string(++state_->codesIssued);
    PostAfterRealSeconds(settings_.accessCodeSeconds, [code, onCode = std::move(onCode)] {
        if (onCode) onCode(code);
    });
}

// The result passed to onDone says whether the service was ready to take scores, not whether this
// one was a new best: a lower score is accepted too and leaves the stored one alone.
void DemoGamesService::ReportScore(std::int64_t score, std::string_view leaderboardId,
                                   std::function<void(bool)> onDone) {
    const bool accepted = state_->provider && state_->signedIn;
    if (accepted) {
        PreferenceStore& store = Preferences::Current();
        const std::string key = BoardKey(leaderboardId, settings_.profile);
        // The store keeps ints; a larger total is kept at the largest int rather than wrapped.
        const int kept = static_cast<int>(std::min<std::int64_t>(score, std::numeric_limits<int>::max()));
        // The key is tested first so that a first score is kept whatever its value, even 0 or
        // less.
        if (!store.HasKey(key) || store.GetInt(key) < kept) {
            store.SetInt(key, kept);
            store.Save();
        }
    }
    if (onDone) MainThreadQueue::Post([onDone = std::move(onDone), accepted] { onDone(accepted); });
}

// A player without a stored score is left out of the board. With a stored 900 the ranks run Falco
// 1, Nibbio 2, Gheppio 3, Player 3, Poiana 5, Rondine 6: equal scores share a rank and the next
// one skips ahead.
std::vector<LeaderboardEntry> DemoGamesService::Board(std::string_view leaderboardId) const {
    std::vector<LeaderboardEntry> board;
    for (const Rival& rival : kRivals)
        board.push_back({.name = rival.name, .score = rival.score});
    const std::string key = BoardKey(leaderboardId, settings_.profile);
    PreferenceStore& store = Preferences::Current();
    if (store.HasKey(key))
        board.push_back({.name = settings_.profile, .score = store.GetInt(key), .isPlayer = true});

    // Stable, so on equal scores a rival, added earlier, stays above the player.
    std::stable_sort(board.begin(), board.end(),
                     [](const auto& a, const auto& b) { return a.score > b.score; });
    // Must run after the sort and from the front, since a tied entry copies the rank its
    // predecessor has just been given.
    for (std::size_t i = 0; i < board.size(); ++i)
        board[i].rank =
            i > 0 && board[i].score == board[i - 1].score ? board[i - 1].rank : static_cast<int>(i) + 1;
    return board;
}

void DemoGamesService::SubmitLanding(const LandingReport&) {
    // The demonstration board ranks the reported total alone: it has no server to fly a replay again.
}

void DemoGamesService::ShowLeaderboardUI() {
    if (!state_->provider || !state_->signedIn) return;
    ShowLeaderboardScreen("DemoLeaderboard",
                          {.title = ServiceText("Leaderboard"), .entries = Board(settings_.leaderboardId)});
}

void ShowLeaderboardScreen(std::string rootName, DemoLeaderboardScreen::Desc screen) {
    GameObject& root = CreateOverlayRoot(std::move(rootName));
    AddOverlayText(root, {.name = "Title",
                          .text = screen.title,
                          .anchor = {0.5f, 1},
                          .offset = {0, -100},
                          .size = {1200, 110},
                          .fontSize = 80,
                          .bold = true});
    constexpr float kRowStep = 84;
    // The 40 is a margin of 20 above the first row and 20 below the last. Six entries make 6 * 84
    // + 40 = 544.
    const float listHeight = kRowStep * static_cast<float>(screen.entries.size()) + 40;
    GameObject& list = AddOverlayPanel(root, "List", {1100, listHeight}, {0.12f, 0.16f, 0.24f, 1});
    list.GetComponent<RectTransform>()->anchoredPosition = {0, 10};
    GameObject& rows = root.AddChild({.name = "Rows"});
    rows.Add<RectTransform>().StretchToParent();
    for (std::size_t i = 0; i < screen.entries.size(); ++i) {
        const LeaderboardEntry& entry = screen.entries[i];
        // Distance from the panel's top edge to the middle of the row. With six rows the first is
        // at 62 and gets the offset 10 + 272 - 62 = 220, the last at 482 gets -200. Both lie 210
        // from the panel's own offset of 10, so a change to that 10 must be made in both places.
        const float fromTop = (static_cast<float>(i) + 0.5f) * kRowStep + 20;
        AddOverlayText(
            rows, {.name = "Row" + std::to_string(i + 1),
                   .text = std::to_string(entry.rank) + ".  " + entry.name + "  " +
                           std::to_string(entry.score) + (entry.isPlayer ? "  " + ServiceText("(you)") : ""),
                   .offset = {0, 10 + listHeight / 2 - fromTop},
                   .size = {1000, kRowStep},
                   .fontSize = 48,
                   .color = entry.isPlayer ? Color{1, 0.82f, 0.25f, 1} : colors::White,
                   .bold = entry.isPlayer});
    }
    AddOverlayText(
        root, {.name = "PlayerRank", .anchor = {0.5f, 0}, .offset = {0, 120}, .fontSize = 52, .bold = true});
    AddCloseButton(root, true);
    // Added after the widgets because Awake looks up "PlayerRank" and "CloseButton". It also moves
    // `screen` away, so nothing may read it after this.
    root.Add<DemoLeaderboardScreen>(std::move(screen));
}

DemoLeaderboardScreen::DemoLeaderboardScreen(Desc desc) : desc_(std::move(desc)) {}

// A message wins over the rank, and the rank over "No score yet". With rank 3, six entries and a
// boardSize of 0 the text is "Your rank: 3 of 6". A widget that is not found is skipped.
void DemoLeaderboardScreen::Awake() {
    if (Transform* rank = transform().Find("PlayerRank"))
        if (auto* text = rank->gameObject().GetComponent<Text>())
            text->SetText(!desc_.message.empty() ? desc_.message
                          : playerRank() > 0
                              ? ServiceText("Your rank: {0} of {1}",
                                            {std::to_string(playerRank()),
                                             std::to_string(desc_.boardSize > 0 ? desc_.boardSize
                                                                                : static_cast<std::int64_t>(
                                                                                      desc_.entries.size()))})
                              : ServiceText("No score yet"));
    if (Transform* close = transform().Find("CloseButton"))
        if (auto* button = close->gameObject().GetComponent<Button>())
            button->onClick.Add(this, &DemoLeaderboardScreen::Close);
}

std::int64_t DemoLeaderboardScreen::playerRank() const {
    for (const LeaderboardEntry& entry : desc_.entries)
        if (entry.isPlayer) return entry.rank;
    return 0;
}

// Destroys the root object, and with it the widgets and this component.
void DemoLeaderboardScreen::Close() {
    rb::Destroy(gameObject());
}

}  // namespace rb
