#pragma once

// tools/levelsolve run in the background on a saved level file (a BackgroundProgram: a child process on
// the desktop, a Web Worker in the browser), its answer read as it comes without ever blocking the frame,
// and stopped, with every worker it forked, on Cancel or when the object goes.
//
//   rb::SolverChild prove;
//   if (!prove.Start(rb::ProgramBesideThis("levelsolve"), levelPath, 1, error)) Show(error);
//   // each frame:
//   if (prove.Poll() == rb::SolverChild::State::Done) Show(prove.answer()->stars);

#include <optional>
#include <string>

#include "platform/device/BackgroundProgram.h"

namespace rb {

class SolverChild {
  public:
    enum class State { Idle, Running, Done, Failed, Cancelled };
    struct Answer {
        bool landed = false;
        float stars = 0;
        int points = 0;
        float forgiveness = 0;
        std::string holds;  // the best flight, as --hold takes it
    };

    // Starts `program levelFile --level N --json --no-verify`; false, with the reason, when it cannot.
    bool Start(const std::string& program, const std::string& levelFile, int level, std::string& error);
    // Reads what the solver has written and whether it has ended; returns at once.
    State Poll();
    void Cancel();

    State state() const { return state_; }
    const std::optional<Answer>& answer() const { return answer_; }
    // Why it failed: the solver's own first line (a levelcheck error, say) or how it ended.
    const std::string& failure() const { return failure_; }

  private:
    void Finish();

    BackgroundProgram solver_;
    State state_ = State::Idle;
    std::optional<Answer> answer_;
    std::string failure_;
};

// The answer in one line of levelsolve's --json output; nullopt when the line is not one.
std::optional<SolverChild::Answer> ParseSolverLine(const std::string& line);

}  // namespace rb
