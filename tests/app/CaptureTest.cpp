// Headless screenshots: each written at its game second and size, with what the screen shows then.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/native/HeadlessCapture.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"

namespace {

// Paints the screen with a red level that counts the frames, so a picture tells when it was taken.
class FrameClock : public rb::Component {
  public:
    // Counts before painting, so the first tick paints 1, not 0. Needs a Camera on the same
    // object, since the result of GetComponent is used unchecked. The level frames / 255 comes
    // back from an 8-bit picture as the count itself, up to frame 255.
    void Update() override {
        ++frames;
        gameObject().GetComponent<rb::Camera>()->clearColor = {static_cast<float>(frames) / 255.0f, 0, 0, 1};
    }
    int frames = 0;
};

struct Picture {
    int width = 0, height = 0;
    // Stays -1 when the file can't be read, a level no pixel has, so a missing picture can't match
    // a frame.
    int red = -1;  // of the centre pixel
};

Picture Read(const std::string& path) {
    Picture picture;
    int channels = 0;
    // The 4 asks for four bytes a pixel whatever the file holds, which the index below relies on.
    unsigned char* pixels = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 4);
    if (!pixels) return {};
    // Row times width plus column, times 4 bytes: in a 64x48 picture (24 * 64 + 32) * 4 = 6272,
    // the red byte of the centre pixel.
    picture.red =
        pixels[(static_cast<std::size_t>(picture.height / 2) * picture.width + picture.width / 2) * 4];
    stbi_image_free(pixels);
    return picture;
}

class Capture : public testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folder,
        // which TearDown deletes.
        folder = std::filesystem::temp_directory_path() / ("rotorbit-capture-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        rb::GameObject& camera = engine.scene().CreateRoot({.name = "camera"});
        camera.Add<rb::Camera>({.background = rb::CameraBackground::SolidColor});
        camera.Add<FrameClock>();
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string File(const char* name) const { return (folder / name).string(); }

    // The headless runner's loop: `frames` frames, each followed by the capture.
    bool Run(const AppOptions& options, long frames) {
        std::string error;
        auto capture = HeadlessCapture::Create(options, &error);
        if (!capture) {
            // False alone could also mean a failed write, so the reason is kept and the tests look
            // at it first to skip.
            skipped = error;
            return false;
        }
        EXPECT_GE(frames, capture->lastFrame());
        for (long frame = 1; frame <= frames; ++frame) {
            // The tick comes before the capture and frames count from 1, so the picture of frame n
            // shows red n.
            engine.Tick(1.0f / 60);
            capture->AfterFrame(engine.scene(), frame, 0);
        }
        return capture->Finish();
    }

    rb::Engine engine;
    std::filesystem::path folder;
    std::string skipped;
};

TEST_F(Capture, EachScreenshotShowsTheFrameOfItsGameSecondAtItsSize) {
    AppOptions options;
    // Listed out of time order on purpose of the check below: 1.5 s * 60 is frame 90, 0.5 s is
    // frame 30, and second 0 is frame 1, the earliest there is. The last one gives no size and is
    // expected at 1280x720.
    options.screenshots = {{.path = File("late.png"), .at = 1.5f, .width = 320, .height = 200},
                           {.path = File("first.png"), .at = 0, .width = 64, .height = 48},
                           {.path = File("half.png"), .at = 0.5f}};
    const bool written = Run(options, 90);
    if (!skipped.empty()) GTEST_SKIP() << "no OpenGL ES 3 context here: " << skipped;
    EXPECT_TRUE(written);

    struct Expected {
        const char* file;
        int width, height, frame;
    };
    for (const Expected& e : {Expected{"first.png", 64, 48, 1}, Expected{"half.png", 1280, 720, 30},
                              Expected{"late.png", 320, 200, 90}}) {
        const Picture picture = Read(File(e.file));
        EXPECT_EQ(picture.width, e.width) << e.file;
        EXPECT_EQ(picture.height, e.height) << e.file;
        EXPECT_EQ(picture.red, e.frame) << e.file << " shows the frame of its game second";
    }
}

TEST_F(Capture, AScreenshotNotWrittenMakesTheRunFail) {
    AppOptions unwritable;
    // The folder is never created, so the write fails. 0.1 s is frame 6, well within the 10 run,
    // so the time is not what fails it.
    unwritable.screenshots = {{.path = File("missing-folder/a.png"), .at = 0.1f}};
    const bool written = Run(unwritable, 10);
    if (!skipped.empty()) GTEST_SKIP() << "no OpenGL ES 3 context here: " << skipped;
    EXPECT_FALSE(written);

    AppOptions tooLate;
    tooLate.screenshots = {{.path = File("b.png"), .at = 5}};
    std::string error;
    auto capture = HeadlessCapture::Create(tooLate, &error);
    ASSERT_TRUE(capture);
    // Steps by hand because Run expects enough frames for the last screenshot: second 5 would be
    // frame 300, and one is run.
    engine.Tick(1.0f / 60);
    capture->AfterFrame(engine.scene(), 1, 0);
    EXPECT_FALSE(capture->Finish()) << "a run that ends early reports the screenshot it did not take";
    EXPECT_FALSE(std::filesystem::exists(File("b.png")));
}

}  // namespace
