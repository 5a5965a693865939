#pragma once

// How the human pilot (solver/HumanPilot.h) fares on a level: its intentions chosen first, by flights
// with one series of error seeds, then measured over `flights` more with another.
//
//   rb::HumanFigures f = rb::MeasureHumanPilot(levelText, 3, {.workers = 4});
//   std::printf("%.0f %% land\n", 100 * f.landed);
//
// Each flight's errors come from a seed made of the settings' seed, the level, the series and the
// flight's number, so the figures are the same whatever the number of workers.

#include <cstdint>
#include <string_view>

#include "solver/HumanPilot.h"

namespace rb {

struct HumanSettings {
    int workers = 0;    // processes; 0 means one per core
    int flights = 200;  // measured, after the intentions are chosen
    int trials = 24;    // flights for each intention tried
    std::uint32_t seed = 1;
};

struct HumanFigures {
    int flights = 0;
    // Shares of the flights: landed, and landed with exactly one, two or three stars (the saved ones).
    float landed = 0;
    float oneStar = 0;
    float twoStars = 0;
    float threeStars = 0;
    float timeLeft = 0;  // mean over the landings
    HumanIntentions intentions;
    InputLog example;  // the holds of the first measured flight
    int flown = 0;     // every flight, the trials' included
};

HumanFigures MeasureHumanPilot(std::string_view levelText, int level, const HumanSettings& settings);

}  // namespace rb
