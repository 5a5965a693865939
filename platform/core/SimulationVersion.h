#pragma once
// The version of the simulation: what a flight is, given its level, its seed and its inputs at their
// frames. A replay carries it, and one made by another version is not flown, since it would fly otherwise.

#include <cstdint>

namespace rb {

// Raise it with any change that alters a flight on any build: the physics, the game's rules or tuning,
// the arithmetic or the functions it calls, the random draws, the order of the updates. A change that
// leaves the trace corpus (scripts/trace-corpus) byte-identical alters none. See docs/determinism.md.
inline constexpr std::uint32_t kSimulationVersion = 1;

}  // namespace rb
