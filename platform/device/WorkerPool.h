#pragma once

// Jobs shared out among forked copies of this process, for work that cannot run side by side in one
// process (the engine's state is process-wide): each worker runs its share of the jobs one after another
// and sends back each result as text, which comes back in the order of the jobs.
//
//   std::vector<std::string> results =
//       rb::RunInWorkers(plans.size(), rb::ProcessorCount(), [&](std::size_t i) { return Fly(plans[i]); });
//
// With one worker, or one job, every job runs in this process; so does a job whose worker could not be
// started or died. The browser forks none: there every job runs in this process.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace rb {

// The processors that can run a worker; 1 in the browser.
int ProcessorCount();

std::vector<std::string> RunInWorkers(std::size_t jobs, int workers,
                                      const std::function<std::string(std::size_t job)>& run);

}  // namespace rb
