#pragma once
// Every screen of the game opened in turn, for tests that look at what each shows: the menus, the guide,
// the HUD and its panels, the editor and its levels.

#include <functional>
#include <string>
#include <vector>

#include "Script/AdsController.h"
#include "Script/Base.h"
#include "Script/BestFlights.h"
#include "Script/ConnectPGS.h"
#include "Script/GameEngine.h"
#include "Script/WidgetPaths.h"
#include "platform/core/Time.h"
#include "platform/services/Advertising.h"
#include "platform/services/DemoAdvertising.h"
#include "platform/services/DemoGamesService.h"
#include "platform/services/GamesService.h"
#include "platform/services/ServiceTexts.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "scenes/EditorScene.h"
#include "scenes/GameScene.h"
#include "scenes/GuideScene.h"
#include "tests/menus/MenuFixture.h"

inline constexpr const char* kScreensGuide = R"(<?xml version="1.0" encoding="utf-8"?>
<guide xmlns="urn:guide-schema">
  <EN><p00>Hold the button</p00><p01>Rocks</p01><p03>Poles</p03><p04>Trees</p04><p05>Fire</p05></EN>
</guide>
)";

inline std::string PathOf(const rb::GameObject& object) {
    std::string path = object.name();
    for (const rb::GameObject* at = object.parent(); at; at = at->parent())
        path = at->name() + "/" + path;
    return path;
}

inline const rb::Canvas* CanvasOf(const rb::GameObject& object) {
    for (const rb::GameObject* at = &object; at; at = at->parent())
        if (const auto* canvas = at->GetComponent<rb::Canvas>()) return canvas;
    return nullptr;
}

inline bool Interactable(const rb::GameObject& object) {
    if (const auto* button = object.GetComponent<rb::Button>())
        return button->enabled() && button->interactable();
    if (const auto* slider = object.GetComponent<rb::Slider>())
        return slider->enabled() && slider->interactable();
    return false;
}

inline void CollectInteractable(rb::GameObject& object, std::vector<rb::GameObject*>& found) {
    if (!object.activeInHierarchy()) return;
    if (Interactable(object)) found.push_back(&object);
    for (std::size_t i = 0; i < object.childCount(); ++i)
        CollectInteractable(object.child(i), found);
}

class ScreensFixture : public MenuFixture {
  protected:
    bool shippedGuide = false;  // the guide from the resources folder rather than a small one of the test's

    struct Screen {
        const char* name;
        std::function<void()> open;
        const char* root;       // the interactable widgets below it are the screen's
        bool pressable = true;  // it has widgets to press
    };

    void OpenGame() {
        rb::TextResources::Put("levels", LevelFile(3));
        Parameters::selectedLevel = 1;
        rb::Time::SetTimeScale(1);
        ASSERT_TRUE(h.LoadScene(kGameScene));
        h.Frames(2);
    }
    static void Wreck() { Base::onTriggerCollision.Raise("Mov_Policecar", true, false, false, false); }
    void Land() {
        OpenGame();
        Base::onTriggerPoint.Raise(10, rb::Vector3{0, 0, 0});
        Base::onIsLended.Raise();
        h.Seconds(7);
    }
    // The longest best flight a player brings home: a level's longest clock with its bonus seconds, the
    // button pressed every second or so for uneven lengths, so that no two inputs are alike.
    static Replay ALongFlight() {
        Replay flight{.level = 1, .levelHash = 0x9e3779b9u, .seed = 0x7f4a7c15u};
        float at = 0.5f;
        for (int press = 0; at < 150; ++press) {
            const float held = 0.2f + 0.07f * static_cast<float>(press % 11);
            AddHold(flight.inputs, at, at + held);
            at += held + 0.3f + 0.05f * static_cast<float>(press % 13);
        }
        return flight;
    }

    std::vector<Screen> Screens() {
        return {
            {"main menu", [this] { Open(1); }, "Canvas/pnl_Menu"},
            {"level selection", [this] { Open(2); }, "Canvas/pnl_livelli"},
            // Two open levels with a best flight each, which their tiles offer to watch.
            {"level selection with best flights",
             [this] {
                 prefs.SetInt("MaxUnlockLevel", 2);
                 for (const std::int32_t level : {1, 2}) {
                     Replay flight = ALongFlight();
                     flight.level = level;
                     BestFlights::Offer({.stars = 3, .points = 30, .replay = flight});
                 }
                 Open(2);
             },
             "Canvas/pnl_livelli"},
            {"loading",
             [this] {
                 std::ifstream in("../../resources/levels.xml", std::ios::binary);
                 prefs.SetInt("MaxUnlockLevel", 32);
                 Open(2, std::string(std::istreambuf_iterator<char>(in), {}));
                 // The campaign's longest headline, and the guide's hint about its aeroplanes.
                 ScrBtnLevel::onClickSelectLEvel.Raise(28);
                 h.Frame();
             },
             "Canvas/pnl_loading", false},
            {"news",
             [this] {
                 Open(1);
                 h.Click("Canvas/pnl_Menu/btn_news");
                 h.Frame();
             },
             "Canvas/pnl_Comingsoon"},
            {"settings",
             [this] {
                 Open(1);
                 h.Click("Canvas/pnl_Menu/btn_settings");
                 h.Frame();
             },
             "Canvas/pnl_options"},
            {"guide",
             [this] {
                 if (!shippedGuide) rb::TextResources::Put("guide", kScreensGuide);
                 ASSERT_TRUE(h.LoadScene(kGuideScene));
                 h.Frames(2);
             },
             "Canvas"},
            {"HUD", [this] { OpenGame(); }, "Canvas/Pnl_Game"},
            {"audio panel",
             [this] {
                 OpenGame();
                 h.Click(widgets::kAudioButtonPath);
                 h.Frame();
             },
             "Canvas/Pnl_Settings"},
            {"pause popup",
             [this] {
                 OpenGame();
                 h.Click(widgets::kPauseButtonPath);
                 h.Frames(2);
             },
             "Canvas/pnl_popup"},
            // Level 1 landed with all its points: a new best that opens level 2, every button of the row.
            {"success popup", [this] { Land(); }, "Canvas/pnl_popup"},
            // Then a long best flight of the level shared: its link wrapped in the room the popup gives it.
            {"success popup sharing a long link",
             [this] {
                 Land();
                 BestFlights::Offer({.stars = 3, .points = 1000, .replay = ALongFlight()});
                 h.Click("Canvas/pnl_popup/pnl_window/pnl_buttons/btn_popup_share");
                 h.Frame();
             },
             "Canvas/pnl_popup"},
            {"wreck moment",
             [this] {
                 OpenGame();
                 Wreck();
                 h.Frames(2);
             },
             "Canvas"},
            {"wreck popup",
             [this] {
                 OpenGame();
                 Wreck();
                 h.Seconds(9.2f);
             },
             "Canvas/pnl_popup"},
            {"time-out popup",
             [this] {
                 OpenGame();
                 h.Get<GameEngine>("Canvas")->EndLevelTimeOut();
                 h.Seconds(2);
             },
             "Canvas/pnl_popup"},
            {"editor",
             [this] {
                 ASSERT_TRUE(h.LoadScene(kEditorScene));
                 h.Frame();
             },
             "Canvas"},
            {"editor's levels",
             [this] {
                 ASSERT_TRUE(h.LoadScene(kEditorScene));
                 h.Frame();
                 h.Click("Canvas/pnl_commands/btn_levels");
                 h.Frame();
             },
             "Canvas/pnl_levels"},
            {"demonstration leaderboard",
             [this] {
                 rb::GamesService::Use(games);
                 rb::Time::SetTimeScale(1);
                 Open(1);
                 h.Seconds(1.5f);
                 h.Click("Canvas/pnl_Menu/btn_score");
                 h.Frame();
             },
             "DemoLeaderboard"},
            {"demonstration advertisement",
             [this] {
                 rb::Advertising::Use(advertising);
                 rb::Time::SetTimeScale(1);
                 Open(1);
                 h.Seconds(1.5f);  // filled
                 h.Get<AdsController>(widgets::kAds)->Show();
                 h.Seconds(6);  // until it may be closed
             },
             "DemoAdvertisement"},
        };
    }

    void TearDown() override {
        rb::GamesService::UseDefault();
        rb::Advertising::UseDefault();
    }

    // The services' screens speak the game's language, as the program has them do.
    rb::DemoGamesService games{{.leaderboardId = std::string(ConnectPGS::leaderboardId)}};
    rb::DemoAdvertising advertising;
};
