/*
 * Passes replay codes from blocked callers to worker processes and brings the outcomes back. Fly
 * queues a job and waits on its future. One thread per worker takes jobs in Serve and trades one
 * line each way with its process through Ask, which starts the process when there is none. In that
 * process RunFlightWorker reads the codes, and FlyInChild forks for each one and turns its end
 * into a line starting "ok " or "failed ". mutex_ guards the queue and the stopping flag, while
 * each Worker is used by its own thread alone.
 */
#include "server/Verifier.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>

#include "Script/Replay.h"

// AddressSanitizer reserves terabytes of address space for its shadow memory, so a sanitized build cannot
// cap the address space of a flight; the CPU-time limit still holds there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The test is nested because a preprocessor without __has_feature could not parse it as part of
// the #elif condition.
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

namespace rb::server {
namespace {

// write may take only part of the text, so it repeats from where the last call ended; false once
// the reader is gone.
bool WriteAll(int fd, const std::string& text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t n = ::write(fd, text.data() + sent, text.size() - sent);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// One line from the descriptor, without its newline; nullopt at its end.
std::optional<std::string> ReadLine(int fd) {
    // Reads a byte at a time, so nothing past the newline is taken and no buffer has to be kept
    // between calls.
    std::string line;
    char c = 0;
    for (;;) {
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return line.empty() ? std::nullopt : std::optional(line);
        if (c == '\n') return line;
        line += c;
    }
}

std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return text;
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

// Flies one code in a forked child under the limits; the answer line.
std::string FlyInChild(const std::string& levelsText, const std::string& code, const FlightLimits& limits) {
    int result[2];
    if (::pipe(result) != 0) return "failed the server could not start the flight";
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(result[0]);
        ::close(result[1]);
        return "failed the server could not start the flight";
    }
    if (child == 0) {
        ::close(result[0]);
        // The inherited stdout is the worker's answer pipe, so anything printed during the flight
        // would mix with the answer lines.
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDOUT_FILENO);
        // The soft limit raises SIGXCPU and the hard one, a second later, SIGKILL: with 10 s, at
        // 10 and 11 s of CPU time.
        const rlimit cpu{static_cast<rlim_t>(limits.cpuSeconds), static_cast<rlim_t>(limits.cpuSeconds) + 1};
        const rlimit memory{limits.memoryBytes, limits.memoryBytes};
        ::setrlimit(RLIMIT_CPU, &cpu);
        if (!kAddressSanitizer) ::setrlimit(RLIMIT_AS, &memory);
        std::string why;
        // Decoding happens in the child too, so a costly or crashing code falls under the same
        // limits as the flight.
        const std::optional<Replay> replay = DecodeReplay(code, why);
        const std::string answer =
            replay ? SerialiseFlight(FlyReplay(levelsText, *replay)) : std::string("refused ") + why;
        // The _exit after this skips the exit handlers and the stdio buffers copied from the
        // parent.
        WriteAll(result[1], answer);
        ::_exit(0);
    }
    ::close(result[1]);
    // Reads to the end before waiting: a child with more to write than the pipe holds would
    // otherwise block forever. The end comes only because the parent has closed its own write end.
    const std::string answer = ReadAll(result[0]);
    ::close(result[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL))
        return "failed the flight took more than the " + std::to_string(limits.cpuSeconds) +
               " s of CPU time a flight may";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || answer.empty())
        return "failed the flight stopped before its end (out of memory, or a fault)";
    // "refused bad code" becomes "failed bad code"; 8 is the length of "refused ".
    return answer.starts_with("refused ") ? "failed " + answer.substr(8) : "ok " + answer;
}

}  // namespace

Verifier::Verifier(VerifierSettings settings) : settings_(std::move(settings)) {
    ::signal(SIGPIPE, SIG_IGN);
    // Sized before the first thread starts, because each thread keeps a reference to its element;
    // at least one worker even when the setting is 0.
    workers_.resize(static_cast<std::size_t>(std::max(settings_.workers, 1)));
    for (std::size_t i = 0; i < workers_.size(); ++i)
        threads_.emplace_back([this, i] { Serve(static_cast<int>(i)); });
}

Verifier::~Verifier() {
    {
        // Set under the lock, so that a thread between testing its condition and going to sleep
        // cannot miss the wake-up.
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

std::optional<FlightOutcome> Verifier::Fly(const std::string& replayCode) {
    std::future<FlightOutcome> outcome;
    {
        const std::lock_guard lock(mutex_);
        // Counts only jobs not yet taken: with 4 workers and a limit of 64, up to 68 callers can
        // be waiting in Fly.
        if (queue_.size() >= settings_.queueLimit) return std::nullopt;
        Job& job = queue_.emplace_back(Job{replayCode, {}});
        // The future is taken before the lock goes; after that a worker thread may move the job
        // out of the queue and the reference would dangle.
        outcome = job.outcome.get_future();
    }
    wake_.notify_one();
    return outcome.get();
}

std::size_t Verifier::Waiting() {
    const std::lock_guard lock(mutex_);
    return queue_.size();
}

bool Verifier::Start(Worker& worker) {
    int in[2], out[2];
    // Close-on-exec keeps these ends out of the other workers. One holding a copy of this write
    // end would keep this worker's stdin open, and Stop would wait forever. The copies made by
    // dup2 below do not carry the flag.
    if (::pipe2(in, O_CLOEXEC) != 0) return false;
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    const std::string cpu = std::to_string(settings_.limits.cpuSeconds);
    // Bytes to whole MiB, as the option expects: 1073741824 becomes 1024, and main shifts it back.
    const std::string memory = std::to_string(settings_.limits.memoryBytes >> 20);
    std::vector<std::string> arguments = {settings_.program,
                                          "--flight-worker",
                                          "--levels",
                                          settings_.levelsFile,
                                          "--flight-cpu-seconds",
                                          cpu,
                                          "--flight-memory-mb",
                                          memory};
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int status = posix_spawn(&pid, settings_.program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    if (status != 0) {
        ::close(in[1]);
        ::close(out[0]);
        return false;
    }
    worker = {.pid = pid, .toWorker = in[1], .fromWorker = out[0]};
    return true;
}

// Closing its stdin ends the worker's read loop, and waitpid then reaps it. The reset to pid -1
// makes a second call do nothing and lets Ask start a new process.
void Verifier::Stop(Worker& worker) {
    if (worker.pid < 0) return;
    ::close(worker.toWorker);
    ::close(worker.fromWorker);
    int status = 0;
    while (::waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
    }
    worker = {};
}

FlightOutcome Verifier::Ask(Worker& worker, const std::string& code) {
    if (worker.pid < 0 && !Start(worker)) return {.why = "the server could not start a flight worker"};
    std::optional<std::string> answer;
    if (WriteAll(worker.toWorker, code + "\n")) answer = ReadLine(worker.fromWorker);
    // A broken exchange costs this job, which is not tried again; the next one gets a fresh
    // process. A "failed " answer, in contrast, leaves the worker running.
    if (!answer) {
        Stop(worker);
        return {.why = "the flight worker stopped"};
    }
    if (answer->starts_with("ok ")) return {.flown = true, .result = DeserialiseFlight(answer->substr(3))};
    return {.why = answer->starts_with("failed ") ? answer->substr(7) : *answer};
}

void Verifier::Serve(int index) {
    Worker& worker = workers_[static_cast<std::size_t>(index)];
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // Reached with an empty queue only when stopping, so jobs already queued are still
            // flown and their callers answered.
            if (queue_.empty()) break;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        // Done without the lock, so that other threads can take jobs during the flight.
        job.outcome.set_value(Ask(worker, job.code));
    }
    Stop(worker);
}

int RunFlightWorker(const std::string& levelsText, const FlightLimits& limits) {
    ::signal(SIGPIPE, SIG_IGN);
    std::string code;
    while (std::getline(std::cin, code)) {
        const std::string answer = FlyInChild(levelsText, code, limits) + "\n";
        // A failed write means the server has closed its end, so the worker ends as well.
        if (!WriteAll(STDOUT_FILENO, answer)) return 1;
    }
    return 0;
}

}  // namespace rb::server
