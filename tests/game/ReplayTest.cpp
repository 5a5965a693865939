/*
 * Checks that a flight can be kept as its inputs and flown again exactly. An input log ties
 * presses to frame numbers, a replay adds the level and a seed and is written as a short code, and
 * BestFlights keeps the best replay of each level in a file. The ghost goes one step further:
 * another program flies the kept replay and answers with a track of poses, which the level then
 * shows beside the player. Preferences, Parameters, the time scale, the best flights and the
 * ghost's program are static, so tests set what they need before they load a level.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "Script/Base.h"
#include "Script/BestFlights.h"
#include "Script/FlightRecorder.h"
#include "Script/GameEngine.h"
#include "Script/GhostFlight.h"
#include "Script/GhostTrack.h"
#include "Script/InputLog.h"
#include "Script/LoaderScene.h"
#include "Script/Parameters.h"
#include "Script/Replay.h"
#include "Script/SaveData.h"
#include "Script/WidgetPaths.h"
#include "app/ScriptedPlayer.h"
#include "app/Trace.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/data/Preferences.h"
#include "platform/data/Resources.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Widgets.h"
#include "scenes/GameScene.h"
#include "scenes/Scenes.h"
#include "tests/harness/Harness.h"

namespace {

namespace fs = std::filesystem;
using enum InputKind;

// The rule every scripted player has always had: a press due at a second is given before the first frame
// at whose start the game's clock, plus a ten-thousandth of a second, has reached it.
TEST(InputLog, AGameSecondIsTheFrameTheEngineClockReachesItAt) {
    // Has to be in ascending order, since the loop below walks it once along the clock. 0.00005 is
    // within the tolerance and belongs to frame 0, while 0.01 lies inside the first sixtieth of a
    // second and waits for frame 1.
    const std::vector<float> seconds = {0,    0.00005f, 0.01f, 0.1f,  1,      1.28f,
                                        2.5f, 2.78f,    33.3f, 61.7f, 599.99f};
    rb::Engine engine;
    std::size_t next = 0;
    for (std::uint32_t frame = 0; next < seconds.size(); ++frame) {
        // Takes every second that this frame has reached, as two of them can fall on one frame, 0
        // and 0.00005 for example. Each is checked at the first frame that reaches it, because
        // next moves on afterwards.
        for (; next < seconds.size() && rb::Time::time() + 1e-4f >= seconds[next]; ++next)
            EXPECT_EQ(FrameOfGameSecond(seconds[next]), frame) << seconds[next] << " s";
        EXPECT_EQ(GameFramesElapsed(), frame);
        engine.Tick(rb::Time::logicFrameSeconds());
    }
}

TEST(InputLog, HoldsWrittenAndReadBackGiveTheSameFrames) {
    std::string why;
    const std::optional<InputLog> tenths = ParseHolds("0.0-3.2,5.3-6.6,10.0-12.5", &why);
    ASSERT_TRUE(tenths) << why;
    // There are 60 frames to a second: 3.2 s is frame 192, 5.3 s is 318 and 12.5 s is 750.
    EXPECT_EQ(tenths->events,
              (std::vector<InputEvent>{
                  {0, Press}, {192, Release}, {318, Press}, {396, Release}, {600, Press}, {750, Release}}));
    EXPECT_EQ(FormatHolds(*tenths), "0.0-3.2,5.3-6.6,10.0-12.5");

    InputLog odd;
    // Presses of 11 frames, 37 frames apart. Frame 1 is 0.01667 s, which tenths of a second cannot
    // express, so the written text must carry enough digits to find the same frame again.
    for (std::uint32_t frame = 1; frame < 4000; frame += 37) {
        odd.events.push_back({frame, Press});
        odd.events.push_back({frame + 11, Release});
    }
    const std::optional<InputLog> read = ParseHolds(FormatHolds(odd), &why);
    ASSERT_TRUE(read) << why;
    EXPECT_EQ(*read, odd);
}

TEST(InputLog, LogsNoGameCanRecordAreMalformed) {
    const std::vector<std::pair<std::vector<InputEvent>, std::string>> cases = {
        {{{10, Press}, {5, Release}}, "comes before"},
        {{{10, Press}, {12, Press}}, "while it is held"},
        {{{10, Release}}, "while it is not held"},
    };
    for (const auto& [events, reason] : cases) {
        const std::optional<std::string> why = WhyMalformed({events});
        ASSERT_TRUE(why) << reason;
        EXPECT_NE(why->find(reason), std::string::npos) << *why;
    }
    // Inputs may share a frame as long as their order makes sense: an equal frame number does not
    // come before the last, and the second press follows a release.
    EXPECT_FALSE(WhyMalformed({{{10, Press}, {10, Release}, {10, Pause}, {10, Continue}, {10, Press}}}));
}

// Sixty seconds are 3600 frames, just enough for the inputs of AFlight, the last of which is at
// frame 3590.
StrLivello OneLevel() {
    return {._numero = 4, ._punteggioMinimo = 10, ._punteggioMassimo = 30, ._tempo = 60};
}

Replay AFlight() {
    Replay replay{.level = 4, .levelHash = LevelHash(OneLevel(), {}), .seed = 0xdeadbeef};
    // A press a second, each of its own length, and a pause on the way.
    for (std::uint32_t frame = 60; frame < 3600; frame += 60) {
        replay.inputs.events.push_back({frame, Press});
        // The hold lasts 12 to 48 frames, so it ends before the next press 60 frames later. Frame
        // 60 gives 12 + 60 % 37 = 35 and a release at frame 95.
        replay.inputs.events.push_back({frame + 12 + frame % 37, Release});
    }
    // The first four events are the presses at 60 and 120 with their releases at 95 and 141.
    // Putting the pause at frame 170 behind them, before the press at 180, keeps the log in order.
    replay.inputs.events.insert(replay.inputs.events.begin() + 4, {{170, Pause}, {170, Continue}});
    replay.inputs.events.push_back({3590, Reward});
    return replay;
}

TEST(ReplayCode, AMinuteOfPressesIsShortAndReadsBackWhole) {
    const Replay replay = AFlight();
    const std::string code = EncodeReplay(replay);
    // 59 presses, 59 releases, a pause, a continue and a reward make 121 inputs, so the code has
    // to spend fewer than two characters on each.
    EXPECT_LT(code.size(), 200u) << replay.inputs.events.size() << " inputs";
    std::string why;
    const std::optional<Replay> read = DecodeReplay(code, why);
    ASSERT_TRUE(read) << why;
    EXPECT_EQ(*read, replay);
    // A null result means that the replay fits the level; a value would be the reason why it does
    // not.
    EXPECT_FALSE(WhyNotFlownIn(*read, OneLevel(), {}));
}

TEST(ReplayCode, DamagedReplaysAreRefusedWithTheirReason) {
    const std::string good = EncodeReplay(AFlight());
    // Changes the replay first and encodes it afterwards, so the code is whole and its checksum
    // matches. The refusal then has to come from a look at the contents.
    auto with = [](auto change) {
        Replay replay = AFlight();
        change(replay);
        return EncodeReplay(replay);
    };
    std::string longCode(kReplayCodeLimit + 1, 'A');
    // The first rows damage the text itself, the later ones what it says. Event 3 is the release
    // at 141 after a press at 120, so moving it to 100 breaks the order, and the message counts it
    // as input 4 because it counts from one. The long log alternates press and release one frame
    // apart and is one input over the limit, so its number is all that is wrong with it.
    const std::vector<std::pair<std::string, std::string>> codes = {
        {good.substr(0, good.size() - 8), "checksum does not match"},
        {good.substr(0, 5), "cut short"},
        {"", "cut short"},
        {good + "*", "characters a replay never has"},
        {with([](Replay& r) { r.simulationVersion = rb::kSimulationVersion + 1; }), "simulation version 2"},
        {with([](Replay& r) { r.inputs.events[3].frame = 100; }), "input 4 (frame 100) comes before"},
        {with([](Replay& r) {
             r.inputs.events.clear();
             for (std::uint32_t frame = 0; frame <= kReplayInputLimit; ++frame)
                 r.inputs.events.push_back({frame, frame % 2 ? Release : Press});
         }),
         "inputs, more than"},
        {longCode, "longer than"},
    };
    for (const auto& [code, reason] : codes) {
        std::string why;
        EXPECT_FALSE(DecodeReplay(code, why)) << reason;
        EXPECT_NE(why.find(reason), std::string::npos) << why;
    }

    std::string why;
    std::string wrongFormat = good;
    // Changing the second character alone must be reported as a matter of the game's version, not
    // as a damaged code.
    wrongFormat[1] = 'C';
    EXPECT_FALSE(DecodeReplay(wrongFormat, why));
    EXPECT_NE(why.find("another version of the game"), std::string::npos) << why;
}

TEST(ReplayCode, AReplayFliesOnlyInTheLevelItWasFlownIn) {
    const Replay replay = AFlight();
    StrLivello moved = OneLevel();
    moved._tempo = 61;
    StrLivello other = OneLevel();
    other._numero = 5;
    StrLivello shorter = OneLevel();
    shorter._tempo = 10;
    Replay late = replay;
    // The hash is made to fit the shorter level, so the check of the hash passes and only the
    // inputs can give the reason: ten seconds are 600 frames, and the flight goes on to frame
    // 3590.
    late.levelHash = LevelHash(shorter, {});
    const std::vector<std::tuple<Replay, StrLivello, std::string>> cases = {
        {replay, moved, "not the one it was flown in"},
        {replay, other, "a flight of level 4, not of level 5"},
        {late, shorter, "past the end"},
    };
    for (const auto& [flight, level, reason] : cases) {
        const std::optional<std::string> why = WhyNotFlownIn(flight, level, {});
        ASSERT_TRUE(why) << reason;
        EXPECT_NE(why->find(reason), std::string::npos) << *why;
    }
}

// Held a moment to climb off the pad, then short presses that keep the first level's poles in reach.
InputLog FirstLevelFlight() {
    InputLog holds;
    AddHold(holds, 1, 2.5f);
    // Held for 0.3 s and let go for 0.4 s, over and over until 45 s. The flight may end before the
    // presses do; FlyToTheEnd stops as soon as the level is over.
    for (float from = 2.9f; from < 45; from += 0.7f)
        AddHold(holds, from, from + 0.3f);
    return holds;
}

// Flies "Game" to its end in the harness, by the player's inputs when given, and gives the end line.
std::string FlyToTheEnd(rb::Harness& h, InputLog inputs) {
    // The first level is chosen in the static Parameters, which the scene reads while it loads, so
    // this has to come before LoadScene.
    Parameters::selectedLevel = 1;
    Parameters::EntryPointStatus = 1;
    EXPECT_TRUE(h.LoadScene(kGameScene));
    ScriptedPlayer player(std::move(inputs), false);
    // The bound of 7200 frames is two minutes of play. A flight that never ends gives a wrong end
    // line and not a test that hangs.
    for (int frame = 0; frame < 120 * 60 && !player.Done(h.scene()); ++frame) {
        // The inputs of a frame are given before the frame runs, so a press takes effect in the
        // frame it is logged for.
        player.BeforeFrame(h.scene());
        h.Frame();
    }
    return LevelEndLine(h.scene());
}

TEST(BestFlight, ALandingKeptBesideThePreferencesFliesAgainAfterARestart) {
    // The process id in the name keeps test programs that run at the same time out of each other's
    // files.
    const fs::path folder = fs::temp_directory_path() / ("rotorbit-replay-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string file = (folder / BestFlights::kFileName).string();
    // Lives outside the two blocks because the flight watched after the restart has to give this
    // same line.
    std::string flown;
    {
        rb::Harness h;
        RegisterScenes();
        rb::MemoryPreferences prefs;
        rb::Preferences::Use(prefs);
        BestFlights::UseFile(file);
        flown = FlyToTheEnd(h, FirstLevelFlight());
        ASSERT_NE(flown.find("\"state\":\"landed\""), std::string::npos) << flown;
        // The popup shares it as a link.
        ASSERT_TRUE(h.Click("Canvas/pnl_popup/pnl_window/pnl_buttons/btn_popup_share"));
        const rb::Text& message = *h.Get<rb::Text>("Canvas/pnl_popup/pnl_window/txt_message");
        EXPECT_TRUE(message.code) << "in the code face";
        std::string link = message.text();
        // The message shows the code with spaces in it; they are no part of the code and are taken
        // out before comparing.
        std::erase(link, ' ');
        EXPECT_EQ(link, "#replay=" + EncodeReplay(BestFlights::Of(1)->replay));
        // Preferences refers to the local object, so it has to be detached before the block ends.
        rb::Preferences::UseDefault();
    }
    {
        // The second block plays the restart: the harness and the preferences are new, and the
        // file is the one thing that carries over.
        rb::Harness h;
        RegisterScenes();
        rb::MemoryPreferences prefs;
        rb::Preferences::Use(prefs);
        BestFlights::UseFile(file);
        const BestFlight* best = BestFlights::Of(1);
        ASSERT_NE(best, nullptr);
        EXPECT_EQ(best->stars, 3);
        // Watched from the level selection, under its marker.
        Parameters::EntryPointStatus = 2;
        ASSERT_TRUE(h.LoadScene("EntryScene"));
        h.Seconds(1);
        ASSERT_TRUE(h.Click("Canvas/pnl_livelli/Grid/btn_level/btn_watch"));
        h.Frames(2);
        ASSERT_EQ(h.scene().name(), kGameScene);
        EXPECT_NE(h.Find(widgets::kReplayWatchPath), nullptr) << "the replay's marker";
        // This player has no inputs and is only asked whether the level is over. The helicopter is
        // flown by the kept replay.
        ScriptedPlayer watcher({}, false);
        for (int frame = 0; frame < 120 * 60 && !watcher.Done(h.scene()); ++frame)
            h.Frame();
        EXPECT_EQ(LevelEndLine(h.scene()), flown);
        // The recorder runs during a watched flight as well, so its log can be compared with the
        // kept one, input by input.
        EXPECT_EQ(h.scene().FindObjectOfType<FlightRecorder>()->replay(), best->replay)
            << "the flight watched is the flight kept";
        // These preferences began empty and the watched landing earned three stars, so a saved
        // result would show here.
        EXPECT_EQ(prefs.GetInt("stars1"), 0) << "a flight watched saves nothing";

        // Any tap leaves it.
        ASSERT_TRUE(h.LoadScene(kGameScene));
        ASSERT_TRUE(h.Click(widgets::kReplayWatchPath));
        h.Frames(2);
        EXPECT_EQ(h.scene().name(), "EntryScene");
        EXPECT_FALSE(Parameters::replayInputs);
        rb::Preferences::UseDefault();
    }
    fs::remove_all(folder);
}

TEST(BestFlight, ADamagedLineIsDroppedWithItsPlaceAndTheOthersKept) {
    const fs::path folder = fs::temp_directory_path() / ("rotorbit-replays-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string file = (folder / BestFlights::kFileName).string();
    Replay four = AFlight();
    const std::string code = EncodeReplay(four);
    // A line holds the level, stars, points, steps and the code. The first is whole, the second
    // has its code cut to 40 characters, and the third stops after two fields.
    std::ofstream(file) << "4 2 20 4000 " << code << "\n5 3 30 4000 " << code.substr(0, 40) << "\n6 1\n";
    testing::internal::CaptureStderr();
    BestFlights::UseFile(file);
    const std::string messages = testing::internal::GetCapturedStderr();
    ASSERT_NE(BestFlights::Of(4), nullptr);
    EXPECT_EQ(BestFlights::Of(4)->replay, four);
    EXPECT_EQ(BestFlights::Of(5), nullptr);
    EXPECT_NE(messages.find(file + ":2: a best flight is dropped: the replay is damaged"), std::string::npos)
        << messages;
    EXPECT_NE(messages.find(file + ":3: a best flight is dropped: expects LEVEL"), std::string::npos)
        << messages;

    // The kept flight has 2 stars and 20 points. Equal stars leave the choice to the points, and
    // 10 is fewer; the offer after it wins with 0 points because stars come first.
    EXPECT_FALSE(BestFlights::Offer({.stars = 2, .points = 10, .replay = four}))
        << "fewer points than the kept flight's";
    EXPECT_TRUE(BestFlights::Offer({.stars = 3, .points = 0, .replay = four}));
    // Reads the file from the start, so the three stars can only come from what Offer has written
    // to it.
    BestFlights::UseFile(file);
    ASSERT_NE(BestFlights::Of(4), nullptr);
    EXPECT_EQ(BestFlights::Of(4)->stars, 3) << "written again at once";
    BestFlights::Reset();
    fs::remove_all(folder);
}

// The level hash stays that of AFlight for every level: keeping a flight does not compare it with
// the level, so these tests need none. Another seed makes a second flight of the same level that
// can be told from the first.
Replay AFlightOfLevel(std::int32_t level, std::uint32_t seed = 1) {
    Replay replay = AFlight();
    replay.level = level;
    replay.seed = seed;
    return replay;
}

// What programs sharing the file saved, level by level, in the order of the file.
std::string FlightsIn(const std::string& file) {
    std::ifstream in(file);
    std::string kept, line;
    while (std::getline(in, line))
        kept += line.substr(0, line.find(' ', line.find(' ', line.find(' ') + 1) + 1)) + ";";
    return kept;
}

TEST(BestFlight, ProgramsSavingOneFileKeepTheBestOfEachLevelWhoeverWritesLast) {
    const fs::path folder = fs::temp_directory_path() / ("rotorbit-shared-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string file = (folder / BestFlights::kFileName).string();
    BestFlights::UseFile(file);
    ASSERT_TRUE(BestFlights::Offer({.stars = 1, .points = 10, .replay = AFlightOfLevel(1)}));
    // Another program, started before this one's save, saves a level of its own and a better landing of
    // level 1; this program then betters level 1 by its own count, and level 3.
    std::ofstream(file) << "1 3 30 4000 " << EncodeReplay(AFlightOfLevel(1, 2)) << "\n2 2 20 4000 "
                        << EncodeReplay(AFlightOfLevel(2)) << "\n";
    // In memory level 1 still has 1 star and 10 points, which this offer would beat. The file now
    // holds 3 stars and 30 points, so Offer has to read it again before it decides.
    EXPECT_FALSE(BestFlights::Offer({.stars = 2, .points = 15, .replay = AFlightOfLevel(1)}))
        << "the other program's three stars stay";
    EXPECT_TRUE(BestFlights::Offer({.stars = 1, .points = 5, .replay = AFlightOfLevel(3)}));
    EXPECT_EQ(FlightsIn(file), "1 3 30;2 2 20;3 1 5;") << "each level's best, in the order of the levels";
    ASSERT_NE(BestFlights::Of(2), nullptr) << "the other program's flights are this one's too";

    // A tab told of another's save takes in what betters its own.
    std::ofstream(file) << "3 3 40 4000 " << EncodeReplay(AFlightOfLevel(3)) << "\n";
    // The file now holds level 3 alone. Reload merges it into what is in memory and does not
    // replace it, so level 3 rises from 1 star to 3 and level 1 stays.
    BestFlights::Reload();
    EXPECT_EQ(BestFlights::Of(3)->stars, 3);
    EXPECT_EQ(BestFlights::Of(1)->stars, 3) << "what the file no longer holds is kept";

    // Programs landing at once, each a level of its own, all from an empty file.
    fs::remove(file);
    // The file is gone, so this also empties what the steps above left in memory; the children
    // inherit that empty state.
    BestFlights::UseFile(file);
    constexpr int kPrograms = 12;
    std::vector<pid_t> programs;
    for (int level = 1; level <= kPrograms; ++level) {
        // The child is a copy of this process. It leaves by _exit, so it neither goes on with the
        // test nor runs exit handlers and flushes output that belong to the parent.
        const pid_t child = ::fork();
        if (child == 0) {
            BestFlights::UseFile(file);
            // Reading the file, comparing and writing it back has to act as one step among all
            // twelve. A child that wrote back an older reading would wipe out a level saved in
            // between.
            BestFlights::Offer({.stars = 1, .points = level, .replay = AFlightOfLevel(level)});
            ::_exit(0);
        }
        programs.push_back(child);
    }
    // The file is complete only when the last child has ended, so all are waited for before it is
    // read.
    for (const pid_t child : programs)
        ::waitpid(child, nullptr, 0);
    BestFlights::Reload();
    for (int level = 1; level <= kPrograms; ++level)
        EXPECT_NE(BestFlights::Of(level), nullptr) << "level " << level << "'s landing was lost";
    BestFlights::Reset();
    fs::remove_all(folder);
}

}  // namespace

namespace {

// Every float of the rotations, as its bits.
std::vector<std::uint32_t> BitsOf(const std::vector<rb::Quaternion>& rotations) {
    // The copy below takes the whole array at once, which is right only if a quaternion is four
    // 32-bit values without padding. Bits are compared because 0 == -0 and NaN != NaN would hide
    // or invent differences.
    static_assert(sizeof(rb::Quaternion) == 4 * sizeof(std::uint32_t));
    std::vector<std::uint32_t> bits(4 * rotations.size());
    std::memcpy(bits.data(), rotations.data(), sizeof(std::uint32_t) * bits.size());
    return bits;
}

// The ghost's pivot and the player's, as the pose of each helicopter on its arm.
rb::Quaternion Pivot(rb::Harness& h, const char* root) {
    return h.Find(std::string(root) + "/sphere")->transform().localRotation();
}

// The level's first frame, which starts the ghost's flight, then its track waited for; false when it did
// not come.
bool WaitForTheGhost(rb::Harness& h) {
    // Set before the frame, since the level's first frame is the one that starts the program.
    GhostFlight::UseProgram(ROTORBIT_PROGRAM);
    h.Frame();
    GhostFlight* ghost = h.scene().FindObjectOfType<GhostFlight>();
    if (ghost) ghost->AwaitTrack(30);
    // The wait can end without a track, and there may be no ghost at all, so both are asked for.
    return ghost && ghost->tracked();
}

// The inputs at their frames from the level's start, the level being loaded now.
InputLog FromNow(InputLog inputs) {
    // A scripted player counts frames on the engine's clock, which goes on across levels. A log
    // that presses at frame 60, used when 1000 frames have passed, has to press at 1060. The log
    // is taken by value, so the caller can shift the same inputs again for a second flight.
    for (InputEvent& event : inputs.events)
        event.frame += GameFramesElapsed();
    return inputs;
}

// A file-level counter, because the collision event is given a plain function.
int rockKnocks = 0;
void CountRockKnock(std::string target, bool destroyer, bool, bool, bool stay) {
    // Adds 1 for a new contact with the rock that does not destroy; a contact reported again while
    // it lasts is left out, so one knock is not counted at every step.
    rockKnocks += target == "Fisso_Roccia" && !destroyer && !stay;
}

struct GhostCase {
    const char* name;
    std::int32_t level;
    InputLog inputs;
    int frames;  // of the level's clock flown, or until the level ends
    // A flight without a knock is also the one that is expected to land with 30 points and to
    // leave its ghost standing there.
    bool knocked;
};

TEST(Ghost, TheBestFlightKeepsThePlayersPoseFrameByFrameThroughKnocksAndStopsAtItsEnd) {
    InputLog climbIntoTheRock;
    // Climbing from the very first frame for two seconds is what brings the helicopter into the
    // rock of level 4.
    AddHold(climbIntoTheRock, 0, 2);
    const GhostCase cases[] = {
        {"a landing on level 1", 1, FirstLevelFlight(), 60 * 60, false},
        {"a rock knocked on level 4", 4, climbIntoTheRock, 15 * 60, true},
    };
    for (const GhostCase& c : cases) {
        SCOPED_TRACE(c.name);
        rb::Harness h;
        RegisterScenes();
        rb::MemoryPreferences prefs;
        rb::Preferences::Use(prefs);
        BestFlights::UseFile("");
        rb::Time::SetTimeScale(1);
        Parameters::selectedLevel = c.level;
        ASSERT_TRUE(h.LoadScene(kGameScene));
        {
            // The first of two flights with the same inputs: this one is recorded, and the second
            // is flown beside its ghost.
            ScriptedPlayer player(FromNow(c.inputs), false);
            for (int frame = 0; frame < c.frames && !player.Done(h.scene()); ++frame) {
                player.BeforeFrame(h.scene());
                h.Frame();
            }
        }
        // Kept as the best flight whether it landed or not, for the ghost to fly it.
        const Replay recorded = h.scene().FindObjectOfType<FlightRecorder>()->replay();
        // Three stars and 1000 points are made up so that the offer outranks what the flight
        // itself may have had saved at its landing.
        ASSERT_TRUE(BestFlights::Offer({.stars = 3, .points = 1000, .steps = 1, .replay = recorded}) ||
                    BestFlights::Of(c.level));

        // The popup at the end of the first flight stops game time, which would carry over into
        // the next level.
        rb::Time::SetTimeScale(1);
        ASSERT_TRUE(h.LoadScene(kGameScene));
        // The ghost shows once the program flying its track has answered, which it does within moments
        // (the frames here pace a little below real time); from then on it is where the player is.
        GhostFlight::UseProgram(ROTORBIT_PROGRAM);
        // Counting starts with the second flight; the knock of the first one is of no interest.
        rockKnocks = 0;
        Base::onTriggerCollision.Add(&CountRockKnock);
        ScriptedPlayer player(FromNow(c.inputs), false);
        int differing = 0, shownAt = -1;
        for (int frame = 0; frame < c.frames && !player.Done(h.scene()); ++frame) {
            player.BeforeFrame(h.scene());
            h.Frame();
            if (shownAt < 0) {
                // The other program needs real time to answer, while the game's clock moves by one
                // frame however fast the loop runs. Without the pause a large part of the flight
                // could be over before the track arrives.
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                // Frames before the ghost appears are not compared. Once it has appeared, every
                // frame is.
                if (!h.Find("Ghost/sphere/model")) continue;
                shownAt = frame;
                // The knock must still lie ahead at this point, otherwise the comparison would not
                // cover it.
                EXPECT_EQ(rockKnocks, 0) << "shown before the knock";
                EXPECT_TRUE(h.Find("Ghost")->GetComponentsInChildren<rb::Collider>().empty());
            }
            const rb::Quaternion ghost = Pivot(h, "Ghost"), flown = Pivot(h, "Accrocco");
            // No tolerance: one component that differs in its last bit makes the frame count as
            // different.
            differing += ghost.w != flown.w || ghost.x != flown.x || ghost.y != flown.y || ghost.z != flown.z;
        }
        EXPECT_GE(shownAt, 0) << "the ghost's track came";
        Base::onTriggerCollision.Remove(&CountRockKnock);
        EXPECT_EQ(differing, 0) << "frames in which the ghost's pose was not the player's";
        EXPECT_EQ(rockKnocks > 0, c.knocked) << "the player's flight knocked a rock";
        if (!c.knocked) {
            // The first level's landing is worth 30 points, so a ghost that scored as well would
            // show up as a larger sum.
            EXPECT_EQ(h.scene().FindObjectOfType<GameEngine>()->state().points, 30)
                << "the player scored alone";
            const rb::Quaternion landed = Pivot(h, "Ghost");
            h.Seconds(2);
            const rb::Quaternion later = Pivot(h, "Ghost");
            EXPECT_TRUE(landed.w == later.w && landed.y == later.y) << "the ghost stays where it landed";
        }
        rb::Preferences::UseDefault();
    }
}

// A game with empty saved progress and best flights kept in memory, given back however the test ends.
class GhostGame : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterScenes();
        rb::Preferences::Use(prefs);
        BestFlights::UseFile("");
    }
    // Runs before the members are destroyed, so Preferences lets go of prefs while it still
    // exists.
    void TearDown() override { rb::Preferences::UseDefault(); }

    rb::Harness h;
    rb::MemoryPreferences prefs;
};

TEST_F(GhostGame, PausedWithTheGameAndHiddenBySetting) {
    // The landing is what gives level 1 a best flight; without one there would be no ghost to
    // show.
    ASSERT_NE(FlyToTheEnd(h, FirstLevelFlight()).find("landed"), std::string::npos);

    rb::Time::SetTimeScale(1);
    Parameters::selectedLevel = 1;
    ASSERT_TRUE(h.LoadScene(kGameScene));
    ASSERT_TRUE(WaitForTheGhost(h));
    // The first press comes at one second, so by now the ghost is moving and a pose that stands
    // still means something.
    h.Seconds(3);
    ASSERT_TRUE(h.Click(widgets::kPauseButtonPath));
    // One frame for the pause to settle before the pose is taken.
    h.Frame();
    const rb::Quaternion paused = Pivot(h, "Ghost");
    h.Seconds(2);
    const rb::Quaternion later = Pivot(h, "Ghost");
    EXPECT_TRUE(paused.w == later.w && paused.y == later.y) << "the ghost waits for the game";

    SaveData::SetGhosts(false);
    // The pause has left the time scale at 0, and the new level has to run with the setting as the
    // only change.
    rb::Time::SetTimeScale(1);
    ASSERT_TRUE(h.LoadScene(kGameScene));
    h.Frame();
    EXPECT_EQ(h.Find("Ghost/sphere/model"), nullptr) << "hidden by the setting";
    // The default asked for is 1, so a 0 can only have been written by SetGhosts.
    EXPECT_EQ(prefs.GetInt("ghosts", 1), 0) << "which is saved";
}

// The ghost shows no pose of its own: it is hidden until its track has come, and the track starts where
// the level's start puts the helicopter, to the bit. Taken before the level's first fixed step, the track
// puts the ghost at that first pose at once.
TEST_F(GhostGame, ItsFirstPoseIsTheHelicoptersInAFreshlyLoadedLevel) {
    // A replay is refused in a level whose hash differs, so the hash is made from the level's own
    // data, read here by the game's loader.
    LoaderScene level;
    ASSERT_TRUE(level.LoadLevel(1));
    // A flight with no presses stays on the pad: the quickest track to fly.
    ASSERT_TRUE(BestFlights::Offer(
        {.stars = 1,
         .points = 0,
         .steps = 1,
         .replay = {.level = 1, .levelHash = LevelHash(level.LivelloData, level.BersagliData)}}));
    // The engine's first level starts as the flier's does: its first frame takes no fixed step.
    rb::Time::SetTimeScale(1);
    Parameters::selectedLevel = 1;
    ASSERT_TRUE(h.LoadScene(kGameScene));
    EXPECT_EQ(h.Find("Ghost/sphere/model"), nullptr) << "shown before its track came";
    ASSERT_TRUE(WaitForTheGhost(h));
    // A condition for the comparison below: with the full time still on the clock, no fixed step
    // has moved the helicopter from its starting pose.
    const GameEngine& game = *h.scene().FindObjectOfType<GameEngine>();
    ASSERT_EQ(game.state().timer, static_cast<float>(game.level()->LivelloData._tempo))
        << "the track came after the level's first fixed step";
    EXPECT_NE(h.Find("Ghost/sphere/model"), nullptr);
    EXPECT_EQ(BitsOf({Pivot(h, "Ghost")}), BitsOf({Pivot(h, "Accrocco")})) << "the track's first pose";
}

TEST(GhostTrack, ReadsBackBitForBitAndADamagedTrackIsRefusedWithItsReason) {
    // Bits a rounding through text would lose: a negative zero, the smallest subnormal, a quiet NaN.
    const GhostTrack track = {.pivot = {rb::Quaternion(0.70710677f, -0.f, 1e-45f, -0.70710677f),
                                        rb::Quaternion(std::nanf(""), 1, 0.1f, -3.4e38f)}};
    const std::string line = GhostTrackLine(track);
    std::string why;
    // The track follows another line of output, as it has to be found among whatever else the
    // program prints.
    const std::optional<GhostTrack> read = FindGhostTrack("{\"event\":\"end\"}\n" + line + "\n", why);
    ASSERT_TRUE(read) << why;
    EXPECT_EQ(BitsOf(read->pivot), BitsOf(track.pivot));

    // Each row breaks one rule. A complete line without its end of line is refused, since more
    // might have followed. The prefix "ghost-track " is 12 characters long, so the search from 12
    // finds the space after the count, and the two poses behind it are given with a count of 1. A
    // pose is 32 digits, four floats of eight each, so the last row has the right length and fails
    // on its g alone.
    const struct {
        const char* name;
        std::string output;
        const char* reason;
    } damaged[] = {
        {"no track", "{\"event\":\"end\"}\n", "no line"},
        {"cut before its end of line", line, "cut short"},
        {"cut inside a pose", line.substr(0, line.size() - 5) + "\n", "another number of poses"},
        {"a pose too many", "ghost-track 1 " + line.substr(line.find(' ', 12) + 1) + "\n",
         "another number of poses"},
        {"no count", "ghost-track x1 0000\n", "number of poses"},
        {"not hexadecimal", "ghost-track 1 " + std::string(31, '0') + "g\n", "not hexadecimal digits"},
    };
    for (const auto& c : damaged) {
        SCOPED_TRACE(c.name);
        // Emptied for each row, so a reason left by the row before cannot satisfy the check.
        why.clear();
        EXPECT_FALSE(FindGhostTrack(c.output, why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}

// A program standing for the game, which writes `output` and ends with `status`.
std::string FakeFlier(const fs::path& folder, const std::string& output, int status) {
    // A number for each script gives every call a file of its own.
    static int count = 0;
    const fs::path program = folder / ("flier-" + std::to_string(++count));
    // printf with %s writes the output as it is and adds no end of line, which lets a test leave
    // it out. The text stands in single quotes and so must not contain one.
    std::ofstream(program) << "#!/bin/sh\nprintf '%s' '" << output << "'\nexit " << status << "\n";
    // A file written through a stream is not executable until it is given the permission.
    fs::permissions(program, fs::perms::owner_all);
    return program.string();
}

TEST_F(GhostGame, AFlightThatGivesNoReadableTrackLeavesTheLevelWithoutAGhostAndSaysWhy) {
    ASSERT_NE(FlyToTheEnd(h, FirstLevelFlight()).find("landed"), std::string::npos);
    const fs::path folder = fs::temp_directory_path() / ("ghost-fliers-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // The first program ends with status 0 and still gives a broken track, so success is judged by
    // the output and not by the status alone. The last one does not exist, for which the status is
    // 127, as a shell gives for a command it cannot find.
    const struct {
        std::string program;
        const char* reason;
    } fliers[] = {
        {FakeFlier(folder, "ghost-track 3 3f800000", 0), "cut short (no end of line) (exit status 0)"},
        {FakeFlier(folder, "ghost-track 0 \n", 0), "holds no pose"},
        {FakeFlier(folder, "", 1), "no line \"ghost-track N ...\" (exit status 1)"},
        {(folder / "missing").string(), "(exit status 127)"},
    };
    for (const auto& flier : fliers) {
        SCOPED_TRACE(flier.program);
        GhostFlight::UseProgram(flier.program);
        rb::Time::SetTimeScale(1);
        Parameters::selectedLevel = 1;
        ASSERT_TRUE(h.LoadScene(kGameScene));
        // The capture spans both frames and the wait between them, so the message is caught
        // whenever it is written.
        testing::internal::CaptureStderr();
        h.Frame();
        // The object may already be gone when the flight has failed early, so it is looked up and
        // waited for only if present. The frame after it lets the level take in the answer and
        // remove the ghost.
        if (GhostFlight* ghost = h.scene().FindObjectOfType<GhostFlight>()) ghost->AwaitTrack(30);
        h.Frame();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(h.Find("Ghost"), nullptr);
        EXPECT_NE(said.find("no ghost: the flight of level 1 by " + flier.program + " gives no track: "),
                  std::string::npos)
            << said;
        EXPECT_NE(said.find(flier.reason), std::string::npos) << said;
        // Read after the failure, so that the second that follows shows the countdown going on
        // without a ghost.
        const float timer = h.scene().FindObjectOfType<GameEngine>()->state().timer;
        h.Seconds(1);
        EXPECT_LT(h.scene().FindObjectOfType<GameEngine>()->state().timer, timer) << "the level plays on";
    }
    // The setting is static: it is taken off the scripts before their folder is removed, so no
    // later level starts one of them.
    GhostFlight::UseProgram("");
    fs::remove_all(folder);
}

}  // namespace
