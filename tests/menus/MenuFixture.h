#pragma once
// The scenes "EntryScene" and "Guide" built headless, with a level file and a guide of the test's own,
// an in-memory save and the parameters as at application start.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Script/MainMenu.h"
#include "Script/Parameters.h"
#include "Script/ScrBtnLevel.h"
#include "Script/Texts.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Time.h"
#include "platform/data/Preferences.h"
#include "platform/data/Resources.h"
#include "platform/device/Device.h"
#include "platform/services/ServiceTexts.h"
#include "platform/ui/Widgets.h"
#include "scenes/EntryScene.h"
#include "scenes/Scenes.h"
#include "tests/harness/Harness.h"

// Levels 1 to count, each with the pad and one 10-point pole: minimum 10, maximum 10, 60 s.
inline std::string LevelFile(int count) {
    std::string file = "<livelli xmlns=\"urn:livelli-schema\">\n";
    for (int n = 1; n <= count; ++n)
        file += "<livello><numerolivello>" + std::to_string(n) +
                "</numerolivello><punteggiominimo>10</punteggiominimo><tempo>60</tempo>"
                "<bersaglio><_Tipo>Fisso</_Tipo><_NomeBersaglio>Fisso_Base</_NomeBersaglio><_Posizione>0</"
                "_Posizione>"
                "<_Points>0</_Points></bersaglio>"
                "<bersaglio><_Tipo>Mobile</_Tipo><_Posizione>90</_Posizione><_Points>10</_Points></bersaglio>"
                "</livello>\n";
    return file + "</livelli>\n";
}

// The game's own table of texts, as shipped.
inline void PutShippedTexts() {
    std::ifstream in("../../resources/texts.xml", std::ios::binary);
    ASSERT_TRUE(in) << "resources/texts.xml is read from the tests' folder";
    rb::TextResources::Put("texts", std::string(std::istreambuf_iterator<char>(in), {}));
    texts::Reset();
}

class MenuFixture : public testing::Test {
  protected:
    void SetUp() override {
        RegisterScenes();
        rb::Preferences::Use(prefs);
        rb::UseServiceTranslator(TrValues);
        Parameters::EntryPointStatus = 1;
        rb::Random::Seed(7);
    }

    // Builds "EntryScene" with the level file and runs its first frame.
    void Open(int status, const std::string& levels = LevelFile(10)) {
        rb::TextResources::Put("levels", levels);
        Parameters::EntryPointStatus = status;
        ASSERT_TRUE(h.LoadScene(kEntryScene));
        h.Frame();
        menu = h.Get<MainMenu>("Canvas");
        ASSERT_NE(menu, nullptr);
    }

    // The level buttons of the page shown, in grid order.
    std::vector<ScrBtnLevel*> Buttons() {
        std::vector<ScrBtnLevel*> buttons;
        rb::GameObject* grid = h.Find("Canvas/pnl_livelli/Grid");
        if (!grid) return buttons;
        for (std::size_t i = 0; i < grid->childCount(); ++i)
            if (!grid->child(i).destroyRequested())
                buttons.push_back(grid->child(i).GetComponent<ScrBtnLevel>());
        return buttons;
    }
    // The level numbers those buttons show.
    std::vector<std::string> Labels() {
        std::vector<std::string> labels;
        for (ScrBtnLevel* button : Buttons())
            labels.push_back(
                button->gameObject().transform().Find("Text")->gameObject().GetComponent<rb::Text>()->text());
        return labels;
    }
    std::string Text(const char* path) {
        auto* text = h.Get<rb::Text>(path);
        return text ? text->text() : "<no text at " + std::string(path) + ">";
    }
    bool Shown(const char* path) { return h.Find(path) != nullptr; }

    rb::MemoryPreferences prefs;
    rb::Harness h;
    MainMenu* menu = nullptr;
};
