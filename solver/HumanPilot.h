#pragma once

// A pilot who flies a level as a person does (levelsolve --pilot human), for FlyWithFramePilot.
//
// It decides from what the screen shows: the helicopter's place, height and speed, the targets within
// the main camera's view and their state (lit, enemy, shown), the pad and whether it is lit, the clock.
// It aims at a height for the first target ahead that matters to it: one it goes for (a height at which
// the helicopter touches it, from a little before it reaches it), one that would push it back, wreck it
// or take points back (over it, or under a flying one, and over those it reaches soon after; a lit pole
// that stays lit it leaves alone), or, once the pad is lit and it means to land, a release that coasts to
// a stop on the pad, pressing again when it sees it will stop short. It holds or lets go around that
// height within a band, anticipating its own helicopter by the rates it sees; it knows how the
// helicopter coasts, as a player learns by playing, but nothing of the targets beyond what they show
// now: not when a pole turns enemy or a bonus comes. A target it went for and missed it goes round for
// again while the clock allows at the pace it has flown so far; short of time, it hurries to the pad.
//
// Every press and release lands HumanPilotTraits::latency after the frame it was decided on, moved by a
// Gaussian error of timingError, and lasts at least shortestPress; the errors come from `seed`, so a
// flight is the same for the same seed.
//
//   rb::FlightResult r = rb::FlyWithFramePilot(levelText, 3, rb::HumanPilot({.cruiseTilt = 12}, 7));

#include <cstdint>
#include <string>
#include <vector>

#include "solver/Flight.h"

namespace rb {

// The pilot's skill, fixed for the whole campaign.
struct HumanPilotTraits {
    float latency = 0.25f;        // seconds from what the screen shows to the finger's press or release
    float timingError = 0.08f;    // standard deviation of each press's and release's moment, seconds
    float shortestPress = 0.1f;   // seconds a press, and a release, last at least
    float tiltBand = 1.5f;        // degrees of the arm's tilt either side of the aim before it acts
    float clearance = 0.3f;       // world units kept from a target passed, or into one touched
    float reserveSeconds = 5.0f;  // the margin on the clock it keeps for reaching the pad
    float lookAhead = 1.5f;       // seconds of flight beyond a target passed within which it clears the next
    float diveSeconds = 2.0f;     // seconds of flight from a target to touch at which it leaves its cruise
};

// What the search may choose for the pilot: where it means to go, never how well it flies.
struct HumanIntentions {
    std::vector<int> skipped;  // the targets (their ids) it does not go for
    float cruiseTilt = 12;     // the tilt it likes to fly at, where the targets allow
    bool extraLaps = true;     // goes round again for targets it missed, rather than landing at once
};

// "cruise 12, skips 3 5, lands at once": for the reports.
std::string DescribeIntentions(const HumanIntentions& intentions);

// A fresh pilot for one flight.
FramePilot HumanPilot(const HumanIntentions& intentions, std::uint64_t seed,
                      const HumanPilotTraits& traits = {});

}  // namespace rb
