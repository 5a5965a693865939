/*
 * Runs a solver as a child process and checks how its answer, failure or cancelling reaches the
 * editor. The child tests mostly use shell scripts in a temporary folder as the solver: Start
 * launches one on a level file, repeated Poll calls move the state on from Running, and the answer
 * or the failure text is read after that. The SolverLine tests feed single lines straight to
 * ParseSolverLine, without a process. The last test uses the real solver when it has been built.
 */
#include "editor/SolverChild.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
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
        // The stream is a temporary that closes at the end of this statement, so the script is
        // complete before it is made executable and run.
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(path, fs::perms::owner_all);
        return path.string();
    }

    // A level file of the editor's: three poles of 10 points in 60 s.
    std::string LevelFile(const std::string& name = "level.xml") {
        rb::LevelEditor editor;
        editor.SetHeader(rb::HeaderField::Minimum, 10);
        for (float angle : {320.0f, 240.0f, 160.0f})
            editor.Add(Bersaglio::Nome::Mobile_AstaBassa, angle);
        const fs::path file = folder / name;
        std::ofstream(file) << rb::WriteLevel(editor.level()).text;
        return file.string();
    }

    // Returns the state at the deadline even if it is still Running, so a solver that hangs fails
    // the caller's check instead of blocking the test. The steady clock is not moved by changes to
    // the system time.
    State Wait(rb::SolverChild& child, double seconds = 20) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (child.Poll() == State::Running && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return child.state();
    }

    // Polls `child` until the process group that `pid` led is gone (3 s at most).
    bool GoneWhilePolled(rb::SolverChild& child, pid_t pid) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (std::chrono::steady_clock::now() < until) {
            // Polling has to go on after a cancel, since a solver that ignores the first signal is
            // dealt with while the polls continue.
            child.Poll();
            if (!GroupRunning(pid)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // Whether a process of that group runs (zombies left to be reaped do not).
    static bool GroupRunning(pid_t group) {
        for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
            std::ifstream stat(entry.path() / "stat");
            std::string line;
            if (!std::getline(stat, line)) continue;
            // The line reads: pid, name in brackets, state, parent, group. The name may itself
            // hold spaces and brackets, so the fields are counted from the last bracket: "41 (a)
            // b) S 7 40" gives state S, parent 7, group 40. A process that ended meanwhile has no
            // line and was skipped above.
            const std::size_t end = line.rfind(')');
            if (end == std::string::npos) continue;
            std::istringstream fields(line.substr(end + 1));
            char state = 0;
            pid_t parent = 0, itsGroup = 0;
            if (fields >> state >> parent >> itsGroup && itsGroup == group && state != 'Z') return true;
        }
        return false;
    }

    fs::path folder;
};

TEST_F(SolverChildTest, TheArgumentsReachTheSolverAsTheyAreAndItsAnswerIsRead) {
    // A file name a shell would take apart: it must arrive whole, as one argument.
    const std::string file = LevelFile("a b;touch pwned$(id).xml");
    // The script checks its seven arguments, with the file name as the first, and leaves with
    // status 3 if one checked is wrong. It then holds its answer back until the file "go" appears,
    // so the test can see the child Running without depending on timing.
    const std::string program = Program(
        "[ \"$#\" = 7 ] && [ \"$2\" = --level ] && [ \"$3\" = 1 ] && [ \"$4\" = --json ] && [ \"$6\" = "
        "--per-round ] && "
        "[ -f \"$1\" ] || "
        "exit 3\n"
        "while [ ! -f '" +
        (folder / "go").string() +
        "' ]; do sleep 0.01; done\n"
        "echo "
        "'{\"level\":1,\"landed\":true,\"stars\":2.5,\"saved_stars\":2,\"points\":25,\"hold\":\"0.0-3.2,5.3-"
        "6.6\","
        "\"forgiveness\":0.81,\"errors\":[]}'");
    rb::SolverChild child;
    std::string error;
    ASSERT_TRUE(child.Start(program, file, error)) << error;
    EXPECT_EQ(child.Poll(), State::Running);  // returns at once, long before the answer
    // Lets the script go on to print its answer.
    std::ofstream(folder / "go") << "";
    ASSERT_EQ(Wait(child), State::Done) << child.failure();
    ASSERT_TRUE(child.answer());
    EXPECT_TRUE(child.answer()->landed);
    EXPECT_FLOAT_EQ(child.answer()->stars, 2.5f);
    EXPECT_EQ(child.answer()->points, 25);
    EXPECT_FLOAT_EQ(child.answer()->forgiveness, 0.81f);
    EXPECT_EQ(child.answer()->holds, "0.0-3.2,5.3-6.6");
    EXPECT_FALSE(fs::exists(folder / "touch"));
    EXPECT_TRUE(fs::directory_iterator(folder) != fs::directory_iterator());
}

// Start succeeds in all four cases, even for a program that does not exist; the reason comes from
// failure() once polling has reached Failed. What a refusing solver prints before leaving with
// status 1 is passed on in that text. The wild answer has a number too large for a double, points
// beyond 32 bits and a forgiveness that is not a number.
TEST_F(SolverChildTest, FailuresSayWhy) {
    struct Case {
        std::string program;
        const char* failure;
    } cases[] = {
        {Program("echo 'mine.xml:3: level 1: error: there is no landing pad'; exit 1", "refuses"),
         "there is no landing pad"},
        {Program("exit 0", "silent"), "ended without an answer"},
        {(folder / "missing").string(), "could not be started"},
        // A wild answer is not believed.
        {Program(
             "echo "
             "'{\"level\":1,\"landed\":true,\"stars\":1e400,\"points\":99999999999999,\"hold\":\"0.0-3.2\","
             "\"forgiveness\":-nan}'",
             "wild"),
         "the solver's answer could not be read"},
    };
    const std::string level = LevelFile();
    for (const Case& c : cases) {
        rb::SolverChild child;
        std::string error;
        ASSERT_TRUE(child.Start(c.program, level, error)) << error;
        EXPECT_EQ(Wait(child), State::Failed);
        EXPECT_NE(child.failure().find(c.failure), std::string::npos) << child.failure();
    }
}

// The solver's refusal goes to its standard error, which is not read: a file levelcheck refuses is not
// given to it, and the reason is the finding.
TEST_F(SolverChildTest, AFileLevelcheckRefusesIsNotGivenToTheSolver) {
    rb::LevelEditor editor;
    editor.SetHeader(rb::HeaderField::Minimum, 50);
    editor.Add(Bersaglio::Nome::Mobile_AstaBassa, 320);
    const fs::path file = folder / "too-few-points.xml";
    std::ofstream(file) << rb::WriteLevel(editor.level()).text;
    rb::SolverChild child;
    std::string error;
    // The script would leave a file named "started" if it ran. A single pole cannot reach the
    // minimum of 50, so Start itself must return false.
    EXPECT_FALSE(child.Start(Program("touch '" + (folder / "started").string() + "'"), file.string(), error));
    EXPECT_NE(error.find("level 1: error: the minimum score 50 is above the maximum"), std::string::npos)
        << error;
    EXPECT_FALSE(fs::exists(folder / "started"));
}

TEST_F(SolverChildTest, CancelStopsTheSolverAndTheWorkersItForked) {
    const fs::path worker = folder / "solver-pid";
    // The first sleep runs in the background and plays the forked worker. Both sleeps stay in the
    // script's process group, whose number is the script's own pid, so looking for that group
    // finds the solver and its worker alike.
    const std::string program =
        Program("sleep 30 &\necho $$ > '" + worker.string() + "'\nsleep 30\necho late");
    rb::SolverChild child;
    std::string error;
    ASSERT_TRUE(child.Start(program, LevelFile(), error)) << error;
    // Gives the script time to write its pid. If it has not, solverPid stays 0 and the check below
    // stops the test before it searches for a group.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    child.Cancel();
    EXPECT_EQ(child.state(), State::Cancelled);
    EXPECT_EQ(child.Poll(), State::Cancelled);
    EXPECT_FALSE(child.answer());
    pid_t solverPid = 0;
    std::ifstream(worker) >> solverPid;
    ASSERT_GT(solverPid, 0);
    EXPECT_TRUE(GoneWhilePolled(child, solverPid))
        << "the solver " << solverPid << " or its worker outlived the cancel";
}

// A solver deaf to SIGTERM goes all the same, while the polls go on.
TEST_F(SolverChildTest, ASolverThatIgnoresTheCancelIsStoppedAllTheSame) {
    const fs::path pid = folder / "pid";
    // A signal ignored by the shell is ignored by the sleeps it starts too, so SIGTERM stops
    // nothing here. The trap is set before the pid is written: once the pid can be read, the
    // script is already deaf.
    const std::string deaf =
        Program("trap '' TERM\necho $$ > '" + pid.string() + "'\nwhile :; do sleep 0.05; done", "deaf");
    rb::SolverChild child;
    std::string error;
    ASSERT_TRUE(child.Start(deaf, LevelFile(), error)) << error;
    // The shell creates the file empty before echo fills it, so its existence alone is not enough.
    // Polling in the loop also ends the test if the script dies before writing.
    while (!fs::exists(pid) || fs::file_size(pid) == 0)
        ASSERT_EQ(child.Poll(), State::Running);
    pid_t deafPid = 0;
    std::ifstream(pid) >> deafPid;
    child.Cancel();
    EXPECT_TRUE(GoneWhilePolled(child, deafPid)) << "the solver " << deafPid << " outlived the cancel";
}

// At most 45 points and 60 seconds of flight, the bounds the cases below step over by one.
constexpr rb::SolverChild::Limits kLimits{45, 60};

// A line that is no answer, or lacks members, gives nothing and leaves the error empty, unlike a
// complete answer with a bad value, which sets it. A flight that did not land is still a valid
// answer, with zeros and no holds.
TEST(SolverLine, OnlyACompleteAnswerIsTaken) {
    std::string error;
    EXPECT_FALSE(rb::ParseSolverLine("1 level solved in 2.0 s: 0 with errors", kLimits, error));
    EXPECT_FALSE(rb::ParseSolverLine("{\"level\":1,\"landed\":true}", kLimits, error));
    EXPECT_EQ(error, "");
    auto answer = rb::ParseSolverLine(
        "{\"level\":1,\"landed\":false,\"stars\":0,\"points\":0,\"hold\":\"\",\"forgiveness\":0}", kLimits,
        error);
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->landed);
    EXPECT_EQ(answer->holds, "");
}

// Every field is checked against what a flight of the level could give; one out of place and the whole
// answer is refused.
TEST(SolverLine, AnAnswerNoFlightOfTheLevelCouldGiveIsRefused) {
    // The values go in as raw text, so a case can spell what a number type could not hold.
    auto line = [](std::string landed, std::string stars, std::string points, std::string forgiveness,
                   std::string hold) {
        return "{\"level\":1,\"landed\":" + landed + ",\"stars\":" + stars + ",\"points\":" + points +
               ",\"hold\":\"" + hold + "\",\"forgiveness\":" + forgiveness + "}";
    };
    // The first two cases sit on the limits and are taken: 3 stars, 45 points, forgiveness 1 and a
    // hold ending at 60, then 0 points, forgiveness 0 and no holds. The refused ones mostly change
    // a single value. In "0-2,1-3" the second press comes before the first release.
    struct Case {
        std::string line;
        bool taken;
    } cases[] = {
        {line("true", "3", "45", "1", "0.0-3.2,5.3-60"), true},
        {line("true", "0.5", "0", "0", ""), true},
        {line("true", "1e400", "99999999999999", "-nan", "0.0-3.2"), false},  // the probe's line
        {line("true", "3.01", "20", "0.5", "0.0-3.2"), false},
        {line("true", "-0.1", "20", "0.5", "0.0-3.2"), false},
        {line("true", "inf", "20", "0.5", "0.0-3.2"), false},
        {line("true", "2", "46", "0.5", "0.0-3.2"), false},
        {line("true", "2", "-1", "0.5", "0.0-3.2"), false},
        {line("true", "2", "2.5", "0.5", "0.0-3.2"), false},
        {line("true", "2", "20", "1.5", "0.0-3.2"), false},
        {line("true", "2", "20", "nan", "0.0-3.2"), false},
        {line("yes", "2", "20", "0.5", "0.0-3.2"), false},
        {line("true", "2", "20", "0.5", "0.0-61"), false},   // past the level's time
        {line("true", "2", "20", "0.5", "3.2-1.0"), false},  // let go before it is pressed
        {line("true", "2", "20", "0.5", "0-2,1-3"), false},  // out of order
        {line("true", "2", "20", "0.5", "0-2,"), false},
        {line("true", "2", "20", "0.5", "0-2;4-5"), false},
        {line("true", "2", "20", "0.5", "-1-2"), false},
        {line("true", "2", "20", "0.5", "nan-2"), false},
        {line("true", "2", "20", "0.5", "0-2.5e"), false},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(rb::ParseSolverLine(c.line, kLimits, error).has_value(), c.taken) << c.line;
        EXPECT_EQ(error, c.taken ? "" : "the solver's answer could not be read") << c.line;
    }
}

// The line the solver library makes (the desktop's levelsolve and the browser's answer with it) is the one
// the editor reads.
TEST(SolverLine, TheSolversOwnMembersAreRead) {
    // Holds are given in steps of a sixtieth of a second and printed in seconds: 192 / 60 = 3.2,
    // 318 / 60 = 5.3, 396 / 60 = 6.6. Stars and forgiveness are rounded in the line, hence the
    // tolerances; 0.8125 comes back as 0.81. The extra members, one with quotes inside its text,
    // must not disturb the reading.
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
    std::string error;
    auto answer = rb::ParseSolverLine(rb::SolutionJson(solution)
                                          .Add("flights", 343)
                                          .Add("errors", std::vector<std::string>{"a \"quoted\" reason"})
                                          .Text(),
                                      kLimits, error);
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->landed);
    EXPECT_NEAR(answer->stars, 2.7183f, 1e-4f);
    EXPECT_EQ(answer->points, 45);
    EXPECT_NEAR(answer->forgiveness, 0.81f, 1e-6f);
    EXPECT_EQ(answer->holds, "0.0-3.2,5.3-6.6");
}

// The real solver on a level made in the editor, with a small search (this is the plumbing, not the
// search): it lands it; cancelled while it searches, it goes with its workers.
TEST_F(SolverChildTest, TheRealSolverProvesALevelOrIsCancelled) {
    const fs::path solver = fs::path(ROTORBIT_BUILD) / "levelsolve";
    if (!fs::exists(solver)) GTEST_SKIP() << solver << " is not built";
    rb::LevelEditor editor;
    editor.SetHeader(rb::HeaderField::Minimum, 10);
    editor.Add(Bersaglio::Nome::Mobile_AstaBassa, 320);
    const fs::path file = folder / "level-Proved.xml";
    std::ofstream(file) << rb::WriteLevel(editor.level()).text;
    // The wrapper passes on the arguments Start gives, each kept whole by "$@", and adds the
    // options for a small search after them.
    const std::string small =
        Program("exec '" + solver.string() + "' \"$@\" --jobs 2 --rounds 1 --samples 4", "small-levelsolve");
    rb::SolverChild child;
    std::string error;
    ASSERT_TRUE(child.Start(small, file.string(), error)) << error;
    ASSERT_EQ(Wait(child, 600), State::Done) << child.failure();
    EXPECT_TRUE(child.answer()->landed);
    EXPECT_GE(child.answer()->stars, 1);
    EXPECT_FALSE(child.answer()->holds.empty());

    // exec puts the solver in the shell's place under the same pid, so the number written before
    // it is the solver's own. The same child object is started again here after its first run
    // ended in Done.
    const std::string big = Program("echo $$ > '" + (folder / "pid").string() + "'\nexec '" +
                                        solver.string() + "' \"$@\" --jobs 2 --rounds 1000",
                                    "big-levelsolve");
    ASSERT_TRUE(child.Start(big, file.string(), error)) << error;
    while (!fs::exists(folder / "pid") || fs::file_size(folder / "pid") == 0)
        ASSERT_EQ(child.Poll(), State::Running);
    // Leaves the solver time to begin its search, so that the cancel meets it at work.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    pid_t solverPid = 0;
    std::ifstream(folder / "pid") >> solverPid;
    child.Cancel();
    EXPECT_TRUE(GoneWhilePolled(child, solverPid)) << "the solver " << solverPid << " outlived the cancel";
}

}  // namespace
