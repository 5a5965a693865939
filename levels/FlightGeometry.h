#pragma once
// The flight geometry, in world units, which the helicopter's scene builds and the level rules reckon
// with. The pivot stands kPivotHeight above the centre; at rest the helicopter's centre is kArmReach out
// from it and kHeliDrop below it, the arm sloping down to it. The drop keeps the helicopter's distance
// from the centre within 6.5 to 6.9 at every tilt, over the targets' circles, while it climbs from just
// above the ground (touching ground targets) to 5.5 at full tilt, clearing the tallest pole from about
// 32 degrees of tilt.

inline constexpr float kPivotHeight = 3.2f;
inline constexpr float kArmReach = 6.5f;
inline constexpr float kHeliDrop = 2.37f;
