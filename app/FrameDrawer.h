#pragma once
// What the program draws each frame, in a window or offscreen: the 3D world through the renderer,
// then the interface over it. Made once a GL context is current, and gone before the context is.
//
//   FrameDrawer drawer;
//   engine.SetRenderer([&] { drawer.Draw(engine.scene(), window->drawableWidth(), window->drawableHeight());
//   });
//
// FrameStats gathers the figures of every frame drawn, for --stats.

#include <cstdio>
#include <string>

#include "platform/render/Renderer.h"
#include "platform/ui/draw/CanvasRenderer.h"

namespace rb {
class Scene;
}

class FrameDrawer {
  public:
    FrameDrawer() = default;

    // Why the driver refused the world's or the interface's shaders; empty when it took them all. A
    // drawer it refused is to be dropped.
    const std::string& refusal() const {
        return world_.refusal().empty() ? widgets_.refusal() : world_.refusal();
    }

    // Into the bound framebuffer, `width` by `height` pixels; the interface is laid out for that size.
    void Draw(const rb::Scene& scene, int width, int height);
    // Draw calls, triangles and bytes uploaded of the last Draw, world and interface together, and
    // the CPU time it took to submit them.
    const rb::RenderStats& counts() const { return counts_; }
    double cpuSeconds() const { return cpuSeconds_; }

  private:
    rb::Renderer world_;
    rb::CanvasRenderer widgets_;
    rb::RenderStats counts_;
    double cpuSeconds_ = 0;
};

class FrameStats {
  public:
    // One frame: its counts, the CPU time of the game's step and that of drawing it.
    void Add(const rb::RenderStats& counts, double simulationSeconds, double drawSeconds);
    // Means and maxima per frame; a line saying so when no frame was drawn.
    void Print(std::FILE* out, int width, int height) const;

  private:
    struct Figure {
        double sum = 0;
        double max = 0;
        void Add(double value);
    };
    long frames_ = 0;
    Figure drawCalls_, triangles_, streamed_, resident_, simulation_, drawing_, frame_;
};
