#include "platform/device/BackgroundProgram.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// The desktop's: a child process started with fork and exec, in a process group of its own so that a stop
// reaches the processes it forks too, its standard output a pipe read without blocking.
namespace rb {

struct BackgroundProgram::Process {
    pid_t pid = -1;
    int output = -1;

    ~Process() {
        if (output >= 0) ::close(output);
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
}

bool BackgroundProgram::Start(const Command& command, std::string& error) {
    Stop();
    output_.clear();
    endReason_.clear();
    exitStatus_ = 0;
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        error = std::string("cannot start ") + command.program + ": " + std::strerror(errno);
        return false;
    }
    std::vector<const char*> argv = {command.program.c_str()};
    for (const std::string& argument : command.arguments)
        argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    pid_t pid = ::fork();
    if (pid < 0) {
        error = std::string("cannot start ") + command.program + ": " + std::strerror(errno);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        return false;
    }
    if (pid == 0) {
        ::setpgid(0, 0);
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) ::dup2(null, STDERR_FILENO);
        ::execv(command.program.c_str(), const_cast<char* const*>(argv.data()));
        ::_exit(127);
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
    if (state_ != State::Running) return state_;
    process_->Read(*this);
    int status = 0;
    if (::waitpid(process_->pid, &status, WNOHANG) != process_->pid) return state_;
    // What it wrote just before it ended; a pipe kept open by a process it left behind is not waited for.
    process_->Read(*this);
    process_.reset();
    if (WIFSIGNALED(status))
        Ended(128 + WTERMSIG(status), std::string("stopped by signal ") + std::to_string(WTERMSIG(status)));
    else
        Ended(WEXITSTATUS(status), {});
    return state_;
}

void BackgroundProgram::Stop() {
    if (state_ != State::Running) return;
    ::kill(-process_->pid, SIGTERM);
    ::waitpid(process_->pid, nullptr, 0);
    process_.reset();
    state_ = State::Stopped;
}

std::string ProgramBesideThis(std::string_view name) {
    char path[4096];
    ssize_t size = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (size <= 0) return std::string(name);
    std::string self(path, static_cast<std::size_t>(size));
    return self.substr(0, self.find_last_of('/') + 1) + std::string(name);
}

}  // namespace rb
