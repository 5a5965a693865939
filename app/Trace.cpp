/*
 * Turns the game's events into JSON lines, and the state of a level into the words and the closing
 * line of a run. A LevelTrace subscribes in its constructor; its handlers then build their fields
 * as text and pass them to Line, which adds the event name, the game time and the braces. The free
 * functions at the end need no trace: they work from the popup kind, engine or scene they are
 * given, and LevelEndLine takes its state word from LevelStateName.
 */
#include "app/Trace.h"

#include <cmath>

#include "Script/AdsControllerRewarded.h"
#include "Script/Base.h"
#include "Script/GameEngine.h"
#include "Script/LoaderScene.h"
#include "Script/MainMenu.h"
#include "Script/Move.h"
#include "Script/SaveData.h"
#include "Script/ScrBtnLevel.h"
#include "Script/WidgetPaths.h"
#include "platform/core/GameObject.h"
#include "platform/core/Numbers.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/ui/Widgets.h"

namespace {

std::string Number(double value) {
    // JSON has no way to write NaN or infinity, so either becomes null and the line stays readable
    // to a parser.
    if (!std::isfinite(value)) return "null";
    return rb::FormatReal(value);
}

std::string Bool(bool value) {
    return value ? "true" : "false";
}

// Target names are the game's own identifiers; anything else is escaped all the same.
std::string Quoted(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            // Six characters and the closing zero fit: the value is below 0x20 here, so four hex
            // digits are enough.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

}  // namespace

LevelTrace::LevelTrace(std::FILE* out) : out_(out) {
    // The handlers are registered with this object's address, so a trace has to stay where it was
    // built for as long as it listens.
    subscriptions_.Add(GameEngine::onPointsChanged, this, &LevelTrace::Points);
    subscriptions_.Add(Base::onTriggerCollision, this, &LevelTrace::Collision);
    subscriptions_.Add(GameEngine::onEndGame, this, &LevelTrace::Landing);
    subscriptions_.Add(GameEngine::onTimeOut, this, &LevelTrace::TimeOut);
    subscriptions_.Add(GameEngine::onPopupOpened, this, &LevelTrace::Popup);
    subscriptions_.Add(AdsControllerRewarded::onRewarded, this, &LevelTrace::Reward);
    subscriptions_.Add(GameEngine::onSaved, this, &LevelTrace::Saved);
    subscriptions_.Add(MainMenu::onPanelShown, this, &LevelTrace::Panel);
}

void LevelTrace::Line(const std::string& event, const std::string& fields) {
    // The fields go in as they are, straight after the time. They must be empty or begin with a
    // comma, and their strings must already have been through Quoted.
    std::fprintf(out_, "{\"event\":%s,\"time\":%s%s}\n", Quoted(event).c_str(),
                 Number(rb::Time::time()).c_str(), fields.c_str());
    // Flushed line by line, so a reader on a pipe sees events as they happen and a run that is cut
    // short keeps the lines written so far.
    std::fflush(out_);
}

void LevelTrace::Points(std::int32_t change, std::int32_t points, float stars) {
    // A report without a change is dropped before any text is built.
    if (change == 0) return;
    Line("points", ",\"change\":" + std::to_string(change) + ",\"points\":" + std::to_string(points) +
                       ",\"stars\":" + Number(stars));
}

void LevelTrace::Collision(std::string target, bool destroyer, bool pad, bool cloud, bool stay) {
    if (stay) return;
    const std::string fields = ",\"target\":" + Quoted(target) + ",\"destroyer\":" + Bool(destroyer) +
                               ",\"pad\":" + Bool(pad) + ",\"cloud\":" + Bool(cloud);
    Line("collision", fields);
    if (destroyer) Line("wreck", ",\"target\":" + Quoted(target));
}

void LevelTrace::Landing() {
    Line("landing");
}

void LevelTrace::TimeOut() {
    Line("timeout");
}

void LevelTrace::Popup(PnlPopup::Tipo tipo) {
    Line("popup", ",\"kind\":" + Quoted(PopupKindName(tipo)));
}

void LevelTrace::Reward(double seconds, const std::string& type, bool /*granted*/) {
    Line("reward", ",\"seconds\":" + Number(seconds) + ",\"type\":" + Quoted(type));
}

void LevelTrace::Saved(std::int32_t level, std::int32_t stars, std::int32_t points) {
    Line("save", ",\"level\":" + std::to_string(level) + ",\"stars\":" + std::to_string(stars) +
                     ",\"points\":" + std::to_string(points));
}

void LevelTrace::SceneLoaded(const std::string& name) {
    Line("scene", ",\"name\":" + Quoted(name));
}

// The level selection also lists the buttons of its page, with the stars saved and whether they open.
void LevelTrace::Panel(std::string_view name) {
    std::string fields = ",\"name\":" + Quoted(std::string(name));
    const rb::GameObject* grid = rb::GameObject::Find(widgets::kLevelGridPath);
    const rb::GameObject* page = rb::GameObject::Find(widgets::kLevelPagePath);
    const rb::Text* pageText = page ? page->GetComponent<rb::Text>() : nullptr;
    // For another panel, or when the grid or the page text is not found, the line carries the name
    // alone.
    if (name == widgets::kPnlLivelli && grid && pageText) {
        fields += ",\"page\":" + Quoted(pageText->text()) + ",\"levels\":[";
        bool first = true;
        for (std::size_t i = 0; i < grid->childCount(); ++i) {
            const rb::GameObject& copy = grid->child(i);
            const ScrBtnLevel* button = copy.GetComponent<ScrBtnLevel>();
            // A button already asked to go can still be a child of the grid. Skipping it keeps
            // buttons on their way out from being listed beside the current ones.
            if (copy.destroyRequested() || !button) continue;
            // The button counts levels from 0, while the trace and the saved stars count from 1: a
            // button with level 0 is written as level 1 and asks for the stars of level 1.
            fields += std::string(first ? "" : ",") + "{\"level\":" + std::to_string(button->level + 1) +
                      ",\"stars\":" + std::to_string(SaveData::GetStarsOfLevel(button->level + 1)) +
                      ",\"open\":" + Bool(button->btn && button->btn->interactable()) + "}";
            // Set after the first entry written, not after index 0, because the first children may
            // be skipped and a comma would then open the list.
            first = false;
        }
        fields += "]";
    }
    Line("panel", fields);
}

const char* PopupKindName(PnlPopup::Tipo tipo) {
    switch (tipo) {
        case PnlPopup::Tipo::pause:
            return "pause";
        case PnlPopup::Tipo::endOK:
            return "endOK";
        case PnlPopup::Tipo::endKO:
            return "endKO";
        case PnlPopup::Tipo::endTimeOut:
            return "endTimeOut";
        case PnlPopup::Tipo::returnRewared:
            return "returnRewared";
    }
    // Reached by a value outside the enumerators above, so the caller gets a printable name and
    // never null.
    return "unknown";
}

const char* LevelStateName(const GameEngine& engine) {
    const GameEngine::State& state = engine.state();
    // The order of the tests decides when several hold. A landed level reads "landed" even with
    // its end popup open, and a wreck followed by the time-out popup reads "timeout". A wreck with
    // another popup open still reads "wrecked".
    if (state.isInEndGameOK) return "landed";
    if (state.PopUpIsOpen && state.popupTipo == PnlPopup::Tipo::endTimeOut) return "timeout";
    if (state.destroyerReports > 0) return "wrecked";
    if (state.PopUpIsOpen) return "popup";
    return "playing";
}

std::optional<std::string> LevelMissingReason(const rb::Scene& scene) {
    const GameEngine* engine = scene.FindObjectOfType<GameEngine>();
    if (!engine || !engine->state().levelMissing) return std::nullopt;
    const LoaderScene* loader = engine->level();
    // levelMissing alone decides that there is a reason; the loader just supplies the wording.
    // Without a loader or a recorded error, the general sentence below stands in.
    if (loader && loader->lastError()) return loader->lastError()->ToString();
    return "the level file does not hold it";
}

std::string LevelEndLine(const rb::Scene& scene) {
    const GameEngine* engine = scene.FindObjectOfType<GameEngine>();
    const GameEngine::State state = engine ? engine->state() : GameEngine::State{};
    float angle = 0;
    float tilt = 0;
    const rb::GameObject* heli = scene.Find("Accrocco/sphere/Heli");
    if (heli) {
        const rb::GameObject* center = scene.Find("Center");
        // The position is taken relative to the Center object, so the angle is that of the circle
        // around it. With x = 0 and z = 5, atan2 gives a quarter turn, 90 degrees before wrapping.
        // The height y plays no part.
        const rb::Vector3 p =
            heli->transform().position() - (center ? center->transform().position() : rb::Vector3{});
        angle = rb::WrapDegrees(rb::Degrees(std::atan2(p.z, p.x)));
    }
    // Without an engine or a helicopter the tilt keeps its 0.
    if (const Move* move = engine ? engine->helicopter() : nullptr) tilt = move->state().angleTilt;
    return std::string("{\"event\":\"end\",\"state\":") +
           Quoted(engine ? LevelStateName(*engine) : "playing") +
           ",\"points\":" + std::to_string(state.points) + ",\"stars\":" + Number(state.numstars) +
           ",\"timer\":" + Number(state.timer) + ",\"angle\":" + Number(angle) + ",\"tilt\":" + Number(tilt) +
           "}";
}
