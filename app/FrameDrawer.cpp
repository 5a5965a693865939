/*
 * Times one frame's drawing and keeps its counts, then gathers such frames into means and maxima.
 * Draw runs the world renderer before the widget renderer, so the interface lands on top, and adds
 * the two renderers' figures. Those results go into FrameStats::Add together with the simulation
 * time, and Print divides the sums by the number of frames.
 */
#include "app/FrameDrawer.h"

#include <algorithm>
#include <chrono>

void FrameDrawer::Draw(const rb::Scene& scene, int width, int height) {
    const auto start = std::chrono::steady_clock::now();
    world_.Render(scene, width, height);
    widgets_.Render(scene, width, height);
    // The four sums are given by position, so their order must stay that of the fields of
    // RenderStats.
    counts_ = {world_.stats().drawCalls + widgets_.stats().drawCalls,
               world_.stats().triangles + widgets_.stats().triangles,
               world_.stats().streamedBytes + widgets_.stats().streamedBytes,
               world_.stats().residentBytes + widgets_.stats().residentBytes};
    // This is the time the calls took on the CPU; the GPU may still be working on the frame when
    // the clock is read.
    cpuSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// max starts at 0, which suits figures that are never negative.
void FrameStats::Figure::Add(double value) {
    sum += value;
    max = std::max(max, value);
}

void FrameStats::Add(const rb::RenderStats& counts, double simulationSeconds, double drawSeconds) {
    ++frames_;
    drawCalls_.Add(counts.drawCalls);
    triangles_.Add(counts.triangles);
    streamed_.Add(static_cast<double>(counts.streamedBytes));
    resident_.Add(static_cast<double>(counts.residentBytes));
    simulation_.Add(simulationSeconds * 1000);
    drawing_.Add(drawSeconds * 1000);
    // The frame's time is a figure of its own because its maximum can't be had from the other two.
    // With frames of 4 + 1 ms and 2 + 5 ms the maxima are 4 and 5, yet the longest frame took 7
    // ms, not 9.
    frame_.Add((simulationSeconds + drawSeconds) * 1000);
}

void FrameStats::Print(std::FILE* out, int width, int height) const {
    // Leaving here keeps the means below from dividing by zero.
    if (frames_ == 0) {
        std::fprintf(out, "rotorbit: no frame was drawn\n");
        return;
    }
    const double n = static_cast<double>(frames_);
    std::fprintf(out, "rotorbit: %ld frames drawn at %dx%d, per frame:\n", frames_, width, height);
    std::fprintf(out, "  draw calls       mean %8.1f   max %8.0f\n", drawCalls_.sum / n, drawCalls_.max);
    std::fprintf(out, "  triangles        mean %8.0f   max %8.0f\n", triangles_.sum / n, triangles_.max);
    std::fprintf(out, "  bytes streamed   mean %8.0f   max %8.0f   (instances, sprites, text, widgets)\n",
                 streamed_.sum / n, streamed_.max);
    std::fprintf(out, "  bytes resident   mean %8.0f   max %8.0f   (meshes and textures, sent once)\n",
                 resident_.sum / n, resident_.max);
    std::fprintf(out, "  CPU, simulation  mean %8.3f   max %8.3f ms\n", simulation_.sum / n, simulation_.max);
    std::fprintf(out, "  CPU, drawing     mean %8.3f   max %8.3f ms\n", drawing_.sum / n, drawing_.max);
    std::fprintf(out, "  CPU, frame       mean %8.3f   max %8.3f ms   (the two together)\n", frame_.sum / n,
                 frame_.max);
}
