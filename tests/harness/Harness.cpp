/*
 * Drives an engine frame by frame for tests and turns failed lookups into test failures. Longer
 * advances come down to repeated calls of Frame, and the three pointer calls share one path that
 * finds the object, sends the event and reports what went wrong. Process-wide state is reset on
 * both sides of the engine's life.
 */
#include "tests/harness/Harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/Input.h"
#include "platform/core/Time.h"
#include "scenes/ProcessState.h"

namespace rb {

Harness::ProcessStateReset::ProcessStateReset() {
    ResetProcessState();
}
Harness::ProcessStateReset::~ProcessStateReset() {
    ResetProcessState();
}

bool Harness::LoadScene(std::string_view name) {
    const bool loaded = engine_.LoadSceneNow(name);
    if (!loaded) ADD_FAILURE() << "no scene is registered as \"" << name << "\"";
    return loaded;
}

void Harness::Frame() {
    engine_.Tick(Time::logicFrameSeconds());
}

void Harness::Frames(int count) {
    for (int i = 0; i < count; ++i)
        Frame();
}

void Harness::Seconds(float seconds) {
    // Rounded, not truncated, so a quotient that float division leaves just under a whole number
    // loses no frame: 2 s gives 120.
    Frames(static_cast<int>(std::lround(seconds / kFrameSeconds)));
}

GameObject* Harness::Find(std::string_view path) {
    return engine_.scene().Find(path);
}

namespace {
// A false result always comes with a recorded failure, so a caller may ignore it.
bool Deliver(Harness& harness, std::string_view path, const char* what, bool (*send)(GameObject&)) {
    GameObject* object = harness.Find(path);
    if (!object) {
        ADD_FAILURE() << what << ": no active object at \"" << path << "\"";
        return false;
    }
    if (!send(*object)) {
        ADD_FAILURE() << what << ": nothing on \"" << path << "\" handles it";
        return false;
    }
    return true;
}
}  // namespace

bool Harness::Press(std::string_view path) {
    return Deliver(*this, path, "Press", SendPointerDown);
}
bool Harness::Release(std::string_view path) {
    return Deliver(*this, path, "Release", SendPointerUp);
}
bool Harness::Click(std::string_view path) {
    return Deliver(*this, path, "Click", SendPointerClick);
}

}  // namespace rb
