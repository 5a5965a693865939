/*
 * Draws a headless run's scene offscreen and turns the wanted frames into image files and
 * statistics. Create fixes the list of shots in frame order and builds the context, then the
 * drawer inside it. After each display frame AfterFrame draws once for the statistics, if they are
 * on, and once more for each shot that has come due, both through DrawAt. A cursor into the sorted
 * list marks the next shot, and Finish reports whatever the cursor never reached.
 */
#include "app/native/HeadlessCapture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "app/FrameDrawer.h"
#include "platform/render/OffscreenContext.h"
#include "platform/ui/Canvas.h"

namespace {

// Frames count from 1, so a request at second 0 gets frame 1, and 2.5 gets frame 150. The minimum
// also leaves lastFrame() free to return 0 for "no shots".
long FrameOf(float gameSecond) {
    return std::max(1L, std::lround(static_cast<double>(gameSecond) * 60.0));
}

// The screenshots and statistics drawn with an offscreen GL ES 3 context.
class OffscreenCapture final : public HeadlessCapture {
  public:
    struct Shot {
        ScreenshotRequest request;
        long frame;
    };

    OffscreenCapture(std::unique_ptr<rb::OffscreenContext> context, std::vector<Shot> shots, bool stats,
                     int statsWidth, int statsHeight)
        : context_(std::move(context)),
          drawer_(std::make_unique<FrameDrawer>()),
          shots_(std::move(shots)),
          stats_(stats),
          statsWidth_(statsWidth),
          statsHeight_(statsHeight) {}

    const std::string& refusal() const { return drawer_->refusal(); }
    long lastFrame() const override;
    void AfterFrame(const rb::Scene& scene, long frame, double simulationSeconds) override;
    bool Finish() override;

  private:
    void DrawAt(const rb::Scene& scene, int width, int height);

    // Declared before the drawer, so it is made first and destroyed last: the drawer lives wholly
    // within the context's lifetime.
    std::unique_ptr<rb::OffscreenContext> context_;
    std::unique_ptr<FrameDrawer> drawer_;
    std::vector<Shot> shots_;  // in frame order
    std::size_t nextShot_ = 0;
    bool stats_;
    FrameStats frameStats_;
    int statsWidth_;
    int statsHeight_;
    bool allWritten_ = true;
};

}  // namespace

std::unique_ptr<HeadlessCapture> HeadlessCapture::Create(const AppOptions& options, std::string* error) {
    std::vector<OffscreenCapture::Shot> shots;
    for (ScreenshotRequest request : options.screenshots) {
        // One missing dimension replaces both: 800x0 takes the whole run's screen size.
        if (request.width <= 0 || request.height <= 0) {
            request.width = options.screen.width;
            request.height = options.screen.height;
        }
        shots.push_back({request, FrameOf(request.at)});
    }
    // Stable, so shots of the same frame are written in the order they were asked for. The cursor,
    // lastFrame() and the size taken from front() below rely on this order.
    std::stable_sort(
        shots.begin(), shots.end(),
        [](const OffscreenCapture::Shot& a, const OffscreenCapture::Shot& b) { return a.frame < b.frame; });
    // Stats are drawn at the size of the first screenshot, if any.
    const int width = shots.empty() ? options.screen.width : shots.front().request.width;
    const int height = shots.empty() ? options.screen.height : shots.front().request.height;
    std::unique_ptr<rb::OffscreenContext> context = rb::OffscreenContext::Create(width, height, error);
    if (!context) return nullptr;
    auto capture = std::make_unique<OffscreenCapture>(std::move(context), std::move(shots), options.stats,
                                                      width, height);
    if (!capture->refusal().empty()) {
        *error = "the GL driver refuses the renderer (" + capture->refusal() + ")";
        return nullptr;
    }
    return capture;
}

long OffscreenCapture::lastFrame() const {
    return shots_.empty() ? 0 : shots_.back().frame;
}

void OffscreenCapture::DrawAt(const rb::Scene& scene, int width, int height) {
    if (context_->width() != width || context_->height() != height) context_->Resize(width, height);
    // A picture of another size lays the screens out for its own size; the run's screen comes back after.
    const rb::Vector2 screen = rb::Canvas::screenSize();
    drawer_->Draw(scene, width, height);
    // Scripted taps are hit-tested against this size before the next logic frame.
    rb::Canvas::SetScreenSize(screen);
    context_->EndFrame();
}

void OffscreenCapture::AfterFrame(const rb::Scene& scene, long frame, double simulationSeconds) {
    // Counted before any shot is drawn, so the shots' own draws stay out of the figures.
    if (stats_) {
        DrawAt(scene, statsWidth_, statsHeight_);
        frameStats_.Add(drawer_->counts(), simulationSeconds, drawer_->cpuSeconds());
    }
    // One display frame may span several logic frames: with shots due at 10 and 11 and a frame
    // ending at 12, both are taken now and show frame 12.
    for (; nextShot_ < shots_.size() && shots_[nextShot_].frame <= frame; ++nextShot_) {
        const ScreenshotRequest& request = shots_[nextShot_].request;
        DrawAt(scene, request.width, request.height);
        std::string error;
        if (context_->WriteScreenshot(request.path, &error)) {
            std::fprintf(stderr, "rotorbit: %s written (%dx%d, game second %g)\n", request.path.c_str(),
                         request.width, request.height, static_cast<double>(request.at));
        } else {
            std::fprintf(stderr, "rotorbit: %s\n", error.c_str());
            // The run goes on and the shot is not retried; the failure surfaces in Finish's
            // result.
            allWritten_ = false;
        }
    }
}

bool OffscreenCapture::Finish() {
    if (stats_) frameStats_.Print(stderr, statsWidth_, statsHeight_);
    // A quit request can end the run before lastFrame(), leaving shots here.
    for (std::size_t i = nextShot_; i < shots_.size(); ++i) {
        std::fprintf(stderr, "rotorbit: %s not written: the run ended before game second %g\n",
                     shots_[i].request.path.c_str(), static_cast<double>(shots_[i].request.at));
        allWritten_ = false;
    }
    return allWritten_;
}
