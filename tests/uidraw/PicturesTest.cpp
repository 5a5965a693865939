#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "platform/data/Resources.h"
#include "platform/ui/draw/Pictures.h"

// Every picture the game asks for by path is made by the build, under that exact path.
TEST(BuiltPictures, EveryPathTheGameNamesIsThere) {
    rb::TextResources::SetFolder(ROTORBIT_BUILD_RESOURCES);
    const char* const paths[] = {
        "Sprite/btn_run",     "Sprite/btn_run_cloche", "Sprite/btn_pause",
        "Sprite/btn_audio",   "Sprite/btn_cam_m",      "Sprite/btn_cam_p",
        "Sprite/btn_cam_l",   "Sprite/btn_cam_x",      "sprite/pilota_ok",
        "sprite/pilota_ko",   "sprite/pilota_wait",    "sprite/medaglia",
        "sprite/star",        "sprite/star_empty",     "sprite/lock",
        "Sprite/btn_level_0", "Sprite/btn_level_1",    "Sprite/btn_level_2",
        "Sprite/btn_level_3", "Sprite/btn_level_lock", "sprite/clessidra_0",
        "sprite/clessidra_1", "sprite/clessidra_2",    "sprite/clessidra_3",
        "sprite/ring",        "Sprite/logo",           "icon",
        "Sprite/star",        "Sprite/lock",
    };
    std::vector<std::string> all(std::begin(paths), std::end(paths));
    for (int guide = 0; guide <= 13; ++guide)
        all.push_back((guide < 10 ? "Sprite/guide_0" : "Sprite/guide_") + std::to_string(guide));
    rb::Pictures pictures;
    for (const std::string& path : all) {
        const rb::Pictures::Entry* picture = pictures.Find(path);
        ASSERT_NE(picture, nullptr) << path;
        EXPECT_GE(picture->width, 128) << path << ": sharp on a phone's screen";
    }
    EXPECT_EQ(pictures.Find("sprite/btn_pause"), nullptr) << "paths are told apart by case";
    rb::TextResources::Clear();
}
