#pragma once
// The offscreen drawing of a headless run: the screenshots the options ask for, each written after
// the frame that ends at its game second, and with --stats every frame drawn and counted. No window
// and no display are needed: SDL's offscreen video driver provides the GL ES 3 context.
//
//   auto capture = HeadlessCapture::Create(options, &error);
//   while (Time::frameCount() < capture->lastFrame()) {
//       engine.Tick(displaySeconds);
//       capture->AfterFrame(engine.scene(), Time::frameCount(), simulationSeconds);
//   }
//   bool written = capture->Finish();

#include <memory>
#include <string>
#include <vector>

#include "app/FrameDrawer.h"
#include "app/Options.h"
#include "platform/render/OffscreenContext.h"

class HeadlessCapture {
  public:
    // Null, with the reason in `error`, when no GL ES 3 context can be made offscreen.
    static std::unique_ptr<HeadlessCapture> Create(const AppOptions& options, std::string* error);

    // The frame after which the last screenshot is taken (0 with none): the run lasts at least as long.
    long lastFrame() const;
    // After the display frame that ends with logic frame `frame`, counted from 1 at 60 per game second.
    void AfterFrame(const rb::Scene& scene, long frame, double simulationSeconds);
    // Prints the statistics if asked for; false if a screenshot was not written.
    bool Finish();

  private:
    struct Shot {
        ScreenshotRequest request;
        long frame;
    };
    HeadlessCapture(std::unique_ptr<rb::OffscreenContext> context, std::vector<Shot> shots, bool stats);
    void DrawAt(const rb::Scene& scene, int width, int height);

    std::unique_ptr<rb::OffscreenContext> context_;
    std::unique_ptr<FrameDrawer> drawer_;
    std::vector<Shot> shots_;  // in frame order
    std::size_t nextShot_ = 0;
    bool stats_;
    FrameStats frameStats_;
    int statsWidth_ = 1280;
    int statsHeight_ = 720;
    bool allWritten_ = true;
};
