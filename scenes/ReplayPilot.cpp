/*
 * Plays an input log into the level through a main-thread job that applies the inputs due and
 * posts itself again until the log is finished.
 */
#include "scenes/ReplayPilot.h"

#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Scene.h"

ReplayPilot::ReplayPilot(const Desc& inputs) : player_(inputs) {}

void ReplayPilot::Awake() {
    firstFrame_ = GameFramesElapsed();
    GiveAtNextFrame();
}

// The main-thread queue runs at the start of every frame, before its input.
void ReplayPilot::GiveAtNextFrame() {
    rb::MainThreadQueue::Post([pilot = rb::Handle<ReplayPilot>(this)] {
        // The pilot may be destroyed while the job waits; the chain then ends here.
        if (!pilot) return;
        pilot->player_.Apply(pilot->gameObject().scene(), GameFramesBeforeThisFrame() - pilot->firstFrame_);
        if (!pilot->player_.finished()) pilot->GiveAtNextFrame();
    });
}
