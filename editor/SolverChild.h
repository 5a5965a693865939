#pragma once

// tools/levelsolve run in the background on a saved level file (a BackgroundProgram: a child process on
// the desktop, a Web Worker in the browser), its answer read as it comes without ever blocking the frame,
// and stopped, with every worker it forked, on Cancel or when the object goes.
//
//   rb::SolverChild prove;
//   if (!prove.Start(rb::ProgramBesideThis("levelsolve"), levelPath, error)) Show(error);
//   // each frame, also after a Cancel, which the polls see through:
//   if (prove.Poll() == rb::SolverChild::State::Done) Show(prove.answer()->stars);
//
// The answer is believed only when every field of it could come from a flight of the level in the file.

#include <cstdint>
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

    // What an answer for a level may hold: points from 0 to the level's maximum, holds within its time.
    struct Limits {
        std::int32_t maximumPoints = 0;
        std::int32_t seconds = 0;
    };

    // Reads the level file and starts `program levelFile --level N --json --no-verify --per-round 24` on its
    // level; false, with the reason, when it cannot, or when levelcheck finds an error in the file.
    bool Start(const std::string& program, const std::string& levelFile, std::string& error);
    // Reads what the solver has written and whether it has ended; returns at once. After a Cancel it
    // sees the solver's stop through.
    State Poll();
    void Cancel();

    State state() const { return state_; }
    const std::optional<Answer>& answer() const { return answer_; }
    // Why it failed: the solver's own first line (a levelcheck error, say) or how it ended.
    const std::string& failure() const { return failure_; }

  private:
    void Finish();

    BackgroundProgram solver_;
    Limits limits_;
    State state_ = State::Idle;
    std::optional<Answer> answer_;
    std::string failure_;
};

// The answer in one line of levelsolve's --json output; nullopt when the line is not one. A line with
// every field of an answer that are not all what a flight of the level could give (stars from 0 to 3,
// points within the limits, forgiveness from 0 to 1, finite numbers, holds that read as --hold reads
// them and end within the level's time) is no answer either, and `error` then says so.
std::optional<SolverChild::Answer> ParseSolverLine(const std::string& line, const SolverChild::Limits& limits,
                                                   std::string& error);

}  // namespace rb
