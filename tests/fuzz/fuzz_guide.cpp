// The guide file in the real "Guide" scene, built in Italian (which falls back to the English section)
// and in English: a file that cannot be read leaves one item on the screen, the one that says why.

#include "Script/Guide.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/data/Resources.h"
#include "platform/data/Xml.h"
#include "platform/device/Device.h"
#include "scenes/GuideScene.h"
#include "scenes/Scenes.h"
#include "tests/fuzz/Fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    rb::TextResources::SetFolder(ROTORBIT_SOURCE_RESOURCES);
    RegisterScenes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = FuzzText(data, size);
    rb::TextResources::Put("guide", text);
    rb::XmlError error;
    const bool readable = rb::XmlDocument::Parse(text, "guide", error).has_value();
    for (const char* language : {"IT", "EN"}) {
        rb::SetSystemLanguage(language);
        rb::Engine engine;
        FUZZ_CHECK(engine.LoadSceneNow(kGuideScene), "no Guide scene");
        engine.Tick(1.0f / 60);
        engine.Tick(1.0f / 60);
        const rb::GameObject* grid = engine.scene().Find("Canvas/pnl_grid/Grid");
        FUZZ_CHECK(grid, "the guide has no grid");
        FUZZ_CHECK(readable || grid->childCount() == 1, "an unreadable guide shows %zu items",
                   grid->childCount());
    }
    rb::SetSystemLanguage("");
    rb::TextResources::Clear();
    return 0;
}
