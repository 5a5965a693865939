/*
 * Runs small shell scripts as background programs and checks what their owner sees: output while
 * they run, the exit status, and the end of the whole process group when the owner is destroyed.
 * The fixture makes a folder, Script puts an executable in it, Start launches that, and PollUntil
 * calls Poll until a condition holds. The expectations come after the wait, so a script that never
 * gets there ends in a failed check instead of a hang.
 */
#include "platform/device/BackgroundProgram.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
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

    fs::path folder;
};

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
        // The inner block is the point of the test: its closing brace destroys the program while
        // the script still waits on its 30 s sleep.
        rb::BackgroundProgram program;
        std::string error;
        ASSERT_TRUE(
            program.Start({Script("sleep 30 &\necho $$ $! > '" + pids.string() + "'\nwait"), {}, {}}, error))
            << error;
        // The shell creates the file before echo writes to it, so existence alone could leave both
        // ids unread.
        PollUntil(program, [&] { return fs::exists(pids) && fs::file_size(pids) > 0; });
    }
    pid_t self = 0, worker = 0;
    std::ifstream(pids) >> self >> worker;
    ASSERT_GT(worker, 0);
    bool gone = false;
    for (int i = 0; i < 200 && !gone; ++i) {
        // Signal 0 delivers nothing and only asks whether the process exists. A killed process
        // still counts until it is reaped, hence up to 200 tries 10 ms apart.
        gone = ::kill(self, 0) != 0 && ::kill(worker, 0) != 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(gone) << "the program " << self << " or what it started, " << worker << ", outlived it";
}

}  // namespace
