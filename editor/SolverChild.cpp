#include "editor/SolverChild.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace rb {
namespace {

// The text after "key": up to the next ',' or '}' (or the closing quote, for a string).
std::optional<std::string> Field(const std::string& line, const std::string& key) {
    const std::string tag = "\"" + key + "\":";
    std::size_t at = line.find(tag);
    if (at == std::string::npos) return std::nullopt;
    at += tag.size();
    if (at < line.size() && line[at] == '"') {
        std::size_t end = line.find('"', at + 1);
        if (end == std::string::npos) return std::nullopt;
        return line.substr(at + 1, end - at - 1);
    }
    std::size_t end = line.find_first_of(",}", at);
    if (end == std::string::npos) return std::nullopt;
    return line.substr(at, end - at);
}

}  // namespace

std::optional<SolverChild::Answer> ParseSolverLine(const std::string& line) {
    auto landed = Field(line, "landed");
    auto stars = Field(line, "stars");
    auto points = Field(line, "points");
    auto forgiveness = Field(line, "forgiveness");
    auto holds = Field(line, "hold");
    if (!landed || !stars || !points || !forgiveness || !holds) return std::nullopt;
    SolverChild::Answer answer;
    answer.landed = *landed == "true";
    answer.stars = std::strtof(stars->c_str(), nullptr);
    answer.points = std::atoi(points->c_str());
    answer.forgiveness = std::strtof(forgiveness->c_str(), nullptr);
    answer.holds = *holds;
    return answer;
}

SolverChild::~SolverChild() {
    Cancel();
}

bool SolverChild::Start(const std::string& program, const std::string& levelFile, int level, std::string& error) {
#ifdef __EMSCRIPTEN__
    (void)program, (void)levelFile, (void)level;
    error = "proving a level needs the desktop game";
    return false;
#else
    Cancel();
    text_.clear();
    answer_.reset();
    failure_.clear();
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        error = std::string("cannot start the solver: ") + std::strerror(errno);
        return false;
    }
    const std::string levelText = std::to_string(level);
    std::vector<const char*> argv = {program.c_str(), levelFile.c_str(), "--level", levelText.c_str(),
                                     "--json",        "--no-verify",     nullptr};
    pid_t pid = ::fork();
    if (pid < 0) {
        error = std::string("cannot start the solver: ") + std::strerror(errno);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        return false;
    }
    if (pid == 0) {
        // Its own process group, so that Cancel stops the workers it forks as well.
        ::setpgid(0, 0);
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) ::dup2(null, STDERR_FILENO);
        ::execv(program.c_str(), const_cast<char* const*>(argv.data()));
        ::_exit(127);
    }
    ::setpgid(pid, pid);  // also from here, so that no Cancel can come before the child's own call
    ::close(pipeEnds[1]);
    ::fcntl(pipeEnds[0], F_SETFL, ::fcntl(pipeEnds[0], F_GETFL) | O_NONBLOCK);
    pid_ = pid;
    output_ = pipeEnds[0];
    state_ = State::Running;
    return true;
#endif
}

SolverChild::State SolverChild::Poll() {
    if (state_ != State::Running) return state_;
    char chunk[4096];
    for (;;) {
        ssize_t got = ::read(output_, chunk, sizeof chunk);
        if (got > 0) {
            if (text_.size() < 1 << 20) text_.append(chunk, static_cast<std::size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        break;  // nothing more for now, or the end
    }
    int status = 0;
    pid_t ended = ::waitpid(pid_, &status, WNOHANG);
    if (ended == pid_) Finish(status);
    return state_;
}

void SolverChild::Finish(int status) {
    char chunk[4096];
    ssize_t got = 0;
    while ((got = ::read(output_, chunk, sizeof chunk)) > 0)
        text_.append(chunk, static_cast<std::size_t>(got));
    ::close(output_);
    output_ = -1;
    pid_ = -1;
    std::size_t start = 0;
    while (start < text_.size()) {
        std::size_t end = text_.find('\n', start);
        if (end == std::string::npos) end = text_.size();
        if (auto answer = ParseSolverLine(text_.substr(start, end - start))) answer_ = answer;
        start = end + 1;
    }
    if (answer_) {
        state_ = State::Done;
        return;
    }
    state_ = State::Failed;
    const std::string first = text_.substr(0, text_.find('\n'));
    if (!first.empty()) {
        failure_ = first;
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
        failure_ = "the solver could not be started";
    } else {
        failure_ = "the solver ended without an answer";
    }
}

void SolverChild::Cancel() {
    if (state_ != State::Running || pid_ < 0) return;
    ::kill(-pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    ::close(output_);
    output_ = -1;
    pid_ = -1;
    state_ = State::Cancelled;
}

}  // namespace rb
