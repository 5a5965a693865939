#pragma once
// Chooses which of the game scene's cameras show the level: one main camera full screen, and
// optionally a secondary one as an inset in the lower-left fifth of the screen. Two command
// buttons step through them, each showing the picture of the camera it currently selects.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/render/Camera.h"
#include "platform/ui/Widgets.h"

struct CameraManagementDesc {
    std::vector<rb::Handle<rb::Camera>> _cam = {};
    rb::Handle<rb::Button> _btn_m = nullptr;
    rb::Handle<rb::Button> _btn_s = nullptr;
};

class CameraManagement : public rb::Component {
  public:
    using Desc = CameraManagementDesc;
    explicit CameraManagement(const Desc& desc = {})
        : _cam(desc._cam), _btn_m(desc._btn_m), _btn_s(desc._btn_s) {}

    // The selectable cameras in button order (at most four: one picture each).
    std::vector<rb::Handle<rb::Camera>> _cam;
    rb::Handle<rb::Button> _btn_m;
    rb::Handle<rb::Button> _btn_s;
    // Resources paths of the button pictures: cameras 0, 1, 2, and "no secondary camera".
    std::vector<std::string> sprites;
    int indexMainCamera = 0;
    int indexSecondaryCamera = -1;  // -1: no secondary camera

    static constexpr rb::ViewportRect kFullScreen{0, 0, 1, 1};
    static constexpr rb::ViewportRect kInset{0, 0, 0.2f, 0.2f};

    void Start() override;

    void switchMainCamera();
    void switchSecondaryCamera();
    void MainCamera_Enable();
    void SecondaryCamera_Enable();
    void SeconaryCameraOff();
    void SetButtonMainImage(int index);
    // -1 shows the "no secondary camera" picture.
    void SetButtonSecondaryImage(int index);
    void SetPrimaryCamera(rb::Camera& cam);
    void SetSecondaryCamera(rb::Camera& cam);

  private:
    int cameraCount() const { return static_cast<int>(_cam.size()); }
    void SetActive(int index, bool active);
    void SetButtonImage(const rb::Handle<rb::Button>& button, int index);
};
