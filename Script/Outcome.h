#pragma once
// What the end of a level tells the player of how it came: in a line under the popup's own texts and on
// the screen at the moment of a wreck. Each is in the player's language.
//
//   WreckCause("Mov_Firecar");   // "A fire engine hit you."
//   TimeOutCause(25, 40);        // "The clock ran out at 25 of the 40 points that light the pad."

#include <cstdint>
#include <string>
#include <string_view>

// The target that wrecked the helicopter, by its object's name (its kind's, as the level file has it).
std::string WreckCause(std::string_view targetName);
// The clock ran out with `points` scored where the pad needs `minimum`.
std::string TimeOutCause(std::int32_t points, std::int32_t minimum);
