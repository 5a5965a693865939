#pragma once
// The helicopter on its arm, the object "Accrocco" that carries the flight component Move.
//
//   Accrocco            Move; stands at the circle's centre ("Center")
//     Mast              the post the arm turns on
//     sphere            the pivot: its yaw is the place on the circle, negative pitch raises the arm
//       Arm
//       Heli            kinematic body with the helicopter's colliders; "txt_message", "smoke"
//         helicopter            intact model, with the rotor "heliarm"
//         helicopter_destroyed  the wreck, hidden until a destroyer is touched; its "fire" and "wreck_smoke"
//
// Unturned, the helicopter stands at circle angle 0 (along world +x from the centre), nose towards
// decreasing angles, at its lowest point; SetIniPosition(angle) brings it to `angle`.
//
//   RegisterHelicopterTemplate();
//   scene.Instantiate(rb::Resources::LoadTemplate(kAccroccoTemplate), centre, rb::Quaternion{1, 0, 0, 0});

#include "Script/BestFlights.h"
#include "levels/FlightGeometry.h"
#include "platform/core/GameObject.h"

inline constexpr const char* kAccroccoTemplate = "Prefabs/Accrocco";

// Fills `root` (best named "Accrocco") with the arm, the two models, the countdown text, the smoke and
// the Move component, whose sound clips are loaded from "sounds/".
void BuildAccrocco(rb::GameObject& root);
// Fills `root` (best named "Ghost", made after the level controller) with the ghost of a level's best
// flight: the arm and helicopter as one see-through model on a pivot "sphere", posed by GhostFlight.
void BuildGhost(rb::GameObject& root, const BestFlight& flight);
// Fills `root` with the mast, the arm and the intact helicopter alone, to be looked at: no flight, no
// colliders, no sound. The pivot is the child "sphere", the rotor "sphere/Heli/helicopter/heliarm".
void BuildShowpiece(rb::GameObject& root);
// Registers BuildAccrocco under kAccroccoTemplate.
void RegisterHelicopterTemplate();
