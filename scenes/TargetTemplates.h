#pragma once

// Registers the four target templates that the target factory copies: "Prefabs/Fisso", "Prefabs/Mobile",
// "Prefabs/InMovimento" and "Prefabs/Score". Each root carries a Bersaglio; below it stands one model per
// Bersaglio::Nome of the kind, named like the value, tagged "Bersaglio", with a Base, a mesh renderer and
// one collider, its kind's in levels/TargetKinds.h:
//   - switchable targets (poles and the tree of "Prefabs/Mobile") are solid, so a touch is a collision
//     with its point, and an enemy's touch is reported;
//   - every other model is a trigger, so its contact lasts while the helicopter stays inside it.
// The helicopter touches them with a solid collider on a kinematic body.
//
// In "Prefabs/Mobile" the models stand at "Models/<name>", so the root holds the on/off effect
// "Sphere/OnOff", the enemy marker "Sphere/Enemy" and the pole's base "BaseAsta" (rings on the ground that
// suit every pole); these stand 2 units in front of the root, towards the centre, so that a pole on its
// 9-unit circle meets the helicopter's. "Fisso_Base" has the particle effects "fx_canland" and "fx_endlevel";
// "Score_PlusSec" has the 3D text "txt_message" and the effects "getTime" and "endTime".
//
// Models stand on the ground of their root (y = 0 is the foot); sizes in world units.
void RegisterTargetTemplates();
