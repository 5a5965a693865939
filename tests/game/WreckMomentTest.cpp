/*
 * Checks what the player sees when the helicopter is wrecked: a word naming the cause and a short
 * shake of the cameras. Collisions are raised as events on a playing level, then steps are run and
 * the drawn shake, the view matrix and the timer are read. Reduced motion and a landing that came
 * first are the two cases that hold the shake back.
 */
#include "Script/WidgetPaths.h"
#include "Script/WreckMoment.h"
#include "platform/render/Camera.h"
#include "tests/game/GameFixture.h"

namespace {

class WreckMoments : public GameFixture {
  protected:
    static void Wreck() { Base::onTriggerCollision.Raise("Fisso_FaloFire", true, false, false, false); }
    static void Knock() { Base::onTriggerCollision.Raise("Fisso_Roccia", false, false, false, false); }
    // Needs a level loaded by Play, as the found component is dereferenced at once.
    const WreckMoment& Moment() { return *h.Get<WreckMoment>("WreckMoment"); }
    // The largest turn any camera of the scene is drawn with.
    float Shake() {
        // Absolute values are compared, so a turn to either side counts, and 0 means that no
        // camera is turned on any axis.
        float largest = 0;
        for (const rb::Camera* camera : h.scene().FindObjectsOfType<rb::Camera>())
            for (int axis = 0; axis < 3; ++axis)
                largest = std::max(largest, std::fabs(camera->drawnShake[axis]));
        return largest;
    }
};

TEST_F(WreckMoments, AWreckShowsItsWordAtOnceAndShakesTheCamerasBriefly) {
    Play(12);
    Knock();
    Step(2);
    EXPECT_EQ(h.Find(widgets::kWreckPath), nullptr) << "a knock is not a wreck";
    EXPECT_EQ(Shake(), 0.0f);

    Wreck();
    // No step has run since the collision, so the word must come from the event itself.
    ASSERT_NE(h.Find(widgets::kWreckPath), nullptr);
    EXPECT_EQ(Text(widgets::PathOf<widgets::kCanvas, widgets::kPnlWreck, widgets::kTxtWreckCause>),
              "You flew into a bonfire.");
    const float timer = State().timer;
    // Taken before the steps, to show below that the shake leaves the view matrix untouched.
    const glm::mat4 view = h.scene().FindObjectOfType<rb::Camera>()->ViewMatrix();
    Step(3);
    EXPECT_GT(Shake(), 0.1f);
    EXPECT_EQ(h.scene().FindObjectOfType<rb::Camera>()->ViewMatrix(), view) << "only the picture shakes";
    // Three steps of 0.02 s make the 0.06 s.
    EXPECT_FLOAT_EQ(State().timer, timer - 0.06f) << "the clock runs on";

    // Comes on top of the three steps already run, so the whole shake time has passed.
    StepSeconds(WreckMoment::kShakeSeconds);
    EXPECT_EQ(Shake(), 0.0f);
    EXPECT_NE(h.Find(widgets::kWreckPath), nullptr) << "the word stays until the popup";
}

TEST_F(WreckMoments, ReducedMotionKeepsTheCamerasStill) {
    // Set before Play, so the level starts with the preference in place.
    prefs.SetInt("reducedmotion", 1);
    Play(12);
    Wreck();
    // Looks after every step, since a brief shake could be over by the time of a single check at
    // the end.
    for (int step = 0; step < 20; ++step) {
        Step();
        ASSERT_EQ(Shake(), 0.0f) << "step " << step;
    }
    EXPECT_TRUE(Moment().wrecked());
    EXPECT_NE(h.Find(widgets::kWreckPath), nullptr) << "the word is said all the same";
}

TEST_F(WreckMoments, AWreckAfterTheLandingIsNotOne) {
    Play(12);
    Points(40);
    Base::onIsLended.Raise();
    Wreck();
    // The first test sees a clear shake after the same three steps, so stillness here is down to
    // the landing.
    Step(3);
    EXPECT_FALSE(Moment().wrecked());
    EXPECT_EQ(h.Find(widgets::kWreckPath), nullptr);
    EXPECT_EQ(Shake(), 0.0f);
}

}  // namespace
