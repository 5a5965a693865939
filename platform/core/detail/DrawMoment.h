#pragma once
// Internal to platform/core: what Transform needs of the frame loop to draw a pose between two logic
// frames. Without an engine: frame 0, the latest pose, and no poses kept.

#include "platform/math/Math.h"

namespace rb::detail {

struct DrawMoment {
    long logicFrame = 0;        // the latest logic frame, Time::frameCount()
    float interpolation = 1;    // Engine::interpolation()
    bool inLogicFrame = false;  // inside a logic frame's passes, rather than between frames
    bool keepsPoses = false;    // the engine has a renderer, which draws between logic frames
};

// The current engine's; null without one. Read on every change of a pose, so read in place.
extern const DrawMoment* activeDrawMoment;
inline DrawMoment CurrentDrawMoment() {
    return activeDrawMoment ? *activeDrawMoment : DrawMoment{};
}

// A local pose as it was at the end of the logic frame before the latest, for an object that moved in
// the latest. The engine keeps them for one logic frame, in a list of its own, so that a Transform
// that never moves pays nothing for them.
struct KeptPose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};

// Its index among the poses kept in the current logic frame; -1 without an engine.
int KeepPose(const KeptPose& pose);
const KeptPose& KeptPoseAt(int index);

}  // namespace rb::detail
