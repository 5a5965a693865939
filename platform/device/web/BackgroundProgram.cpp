#include "platform/device/BackgroundProgram.h"

#include <vector>

// The browser's: this program in a Web Worker, started and watched by background.js.
extern "C" {
int rotorbit_background_start(const char* program, const char** arguments, int argumentCount,
                              const char** files, int fileCount, char* error, int errorSize);
// 1 once the worker has ended, with its exit status; 0 while it runs.
int rotorbit_background_ended(int worker, int* status);
// The bytes of output posted since the last take, and then those bytes with a terminating zero.
int rotorbit_background_pending(int worker);
void rotorbit_background_take(int worker, char* text, int size);
void rotorbit_background_reason(int worker, char* text, int size);
void rotorbit_background_stop(int worker);
}

namespace rb {

struct BackgroundProgram::Process {
    int worker = 0;

    ~Process() { rotorbit_background_stop(worker); }

    void Read(BackgroundProgram& program) const {
        const int pending = rotorbit_background_pending(worker);
        if (pending <= 0) return;
        std::string text(static_cast<std::size_t>(pending) + 1, '\0');
        rotorbit_background_take(worker, text.data(), pending + 1);
        text.resize(static_cast<std::size_t>(pending));
        program.Append(text);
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
    std::vector<const char*> arguments, files;
    for (const std::string& argument : command.arguments)
        arguments.push_back(argument.c_str());
    for (const std::string& file : command.files)
        files.push_back(file.c_str());
    char reason[512] = {};
    const int worker = rotorbit_background_start(
        command.program.c_str(), arguments.data(), static_cast<int>(arguments.size()), files.data(),
        static_cast<int>(files.size()), reason, static_cast<int>(sizeof reason));
    if (worker <= 0) {
        error = std::string("cannot start ") + command.program + ": " + reason;
        return false;
    }
    process_ = std::make_unique<Process>();
    process_->worker = worker;
    state_ = State::Running;
    return true;
}

BackgroundProgram::State BackgroundProgram::Poll() {
    if (state_ != State::Running) return state_;
    process_->Read(*this);
    int status = 0;
    if (!rotorbit_background_ended(process_->worker, &status)) return state_;
    process_->Read(*this);
    char reason[512] = {};
    rotorbit_background_reason(process_->worker, reason, static_cast<int>(sizeof reason));
    process_.reset();
    Ended(status, reason);
    return state_;
}

BackgroundProgram::State BackgroundProgram::Wait(double) {
    return Poll();
}

// A worker is terminated at once: no stop is ever left to follow.
void BackgroundProgram::FollowStopped() {}

void BackgroundProgram::Stop() {
    if (state_ != State::Running) return;
    process_.reset();
    state_ = State::Stopped;
}

// The worker runs this same program under the other's name.
std::string ProgramBesideThis(std::string_view name) {
    return std::string(name);
}

}  // namespace rb
