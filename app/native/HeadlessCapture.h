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

#include "app/Options.h"

namespace rb {
class Scene;
}

class HeadlessCapture {
  public:
    // Null, with the reason in `error`, when this build cannot draw offscreen: no GL ES 3 context here,
    // or a build that draws nothing (the WebAssembly one for node).
    static std::unique_ptr<HeadlessCapture> Create(const AppOptions& options, std::string* error);
    virtual ~HeadlessCapture() = default;

    // The frame after which the last screenshot is taken (0 with none): the run lasts at least as long.
    virtual long lastFrame() const = 0;
    // After the display frame that ends with logic frame `frame`, counted from 1 at 60 per game second.
    virtual void AfterFrame(const rb::Scene& scene, long frame, double simulationSeconds) = 0;
    // Prints the statistics if asked for; false if a screenshot was not written.
    virtual bool Finish() = 0;
};
