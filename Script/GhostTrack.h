#pragma once
// GhostTrack: the poses of a flight, the arm pivot's rotation at the level's start (before its first fixed
// step, as the level's Start placed it) and then after each fixed step of the level's clock, up to where
// it landed or wrecked; made by flying the flight's replay in the game itself, in a process of
// its own (the engine's state is process-wide; in the browser a Web Worker), and played back by
// GhostFlight. Its text is one line of
// the exact bits of each rotation, for the playing process to read from the other's output.
//
//   track.pivot.assign(1, pivot.transform().localRotation());   // after each frame before the first step
//   track.pivot.push_back(pivot.transform().localRotation());   // after each fixed step
//   std::puts(GhostTrackLine(track).c_str());
//   std::optional<GhostTrack> track = FindGhostTrack(program.output(), why);

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"

struct GhostTrack {
    // pivot[n]: the pose after n fixed steps.
    std::vector<rb::Quaternion> pivot;
};

// "ghost-track N" and the N rotations, each as 32 hexadecimal digits.
std::string GhostTrackLine(const GhostTrack& track);
// The track of the first such line of `output`; nothing, with the reason in `why`, when there is none or
// it is damaged (cut short, a count that is not the poses', a digit that is not hexadecimal).
std::optional<GhostTrack> FindGhostTrack(std::string_view output, std::string& why);
