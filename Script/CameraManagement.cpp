/*
 * Steps two indices through one camera list and turns them into enabled flags, viewports and
 * button pictures. The switch methods only move an index, then leave the cameras to the matching
 * Enable method. Choosing a main camera drops the inset, and the secondary step skips the main
 * camera, so the two roles do not meet on one camera.
 */
#include "Script/CameraManagement.h"

#include "platform/core/GameObject.h"

void CameraManagement::Start() {
    // Must come before the Enable calls: SetButtonImage ignores an index outside this list, so an
    // empty list would leave both buttons unchanged.
    sprites = {"Sprite/btn_cam_m", "Sprite/btn_cam_p", "Sprite/btn_cam_l", "Sprite/btn_cam_x"};
    MainCamera_Enable();
    SecondaryCamera_Enable();
}

void CameraManagement::switchMainCamera() {
    indexMainCamera += 1;
    if (indexMainCamera >= cameraCount()) indexMainCamera = 0;
    MainCamera_Enable();
}

void CameraManagement::switchSecondaryCamera() {
    int i = indexSecondaryCamera;
    // With three cameras and main 0, the steps run -1, 1, 2, -1: index 3 equals the count and
    // wraps to "none". The loop ends because -1 is never the main index, even with one camera or
    // none.
    do {
        i += 1;
        if (i == cameraCount())
            i = -1;
        else if (i > cameraCount())
            i = 0;
    } while (i == indexMainCamera);
    indexSecondaryCamera = i;
    SecondaryCamera_Enable();
}

void CameraManagement::MainCamera_Enable() {
    // The current inset camera is passed over here. If it is the new main camera, it is already
    // enabled and only needs its viewport changed; otherwise SeconaryCameraOff disables it below.
    for (int i = 0; i < cameraCount(); ++i)
        if (i != indexSecondaryCamera) SetActive(i, i == indexMainCamera);
    SetButtonMainImage(indexMainCamera);
    if (indexMainCamera < cameraCount() && _cam[static_cast<std::size_t>(indexMainCamera)])
        SetPrimaryCamera(*_cam[static_cast<std::size_t>(indexMainCamera)]);
    indexSecondaryCamera = -1;
    SetButtonSecondaryImage(-1);
    SecondaryCamera_Enable();
}

void CameraManagement::SecondaryCamera_Enable() {
    if (indexSecondaryCamera == -1) {
        SetButtonSecondaryImage(3);
        SeconaryCameraOff();
        return;
    }
    for (int i = 0; i < cameraCount(); ++i)
        if (i != indexMainCamera) SetActive(i, i == indexSecondaryCamera);
    SetButtonSecondaryImage(indexSecondaryCamera);
    if (indexSecondaryCamera < cameraCount() && _cam[static_cast<std::size_t>(indexSecondaryCamera)])
        SetSecondaryCamera(*_cam[static_cast<std::size_t>(indexSecondaryCamera)]);
}

void CameraManagement::SeconaryCameraOff() {
    for (int i = 0; i < cameraCount(); ++i)
        if (i != indexMainCamera) SetActive(i, false);
}

void CameraManagement::SetButtonMainImage(int index) {
    SetButtonImage(_btn_m, index);
}

void CameraManagement::SetButtonSecondaryImage(int index) {
    SetButtonImage(_btn_s, index == -1 ? 3 : index);
}

// The inset is drawn after the main view whichever camera has which role.
void CameraManagement::SetPrimaryCamera(rb::Camera& cam) {
    cam.rect = kFullScreen;
    cam.depth = 0;
}

void CameraManagement::SetSecondaryCamera(rb::Camera& cam) {
    cam.rect = kInset;
    cam.depth = 1;
}

void CameraManagement::SetActive(int index, bool active) {
    if (rb::Camera* camera = _cam[static_cast<std::size_t>(index)].get()) camera->SetEnabled(active);
}

void CameraManagement::SetButtonImage(const rb::Handle<rb::Button>& button, int index) {
    if (!button || index < 0 || index >= static_cast<int>(sprites.size())) return;
    if (auto* image = button->gameObject().GetComponent<rb::Image>())
        image->SetSprite(sprites[static_cast<std::size_t>(index)]);
}
