#pragma once
// What the end of a level tells the player of how it came, in the player's language.
//
//   WreckCause("Mov_Firecar");   // "A fire engine hit you."

#include <string>
#include <string_view>

// The target that wrecked the helicopter, by its object's name (its kind's, as the level file has it).
std::string WreckCause(std::string_view targetName);
