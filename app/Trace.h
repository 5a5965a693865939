#pragma once
// What a headless level run shows: its events as JSON lines, and the line that ends the run.
//
//   LevelTrace trace(stdout);        // listens from now until it goes
//   ... frames ...
//   std::puts(LevelEndLine(engine.scene()).c_str());
//
// Every line is one JSON object with "event" and the game second "time":
//   {"event":"points","time":3.2,"change":10,"points":30,"stars":1}
//   {"event":"collision","time":4.1,"target":"Fisso_Roccia","destroyer":false,"pad":false,"cloud":false}
//   {"event":"wreck",...}  after the collision line of a target that destroys
//   {"event":"landing"}  {"event":"timeout"}  {"event":"popup","kind":"endOK"}
//   {"event":"reward","seconds":20}  {"event":"save","level":1,"stars":1,"points":30,"saved":true}
//   {"event":"scene","name":"EntryScene"}  {"event":"panel","name":"pnl_Menu"}
//   {"event":"panel","name":"pnl_livelli","page":"1/2","levels":[{"level":1,"stars":2,"open":true},...]}
// Only the beginnings of contacts are shown, not the reports of a contact that lasts, and only points
// reports that change something.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "Script/PnlPopup.h"
#include "platform/core/Subscriptions.h"
#include "platform/data/Json.h"

namespace rb {
class Scene;
}
class GameEngine;

class LevelTrace {
  public:
    explicit LevelTrace(std::FILE* out);

    void Points(std::int32_t change, std::int32_t points, float stars);
    void Collision(std::string target, bool destroyer, bool pad, bool cloud, bool stay);
    void Landing();
    void TimeOut();
    void Popup(PnlPopup::Tipo tipo);
    void Reward(double seconds, const std::string& type, bool granted);
    void Saved(std::int32_t level, std::int32_t stars, std::int32_t points);
    // The runner tells when a scene has been loaded; the menu tells which panel it shows.
    void SceneLoaded(const std::string& name);
    void Panel(std::string_view name);

  private:
    void Line(const rb::JsonObject& line);

    std::FILE* out_;
    rb::Subscriptions subscriptions_;
};

// "landed" once the helicopter has landed; "timeout" while the time-out popup is open; "wrecked" once a
// target that destroys was touched; "popup" while any other popup is open (the one that says the selected
// level could not be loaded included); otherwise "playing".
const char* LevelStateName(const GameEngine& engine);

// Why the level of the scene could not be loaded ("levels:42: ..."); nothing when it was, or when the
// scene has no level.
std::optional<std::string> LevelMissingReason(const rb::Scene& scene);

// {"event":"end","state":S,"points":P,"stars":X,"timer":T,"angle":A,"tilt":D} for the level of the
// scene: X unrounded, A the helicopter's circle angle and D its tilt, both in degrees. A scene without
// a level reads "playing" and zeros.
std::string LevelEndLine(const rb::Scene& scene);

// The name of a popup kind as the game writes it ("pause", "endOK"...).
const char* PopupKindName(PnlPopup::Tipo tipo);
