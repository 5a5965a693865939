#pragma once

// Every kind of target (Bersaglio::Nome), one row each, with what is said of it in more than one place:
// its model's collider, which the templates build (scenes/TargetTemplates.cpp), whether touching it
// wrecks the helicopter, which the level rules warn about, and the tilts at which the helicopter meets
// it, where the solver's plans start.
//
//   const rb::TargetKind& pole = rb::TargetKindOf(Bersaglio::Nome::Mobile_AstaAlta);
//   pole.collider.size.y;   // 4.1: the pole and the ball on its top
//   pole.meetTilt.low;      // 12 degrees of the arm's tilt

#include "Script/Bersaglio.h"
#include "platform/math/Math.h"

namespace rb {

// Degrees of the arm's tilt.
struct TiltBand {
    float low = 0;
    float high = 0;
};

// In the model's own axes, from its foot: a box, or a sphere of diameter size.x.
struct ModelCollider {
    Vector3 center{0, 0, 0};
    Vector3 size{1, 1, 1};
    bool sphere = false;
};

struct TargetKind {
    Bersaglio::Nome nome = Bersaglio::Nome::Fisso_Base;
    ModelCollider collider;
    float poleHeight = 0;  // a pole's, without the ball on its top; 0 for the rest
    bool destroys = false;
    // Where the helicopter meets the target, or, for one it had better not touch, passes it; the tilts
    // the solver's informed plans keep near it.
    TiltBand meetTilt{2, 34};
};

// Every Bersaglio::Nome has a row; a value outside the enumeration reads as a row of defaults.
const TargetKind& TargetKindOf(Bersaglio::Nome nome);

}  // namespace rb
