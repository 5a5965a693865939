#include "platform/device/BackgroundProgram.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using State = rb::BackgroundProgram::State;

class BackgroundProgramTest : public testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's folder.
        folder = fs::temp_directory_path() / ("rb_background_" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string Script(const std::string& body) {
        fs::path path = folder / "program";
        // The temporary stream closes at the end of this statement, so the script is complete and
        // no longer open for writing when it is started. A second call overwrites the same file.
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(path, fs::perms::owner_all);
        return path.string();
    }

    // Polls until `done` holds or 20 s have passed.
    template <typename Done>
    void PollUntil(rb::BackgroundProgram& program, Done done) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < until) {
            program.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // The pids a program wrote into `file`, once it has.
    std::vector<pid_t> PidsIn(rb::BackgroundProgram& program, const fs::path& file) {
        PollUntil(program, [&] { return fs::exists(file) && fs::file_size(file) > 0; });
        std::vector<pid_t> pids;
        std::ifstream in(file);
        for (pid_t pid = 0; in >> pid;)
            pids.push_back(pid);
        return pids;
    }

    fs::path folder;
};

// Still running: there, and not a zombie waiting to be reaped.
bool Running(pid_t pid) {
    if (::kill(pid, 0) != 0) return false;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t end = line.rfind(')');
    return end != std::string::npos && end + 2 < line.size() && line[end + 2] != 'Z';
}

bool AllGoneWithin(const std::vector<pid_t>& pids, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        bool anyRunning = false;
        for (pid_t pid : pids)
            anyRunning = anyRunning || Running(pid);
        if (!anyRunning) return true;
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// A program that ignores SIGTERM, as do the processes it starts, and writes their pids into `file`.
std::string IgnoresTerm(const fs::path& file) {
    return "trap '' TERM\nsleep 30 &\necho $$ $! > '" + file.string() + "'\nwhile :; do sleep 0.05; done";
}

TEST_F(BackgroundProgramTest, OutputComesWhileItRunsAndItsEndIsTold) {
    const fs::path go = folder / "go";
    rb::BackgroundProgram program;
    std::string error;
    // The script holds after its first line until the file "go" exists, so "still running, first
    // line out" can be checked without a race. The last word has no newline, to show that an
    // unfinished line is kept too.
    const std::string script = Script("echo first\nwhile [ ! -f '" + go.string() +
                                      "' ]; do sleep 0.01; done\nprintf second\nexit 3");
    ASSERT_TRUE(program.Start({script, {}, {}}, error)) << error;
    PollUntil(program, [&] { return program.output() == "first\n"; });
    EXPECT_EQ(program.output(), "first\n");
    EXPECT_EQ(program.state(), State::Running);
    std::ofstream(go) << "";
    PollUntil(program, [&] { return program.state() != State::Running; });
    ASSERT_EQ(program.state(), State::Ended);
    EXPECT_EQ(program.output(), "first\nsecond");
    EXPECT_EQ(program.exitStatus(), 3);
    EXPECT_EQ(program.endReason(), "");
}

TEST_F(BackgroundProgramTest, AProgramKilledBySignalSaysSo) {
    rb::BackgroundProgram program;
    std::string error;
    ASSERT_TRUE(program.Start({Script("kill -KILL $$"), {}, {}}, error)) << error;
    PollUntil(program, [&] { return program.state() != State::Running; });
    ASSERT_EQ(program.state(), State::Ended);
    // The shell's convention for a death by signal: 128 + 9 = 137.
    EXPECT_EQ(program.exitStatus(), 128 + SIGKILL);
    EXPECT_EQ(program.endReason(), "stopped by signal 9");
}

// Going away stops it, and what it started, as a stop does.
TEST_F(BackgroundProgramTest, LeavingItStopsItsProcessGroup) {
    const fs::path pids = folder / "pids";
    {
        rb::BackgroundProgram program;
        std::string error;
        ASSERT_TRUE(
            program.Start({Script("sleep 30 &\necho $$ $! > '" + pids.string() + "'\nwait"), {}, {}}, error))
            << error;
        PollUntil(program, [&] { return fs::exists(pids) && fs::file_size(pids) > 0; });
    }
    pid_t self = 0, worker = 0;
    std::ifstream(pids) >> self >> worker;
    ASSERT_GT(worker, 0);
    EXPECT_TRUE(AllGoneWithin({self, worker}, std::chrono::seconds(2)))
        << "the program " << self << " or what it started, " << worker << ", outlived it";
}

// A stop returns at once, whatever the program does; one that ignores SIGTERM is killed, with what it
// started, once the grace is over, by the polls that follow.
TEST_F(BackgroundProgramTest, AStopNeverWaitsAndAProgramDeafToItIsKilled) {
    rb::BackgroundProgram program;
    std::string error;
    ASSERT_TRUE(program.Start({Script(IgnoresTerm(folder / "pids")), {}, {}}, error)) << error;
    const std::vector<pid_t> pids = PidsIn(program, folder / "pids");
    ASSERT_EQ(pids.size(), 2u);
    program.Stop();
    EXPECT_EQ(program.state(), State::Stopping);
    EXPECT_TRUE(Running(pids[0]) && Running(pids[1])) << "the stop waited for the program";
    PollUntil(program, [&] { return program.state() == State::Stopped; });
    ASSERT_EQ(program.state(), State::Stopped);
    EXPECT_EQ(program.endReason(), "stopped by signal 9");
    EXPECT_TRUE(AllGoneWithin(pids, std::chrono::seconds(2)));
}

// The C library keeps the signals from 32 to SIGRTMIN - 1 for itself and refuses to change their handling
// (a sanitizer's runtime may have set them), so the masks /proc gives are compared without them.
std::string WithoutLibraryReservedSignals(const std::string& masks) {
    std::istringstream lines(masks);
    std::ostringstream kept;
    std::string line;
    while (std::getline(lines, line)) {
        const auto tab = line.find('\t');
        if (tab != std::string::npos) {
            std::uint64_t mask = std::stoull(line.substr(tab + 1), nullptr, 16);
            for (int signal = 32; signal < SIGRTMIN; ++signal)
                mask &= ~(std::uint64_t{1} << (signal - 1));
            char hex[17];
            std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(mask));
            line = line.substr(0, tab + 1) + hex;
        }
        kept << line << '\n';
    }
    return kept.str();
}

// This process's handlers and blocked signals stay its own: a program starts with the default handling
// of every signal, none blocked, so that a stop coming before its exec is not lost in a handler of ours.
TEST_F(BackgroundProgramTest, AProgramStartsWithEverySignalAtItsDefault) {
    struct sigaction handled {
    }, ignored{}, previousTerm{}, previousHangUp{};
    handled.sa_handler = [](int) {};
    ignored.sa_handler = SIG_IGN;
    ::sigaction(SIGTERM, &handled, &previousTerm);
    ::sigaction(SIGHUP, &ignored, &previousHangUp);
    sigset_t blocked, previousMask;
    ::sigemptyset(&blocked);
    ::sigaddset(&blocked, SIGUSR2);
    ::sigprocmask(SIG_BLOCK, &blocked, &previousMask);

    rb::BackgroundProgram status;
    std::string error;
    ASSERT_TRUE(status.Start({"/bin/grep", {"-E", "^Sig(Blk|Ign)", "/proc/self/status"}, {}}, error))
        << error;
    PollUntil(status, [&] { return status.state() == State::Ended; });
    EXPECT_EQ(WithoutLibraryReservedSignals(status.output()),
              "SigBlk:\t0000000000000000\nSigIgn:\t0000000000000000\n");

    // Stopped right after its start, again and again: the SIGTERM ends it every time.
    for (int round = 0; round < 20; ++round) {
        rb::BackgroundProgram program;
        ASSERT_TRUE(program.Start({"/bin/sleep", {"30"}, {}}, error)) << error;
        program.Stop();
        PollUntil(program, [&] { return program.state() == State::Stopped; });
        EXPECT_EQ(program.endReason(), "stopped by signal 15") << "round " << round;
    }

    ::sigprocmask(SIG_SETMASK, &previousMask, nullptr);
    ::sigaction(SIGHUP, &previousHangUp, nullptr);
    ::sigaction(SIGTERM, &previousTerm, nullptr);
}

// One gone while it stops, deaf to SIGTERM, is killed all the same by the frame loop's follow-ups.
TEST_F(BackgroundProgramTest, AProgramLeftWhileItStopsIsKilledByTheFrameLoop) {
    std::vector<pid_t> pids;
    {
        rb::BackgroundProgram program;
        std::string error;
        ASSERT_TRUE(program.Start({Script(IgnoresTerm(folder / "pids")), {}, {}}, error)) << error;
        pids = PidsIn(program, folder / "pids");
    }
    ASSERT_EQ(pids.size(), 2u);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    bool gone = false;
    while (!gone && std::chrono::steady_clock::now() < until) {
        rb::BackgroundProgram::FollowStopped();
        gone = !Running(pids[0]) && !Running(pids[1]);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(gone) << "the program " << pids[0] << " or what it started, " << pids[1] << ", outlived it";
}

// A program still stopping when this one exits is waited for, a bounded time, and killed.
TEST_F(BackgroundProgramTest, ExitKillsWhatIsStillStopping) {
    const fs::path pids = folder / "pids";
    EXPECT_EXIT(
        {
            auto program = std::make_unique<rb::BackgroundProgram>();
            std::string error;
            if (!program->Start({Script(IgnoresTerm(pids)), {}, {}}, error)) std::_Exit(3);
            PidsIn(*program, pids);
            program.reset();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    std::vector<pid_t> left;
    std::ifstream in(pids);
    for (pid_t pid = 0; in >> pid;)
        left.push_back(pid);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_TRUE(AllGoneWithin(left, std::chrono::milliseconds(200))) << "a program outlived the exit";
}

}  // namespace
