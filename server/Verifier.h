#pragma once

// Flies submitted replays again, in the game's own simulation, in worker processes: the engine's state is
// process-wide, so each worker is this program started again with --flight-worker, single-threaded, and
// forks a child for every flight that runs under a CPU-time and a memory limit (setrlimit). A bounded
// queue stands before the workers; a submission that finds it full is turned away at once.
//
//   Verifier verifier({.program = "/proc/self/exe", .levelsFile = "resources/levels.xml", .workers = 4});
//   std::optional<FlightOutcome> outcome = verifier.Fly(replayCode);   // nullopt: the queue is full
//   if (outcome && outcome->flown) Rank(outcome->result);

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "solver/Flight.h"

namespace rb::server {

struct FlightLimits {
    int cpuSeconds = 10;
    std::size_t memoryBytes = std::size_t{1} << 30;
};

struct VerifierSettings {
    std::string program;     // this server's executable, started as each worker
    std::string levelsFile;  // the level file the workers fly in
    int workers = 1;
    std::size_t queueLimit = 64;
    FlightLimits limits;
};

struct FlightOutcome {
    bool flown = false;  // false: the flight broke a limit or its child died, as `why` says
    FlightResult result;
    std::string why;
};

class Verifier {
  public:
    explicit Verifier(VerifierSettings settings);
    ~Verifier();
    Verifier(const Verifier&) = delete;
    Verifier& operator=(const Verifier&) = delete;

    std::optional<FlightOutcome> Fly(const std::string& replayCode);
    std::size_t Waiting();
    int Workers() const { return settings_.workers; }

  private:
    struct Job {
        std::string code;
        std::promise<FlightOutcome> outcome;
    };
    struct Worker {
        int pid = -1;
        int toWorker = -1;
        int fromWorker = -1;
    };

    void Serve(int index);
    bool Start(Worker& worker);
    static void Stop(Worker& worker);
    FlightOutcome Ask(Worker& worker, const std::string& code);

    VerifierSettings settings_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    bool stopping_ = false;
    std::vector<Worker> workers_;
    std::vector<std::thread> threads_;
};

// The worker's side: reads replay codes from stdin, one a line, flies each in a child under the limits
// and answers a line on stdout for each. Returns when stdin ends.
int RunFlightWorker(const std::string& levelsText, const FlightLimits& limits);

}  // namespace rb::server
