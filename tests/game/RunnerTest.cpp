/*
 * Checks the command line and the headless run built on it. The option tests hand word lists to
 * ParseArguments and look at the options that come back, or at the exit code when there are none.
 * The level tests play real levels through the fixture, raise game events by hand and compare the
 * state name, the end line and the JSON trace. The last test lets a scripted player take a
 * rewarded ad and play on. Traces go to a temporary file, which is rewound and read back once the
 * trace object is gone.
 */
#include <optional>
#include <string>
#include <vector>

#include "Script/AdsControllerRewarded.h"
#include "app/Options.h"
#include "app/ScriptedPlayer.h"
#include "app/Trace.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/services/Advertising.h"
#include "tests/app/ParseArguments.h"
#include "tests/game/GameFixture.h"
#include "tests/harness/CommaLocale.h"

namespace {

// Hold times are given in seconds and kept as steps of 1/60 s: "1-2.5" becomes a press at 60 and a
// release at 150, "3-4" a press at 180 and a release at 240.
TEST(RunnerOptions, LevelHoldsTraceAndServices) {
    const ParsedArguments parsed =
        ParseArguments({"--headless", "--level", "3", "--hold", "1-2.5,3-4", "--trace", "--ads", "slow",
                        "--reward", "close", "--games", "cancel"});
    ASSERT_TRUE(parsed.options);
    const AppOptions& options = *parsed.options;
    EXPECT_EQ(options.level, 3);
    using enum InputKind;
    EXPECT_EQ(options.holds.events,
              (std::vector<InputEvent>{{60, Press}, {150, Release}, {180, Press}, {240, Release}}));
    EXPECT_TRUE(options.trace);
    EXPECT_EQ(options.ads.fill, rb::DemoAdsSettings::Fill::Always);
    // A slow ad is still filled, as checked above; only its latency grows.
    EXPECT_GT(options.ads.latencySeconds, 5);
    EXPECT_EQ(options.ads.viewer, rb::DemoAdsSettings::Viewer::CloseAtOnce);
    EXPECT_TRUE(options.rewardViewerChosen);
    EXPECT_EQ(options.games.signIn, rb::DemoGamesSettings::SignIn::Cancel);

    // Without the options, the level stays empty instead of taking a default number, and
    // rewardViewerChosen tells a viewer that was asked for from the Player default.
    const ParsedArguments plain = ParseArguments({"--headless"});
    ASSERT_TRUE(plain.options);
    EXPECT_FALSE(plain.options->level);
    EXPECT_FALSE(plain.options->rewardViewerChosen);
    EXPECT_EQ(plain.options->ads.viewer, rb::DemoAdsSettings::Viewer::Player);
}

// Each row must give no options and exit code 2. The hold rows cover a missing end, an end before
// its start, overlapping spans, a trailing comma, a negative start, stray letters and nan. Nan
// needs its own row because comparisons with it are false, so a plain range check can let it
// through. The seed 4294967296 is 2^32, one more than 32 unsigned bits hold. Every row has at
// least two words, since the failure message prints the first two.
TEST(RunnerOptions, BrokenSchedulesAndChoicesAreRefused) {
    const std::vector<std::vector<std::string>> refused = {
        {"--hold", "2"},
        {"--hold", "2-1"},
        {"--hold", "1-2,1.5-3"},
        {"--hold", "1-2,"},
        {"--hold", "-1-2"},
        {"--hold", "1-2x"},
        {"--hold", "a-b"},
        {"--hold", "nan-3"},
        {"--level", "0"},
        {"--level", "two"},
        {"--ads", "often"},
        {"--reward", "maybe"},
        {"--games", "perhaps"},
        {"--seconds", "nan"},
        {"--seconds", "1e30"},
        {"--seconds", "-1"},
        {"--seed", "-1"},
        {"--seed", "4294967296"},
        {"--resources", "/no/such/folder"},
        {"--level", "1", "--shared=AQ"},
        {"--replay", "AQ", "--hold", "1-2"},
        {"--trace", "--trace"},
    };
    for (const auto& words : refused) {
        const ParsedArguments parsed = ParseArguments(words);
        EXPECT_FALSE(parsed.options) << words[0] << " " << words[1];
        EXPECT_EQ(parsed.exitCode, 2) << words[0] << " " << words[1];
    }
}

// A player's system may set a locale that writes "2,78": the command line still takes "2.78".
TEST(RunnerOptions, GameSecondsReadWithAPointUnderACommaLocale) {
    // The locale must be in force while ParseArguments runs, so this object stands before the
    // call. Where the system has no such locale the test is skipped, as it would prove nothing.
    CommaLocale comma;
    if (!comma.Active()) GTEST_SKIP() << CommaLocale::kMissing;
    const ParsedArguments parsed =
        ParseArguments({"--hold", "1.28-2.78,3e0-4.5", "--seconds", "2.5", "--tap", "Canvas/btn@0.75",
                        "--screenshot", "a.png", "--at", "1.5"});
    ASSERT_TRUE(parsed.options);
    // Holds survive the trip through whole steps: 1.28 s is 76.8 steps, and step 77 is 1.2833 s,
    // which reads 1.28 again, while step 76 would read 1.27. The exponent form "3e0" is accepted
    // and written back as 3.0.
    EXPECT_EQ(FormatHolds(parsed.options->holds), "1.28-2.78,3.0-4.5");
    // 2.5, 0.75 and 1.5 have exact float values, so plain equality is enough here.
    EXPECT_EQ(parsed.options->seconds, 2.5f);
    ASSERT_EQ(parsed.options->taps.size(), 1u);
    EXPECT_EQ(parsed.options->taps[0].at, 0.75f);
    ASSERT_EQ(parsed.options->screenshots.size(), 1u);
    EXPECT_EQ(parsed.options->screenshots[0].at, 1.5f);
    // A decimal comma stays refused even under a locale that uses it. In a hold the comma parts
    // two spans, so "1,28-2,78" falls into "1", "28-2" and "78", none of them a valid span.
    for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
             {"--hold", "1,28-2,78"}, {"--seconds", "2,5"}, {"--tap", "Canvas/btn@0,75"}})
        EXPECT_FALSE(ParseArguments(words).options) << words[0] << " " << words[1];
}

class Runner : public GameFixture {};

// Every number of the trace is JSON whatever the process's locale: "0.0333333", never "0,0333333".
TEST_F(Runner, TraceNumbersAreJsonUnderACommaLocale) {
    CommaLocale comma;
    if (!comma.Active()) GTEST_SKIP() << CommaLocale::kMissing;
    std::FILE* lines = std::tmpfile();
    Play(1);
    {
        // The trace has a block of its own, so it is destroyed before the file is read.
        LevelTrace trace(lines);
        StepSeconds(0.5f);
        // These events are raised by hand so that numbers with a fraction, 0.25 and 12.5, are sure
        // to reach the trace.
        GameEngine::onPointsChanged.Raise(3, 3, 0.25f);
        AdsControllerRewarded::onRewarded.Raise(12.5, "seconds", true);
        GameEngine::onTimeOut.Raise();
        // The end line goes into the same file, so the scan below covers its numbers too.
        std::fputs((LevelEndLine(h.scene()) + "\n").c_str(), lines);
    }
    // A stream open for both writing and reading needs a repositioning between the two; the rewind
    // does that as well as going back to the start.
    std::rewind(lines);
    std::string text;
    char line[512];
    while (std::fgets(line, sizeof line, lines))
        text += line;
    std::fclose(lines);
    ASSERT_NE(text.find(R"("event":"timeout")"), std::string::npos) << text;
    // A number's digits run up to the next field or the end of the object: a comma then starts a key.
    for (std::size_t colon = text.find(':'); colon != std::string::npos; colon = text.find(':', colon + 1)) {
        std::size_t end = colon + 1;
        // Colons followed by anything but a digit or a minus sign do not start a number and are
        // skipped.
        if (end >= text.size() || (text[end] != '-' && (text[end] < '0' || text[end] > '9'))) continue;
        while (end < text.size() && std::string_view("0123456789.eE+-").find(text[end]) != std::string::npos)
            ++end;
        ASSERT_LT(end, text.size());
        // In "0.25,"stars"" the comma is followed by a quote and passes; in "0,0333333" the scan
        // stops at the comma, finds a 0 behind it and fails.
        EXPECT_TRUE(text[end] == '}' || text.compare(end, 2, ",\"") == 0)
            << "a number is cut by a comma at " << end << " in:\n"
            << text;
    }
    EXPECT_NE(text.find(R"("stars":0.25)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("seconds":12.5)"), std::string::npos) << text;
}

TEST_F(Runner, StateNamesFollowTheLevel) {
    Play(12);
    EXPECT_STREQ(LevelStateName(*engine), "playing");
    engine->GotoPause();
    EXPECT_STREQ(LevelStateName(*engine), "popup");
    engine->PopUpCancel();

    Play(12);
    // A wreck and then a landing in the same level: the state moves on from "wrecked" to "landed".
    Base::onTriggerCollision.Raise("Fisso_FaloFire", true, false, false, false);
    EXPECT_STREQ(LevelStateName(*engine), "wrecked");
    Base::onIsLended.Raise();
    EXPECT_STREQ(LevelStateName(*engine), "landed");

    Play(2);
    StepSeconds(1.1f);
    EXPECT_STREQ(LevelStateName(*engine), "timeout");
    const std::string end = LevelEndLine(h.scene());
    // Searching backwards from position 0 makes this a test of the line's beginning. The text
    // stops at the minus sign, so the timer must be below zero but its exact value is left open.
    EXPECT_EQ(end.rfind(R"({"event":"end","state":"timeout","points":0,"stars":0,"timer":-)", 0), 0u) << end;
    EXPECT_FALSE(LevelMissingReason(h.scene()));

    // A level the file does not hold ends the run as a failure that says why, not as a popup of play.
    Play(99);
    // The state name alone matches that of an ordinary pause, so only LevelMissingReason tells the
    // two apart.
    EXPECT_STREQ(LevelStateName(*engine), "popup");
    const std::optional<std::string> reason = LevelMissingReason(h.scene());
    ASSERT_TRUE(reason);
    EXPECT_NE(reason->find("levels"), std::string::npos) << *reason;
}

// Headless, a player who asked for rewards takes the one the time-out popup offers, and plays on.
TEST_F(Runner, TheTimeOutRewardIsTakenAndTheLevelGoesOn) {
    rb::DemoAdvertising network(
        {.latencySeconds = 0.2f, .viewer = rb::DemoAdsSettings::Viewer::WatchToEnd, .rewardedSeconds = 1});
    rb::Advertising::Use(network);
    std::FILE* lines = std::tmpfile();
    Play(2);
    {
        LevelTrace trace(lines);
        ScriptedPlayer player({}, true);
        // At most 1800 frames are run, so a reward that never comes ends in a failed check instead
        // of a hang. Level 2 times out within 1.1 s in the test above, so a timer over 5 with no
        // popup open means the reward was granted.
        for (int frame = 0; frame < 60 * 30 && !(State().timer > 5 && !State().PopUpIsOpen); ++frame) {
            player.BeforeFrame(h.scene());
            h.Frame();
        }
        // The player must not count the run as finished at the time-out, since the level goes on.
        EXPECT_FALSE(player.Done(h.scene()));
    }
    // The network is a local of this test, so the default one is put back before it goes out of
    // scope.
    rb::MainThreadQueue::Clear();
    rb::Advertising::UseDefault();

    EXPECT_FALSE(State().PopUpIsOpen);
    EXPECT_EQ(rb::Time::timeScale(), 1.0f);
    EXPECT_GE(State().timer, 5.0f) << "10 to 30 s were granted";
    EXPECT_EQ(CommandButtons(), kAllOn);
    std::rewind(lines);
    std::string text;
    char line[512];
    while (std::fgets(line, sizeof line, lines))
        text += line;
    std::fclose(lines);
    EXPECT_NE(text.find(R"("event":"timeout")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("event":"reward")"), std::string::npos) << text;
}

}  // namespace
