/*
 * Checks how one component shares the screen between a full-screen main camera and an optional
 * inset. Build() sets up a root with the cameras, two picture buttons and the manager, and the
 * tests then call the two switch methods as the buttons would. After each switch ExpectShowing()
 * compares the indices, the state of every camera and both pictures. An inset index of -1 means
 * that the inset is off.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Script/CameraManagement.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace {

class CameraManagementTest : public testing::Test {
  protected:
    // A game scene's camera rig: `count` cameras and the two buttons with their pictures.
    CameraManagement& Build(int count) {
        rb::GameObject& root = engine.scene().CreateRoot({.name = "Cameras"});
        CameraManagementDesc desc;
        for (int i = 0; i < count; ++i) {
            // The scene owns the cameras; the vector keeps plain pointers in index order, so
            // position i here is camera i of the manager.
            cameras.push_back(&root.AddChild({.name = "Cam" + std::to_string(i)}).Add<rb::Camera>());
            desc._cam.emplace_back(cameras.back());
        }
        rb::GameObject& main = root.AddChild({.name = "btn_cam_m"});
        rb::GameObject& secondary = root.AddChild({.name = "btn_cam_s"});
        desc._btn_m = rb::Handle<rb::Button>(&main.Add<rb::Button>());
        desc._btn_s = rb::Handle<rb::Button>(&secondary.Add<rb::Button>());
        mainPicture = &main.Add<rb::Image>();
        secondaryPicture = &secondary.Add<rb::Image>();
        CameraManagement& manager = root.Add<CameraManagement>(desc);
        // The manager is handed out after one tick, so tests begin with the state it has after its
        // first frame.
        engine.Tick(1.0f / 60);
        return manager;
    }

    // Which cameras are on, in which role, and the two pictures.
    void ExpectShowing(const CameraManagement& manager, int main, int secondary) {
        EXPECT_EQ(manager.indexMainCamera, main);
        EXPECT_EQ(manager.indexSecondaryCamera, secondary);
        for (int i = 0; i < static_cast<int>(cameras.size()); ++i) {
            const rb::Camera& camera = *cameras[static_cast<std::size_t>(i)];
            EXPECT_EQ(camera.enabled(), i == main || i == secondary) << "camera " << i;
            if (i == main) {
                EXPECT_EQ(camera.rect, CameraManagement::kFullScreen) << "main camera " << i;
            }
            if (i == secondary) {
                EXPECT_EQ(camera.rect, CameraManagement::kInset) << "secondary camera " << i;
                // Both cameras draw over the same corner, so the inset needs the greater depth to
                // end up on top.
                EXPECT_GT(camera.depth, cameras[static_cast<std::size_t>(main)]->depth)
                    << "the inset lies over the view";
            }
        }
        // Indexed by camera for both buttons, with the last entry for an inset that is off:
        // secondary 2 gives btn_cam_l, and -1 gives btn_cam_x. The table therefore serves rigs of
        // up to three cameras.
        const char* pictures[] = {"Sprite/btn_cam_m", "Sprite/btn_cam_p", "Sprite/btn_cam_l",
                                  "Sprite/btn_cam_x"};
        EXPECT_EQ(mainPicture->sprite(), pictures[main]);
        EXPECT_EQ(secondaryPicture->sprite(), pictures[secondary == -1 ? 3 : secondary]);
    }

    rb::Engine engine;
    std::vector<rb::Camera*> cameras;
    rb::Image* mainPicture = nullptr;
    rb::Image* secondaryPicture = nullptr;
};

TEST_F(CameraManagementTest, StartsOnCameraZeroAndTheInsetCyclesThroughTheOthersThenOff) {
    CameraManagement& manager = Build(3);
    ExpectShowing(manager, 0, -1);
    // Off is one stop of the cycle, between the last camera and the first free one, so four
    // switches give 1, 2, off, 1.
    for (int expected : {1, 2, -1, 1}) {
        manager.switchSecondaryCamera();
        ExpectShowing(manager, 0, expected);
    }
}

TEST_F(CameraManagementTest, TheInsetSkipsTheMainCamera) {
    CameraManagement& manager = Build(3);
    manager.switchMainCamera();
    // With camera 1 as the main view, the inset goes from 0 straight to 2.
    for (int expected : {0, 2, -1}) {
        manager.switchSecondaryCamera();
        ExpectShowing(manager, 1, expected);
    }
}

TEST_F(CameraManagementTest, ChangingTheMainCameraSwitchesTheInsetOffAndWrapsAround) {
    CameraManagement& manager = Build(3);
    manager.switchSecondaryCamera();
    ExpectShowing(manager, 0, 1);
    manager.switchMainCamera();
    ExpectShowing(manager, 1, -1);  // the former inset, now full screen and still on
    manager.switchMainCamera();
    ExpectShowing(manager, 2, -1);
    manager.switchMainCamera();
    ExpectShowing(manager, 0, -1);
}

TEST_F(CameraManagementTest, WithOneCameraTheInsetStaysOffAndWithNoneNothingBreaks) {
    CameraManagement& single = Build(1);
    single.switchSecondaryCamera();
    ExpectShowing(single, 0, -1);
    // The next camera after 0 is 0 again, and it has to stay on through the switch.
    single.switchMainCamera();
    ExpectShowing(single, 0, -1);

    // Built without a description, so it has neither cameras nor buttons; both calls must leave
    // the indices at their starting values.
    CameraManagement& empty = engine.scene().CreateRoot({.name = "Empty"}).Add<CameraManagement>();
    engine.Tick(1.0f / 60);
    empty.switchMainCamera();
    empty.switchSecondaryCamera();
    EXPECT_EQ(empty.indexMainCamera, 0);
    EXPECT_EQ(empty.indexSecondaryCamera, -1);
}

TEST_F(CameraManagementTest, ADestroyedCameraIsSkipped) {
    CameraManagement& manager = Build(3);
    rb::Destroy(cameras[1]->gameObject());
    engine.Tick(1.0f / 60);
    manager.switchSecondaryCamera();
    manager.switchMainCamera();
    // The destroyed camera keeps its place in the numbering, so the main index still moves from 0
    // to 1. The checks are written out here because ExpectShowing() would read the camera that is
    // gone.
    EXPECT_EQ(manager.indexMainCamera, 1);
    EXPECT_FALSE(cameras[0]->enabled());
    EXPECT_FALSE(cameras[2]->enabled());
}

}  // namespace
