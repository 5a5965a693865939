/*
 * Writes a headless run's events as JSON lines and sums up its end state. The constructor
 * subscribes LevelTrace to the events of the game, the menu and the advertising; a handler starts
 * an object with Event, adds its members and hands it to Line. SceneLoaded is not subscribed and
 * has to be called by the runner. The free functions need no trace: they work from the scene,
 * engine or popup kind they are given, and LevelEndLine takes its state word from LevelStateName.
 */
#include "app/Trace.h"

#include <cmath>
#include <vector>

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
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/data/Preferences.h"
#include "platform/math/Math.h"
#include "platform/ui/Widgets.h"

namespace {

// A line of the trace: the event and the game second, then the event's own members.
rb::JsonObject Event(std::string_view name) {
    rb::JsonObject line;
    line.Add("event", name).Add("time", rb::Time::time());
    return line;
}

}  // namespace

LevelTrace::LevelTrace(std::FILE* out) : out_(out) {
    // The subscriptions are given this object's address, so the trace must stay where it is while
    // it listens.
    subscriptions_.Add(GameEngine::onPointsChanged, this, &LevelTrace::Points);
    subscriptions_.Add(Base::onTriggerCollision, this, &LevelTrace::Collision);
    subscriptions_.Add(GameEngine::onEndGame, this, &LevelTrace::Landing);
    subscriptions_.Add(GameEngine::onTimeOut, this, &LevelTrace::TimeOut);
    subscriptions_.Add(GameEngine::onPopupOpened, this, &LevelTrace::Popup);
    subscriptions_.Add(AdsControllerRewarded::onRewarded, this, &LevelTrace::Reward);
    subscriptions_.Add(GameEngine::onSaved, this, &LevelTrace::Saved);
    subscriptions_.Add(MainMenu::onPanelShown, this, &LevelTrace::Panel);
}

void LevelTrace::Line(const rb::JsonObject& line) {
    std::fprintf(out_, "%s\n", line.Text().c_str());
    // Flushed line by line, so a reader at the other end of a pipe sees an event at once and a run
    // that is cut short keeps what came before.
    std::fflush(out_);
}

void LevelTrace::Points(std::int32_t change, std::int32_t points, float stars) {
    if (change == 0) return;
    Line(Event("points").Add("change", change).Add("points", points).Add("stars", stars));
}

void LevelTrace::Collision(std::string target, bool destroyer, bool pad, bool cloud, bool stay) {
    // A contact that lasts reports itself again with stay set; dropping those reports also keeps
    // the wreck line below from being repeated.
    if (stay) return;
    Line(Event("collision")
             .Add("target", target)
             .Add("destroyer", destroyer)
             .Add("pad", pad)
             .Add("cloud", cloud));
    if (destroyer) Line(Event("wreck").Add("target", target));
}

void LevelTrace::Landing() {
    Line(Event("landing"));
}

void LevelTrace::TimeOut() {
    Line(Event("timeout"));
}

void LevelTrace::Popup(PnlPopup::Tipo tipo) {
    Line(Event("popup").Add("kind", PopupKindName(tipo)));
}

void LevelTrace::Reward(double seconds, const std::string& type, bool /*granted*/) {
    Line(Event("reward").Add("seconds", seconds).Add("type", type));
}

// The store's last save is this landing's, or, when the landing improved nothing, the one that wrote what
// the store holds: either way whether the progress is on disk.
void LevelTrace::Saved(std::int32_t level, std::int32_t stars, std::int32_t points) {
    const std::string& failure = rb::Preferences::Current().saveFailure();
    rb::JsonObject line = Event("save").Add("level", level).Add("stars", stars).Add("points", points);
    line.Add("saved", failure.empty());
    if (!failure.empty()) line.Add("reason", failure);
    Line(line);
}

void LevelTrace::SceneLoaded(const std::string& name) {
    Line(Event("scene").Add("name", name));
}

// The level selection also lists the buttons of its page, with the stars saved and whether they open.
void LevelTrace::Panel(std::string_view name) {
    rb::JsonObject line = Event("panel");
    line.Add("name", name);
    const rb::GameObject* grid = rb::GameObject::Find(widgets::kLevelGridPath);
    const rb::GameObject* page = rb::GameObject::Find(widgets::kLevelPagePath);
    const rb::Text* pageText = page ? page->GetComponent<rb::Text>() : nullptr;
    // Other panels, or a level selection whose grid or page text is not found, get the plain line
    // with the name alone.
    if (name == widgets::kPnlLivelli && grid && pageText) {
        std::vector<rb::JsonObject> levels;
        for (std::size_t i = 0; i < grid->childCount(); ++i) {
            const rb::GameObject& copy = grid->child(i);
            const ScrBtnLevel* button = copy.GetComponent<ScrBtnLevel>();
            // An object asked to be destroyed can still be among the children, so without this
            // test buttons on their way out could be listed beside the current ones.
            if (copy.destroyRequested() || !button) continue;
            // The button counts levels from 0, the trace and the saved stars from 1: button level
            // 4 is written as 5, and its stars are read for level 5.
            levels.emplace_back()
                .Add("level", button->level + 1)
                .Add("stars", SaveData::GetStarsOfLevel(button->level + 1))
                .Add("open", button->btn && button->btn->interactable());
        }
        line.Add("page", pageText->text()).Add("levels", levels);
    }
    Line(line);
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
    return "unknown";
}

const char* LevelStateName(const GameEngine& engine) {
    const GameEngine::State& state = engine.state();
    // The order decides when several hold: a landing with its popup open is "landed", and a wreck
    // with the endKO popup open is "wrecked" rather than "popup", but the time-out popup outranks
    // a wreck.
    if (state.isInEndGameOK) return "landed";
    if (state.PopUpIsOpen && state.popupTipo == PnlPopup::Tipo::endTimeOut) return "timeout";
    if (state.wrecked) return "wrecked";
    if (state.PopUpIsOpen) return "popup";
    return "playing";
}

std::optional<std::string> LevelMissingReason(const rb::Scene& scene) {
    const GameEngine* engine = scene.FindObjectOfType<GameEngine>();
    if (!engine || !engine->state().levelMissing) return std::nullopt;
    const LoaderScene* loader = engine->level();
    // The loader's own error says more, so the fixed text is left for a level reported missing
    // without one.
    if (loader && loader->lastError()) return loader->lastError()->ToString();
    return "the level file does not hold it";
}

std::string LevelEndLine(const rb::Scene& scene) {
    const GameEngine* engine = scene.FindObjectOfType<GameEngine>();
    // A default State stands in when there is no level, so the line has the same members for any
    // scene.
    const GameEngine::State state = engine ? engine->state() : GameEngine::State{};
    float angle = 0;
    float tilt = 0;
    const rb::GameObject* heli = scene.Find(widgets::kHeliPath);
    if (heli) {
        const rb::GameObject* center = scene.Find(widgets::kCenter);
        const rb::Vector3 p =
            heli->transform().position() - (center ? center->transform().position() : rb::Vector3{});
        // The angle is measured in the horizontal plane from the x axis towards z, leaving height
        // out: an offset of x 3, z 3 gives 45 degrees, and x 0, z 3 gives 90. With no centre
        // object the offset is taken from the world's origin.
        angle = rb::WrapDegrees(rb::Degrees(rb::Atan2(p.z, p.x)));
    }
    if (const Move* move = engine ? engine->helicopter() : nullptr) tilt = move->state().angleTilt;
    return rb::JsonObject()
        .Add("event", "end")
        .Add("state", engine ? LevelStateName(*engine) : "playing")
        .Add("points", state.points)
        .Add("stars", state.numstars)
        .Add("timer", state.timer)
        .Add("angle", angle)
        .Add("tilt", tilt)
        .Text();
}
