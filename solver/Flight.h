#pragma once

// One flight of a level in the real "Game" scene, headless, in this process: either a fixed schedule
// given as `rotorbit --headless --hold ...` gives it, or a pilot who looks at the game every tenth of
// a second and presses or lets go of the run button then, never for less than 0.3 s (nor lets go for
// less), so that the holds it makes are a schedule a player could press.
//
//   std::string why;
//   rb::FlightResult r = rb::FlySchedule(levelText, 3, *ParseHolds("0.0-2.5,3.6-4.3", &why));
//   if (r.landed) std::printf("%d points\n", r.points);

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Script/InputLog.h"

struct Replay;
namespace rb {
class Scene;
}  // namespace rb

namespace rb {

inline constexpr float kFlightFrameSeconds = 1.0f / 60.0f;
inline constexpr int kPilotTicksPerSecond = 10;  // the pilot looks at the game every tenth of a second
inline constexpr int kPilotMinTicks = 3;         // and holds, or lets go, for at least 0.3 s

// What one flight came to.
struct FlightResult {
    bool landed = false;
    bool wrecked = false;
    std::int32_t points = 0;
    float stars = 0;      // unrounded
    float timeLeft = 0;   // the countdown when the flight ended
    float travelled = 0;  // degrees round the circle from the pad, net of being pushed back
    InputLog holds;       // the run button's presses and releases
};

// Flies the level of `levelText` (a whole level file) with a fixed schedule.
FlightResult FlySchedule(std::string_view levelText, int level, const InputLog& holds);

// Flies a replay in the level of `levelText`: its inputs, its random numbers from its seed.
FlightResult FlyReplay(std::string_view levelText, const Replay& replay);

// What the pilot sees of the game at a tick.
struct PilotView {
    long tick = 0;
    float tilt = 0;
    float travelled = 0;
    bool canPress = true;
};

// Decides at each tick whether the run button should be held.
using Pilot = std::function<bool(const PilotView&, bool holding)>;

// Flies the level with the pilot deciding; the result's holds are the ones it made.
FlightResult FlyWithPilot(std::string_view levelText, int level, const Pilot& pilot);

// A pilot that looks at the game scene before every logic frame (from the second, the first sets the
// level up) and says whether the run button is to be down during it; it may press or let go at any frame.
using FramePilot = std::function<bool(rb::Scene& scene)>;

// Flies the level with that pilot; the result's holds are the ones it made.
FlightResult FlyWithFramePilot(std::string_view levelText, int level, const FramePilot& pilot);

// A flight's result as one line of text and back, for a worker to send.
std::string SerialiseFlight(const FlightResult& result);
FlightResult DeserialiseFlight(const std::string& text);

}  // namespace rb
