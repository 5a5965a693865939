#pragma once

// Another program run in the background: started with an argument vector (never through a shell), what it
// writes on its standard output read as it comes without ever blocking, and stopped, with whatever it
// started in turn, on Stop or when the object goes. Nothing here waits for it: a stop asks it to end
// (SIGTERM) and, when it has not after half a second, kills it and what it started (SIGKILL), each step
// taken by a later Poll of any BackgroundProgram, or by FollowStopped from the frame loop; only the
// program's exit waits, a bounded time, for the ones still stopping.
//
//   rb::BackgroundProgram solver;
//   if (!solver.Start({rb::ProgramBesideThis("levelsolve"), {file, "--json"}, {file}}, error)) Show(error);
//   // each frame:
//   if (solver.Poll() == rb::BackgroundProgram::State::Ended) Show(solver.output());
//
// On the desktop it is a child process with a process group of its own. The browser starts no processes:
// there it is this very program in a Web Worker, started under the other program's name (its argv[0]),
// which the browser's main runs instead of the game; the files it reads are copied into the worker's own
// file system, and the lines it writes are posted back to the page.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rb {

class BackgroundProgram {
  public:
    struct Command {
        std::string program;  // from ProgramBesideThis
        std::vector<std::string> arguments;
        // Files of this program's that it reads, at the same paths.
        std::vector<std::string> files;
    };
    // Stopping: asked to end, not yet gone; Poll goes on until it is (Stopped).
    enum class State { Idle, Running, Ended, Stopping, Stopped };

    BackgroundProgram();
    ~BackgroundProgram();
    BackgroundProgram(const BackgroundProgram&) = delete;
    BackgroundProgram& operator=(const BackgroundProgram&) = delete;

    // False, with the reason, when it cannot be started; one still running is stopped first.
    bool Start(const Command& command, std::string& error);
    // Takes what it has written since the last call and whether it has ended, or follows a stop;
    // returns at once.
    State Poll();
    // Polls until it has ended, for at most `seconds`: for a run that needs its answer before it goes on
    // (a benchmark, a headless picture), never for the frame loop. The browser's returns at once, having
    // polled once: a worker's answer comes only between the page's frames.
    State Wait(double seconds);
    // Returns at once; what it writes from now on is not read.
    void Stop();
    // Takes the next steps of the stops of programs whose BackgroundProgram has gone (a scene left while
    // its solver was stopping); returns at once. The frame loop calls it.
    static void FollowStopped();

    State state() const { return state_; }
    // Everything it has written on its standard output (its first MiB).
    const std::string& output() const { return output_; }
    // Once it has ended or been stopped: its exit status, 127 when it could not be started, and how it
    // ended when that was not by exiting (a signal, the worker's error); empty when it exited.
    int exitStatus() const { return exitStatus_; }
    const std::string& endReason() const { return endReason_; }

  private:
    struct Process;  // the backend's handle on the running program

    void Append(std::string_view text);
    void Ended(int status, std::string reason);  // once the backend has let go of it

    std::unique_ptr<Process> process_;
    State state_ = State::Idle;
    std::string output_;
    int exitStatus_ = 0;
    std::string endReason_;
};

// The program (or the folder) of that name installed beside this one, as BackgroundProgram starts it.
std::string ProgramBesideThis(std::string_view name);

}  // namespace rb
