#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/device/WorkerPool.h"

namespace {

// Results come back in the order of the jobs, whatever worker ran them and whatever they hold: lines,
// nothing, more than a pipe's buffer.
TEST(WorkerPool, ResultsComeBackInTheOrderOfTheJobsAndWhole) {
    auto result = [](std::size_t job) {
        if (job % 5 == 0) return std::string();
        if (job % 5 == 1) return std::string(200000, static_cast<char>('a' + job % 26));
        return "job " + std::to_string(job) + "\nline two\n";
    };
    for (int workers : {1, 4, 40}) {
        const std::vector<std::string> results = rb::RunInWorkers(23, workers, result);
        ASSERT_EQ(results.size(), 23u) << workers << " workers";
        for (std::size_t job = 0; job < results.size(); ++job)
            EXPECT_EQ(results[job], result(job)) << "job " << job << ", " << workers << " workers";
    }
    EXPECT_TRUE(rb::RunInWorkers(0, 4, result).empty());
}

// A worker that dies leaves its jobs to this process, which runs them itself.
TEST(WorkerPool, TheJobsOfAWorkerThatDiesAreRunHere) {
    const pid_t parent = getpid();
    const std::vector<std::string> results = rb::RunInWorkers(8, 2, [parent](std::size_t job) {
        if (job % 2 == 1 && getpid() != parent) _exit(3);
        return std::to_string(job) + (getpid() == parent ? " here" : " in a worker");
    });
    for (std::size_t job = 0; job < results.size(); ++job)
        EXPECT_EQ(results[job], std::to_string(job) + (job % 2 == 1 ? " here" : " in a worker"));
}

}  // namespace
