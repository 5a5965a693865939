#include "platform/device/WorkerPool.h"

// The browser's: a page's program forks no processes, so every job runs here, one after another.
namespace rb {

int ProcessorCount() {
    return 1;
}

std::vector<std::string> RunInWorkers(std::size_t jobs, int,
                                      const std::function<std::string(std::size_t)>& run) {
    std::vector<std::string> results(jobs);
    for (std::size_t i = 0; i < jobs; ++i)
        results[i] = run(i);
    return results;
}

}  // namespace rb
