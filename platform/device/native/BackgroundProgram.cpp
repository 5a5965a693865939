#include "platform/device/BackgroundProgram.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

// The desktop's: a child process started with fork and exec, in a process group of its own so that a stop
// reaches the processes it forks too, its standard output a pipe read without blocking.
namespace rb {

namespace {

using Clock = std::chrono::steady_clock;
// How long a stopped program has to end on SIGTERM before its group is killed.
constexpr auto kGrace = std::chrono::milliseconds(500);
// How long the program's exit waits for a killed group to be reaped.
constexpr auto kReapAfterKill = std::chrono::seconds(1);

// A program asked to end: its group is killed once the grace is over, or as soon as it has ended, for
// whatever it left behind (its group lasts as long as it is not reaped).
struct Stopping {
    pid_t pid = -1;
    Clock::time_point killAt{};
    bool killed = false;

    // One step without blocking; true once it is reaped, with its wait status.
    bool Follow(int& status) {
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
            return errno != EINTR;  // not a child of ours any more: nothing left to follow
        if (info.si_pid == pid) {
            ::kill(-pid, SIGKILL);
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return true;
        }
        if (!killed && Clock::now() >= killAt) {
            ::kill(-pid, SIGKILL);
            killed = true;
        }
        return false;
    }
};

// Stops whose BackgroundProgram has gone. Trivially destructible, so that a BackgroundProgram that goes
// during the program's exit still finds it.
std::array<Stopping, 32> orphans;
std::size_t orphanCount = 0;

void FollowOrphans() {
    for (std::size_t i = 0; i < orphanCount;) {
        int status = 0;
        if (orphans[i].Follow(status))
            orphans[i] = orphans[--orphanCount];
        else
            ++i;
    }
}

// At exit: each orphan gets the rest of its grace, then is killed and waited for a bounded time.
void FinishOrphans() {
    Clock::time_point until = Clock::now();
    for (std::size_t i = 0; i < orphanCount; ++i)
        until = std::max(until, orphans[i].killAt + kReapAfterKill);
    for (FollowOrphans(); orphanCount > 0 && Clock::now() < until; FollowOrphans())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void Adopt(const Stopping& stop) {
    static const bool registered = std::atexit(FinishOrphans) == 0;
    if (!registered || orphanCount == orphans.size()) {
        // Nowhere to keep it: killed now, and a killed process is reaped at once.
        ::kill(-stop.pid, SIGKILL);
        while (::waitpid(stop.pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        return;
    }
    orphans[orphanCount++] = stop;
}

std::string WaitReason(int status) {
    if (!WIFSIGNALED(status)) return {};
    return "stopped by signal " + std::to_string(WTERMSIG(status));
}

int WaitExitStatus(int status) {
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

}  // namespace

struct BackgroundProgram::Process {
    pid_t pid = -1;
    int output = -1;
    Stopping stop;

    ~Process() { CloseOutput(); }

    void CloseOutput() {
        if (output >= 0) ::close(output);
        output = -1;
    }

    // Appends what the pipe holds now.
    void Read(BackgroundProgram& program) const {
        char chunk[4096];
        for (;;) {
            ssize_t got = ::read(output, chunk, sizeof chunk);
            if (got > 0) {
                program.Append({chunk, static_cast<std::size_t>(got)});
                continue;
            }
            if (got < 0 && errno == EINTR) continue;
            return;  // nothing more for now, or the end
        }
    }
};

BackgroundProgram::BackgroundProgram() = default;

BackgroundProgram::~BackgroundProgram() {
    Stop();
    if (state_ == State::Stopping) Adopt(process_->stop);
}

bool BackgroundProgram::Start(const Command& command, std::string& error) {
    Stop();
    if (state_ == State::Stopping) Adopt(process_->stop);
    process_.reset();
    FollowOrphans();
    output_.clear();
    endReason_.clear();
    exitStatus_ = 0;
    state_ = State::Idle;
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        error = std::string("cannot start ") + command.program + ": " + std::strerror(errno);
        return false;
    }
    std::vector<const char*> argv = {command.program.c_str()};
    for (const std::string& argument : command.arguments)
        argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    // Until the child has put back the default handling of every signal, a signal for it (a stop right
    // after the start) waits instead of reaching this program's handlers in the child.
    sigset_t all, previous;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    pid_t pid = ::fork();
    if (pid == 0) {
        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        for (int number = 1; number < NSIG; ++number)
            ::sigaction(number, &byDefault, nullptr);
        sigset_t none;
        ::sigemptyset(&none);
        ::setpgid(0, 0);
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) ::dup2(null, STDERR_FILENO);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::execv(command.program.c_str(), const_cast<char* const*>(argv.data()));
        ::_exit(127);
    }
    const int forkError = errno;
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (pid < 0) {
        error = std::string("cannot start ") + command.program + ": " + std::strerror(forkError);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        return false;
    }
    ::setpgid(pid, pid);  // also from here, so that no Stop can come before the child's own call
    ::close(pipeEnds[1]);
    ::fcntl(pipeEnds[0], F_SETFL, ::fcntl(pipeEnds[0], F_GETFL) | O_NONBLOCK);
    process_ = std::make_unique<Process>();
    process_->pid = pid;
    process_->output = pipeEnds[0];
    state_ = State::Running;
    return true;
}

BackgroundProgram::State BackgroundProgram::Poll() {
    FollowOrphans();
    if (state_ == State::Stopping) {
        int status = 0;
        if (process_->stop.Follow(status)) {
            process_.reset();
            state_ = State::Stopped;
            exitStatus_ = WaitExitStatus(status);
            endReason_ = WaitReason(status);
        }
        return state_;
    }
    if (state_ != State::Running) return state_;
    process_->Read(*this);
    int status = 0;
    if (::waitpid(process_->pid, &status, WNOHANG) != process_->pid) return state_;
    // What it wrote just before it ended; a pipe kept open by a process it left behind is not waited for.
    process_->Read(*this);
    process_.reset();
    Ended(WaitExitStatus(status), WaitReason(status));
    return state_;
}

BackgroundProgram::State BackgroundProgram::Wait(double seconds) {
    const Clock::time_point until =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (Poll() == State::Running && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return state_;
}

void BackgroundProgram::FollowStopped() {
    FollowOrphans();
}

void BackgroundProgram::Stop() {
    if (state_ != State::Running) return;
    ::kill(-process_->pid, SIGTERM);
    process_->CloseOutput();
    process_->stop = {process_->pid, Clock::now() + kGrace, false};
    state_ = State::Stopping;
}

std::string ProgramBesideThis(std::string_view name) {
    char path[4096];
    ssize_t size = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (size <= 0) return std::string(name);
    std::string self(path, static_cast<std::size_t>(size));
    return self.substr(0, self.find_last_of('/') + 1) + std::string(name);
}

}  // namespace rb
