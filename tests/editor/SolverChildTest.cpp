#include "editor/SolverChild.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "editor/LevelFile.h"
#include "solver/Report.h"

namespace {

namespace fs = std::filesystem;
using State = rb::SolverChild::State;

class SolverChildTest : public testing::Test {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("rb_prove_" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // A stand-in solver: a shell script of the test's own, with this body.
    std::string Program(const std::string& body, const std::string& name = "fake-solver") {
        fs::path path = folder / name;
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(path, fs::perms::owner_all);
        return path.string();
    }

    State Wait(rb::SolverChild& child, double seconds = 20) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (child.Poll() == State::Running && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return child.state();
    }

    fs::path folder;
};

TEST_F(SolverChildTest, TheArgumentsReachTheSolverAsTheyAreAndItsAnswerIsRead) {
    // A file name a shell would take apart: it must arrive whole, as one argument.
    const std::string file = (folder / "a b;touch pwned$(id).xml").string();
    const std::string program = Program(
        "[ \"$#\" = 5 ] && [ \"$2\" = --level ] && [ \"$3\" = 7 ] && [ \"$4\" = --json ] && [ -f \"$1\" ] || "
        "exit 3\n"
        "echo "
        "'{\"level\":7,\"landed\":true,\"stars\":2.5,\"saved_stars\":2,\"points\":45,\"hold\":\"0.0-3.2,5.3-"
        "6.6\","
        "\"forgiveness\":0.81,\"errors\":[]}'");
    std::ofstream(file) << "level";
    rb::SolverChild child;
    std::string error;
    ASSERT_TRUE(child.Start(program, file, 7, error)) << error;
    EXPECT_EQ(child.Poll(), State::Running);  // returns at once, long before the answer
    ASSERT_EQ(Wait(child), State::Done) << child.failure();
    ASSERT_TRUE(child.answer());
    EXPECT_TRUE(child.answer()->landed);
    EXPECT_FLOAT_EQ(child.answer()->stars, 2.5f);
    EXPECT_EQ(child.answer()->points, 45);
    EXPECT_FLOAT_EQ(child.answer()->forgiveness, 0.81f);
    EXPECT_EQ(child.answer()->holds, "0.0-3.2,5.3-6.6");
    EXPECT_FALSE(fs::exists(folder / "touch"));
    EXPECT_TRUE(fs::directory_iterator(folder) != fs::directory_iterator());
}

TEST_F(SolverChildTest, FailuresSayWhy) {
    struct Case {
        std::string program;
        const char* failure;
    } cases[] = {
        {Program("echo 'mine.xml:3: level 1: error: there is no landing pad'; exit 1", "refuses"),
         "there is no landing pad"},
        {Program("exit 0", "silent"), "ended without an answer"},
        {(folder / "missing").string(), "could not be started"},
    };
    for (const Case& c : cases) {
        rb::SolverChild child;
        std::string error;
        ASSERT_TRUE(child.Start(c.program, "level.xml", 1, error)) << error;
        EXPECT_EQ(Wait(child), State::Failed);
        EXPECT_NE(child.failure().find(c.failure), std::string::npos) << child.failure();
    }
}

TEST_F(SolverChildTest, CancelStopsTheSolverAndTheWorkersItForked) {
    const fs::path worker = folder / "worker-pid";
    const std::string program =
        Program("sleep 30 &\necho $! > '" + worker.string() + "'\nsleep 30\necho late");
    rb::SolverChild child;
    std::string error;
    ASSERT_TRUE(child.Start(program, "level.xml", 1, error)) << error;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto before = std::chrono::steady_clock::now();
    child.Cancel();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
    EXPECT_EQ(child.state(), State::Cancelled);
    EXPECT_EQ(child.Poll(), State::Cancelled);
    EXPECT_FALSE(child.answer());

    pid_t workerPid = 0;
    std::ifstream(worker) >> workerPid;
    ASSERT_GT(workerPid, 0);
    bool gone = false;
    for (int i = 0; i < 200 && !gone; ++i) {
        gone = ::kill(workerPid, 0) != 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(gone) << "the worker " << workerPid << " outlived the cancel";
}

TEST(SolverLine, OnlyACompleteAnswerIsTaken) {
    EXPECT_FALSE(rb::ParseSolverLine("1 level solved in 2.0 s: 0 with errors"));
    EXPECT_FALSE(rb::ParseSolverLine("{\"level\":1,\"landed\":true}"));
    auto answer = rb::ParseSolverLine(
        "{\"level\":1,\"landed\":false,\"stars\":0,\"points\":0,\"hold\":\"\",\"forgiveness\":0}");
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->landed);
    EXPECT_EQ(answer->holds, "");
}

// The line the solver library makes (the desktop's levelsolve and the browser's answer with it) is the one
// the editor reads.
TEST(SolverLine, TheSolversOwnMembersAreRead) {
    rb::LevelSolution solution;
    solution.level = 3;
    solution.landed = true;
    solution.stars = 2.71828f;
    solution.points = 45;
    solution.holds = {{{0, InputKind::Press},
                       {192, InputKind::Release},
                       {318, InputKind::Press},
                       {396, InputKind::Release}}};
    solution.forgiveness = 0.8125f;
    auto answer = rb::ParseSolverLine(rb::SolutionJson(solution)
                                          .Add("flights", 343)
                                          .Add("errors", std::vector<std::string>{"a \"quoted\" reason"})
                                          .Text());
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->landed);
    EXPECT_NEAR(answer->stars, 2.7183f, 1e-4f);
    EXPECT_EQ(answer->points, 45);
    EXPECT_NEAR(answer->forgiveness, 0.81f, 1e-6f);
    EXPECT_EQ(answer->holds, "0.0-3.2,5.3-6.6");
}

// The real solver on a level made in the editor: it lands it.
TEST_F(SolverChildTest, TheRealSolverProvesALevel) {
    const fs::path solver = fs::path(ROTORBIT_BUILD) / "levelsolve";
    if (!fs::exists(solver)) GTEST_SKIP() << solver << " is not built";
    rb::LevelEditor editor;
    editor.SetHeader(rb::HeaderField::Minimum, 10);
    editor.Add(Bersaglio::Nome::Mobile_AstaBassa, 320);
    const fs::path file = folder / "level-Proved.xml";
    std::ofstream(file) << rb::WriteLevel(editor.level()).text;
    rb::SolverChild child;
    std::string error;
    ASSERT_TRUE(child.Start(solver.string(), file.string(), 1, error)) << error;
    ASSERT_EQ(Wait(child, 240), State::Done) << child.failure();
    EXPECT_TRUE(child.answer()->landed);
    EXPECT_GE(child.answer()->stars, 1);
    EXPECT_FALSE(child.answer()->holds.empty());
}

}  // namespace
