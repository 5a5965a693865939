/*
 * Deals the jobs out among forked children by stride and gathers their results in the parent
 * through one poll loop. Bytes from each pipe collect in a buffer of its own, from which whole
 * results move to their slots and are marked done. Once every pipe has closed, the children are
 * reaped and the parent runs the jobs still unmarked.
 */
#include "platform/device/WorkerPool.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

// The desktop's: forked workers, each writing its results on a pipe of its own as "JOB SIZE\n" and the
// result's SIZE bytes, read by this process as they come.
namespace rb {
namespace {

// Writes all of it, or ends the worker.
void Send(int fd, const std::string& text) {
    for (std::size_t sent = 0; sent < text.size();) {
        ssize_t n = write(fd, text.data() + sent, text.size() - sent);
        if (n <= 0) _exit(1);
        sent += static_cast<std::size_t>(n);
    }
}

// Takes every whole result off the front of what a worker has sent.
void TakeResults(std::string& pending, std::vector<std::string>& results, std::vector<bool>& done) {
    for (;;) {
        const std::size_t newline = pending.find('\n');
        if (newline == std::string::npos) return;
        std::size_t job = 0;
        std::size_t size = 0;
        if (std::sscanf(pending.c_str(), "%zu %zu", &job, &size) != 2) {
            pending.clear();  // not a worker's: its jobs are run here
            return;
        }
        // A result cut short by a read stays with its header until more bytes come: "3 5\nab" has
        // its newline at 3, so it needs 9 bytes and has 6.
        if (pending.size() < newline + 1 + size) return;
        if (job < results.size()) {
            results[job] = pending.substr(newline + 1, size);
            done[job] = true;
        }
        pending.erase(0, newline + 1 + size);
    }
}

}  // namespace

int ProcessorCount() {
    // sysconf gives -1 on failure, which becomes 1.
    return std::max(1, static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)));
}

std::vector<std::string> RunInWorkers(std::size_t jobs, int workers,
                                      const std::function<std::string(std::size_t)>& run) {
    std::vector<std::string> results(jobs);
    // With no jobs this gives 1, and the loop below returns an empty vector.
    workers = std::max(1, std::min<int>(workers, static_cast<int>(jobs)));
    if (workers == 1) {
        for (std::size_t i = 0; i < jobs; ++i)
            results[i] = run(i);
        return results;
    }
    // Otherwise fork would copy unwritten stdio text into each child, where a flush could print it
    // again.
    std::fflush(nullptr);
    std::vector<int> fds;
    std::vector<pid_t> pids;
    for (int w = 0; w < workers; ++w) {
        int pipeFds[2];
        if (pipe(pipeFds) != 0) break;
        pid_t pid = fork();
        if (pid == 0) {
            close(pipeFds[0]);
            for (int fd : fds)
                close(fd);
            // Of 10 jobs among 3 workers, worker 1 runs 1, 4 and 7.
            for (std::size_t i = w; i < jobs; i += workers) {
                const std::string result = run(i);
                Send(pipeFds[1], std::to_string(i) + ' ' + std::to_string(result.size()) + '\n' + result);
            }
            // Skips the exit handlers and static destructors inherited from the parent.
            _exit(0);
        }
        // While the parent held a write end, its read would never report the end of the pipe.
        close(pipeFds[1]);
        if (pid < 0) {
            close(pipeFds[0]);
            break;
        }
        fds.push_back(pipeFds[0]);
        pids.push_back(pid);
    }
    std::vector<bool> done(jobs, false);
    std::vector<std::string> pending(fds.size());
    std::vector<pollfd> polls;
    for (int fd : fds)
        polls.push_back({fd, POLLIN, 0});
    std::size_t open = fds.size();
    char buffer[65536];
    while (open > 0) {
        if (poll(polls.data(), polls.size(), -1) < 0) continue;
        for (std::size_t k = 0; k < polls.size(); ++k) {
            if (polls[k].fd < 0 || !(polls[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            ssize_t n = read(polls[k].fd, buffer, sizeof buffer);
            if (n <= 0) {
                close(polls[k].fd);
                // poll ignores negative descriptors, so the entry can stay and k still matches
                // pending.
                polls[k].fd = -1;
                --open;
                continue;
            }
            pending[k].append(buffer, static_cast<std::size_t>(n));
            TakeResults(pending[k], results, done);
        }
    }
    for (pid_t pid : pids)
        waitpid(pid, nullptr, 0);
    for (std::size_t i = 0; i < jobs; ++i)
        if (!done[i]) results[i] = run(i);
    return results;
}

}  // namespace rb
