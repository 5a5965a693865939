#include "scenes/EditorScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "Script/LoaderScene.h"
#include "Script/Parameters.h"
#include "Script/Strutture/StrBersaglioExtensions.h"
#include "editor/EditorSession.h"
#include "editor/LevelFile.h"
#include "editor/ShareCode.h"
#include "editor/UserLevels.h"
#include "levels/LevelCheck.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/data/SavedFiles.h"
#include "platform/device/BackgroundProgram.h"
#include "platform/device/Device.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"
#include "scenes/UiBuild.h"

namespace {

using rb::Color;
using rb::GameObject;
using rb::Vector2;
using Ext = StrBersaglioExtensions;
using Nome = Bersaglio::Nome;
using Tipo = Bersaglio::Tipo;

constexpr Color kSky{0.16f, 0.45f, 0.75f, 1};
constexpr Color kPanel{0.1f, 0.14f, 0.22f, 1};
constexpr Color kButton{0.98f, 0.8f, 0.2f, 1};
constexpr Color kSecondButton{0.92f, 0.94f, 0.97f, 1};
constexpr Color kChosen{0.45f, 0.9f, 0.45f, 1};
constexpr Color kError{1, 0.55f, 0.45f, 1};
constexpr int kNames = static_cast<int>(Nome::Score_PlusSec) + 1;
// A press this close to a target, in degrees round the circle, takes the target rather than a free place.
constexpr float kGrab = 8;

const char* ShortName(Nome nome) {
    static const char* names[kNames] = {"Low pole", "Mid pole", "High pole", "Pole tree", "Pad",   "Rock",
                                        "Tree",     "Barrel",   "Bonfire",   "Balloon",   "Plane", "Truck",
                                        "Police",   "Fire car", "Cloud",     "+Seconds"};
    return names[static_cast<int>(nome)];
}

std::string Number(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
    return buffer;
}

rb::Text& Label(GameObject& object, std::string text, int fontSize, Color color = rb::colors::White) {
    return object.Add<rb::Text>({.text = std::move(text),
                                 .fontSize = fontSize,
                                 .color = color,
                                 .alignment = rb::TextAnchor::MiddleCenter,
                                 .bold = true});
}

rb::Button& TextButton(GameObject& parent, const WidgetDesc& desc, const std::string& caption,
                       Color color = kSecondButton, int fontSize = 40) {
    GameObject& object = Widget(parent, desc);
    object.Add<rb::Image>({.color = color, .cornerRadius = 24});
    rb::Button& button = object.Add<rb::Button>();
    Label(Stretched(object, "Text"), caption, fontSize, rb::colors::Black);
    return button;
}

Color IconColor(const StrBersaglio& target) {
    if (Ext::NameOf(target._NomeBersaglio).find("Fire") != std::string_view::npos)
        return {0.95f, 0.35f, 0.2f, 1};
    switch (target._Tipo) {
        case Tipo::Fisso:
            return target._NomeBersaglio == Nome::Fisso_Base ? Color{0.3f, 0.85f, 0.35f, 1}
                                                             : Color{0.6f, 0.6f, 0.6f, 1};
        case Tipo::Mobile:
            return target._BaseColor.a > 0 ? target._BaseColor : Color{0.2f, 0.2f, 0.2f, 1};
        case Tipo::InMovimento:
            return {0.7f, 0.85f, 1, 1};
        case Tipo::Score:
            return kButton;
        case Tipo::nd:
            break;
    }
    return rb::colors::White;
}

std::string IconText(const StrBersaglio& target) {
    std::string text = ShortName(target._NomeBersaglio);
    if (target._Tipo == Tipo::InMovimento) {
        if (target._Altitudine != 0) text += "<br>h " + Number(target._Altitudine);
        if (target._RotateVelocity != 0)
            text += std::string("<br>") + (target._RotateVelocity > 0 ? "+" : "") +
                    Number(target._RotateVelocity) + " deg/s";
    }
    return text;
}

// The +/- step of each field, and the choices of the fields that are picked from a list.
float StepOf(std::string_view field) {
    if (field == "_Posizione" || field == "_Points") return 5;
    if (field == "_Altitudine") return 0.5f;
    return 1;
}

const std::vector<std::string>& MessageChoices() {
    static const std::vector<std::string> choices = {"+5", "+10", "+15", "Bonus", ""};
    return choices;
}

constexpr std::string_view kColorNames[] = {"red",    "green", "blue",    "white", "black",
                                            "yellow", "cyan",  "magenta", "gray",  "clear"};

}  // namespace

void EditorScreen::Start() {
    const rb::EditorArrival arrival = rb::TakeArrival();
    if (desc_.arrival && arrival.kind != rb::EditorArrival::Kind::None) {
        const rb::EditableLevel& level = rb::EditorSession().level();
        const bool refused = arrival.kind == rb::EditorArrival::Kind::Refused;
        desc_.arrival->SetActive(true);
        if (desc_.arrivalPlay) desc_.arrivalPlay->SetActive(!refused);
        if (desc_.arrivalText) {
            desc_.arrivalText->SetText(
                refused ? "This level cannot be opened:<br>" + arrival.message
                        : std::string(arrival.kind == rb::EditorArrival::Kind::Shared ? "A shared level"
                                                                                      : "A level file") +
                              "<br>" + std::to_string(level.targets.size()) + " targets, " +
                              std::to_string(level.header._tempo) + " s, " +
                              std::to_string(level.header._punteggioMinimo) + " points to light the pad");
        }
    }
    Refresh();
}

void EditorScreen::Prove() {
    auto say = [this](const std::string& text, const char* caption) {
        if (desc_.prove) desc_.prove->SetText(text);
        if (desc_.proveCaption) desc_.proveCaption->SetText(caption);
    };
    if (prove_ && prove_->state() == rb::SolverChild::State::Running) {
        prove_->Cancel();
        say("Cancelled", "Prove");
        return;
    }
    const std::string file = proveFile.empty() ? rb::UserLevels().folder() + "proving.xml" : proveFile;
    std::string error;
    if (!rb::ReplaceFileAtomically(file, rb::WriteLevel(rb::EditorSession().level()).text, error)) {
        say(error, "Prove");
        return;
    }
    prove_ = std::make_unique<rb::SolverChild>();
    if (!prove_->Start(solverProgram.empty() ? rb::ProgramBesideThis("levelsolve") : solverProgram, file,
                       error)) {
        say(error, "Prove");
        return;
    }
    proveStart_ = rb::Time::unscaledTime();
    say("Proving...", "Cancel");
}

void EditorScreen::Update() {
    if (!prove_) return;
    const bool proving = prove_->state() == rb::SolverChild::State::Running;
    const rb::SolverChild::State state = prove_->Poll();  // also sees a cancelled solver's stop through
    if (!proving) return;
    if (state == rb::SolverChild::State::Running) {
        static const char* spinner[] = {"|", "/", "-", "\\"};
        const auto seconds = static_cast<int>(rb::Time::unscaledTime() - proveStart_);
        if (desc_.prove)
            desc_.prove->SetText("Proving " + std::string(spinner[seconds % 4]) + " " +
                                 std::to_string(seconds) + " s");
        return;
    }
    if (desc_.proveCaption) desc_.proveCaption->SetText("Prove");
    if (desc_.replay)
        desc_.replay->SetActive(state == rb::SolverChild::State::Done && prove_->answer()->landed);
    if (!desc_.prove) return;
    if (state == rb::SolverChild::State::Done) {
        const rb::SolverChild::Answer& answer = *prove_->answer();
        desc_.prove->SetText(answer.landed ? "Lands: " + Number(std::floor(answer.stars * 100) / 100) +
                                                 " stars, " + std::to_string(answer.points) +
                                                 " points, forgiveness " + Number(answer.forgiveness)
                                           : "No landing found");
    } else {
        desc_.prove->SetText(prove_->failure());
    }
}

void EditorScreen::OnDestroy() {
    prove_.reset();  // a solver still running is stopped
}

float EditorScreen::AngleAt(Vector2 canvasPoint) const {
    const auto* rect = desc_.circle ? desc_.circle->GetComponent<rb::RectTransform>() : nullptr;
    if (!rect) return 0;
    const Vector2 centre = rect->canvasRect().center();
    float degrees = std::atan2(canvasPoint.y - centre.y, canvasPoint.x - centre.x) * 180.0f / 3.14159265f;
    return rb::OnCircle(degrees, rb::Snap::Off);
}

void EditorScreen::PressAt(Vector2 canvasPoint) {
    pressed_ = true;
    firstDrag_ = true;
    dragging_ = -1;
    const float angle = AngleAt(canvasPoint);
    rb::LevelEditor& editor = rb::EditorSession();
    int nearest = -1;
    float best = kGrab;
    for (int i = 0; i < editor.count(); ++i) {
        float apart = std::fabs(std::remainder(editor.target(i)._Posizione - angle, 360.0f));
        if (apart <= best) {
            best = apart;
            nearest = i;
        }
    }
    if (nearest >= 0) {
        selected_ = dragging_ = nearest;
        dragAngle_ = editor.target(nearest)._Posizione;
    } else {
        int added = editor.Add(static_cast<Nome>(chosenKind_), angle);
        if (added >= 0) selected_ = added;
        field_ = 0;
    }
    Refresh();
}

void EditorScreen::DragTo(Vector2 canvasPoint) {
    if (!pressed_ || dragging_ < 0) return;
    if (firstDrag_) {  // the press itself comes as the first drag
        firstDrag_ = false;
        return;
    }
    // A second finger held, or a modifier key, places the target freely.
    const bool free = rb::Input::PointersHeld() >= 2 || rb::Input::GetKey(rb::Key::Shift);
    dragAngle_ = rb::OnCircle(AngleAt(canvasPoint), free ? rb::Snap::Off : rb::Snap::On);
    Refresh();
}

void EditorScreen::Release() {
    if (pressed_ && dragging_ >= 0)
        rb::EditorSession().Move(dragging_, dragAngle_, rb::Snap::Off);  // as dragged
    pressed_ = false;
    dragging_ = -1;
    Refresh();
}

void EditorScreen::ChooseKind(int nome) {
    chosenKind_ = nome;
    Refresh();
}

std::vector<std::string> EditorScreen::Fields() const {
    std::vector<std::string> fields;
    if (selected_ < 0) return {"Minimum points", "Time", "Number"};
    for (std::string_view field : rb::FieldsReadBy(rb::EditorSession().target(selected_)._Tipo))
        fields.emplace_back(field);
    return fields;
}

std::string EditorScreen::fieldName() const {
    std::vector<std::string> fields = Fields();
    return fields.empty() ? std::string() : fields[field_ % fields.size()];
}

void EditorScreen::NextField(int step) {
    const auto count = static_cast<int>(Fields().size());
    if (count == 0) return;
    field_ = static_cast<std::size_t>(((static_cast<int>(field_ % count) + step) % count + count) % count);
    Refresh();
}

void EditorScreen::StepField(int step) {
    rb::LevelEditor& editor = rb::EditorSession();
    const std::string field = fieldName();
    if (selected_ < 0) {
        const StrLivello& header = editor.level().header;
        if (field == "Minimum points")
            editor.SetHeader(rb::HeaderField::Minimum, header._punteggioMinimo + 5 * step);
        if (field == "Time") editor.SetHeader(rb::HeaderField::Time, header._tempo + 5 * step);
        if (field == "Number") editor.SetHeader(rb::HeaderField::Number, header._numero + step);
        Refresh();
        return;
    }
    const StrBersaglio& target = editor.target(selected_);
    auto cycle = [step](int value, int count) { return ((value + step) % count + count) % count; };
    switch (Ext::TypeOf(field)) {
        case Ext::FieldType::Integer:
            editor.Edit(selected_, field, target._Points + 5 * step);
            break;
        case Ext::FieldType::Flag:
            editor.Edit(selected_, field, !target._OnlyOn);
            break;
        case Ext::FieldType::Real: {
            float next = Ext::GetReal(target, field) + StepOf(field) * static_cast<float>(step);
            if (field != "_Posizione" && field != "_RotateVelocity" && next < 0) next = 0;
            editor.Edit(selected_, field, next);
            break;
        }
        case Ext::FieldType::Nome: {
            int nome = static_cast<int>(target._NomeBersaglio);
            for (int tries = 0; tries < kNames; ++tries) {
                nome = cycle(nome, kNames);
                if (rb::KindOf(static_cast<Nome>(nome)) == target._Tipo) break;
            }
            editor.Edit(selected_, field, static_cast<Nome>(nome));
            break;
        }
        case Ext::FieldType::TipoMovimento:
            editor.Edit(selected_, field,
                        static_cast<Bersaglio::TipoMovimentoOnulatorio>(
                            cycle(static_cast<int>(target._TipoMovOndulatorio), 6)));
            break;
        case Ext::FieldType::Color: {
            const rb::Color& color = field == "_BaseColor" ? target._BaseColor : target._EmissiveColor;
            int at = 0;
            for (int i = 0; i < 10; ++i)
                if (*LoaderScene::ToColor(kColorNames[i]) == color) at = i;
            editor.Edit(selected_, field, *LoaderScene::ToColor(kColorNames[cycle(at, 10)]));
            break;
        }
        case Ext::FieldType::Text: {
            const auto& choices = MessageChoices();
            int at = 0;
            for (std::size_t i = 0; i < choices.size(); ++i)
                if (choices[i] == target._Message) at = static_cast<int>(i);
            editor.Edit(selected_, field,
                        choices[static_cast<std::size_t>(cycle(at, static_cast<int>(choices.size())))]);
            break;
        }
        default:
            break;
    }
    Refresh();
}

void EditorScreen::Undo() {
    rb::EditorSession().Undo();
    if (selected_ >= rb::EditorSession().count()) selected_ = -1;
    Refresh();
}

void EditorScreen::Redo() {
    rb::EditorSession().Redo();
    if (selected_ >= rb::EditorSession().count()) selected_ = -1;
    Refresh();
}

void EditorScreen::Delete() {
    if (selected_ >= 0) rb::EditorSession().Delete(selected_);
    selected_ = -1;
    field_ = 0;
    Refresh();
}

void EditorScreen::Replay() {
    if (!prove_ || !prove_->answer() || !prove_->answer()->landed) return;
    std::string why;
    std::optional<InputLog> inputs = ParseHolds(prove_->answer()->holds, &why);
    if (!inputs) return;  // the solver writes none it cannot read back
    Play();
    Parameters::replayInputs = std::move(inputs);
}

void EditorScreen::Play() {
    Parameters::replayInputs.reset();
    const rb::EditableLevel& level = rb::EditorSession().level();
    Parameters::playtestLevel = rb::WriteLevel(level).text;
    Parameters::selectedLevel = level.header._numero;
    Parameters::EntryPointStatus = 1;
    rb::SceneManager::LoadScene("Game");
}

void EditorScreen::CloseArrival() {
    if (desc_.arrival) desc_.arrival->SetActive(false);
}

void EditorScreen::ShowLevels(bool shown) {
    if (desc_.levels) desc_.levels->SetActive(shown);
    if (shown) {
        if (desc_.link) desc_.link->SetText("");
        RefreshLevels();
    }
}

void EditorScreen::Save() {
    const rb::UserLevels levels;
    std::string& name = rb::EditorSessionName();
    if (name.empty()) {
        const std::vector<std::string> taken = levels.List();
        for (int n = 1; name.empty(); ++n) {
            std::string candidate = "Level " + std::to_string(n);
            if (std::find(taken.begin(), taken.end(), candidate) == taken.end()) name = candidate;
        }
    }
    std::string error;
    const bool saved = levels.Save(name, rb::EditorSession().level(), error);
    if (!saved) std::fprintf(stderr, "%s\n", error.c_str());
    RefreshLevels();
    if (desc_.link) desc_.link->SetText(saved ? "Saved as " + levels.PathOf(name).value_or(name) : error);
}

void EditorScreen::Share() {
    const std::string link = rb::ShareLink("#level=" + rb::EncodeShareCode(rb::EditorSession().level()));
    std::printf("%s\n", link.c_str());
    if (desc_.link) desc_.link->SetText(link);
}

void EditorScreen::Open(int row) {
    if (row < 0 || row >= static_cast<int>(savedNames_.size())) return;
    const std::string name = savedNames_[static_cast<std::size_t>(row)];
    std::string error;
    if (std::optional<rb::EditableLevel> level = rb::UserLevels().Load(name, error)) {
        rb::EditorSession().Replace(std::move(*level));
        rb::EditorSessionName() = name;
        selected_ = -1;
        field_ = 0;
        ShowLevels(false);
        Refresh();
        return;
    }
    std::fprintf(stderr, "%s\n", error.c_str());
    if (desc_.link) desc_.link->SetText(error);
}

void EditorScreen::Remove(int row) {
    if (row < 0 || row >= static_cast<int>(savedNames_.size())) return;
    const std::string name = savedNames_[static_cast<std::size_t>(row)];
    std::string error;
    if (!rb::UserLevels().Remove(name, error)) std::fprintf(stderr, "%s\n", error.c_str());
    if (rb::EditorSessionName() == name) rb::EditorSessionName().clear();
    RefreshLevels();
    if (desc_.link) desc_.link->SetText(error.empty() ? "Removed " + name : error);
}

void EditorScreen::RefreshLevels() {
    savedNames_ = rb::UserLevels().List();
    const std::string& name = rb::EditorSessionName();
    if (desc_.levelName)
        desc_.levelName->SetText(name.empty() ? "This level is not saved yet" : "This level: " + name);
    for (std::size_t i = 0; i < desc_.levelRows.size(); ++i) {
        const bool shown = i < savedNames_.size();
        if (desc_.levelRows[i]) desc_.levelRows[i]->SetActive(shown);
        if (shown && desc_.levelRowNames[i]) desc_.levelRowNames[i]->SetText(savedNames_[i]);
    }
}

void EditorScreen::Back() {
    Parameters::playtestLevel.clear();
    Parameters::EntryPointStatus = 1;
    rb::SceneManager::LoadScene("EntryScene");
}

void EditorScreen::Refresh() {
    rb::LevelEditor& editor = rb::EditorSession();
    if (selected_ >= editor.count()) selected_ = -1;
    const std::vector<rb::LevelProblem> problems = editor.Problems();
    for (std::size_t i = 0; i < desc_.icons.size(); ++i) {
        const auto index = static_cast<int>(i);
        if (!desc_.icons[i]) continue;
        const bool shown = index < editor.count();
        desc_.icons[i]->SetActive(shown);
        if (!shown) continue;
        const StrBersaglio& target = editor.target(index);
        const float angle = index == dragging_ ? dragAngle_ : target._Posizione;
        const float radians = angle * 3.14159265f / 180.0f;
        if (auto* rect = desc_.icons[i]->GetComponent<rb::RectTransform>())
            rect->anchoredPosition = {desc_.radius * std::cos(radians), desc_.radius * std::sin(radians)};
        bool flagged = false;
        for (const rb::LevelProblem& problem : problems)
            flagged =
                flagged || (problem.target == index && problem.severity == rb::LevelProblem::Severity::Error);
        if (desc_.iconImages[i])
            desc_.iconImages[i]->color = index == selected_ ? kChosen : IconColor(target);
        if (desc_.iconLabels[i]) {
            desc_.iconLabels[i]->SetText((flagged ? "! " : "") + IconText(target));
            desc_.iconLabels[i]->color = flagged ? kError : rb::colors::White;
        }
    }
    if (desc_.angle) {
        const float angle = dragging_ >= 0   ? dragAngle_
                            : selected_ >= 0 ? editor.target(selected_)._Posizione
                                             : -1;
        desc_.angle->SetText(angle >= 0 ? Number(angle) + " deg"
                                        : "Kind: " + std::string(ShortName(static_cast<Nome>(chosenKind_))));
    }
    if (desc_.field) {
        const std::string field = fieldName();
        std::string value;
        if (selected_ < 0) {
            const StrLivello& header = editor.level().header;
            value = field == "Minimum points" ? std::to_string(header._punteggioMinimo)
                    : field == "Time"         ? std::to_string(header._tempo) + " s"
                                              : std::to_string(header._numero);
            value += " (max " + std::to_string(header._punteggioMassimo) + ")";
        } else {
            const StrBersaglio& target = editor.target(selected_);
            switch (Ext::TypeOf(field)) {
                case Ext::FieldType::Integer:
                    value = std::to_string(target._Points);
                    break;
                case Ext::FieldType::Flag:
                    value = target._OnlyOn ? "True" : "False";
                    break;
                case Ext::FieldType::Nome:
                    value = ShortName(target._NomeBersaglio);
                    break;
                case Ext::FieldType::TipoMovimento:
                    value = std::string(Ext::NameOf(target._TipoMovOndulatorio));
                    break;
                case Ext::FieldType::Color:
                    value = std::string(
                        rb::ColorName(field == "_BaseColor" ? target._BaseColor : target._EmissiveColor)
                            .value_or("?"));
                    break;
                case Ext::FieldType::Text:
                    value = "\"" + target._Message + "\"";
                    break;
                case Ext::FieldType::Real:
                    value = Number(Ext::GetReal(target, field));
                    break;
                default:
                    break;
            }
        }
        desc_.field->SetText(field + ": " + value);
    }
    if (desc_.problem) {
        std::string text;
        for (const rb::LevelProblem& problem : problems) {
            if (problem.target != selected_) continue;
            if (!text.empty()) text += "<br>";
            text += (problem.severity == rb::LevelProblem::Severity::Error ? "error: " : "warning: ") +
                    problem.message;
        }
        desc_.problem->SetText(text.empty() ? "No problems" : text);
    }
}

namespace {

// The circle's pointer handler: presses, drags and releases go to the screen.
class CircleInput : public rb::Component,
                    public rb::PointerDownHandler,
                    public rb::PointerUpHandler,
                    public rb::DragHandler {
  public:
    using Desc = rb::Handle<EditorScreen>;
    explicit CircleInput(Desc screen) : screen_(screen) {}

    void OnPointerDown() override { pressed_ = true; }
    void OnDrag(Vector2 canvasPoint) override {
        if (!screen_) return;
        if (pressed_) {
            pressed_ = false;
            screen_->PressAt(canvasPoint);
        }
        screen_->DragTo(canvasPoint);
    }
    void OnPointerUp() override {
        if (screen_) screen_->Release();
    }

  private:
    Desc screen_;
    bool pressed_ = false;
};

void BuildEditor(rb::Scene& scene) {
    GameObject& canvas = scene.CreateRoot({.name = "Canvas"});
    canvas.Add<rb::Canvas>({.referenceResolution = {1920, 1080}});
    GameObject& back = Stretched(canvas, "pnl_background");
    back.Add<rb::Image>({.color = kSky});

    EditorScreen::Desc ui;
    GameObject& circle = Widget(canvas, {.name = "pnl_circle", .position = {-460, 0}, .size = {960, 960}});
    circle.Add<rb::Image>({.sprite = "sprite/ring", .color = {1, 1, 1, 0.5f}});
    ui.circle = circle.handle();
    Label(Widget(circle, {.name = "txt_centre", .size = {400, 80}}), "Top view", 40);
    for (int i = 0; i < rb::LevelEditor::maxTargets; ++i) {
        const std::string name = "target_" + std::to_string(i);
        GameObject& icon = Widget(circle, {.name = name.c_str(), .size = {150, 110}, .active = false});
        ui.iconImages.push_back(
            rb::Handle(&icon.Add<rb::Image>({.raycastTarget = false, .cornerRadius = 20})));
        ui.iconLabels.push_back(rb::Handle(&Label(Stretched(icon, "Text"), "", 26, rb::colors::White)));
        ui.icons.push_back(icon.handle());
    }
    ui.angle = rb::Handle(&Label(
        Widget(canvas, {.name = "txt_angle", .anchor = {0, 1}, .position = {20, -20}, .size = {600, 70}}), "",
        44));

    rb::Button& proveButton = TextButton(
        canvas, {.name = "btn_prove", .anchor = {0, 1}, .position = {20, -100}, .size = {220, kTouchSide}},
        "Prove", kButton);
    ui.proveCaption = rb::Handle(proveButton.gameObject().GetComponentInChildren<rb::Text>());
    rb::Button& replayButton = TextButton(
        canvas, {.name = "btn_replay", .anchor = {0, 0}, .position = {20, 100}, .size = {240, kTouchSide}},
        "Replay", kButton);
    replayButton.gameObject().SetActive(false);
    ui.replay = replayButton.gameObject().handle();
    ui.prove = rb::Handle(&Label(
        Widget(canvas, {.name = "txt_prove", .anchor = {0, 0}, .position = {20, 20}, .size = {1000, 70}}), "",
        34));

    GameObject& palette =
        Widget(canvas, {.name = "pnl_palette", .anchor = {1, 1}, .position = {-20, -20}, .size = {880, 500}});
    palette.Add<rb::Image>({.color = kPanel, .cornerRadius = 24});
    std::vector<rb::Button*> kinds;
    for (int n = 0; n < kNames; ++n) {
        const std::string name = "kind_" + std::string(Ext::NameOf(static_cast<Nome>(n)));
        const float x = -330.0f + static_cast<float>(n % 4) * 220;
        const float y = 180.0f - static_cast<float>(n / 4) * 120;
        kinds.push_back(&TextButton(palette, {.name = name.c_str(), .position = {x, y}, .size = {210, 110}},
                                    ShortName(static_cast<Nome>(n)), kSecondButton, 32));
    }

    GameObject& fields = Widget(
        canvas, {.name = "pnl_fields", .anchor = {1, 0.5f}, .position = {-20, -120}, .size = {880, 300}});
    fields.Add<rb::Image>({.color = kPanel, .cornerRadius = 24});
    ui.field = rb::Handle(
        &Label(Widget(fields, {.name = "txt_field", .position = {0, 80}, .size = {860, 100}}), "", 40));
    rb::Button& prev =
        TextButton(fields, {.name = "btn_prev", .position = {-330, -60}, .size = {180, kTouchSide}}, "<");
    rb::Button& minus = TextButton(
        fields, {.name = "btn_minus", .position = {-110, -60}, .size = {180, kTouchSide}}, "-", kButton, 60);
    rb::Button& plus = TextButton(
        fields, {.name = "btn_plus", .position = {110, -60}, .size = {180, kTouchSide}}, "+", kButton, 60);
    rb::Button& next =
        TextButton(fields, {.name = "btn_next", .position = {330, -60}, .size = {180, kTouchSide}}, ">");

    ui.problem = rb::Handle(&Label(
        Widget(canvas, {.name = "txt_problem", .anchor = {1, 0}, .position = {-20, 175}, .size = {880, 110}}),
        "", 24, kError));

    GameObject& commands = Widget(
        canvas, {.name = "pnl_commands", .anchor = {1, 0}, .position = {-20, 20}, .size = {880, kTouchSide}});
    const char* names[] = {"btn_undo", "btn_redo", "btn_delete", "btn_play", "btn_levels", "btn_back"};
    const char* captions[] = {"Undo", "Redo", "Delete", "Play", "Levels", "Back"};
    rb::Button* buttons[6];
    for (int i = 0; i < 6; ++i)
        buttons[i] = &TextButton(commands,
                                 {.name = names[i],
                                  .position = {-367.5f + static_cast<float>(i) * 147, 0},
                                  .size = {141, kTouchSide}},
                                 captions[i], i == 3 ? kButton : kSecondButton, 34);

    GameObject& levels = Widget(canvas, {.name = "pnl_levels",
                                         .anchor = {1, 0.5f},
                                         .position = {-20, 0},
                                         .size = {880, 1040},
                                         .active = false});
    levels.Add<rb::Image>({.color = kPanel, .cornerRadius = 24});
    ui.levels = levels.handle();
    ui.levelName = rb::Handle(&Label(
        Widget(levels, {.name = "txt_name", .anchor = {0.5f, 1}, .position = {0, -20}, .size = {840, 70}}),
        "", 38));
    rb::Button& save = TextButton(
        levels,
        {.name = "btn_save", .anchor = {0.5f, 1}, .position = {-285, -110}, .size = {270, kTouchSide}},
        "Save", kButton);
    rb::Button& share = TextButton(
        levels, {.name = "btn_share", .anchor = {0.5f, 1}, .position = {0, -110}, .size = {270, kTouchSide}},
        "Share", kButton);
    rb::Button& close = TextButton(
        levels,
        {.name = "btn_close", .anchor = {0.5f, 1}, .position = {285, -110}, .size = {270, kTouchSide}},
        "Close");
    ui.link = rb::Handle(&Label(
        Widget(levels, {.name = "txt_link", .anchor = {0.5f, 0}, .position = {0, 20}, .size = {840, 200}}),
        "", 30));
    constexpr int kRows = 6;
    std::vector<std::pair<rb::Button*, rb::Button*>> rows;
    for (int r = 0; r < kRows; ++r) {
        const std::string open = "btn_open_" + std::to_string(r);
        const std::string remove = "btn_remove_" + std::to_string(r);
        const std::string row = "row_" + std::to_string(r);
        GameObject& line = Widget(levels, {.name = row.c_str(),
                                           .anchor = {0.5f, 1},
                                           .position = {0, -280.0f - static_cast<float>(r) * 96},
                                           .size = {840, 88},
                                           .active = false});
        rb::Button& openButton = TextButton(
            line, {.name = open.c_str(), .position = {-110, 0}, .size = {600, 88}}, "", kSecondButton, 34);
        rb::Button& removeButton =
            TextButton(line, {.name = remove.c_str(), .position = {310, 0}, .size = {200, 88}}, "Remove",
                       kSecondButton, 30);
        ui.levelRows.push_back(line.handle());
        ui.levelRowNames.push_back(
            rb::Handle(openButton.gameObject().GetComponentInChildren<rb::Text>(true)));
        rows.emplace_back(&openButton, &removeButton);
    }

    GameObject& arrival = Stretched(canvas, "pnl_arrival");
    arrival.Add<rb::Image>({.color = {0.05f, 0.08f, 0.14f, 0.92f}});
    arrival.SetActive(false);
    ui.arrival = arrival.handle();
    ui.arrivalText = rb::Handle(
        &Label(Widget(arrival, {.name = "txt_arrival", .position = {0, 180}, .size = {1700, 300}}), "", 48));
    rb::Button& arrivalPlay =
        TextButton(arrival, {.name = "btn_arrival_play", .position = {-250, -120}, .size = {420, 180}},
                   "Play", kButton, 64);
    rb::Button& arrivalEdit =
        TextButton(arrival, {.name = "btn_arrival_edit", .position = {250, -120}, .size = {420, 180}}, "Edit",
                   kSecondButton, 64);
    ui.arrivalPlay = arrivalPlay.gameObject().handle();

    EditorScreen& screen = canvas.Add<EditorScreen>(ui);
    circle.Add<CircleInput>(rb::Handle(&screen));
    for (int n = 0; n < kNames; ++n)
        kinds[static_cast<std::size_t>(n)]->onClick.Add([&screen, n] { screen.ChooseKind(n); });
    prev.onClick.Add([&screen] { screen.NextField(-1); });
    next.onClick.Add([&screen] { screen.NextField(1); });
    minus.onClick.Add([&screen] { screen.StepField(-1); });
    plus.onClick.Add([&screen] { screen.StepField(1); });
    buttons[0]->onClick.Add(&screen, &EditorScreen::Undo);
    buttons[1]->onClick.Add(&screen, &EditorScreen::Redo);
    buttons[2]->onClick.Add(&screen, &EditorScreen::Delete);
    buttons[3]->onClick.Add(&screen, &EditorScreen::Play);
    buttons[4]->onClick.Add([&screen] { screen.ShowLevels(true); });
    buttons[5]->onClick.Add(&screen, &EditorScreen::Back);
    save.onClick.Add(&screen, &EditorScreen::Save);
    share.onClick.Add(&screen, &EditorScreen::Share);
    close.onClick.Add([&screen] { screen.ShowLevels(false); });
    for (int r = 0; r < kRows; ++r) {
        rows[static_cast<std::size_t>(r)].first->onClick.Add([&screen, r] { screen.Open(r); });
        rows[static_cast<std::size_t>(r)].second->onClick.Add([&screen, r] { screen.Remove(r); });
    }
    arrivalPlay.onClick.Add(&screen, &EditorScreen::Play);
    arrivalEdit.onClick.Add(&screen, &EditorScreen::CloseArrival);
    proveButton.onClick.Add(&screen, &EditorScreen::Prove);
    replayButton.onClick.Add(&screen, &EditorScreen::Replay);
}

}  // namespace

void RegisterEditorScene() {
    rb::SceneManager::Register(kEditorScene, BuildEditor);
}
