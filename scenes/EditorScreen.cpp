/*
 * Drives the level editor's screen: it turns touches and button presses into edits of the shared
 * rb::EditorSession and redraws the widgets from it. The level lives in the session; this object
 * keeps only view state such as the selected index, the field index, the chosen kind, the drag
 * preview and the list page. A gesture runs PressAt, DragTo, Release, and the edit handlers finish
 * with Refresh, which rereads the session. Prove starts a background solver that Update polls, and
 * Replay uses its answer once there is one. The widgets come in desc_, and most uses check for a
 * missing one.
 */
#include "scenes/EditorScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "Script/LoaderScene.h"
#include "Script/Parameters.h"
#include "Script/Strutture/StrBersaglioExtensions.h"
#include "Script/Texts.h"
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
#include "platform/math/Math.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"
#include "scenes/UiBuild.h"

namespace {

using rb::Color;
using rb::Vector2;
using Ext = StrBersaglioExtensions;
using Nome = Bersaglio::Nome;
using Tipo = Bersaglio::Tipo;

// Marks both the selected target's icon and the chosen kind in the palette, in place of their
// usual colours.
constexpr Color kChosen{0.45f, 0.9f, 0.45f, 1};
// A press this close to a target, in degrees round the circle, takes the target rather than a free place.
constexpr float kGrab = 8;

// %g keeps six significant digits and drops trailing zeros, so 5 prints as "5" and 2.5 as "2.5",
// without the fixed decimals std::to_string would give.
std::string Number(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
    return buffer;
}

Color IconColor(const StrBersaglio& target) {
    // Tested before the type, so a target with "Fire" in its name gets the fire colour whichever
    // type it has.
    if (Ext::NameOf(target._NomeBersaglio).find("Fire") != std::string_view::npos)
        return {0.95f, 0.35f, 0.2f, 1};
    switch (target._Tipo) {
        case Tipo::Fisso:
            return target._NomeBersaglio == Nome::Fisso_Base ? Color{0.3f, 0.85f, 0.35f, 1}
                                                             : Color{0.6f, 0.6f, 0.6f, 1};
        case Tipo::Mobile:
            // A base colour with zero alpha would make the icon invisible, so it counts as unset
            // and dark grey stands in.
            return target._BaseColor.a > 0 ? target._BaseColor : Color{0.2f, 0.2f, 0.2f, 1};
        case Tipo::InMovimento:
            return {0.7f, 0.85f, 1, 1};
        case Tipo::Score:
            return palette::kButton;
        case Tipo::nd:
            break;
    }
    return rb::colors::White;
}

std::string IconText(const StrBersaglio& target) {
    std::string text = Tr(EditorKindName(target._NomeBersaglio));
    // Height and speed are added for this type alone, and only when not zero. The plus sign is
    // written by hand because %g prints only the minus: 30 reads "+30 deg/s" and -30 reads "-30
    // deg/s".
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
    // The size of one press for a Real field. StepField multiplies it by the signed step, so a
    // step of -1 on _Altitudine lowers it by 0.5.
    if (field == "_Posizione" || field == "_Points") return 5;
    if (field == "_Altitudine") return 0.5f;
    return 1;
}

const std::vector<std::string>& MessageChoices() {
    static const std::vector<std::string> choices = {"+5", "+10", "+15", "Bonus", ""};
    return choices;
}

// What the player reads for each field of a target.
std::string FieldLabel(std::string_view field) {
    struct Label {
        std::string_view field, label;
    };
    static constexpr Label labels[] = {
        {"_NomeBersaglio", "Kind"},   {"_Posizione", "Position"},  {"_Points", "Points"},
        {"_BaseColor", "Colour"},     {"_EmissiveColor", "Glow"},  {"_OnlyOn", "Lights once"},
        {"_StartSec", "From second"}, {"_EndSec", "Until second"}, {"_RepeatAfterSec", "Again after"},
        {"_RotateVelocity", "Speed"}, {"_Altitudine", "Height"},   {"_TipoMovOndulatorio", "Motion"},
        {"_Message", "Message"},
    };
    for (const Label& l : labels)
        if (l.field == field) return Tr(l.label);
    // Names not in the table are translated as they stand. The level's own fields, such as
    // "Minimum points", take this way, since Fields returns them already readable.
    return Tr(field);
}

// The unit shown after a field's value.
std::string_view UnitOf(std::string_view field) {
    if (field == "_Posizione") return " deg";
    if (field == "_RotateVelocity") return " deg/s";
    if (field == "_StartSec" || field == "_EndSec" || field == "_RepeatAfterSec") return " s";
    return "";
}

// The order is the one in which the +/- buttons walk the colours. StepField dereferences
// LoaderScene::ToColor for these names without a check, so each must be a name it knows, and the
// length is written there as 10: change both together.
constexpr std::string_view kColorNames[] = {"red",    "green", "blue",    "white", "black",
                                            "yellow", "cyan",  "magenta", "gray",  "clear"};

}  // namespace

// The enum value indexes the table directly, with no range check. The names must stay in the order
// of Bersaglio::Nome, and the argument must be below kEditorKinds. The result is the untranslated
// key; callers pass it through Tr.
const char* EditorKindName(Nome nome) {
    static const char* names[kEditorKinds] = {
        "Low pole", "Mid pole", "High pole", "Pole tree", "Pad",    "Rock",     "Tree",  "Barrel",
        "Bonfire",  "Balloon",  "Plane",     "Truck",     "Police", "Fire car", "Cloud", "+Seconds"};
    return names[static_cast<int>(nome)];
}

void EditorScreen::Start() {
    // Taken before looking at the panel, so the arrival is fetched even when the screen has no
    // arrival panel. For a refused one the panel shows the reason and hides its play button;
    // otherwise it sums up the level now in the session.
    const rb::EditorArrival arrival = rb::TakeArrival();
    if (desc_.arrival && arrival.kind != rb::EditorArrival::Kind::None) {
        const rb::EditableLevel& level = rb::EditorSession().level();
        const bool refused = arrival.kind == rb::EditorArrival::Kind::Refused;
        desc_.arrival->SetActive(true);
        if (desc_.arrivalPlay) desc_.arrivalPlay->SetActive(!refused);
        if (desc_.arrivalText) {
            desc_.arrivalText->SetText(
                refused ? Tr("This level cannot be opened:") + "<br>" + arrival.message
                        : Tr(arrival.kind == rb::EditorArrival::Kind::Shared ? "A shared level"
                                                                             : "A level file") +
                              "<br>" +
                              Tr("{0} targets, {1} s, {2} points to light the pad",
                                 {std::to_string(level.targets.size()), std::to_string(level.header._tempo),
                                  std::to_string(level.header._punteggioMinimo)}));
        }
    }
    Refresh();
}

// One button both starts and cancels. The solver works on a file written from the session's
// current level, so edits that were never saved are proved too, and edits made afterwards do not
// reach the running solver.
void EditorScreen::Prove() {
    // The text is shown as given, because it may be an error message or already translated; only
    // the caption goes through Tr here.
    auto say = [this](const std::string& text, const char* caption) {
        if (desc_.prove) desc_.prove->SetText(text);
        if (desc_.proveCaption) desc_.proveCaption->SetText(Tr(caption));
    };
    if (prove_ && prove_->state() == rb::SolverChild::State::Running) {
        prove_->Cancel();
        say(Tr("Cancelled"), "Prove");
        return;
    }
    const std::string file = proveFile.empty() ? rb::UserLevels().folder() + "proving.xml" : proveFile;
    std::string error;
    // The file has to be complete before the solver starts, since its path is all the solver is
    // given of the level. If writing fails, the previous solver object and its answer are left in
    // place.
    if (!rb::ReplaceFileAtomically(file, rb::WriteLevel(rb::EditorSession().level()).text, error)) {
        say(error, "Prove");
        return;
    }
    // Replacing the object drops the previous run's answer, so Replay does nothing until the new
    // run has an answer that lands.
    prove_ = std::make_unique<rb::SolverChild>();
    if (!prove_->Start(solverProgram.empty() ? rb::ProgramBesideThis("levelsolve") : solverProgram, file,
                       error)) {
        say(error, "Prove");
        return;
    }
    proveStart_ = rb::Time::unscaledTime();
    say(Tr("Proving..."), "Cancel");
}

void EditorScreen::Update() {
    if (!prove_) return;
    // The state is sampled before Poll so that the end of a run is seen as a change: running
    // before, not running after. The result is therefore written once, in that frame, and later
    // frames return early without overwriting the text, "Cancelled" included.
    const bool proving = prove_->state() == rb::SolverChild::State::Running;
    const rb::SolverChild::State state = prove_->Poll();  // also sees a cancelled solver's stop through
    if (!proving) return;
    if (state == rb::SolverChild::State::Running) {
        static const char* spinner[] = {"|", "/", "-", "\\"};
        // Whole seconds drive both the count and the spinner: at 6 s the index is 6 % 4 = 2, which
        // shows "-". Unscaled time keeps the count independent of the game's time scale.
        const auto seconds = static_cast<int>(rb::Time::unscaledTime() - proveStart_);
        if (desc_.prove)
            desc_.prove->SetText(Tr("Proving {0} {1} s", {spinner[seconds % 4], std::to_string(seconds)}));
        return;
    }
    if (desc_.proveCaption) desc_.proveCaption->SetText(Tr("Prove"));
    if (desc_.replay)
        desc_.replay->SetActive(state == rb::SolverChild::State::Done && prove_->answer()->landed);
    if (!desc_.prove) return;
    if (state == rb::SolverChild::State::Done) {
        const rb::SolverChild::Answer& answer = *prove_->answer();
        // Stars are cut to two decimals rather than rounded, so 2.999 shows as 2.99 and never
        // passes for a full 3.
        desc_.prove->SetText(answer.landed ? Tr("Lands: {0} stars, {1} points, forgiveness {2}",
                                                {Number(std::floor(answer.stars * 100) / 100),
                                                 std::to_string(answer.points), Number(answer.forgiveness)})
                                           : Tr("No landing found"));
    } else {
        desc_.prove->SetText(prove_->failure());
    }
}

void EditorScreen::OnDestroy() {
    prove_.reset();  // a solver still running is stopped
}

// The inverse of the placement in RefreshIcons: 0 degrees lies to the right of the centre and
// angles grow towards positive y. The point must be in the same canvas coordinates as canvasRect.
// Without a circle the result is 0.
float EditorScreen::AngleAt(Vector2 canvasPoint) const {
    const auto* rect = desc_.circle ? desc_.circle->GetComponent<rb::RectTransform>() : nullptr;
    if (!rect) return 0;
    const Vector2 centre = rect->canvasRect().center();
    float degrees = rb::Atan2(canvasPoint.y - centre.y, canvasPoint.x - centre.x) * 180.0f / 3.14159265f;
    return rb::OnCircle(degrees, rb::Snap::Off);
}

// Decides between three outcomes: take the nearest target within reach, let go of the selection,
// or add the chosen kind. Only the first sets dragging_, so a target just added cannot be dragged
// until it is pressed again.
void EditorScreen::PressAt(Vector2 canvasPoint) {
    pressed_ = true;
    firstDrag_ = true;
    dragging_ = -1;
    const float angle = AngleAt(canvasPoint);
    rb::LevelEditor& editor = rb::EditorSession();
    int nearest = -1;
    float best = kGrab;
    for (int i = 0; i < editor.count(); ++i) {
        // std::remainder gives the shorter way round, from -180 to 180, so targets near the 0/360
        // seam are found: 358 against a press at 3 gives 355, which becomes -5, that is 5 degrees
        // apart. A distance of exactly kGrab still counts, and of two equally near targets the
        // later in the level wins.
        float apart = std::fabs(std::remainder(editor.target(i)._Posizione - angle, 360.0f));
        if (apart <= best) {
            best = apart;
            nearest = i;
        }
    }
    if (nearest >= 0) {
        selected_ = dragging_ = nearest;
        // Starts from the target's own angle, not the finger's, so a press released without
        // dragging does not shift the target by the few degrees it missed.
        dragAngle_ = editor.target(nearest)._Posizione;
    } else if (selected_ >= 0) {  // a tap beside the selected target lets it go, and adds nothing
        selected_ = -1;
        field_ = 0;
    } else {
        int added = editor.Add(static_cast<Nome>(chosenKind_), angle);
        // A negative result means nothing was added; the selection then stays empty.
        if (added >= 0) selected_ = added;
        field_ = 0;
    }
    Refresh();
}

// Moves only the preview angle. The session is untouched until Release, so a whole drag ends in a
// single Move, and the problems shown meanwhile are those of the old position.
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
    // Snapping is off here because DragTo has already applied it where wanted; snapping again
    // would undo a free placement. dragging_ is cleared before Refresh so that the icon is drawn
    // from the session again.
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

void EditorScreen::StepKind(int step) {
    // The remainder of a negative number is negative in C++, so kEditorKinds is added before the
    // second remainder: one step back from 0 gives -1 and wraps to the last kind.
    ChooseKind(((chosenKind_ + step) % kEditorKinds + kEditorKinds) % kEditorKinds);
}

std::vector<std::string> EditorScreen::Fields() const {
    std::vector<std::string> fields;
    // These three texts are keys as well as labels: StepField and FieldValue compare against them
    // literally, so a change here must be made there too.
    if (selected_ < 0) return {"Minimum points", "Time", "Number"};
    for (std::string_view field : rb::FieldsReadBy(rb::EditorSession().target(selected_)._Tipo))
        fields.emplace_back(field);
    return fields;
}

std::string EditorScreen::fieldName() const {
    std::vector<std::string> fields = Fields();
    // field_ may be beyond the end, as selecting a target of another type keeps it while the list
    // can be shorter. The remainder makes it valid: index 7 of 5 fields reads field 2.
    return fields.empty() ? std::string() : fields[field_ % fields.size()];
}

void EditorScreen::NextField(int step) {
    const auto count = static_cast<int>(Fields().size());
    if (count == 0) return;
    // Wraps at both ends: with 3 fields, stepping -1 from 0 gives -1, then 2. The early return
    // above keeps an empty list from dividing by zero.
    field_ = static_cast<std::size_t>(((static_cast<int>(field_ % count) + step) % count + count) % count);
    Refresh();
}

// Changes the field that fieldName picks, by the sign and size of step. With no target selected it
// is one of the level's values, passed on as computed with no limits applied here; otherwise the
// field's declared type decides what a step means.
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
            // A flag has two values, so plus and minus both flip it.
            editor.Edit(selected_, field, !target._OnlyOn);
            break;
        case Ext::FieldType::Real: {
            float next = Ext::GetReal(target, field) + StepOf(field) * static_cast<float>(step);
            // Only the position and the rotation speed may go below zero. The others stop there: a
            // height of 0.2 stepped down gives -0.3 and is stored as 0.
            if (field != "_Posizione" && field != "_RotateVelocity" && next < 0) next = 0;
            editor.Edit(selected_, field, next);
            break;
        }
        case Ext::FieldType::Nome: {
            int nome = static_cast<int>(target._NomeBersaglio);
            // Skips to the next name of the same type, because the type decides which fields the
            // target has. The loop is bounded: if no other name shares the type, kEditorKinds
            // steps lead back to the starting name.
            for (int tries = 0; tries < kEditorKinds; ++tries) {
                nome = cycle(nome, kEditorKinds);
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
            // A colour outside the list counts as the first, so from a custom colour plus leads to
            // "green" and minus to "clear".
            int at = 0;
            for (int i = 0; i < 10; ++i)
                if (*LoaderScene::ToColor(kColorNames[i]) == color) at = i;
            editor.Edit(selected_, field, *LoaderScene::ToColor(kColorNames[cycle(at, 10)]));
            break;
        }
        case Ext::FieldType::Text: {
            const auto& choices = MessageChoices();
            // A message that is not among the choices is likewise treated as the first: plus
            // replaces it with "+10".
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
    // The selection is an index, and undoing can shorten the list; an index past the end must be
    // dropped before anything reads that target.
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
    // The index no longer stands for the deleted target, so it is cleared rather than left to fall
    // on a neighbour. With nothing selected this only returns to the first of the level's fields.
    selected_ = -1;
    field_ = 0;
    Refresh();
}

void EditorScreen::Replay() {
    if (!prove_ || !prove_->answer() || !prove_->answer()->landed) return;
    std::string why;
    // Parsed before Play, so that holds which cannot be read leave the player in the editor.
    std::optional<InputLog> inputs = ParseHolds(prove_->answer()->holds, &why);
    if (!inputs) return;  // the solver writes none it cannot read back
    Play();
    // Must come after Play, which clears replayInputs so that an ordinary play is flown by the
    // player.
    Parameters::replayInputs = std::move(inputs);
}

// Hands the level over as text in Parameters::playtestLevel, so unsaved edits are played without
// writing a level file. Back empties that text again when the editor is left for the menu.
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
        SayInLevels("");
        RefreshLevels();
    }
}

void EditorScreen::Save() {
    const rb::UserLevels levels;
    // A reference into the session: the name chosen below stays with it, so the next Save writes
    // to the same level instead of making another.
    std::string& name = rb::EditorSessionName();
    if (name.empty()) {
        const std::vector<std::string> taken = levels.List();
        // Takes the lowest free number: with "Level 1" and "Level 3" saved, the new one becomes
        // "Level 2".
        for (int n = 1; name.empty(); ++n) {
            std::string candidate = "Level " + std::to_string(n);
            if (std::find(taken.begin(), taken.end(), candidate) == taken.end()) name = candidate;
        }
    }
    std::string error;
    const bool saved = levels.Save(name, rb::EditorSession().level(), error);
    if (!saved) std::fprintf(stderr, "%s\n", error.c_str());
    RefreshLevels();
    SayInLevels(saved ? Tr("Saved as {0}", {levels.PathOf(name).value_or(name)}) : error);
}

void EditorScreen::Share() {
    const std::string code = rb::EncodeShareCode(rb::EditorSession().level());
    const std::string link = rb::ShareLink("#level=" + code);
    std::printf("%s\n", link.c_str());
    std::fflush(stdout);
    // A page shares or copies the whole link; elsewhere the code stands alone, for the game's address, on
    // the clipboard where there is one and on the standard output.
    const bool page = link != "#level=" + code;
    const char* said = page                        ? "Link copied"
                       : rb::CopyToClipboard(code) ? "Code copied"
                                                   : "Code printed on the standard output";
    SayInLevels(Tr(said), rb::ReadableLink(link));
}

// Both texts are replaced together, so the link from an earlier Share does not remain beside a
// message about something else.
void EditorScreen::SayInLevels(const std::string& message, const std::string& link) {
    if (desc_.link) desc_.link->SetText(message);
    if (desc_.code) desc_.code->SetText(link);
}

// The index in savedNames_ of a row of the page shown; nullopt for a row that shows no level.
std::optional<std::size_t> EditorScreen::LevelAtRow(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= desc_.levelRows.size()) return std::nullopt;
    // With 6 rows, row 2 of the second page (levelsPage_ 1) is 1 * 6 + 2 = 8. If only 8 levels are
    // saved, that index is past the end and the row is empty.
    const std::size_t at = levelsPage_ * desc_.levelRows.size() + static_cast<std::size_t>(row);
    if (at >= savedNames_.size()) return std::nullopt;
    return at;
}

void EditorScreen::Open(int row) {
    const std::optional<std::size_t> at = LevelAtRow(row);
    if (!at) return;
    const std::string name = savedNames_[*at];
    std::string error;
    // The session is replaced only after a successful load; on failure the level being edited, its
    // name and the open list stay as they were, and the error is shown. The selection is reset
    // because its index belonged to the old level.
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
    SayInLevels(error);
}

void EditorScreen::Remove(int row) {
    const std::optional<std::size_t> at = LevelAtRow(row);
    if (!at) return;
    // A copy is needed: RefreshLevels reassigns savedNames_ before the name is used in the
    // message.
    const std::string name = savedNames_[*at];
    std::string error;
    if (!rb::UserLevels().Remove(name, error)) std::fprintf(stderr, "%s\n", error.c_str());
    // The level being edited stays in the session but loses its name, so the next Save picks a
    // free one.
    if (rb::EditorSessionName() == name) rb::EditorSessionName().clear();
    RefreshLevels();
    SayInLevels(error.empty() ? Tr("Removed {0}", {name}) : error);
}

void EditorScreen::RefreshLevels() {
    savedNames_ = rb::UserLevels().List();
    const std::string& name = rb::EditorSessionName();
    if (desc_.levelName)
        desc_.levelName->SetText(name.empty() ? Tr("This level is not saved yet")
                                              : Tr("This level: {0}", {name}));
    // At least one row is assumed so that the division below is defined when the screen has no
    // rows.
    const std::size_t rows = std::max<std::size_t>(desc_.levelRows.size(), 1);
    // Division rounded up: 13 levels at 6 rows give (13 + 5) / 6 = 3 pages. An empty list still
    // has one page, which also keeps pages - 1 from wrapping below zero.
    const std::size_t pages = std::max<std::size_t>((savedNames_.size() + rows - 1) / rows, 1);
    // Removing the last level of the last page leaves the index too high: with 6 rows, going from
    // 7 levels to 6 brings page index 1 back to 0.
    levelsPage_ = std::min(levelsPage_, pages - 1);
    if (desc_.levelPage)
        desc_.levelPage->SetText(std::to_string(levelsPage_ + 1) + "/" + std::to_string(pages));
    for (std::size_t i = 0; i < desc_.levelRows.size(); ++i) {
        const std::optional<std::size_t> at = LevelAtRow(static_cast<int>(i));
        if (desc_.levelRows[i]) desc_.levelRows[i]->SetActive(at.has_value());
        // levelRowNames is read with the row's index, so it must be as long as levelRows.
        if (at && desc_.levelRowNames[i]) desc_.levelRowNames[i]->SetText(savedNames_[*at]);
    }
}

void EditorScreen::TurnLevelsPage(int step) {
    // The index is unsigned, so going back from page 0 would wrap to a huge number; the test
    // prevents that.
    if (step < 0 && levelsPage_ > 0) --levelsPage_;
    if (step > 0) ++levelsPage_;  // RefreshLevels keeps it to the last page
    RefreshLevels();
}

void EditorScreen::Back() {
    Parameters::playtestLevel.clear();
    Parameters::EntryPointStatus = 1;
    rb::SceneManager::LoadScene("EntryScene");
}

// Redraws the screen from the session and the view state, and is safe to call after any change. A
// selection past the end is dropped first, because the code below reads the selected target
// without checking.
void EditorScreen::Refresh() {
    rb::LevelEditor& editor = rb::EditorSession();
    if (selected_ >= editor.count()) selected_ = -1;
    const std::vector<rb::LevelProblem> problems = editor.Problems();
    RefreshIcons(problems);
    if (desc_.angle) {
        // A drag's preview comes before the stored position, and -1 stands for "no angle", in
        // which case the kind to be added is shown instead.
        const float angle = dragging_ >= 0   ? dragAngle_
                            : selected_ >= 0 ? editor.target(selected_)._Posizione
                                             : -1;
        desc_.angle->SetText(angle >= 0
                                 ? Number(angle) + " deg"
                                 : Tr("Kind: {0}", {Tr(EditorKindName(static_cast<Nome>(chosenKind_)))}));
    }
    if (desc_.field) {
        const std::string field = fieldName();
        desc_.field->SetText(FieldLabel(field) + ": " + FieldValue(field));
    }
    for (std::size_t n = 0; n < desc_.kindImages.size(); ++n) {
        if (!desc_.kindImages[n]) continue;
        // The position in kindImages is the Nome value itself, so the images must be in enum
        // order. With oneKindShown the others are hidden, and the chosen kind is the one visible.
        const bool chosen = static_cast<int>(n) == chosenKind_;
        desc_.kindImages[n]->color = chosen ? kChosen : palette::kSecondButton;
        if (desc_.oneKindShown) desc_.kindImages[n]->gameObject().SetActive(chosen);
    }
    if (desc_.problem) {
        std::string text;
        for (const rb::LevelProblem& problem : problems) {
            // Problems of the level as a whole carry -1 as target, the same value as an empty
            // selection, so one comparison serves both cases.
            if (problem.target != selected_) continue;
            if (!text.empty()) text += "<br>";
            text += Tr(problem.severity == rb::LevelProblem::Severity::Error ? "error: {0}" : "warning: {0}",
                       {TrValues(problem.wording, problem.values)});
        }
        desc_.problem->SetText(text.empty() ? Tr("No problems") : text);
        desc_.problem->color = text.empty() ? rb::colors::White : palette::kError;
    }
}

void EditorScreen::RefreshIcons(const std::vector<rb::LevelProblem>& problems) {
    rb::LevelEditor& editor = rb::EditorSession();
    for (std::size_t i = 0; i < desc_.icons.size(); ++i) {
        const auto index = static_cast<int>(i);
        if (!desc_.icons[i]) continue;
        // The icons are a ready-made set reused by index: those beyond the number of targets are
        // hidden, and targets beyond the number of icons are not drawn.
        const bool shown = index < editor.count();
        desc_.icons[i]->SetActive(shown);
        if (!shown) continue;
        const StrBersaglio& target = editor.target(index);
        // The dragged icon follows the preview, since its stored position changes only on Release.
        // At 90 degrees the icon lies at (0, radius).
        const float angle = index == dragging_ ? dragAngle_ : target._Posizione;
        const float radians = angle * 3.14159265f / 180.0f;
        if (auto* rect = desc_.icons[i]->GetComponent<rb::RectTransform>())
            rect->anchoredPosition = {desc_.radius * rb::Cos(radians), desc_.radius * rb::Sin(radians)};
        bool flagged = false;
        // Only errors mark the icon; warnings appear just in the problem text when the target is
        // selected.
        for (const rb::LevelProblem& problem : problems)
            flagged =
                flagged || (problem.target == index && problem.severity == rb::LevelProblem::Severity::Error);
        if (desc_.iconImages[i])
            desc_.iconImages[i]->color = index == selected_ ? kChosen : IconColor(target);
        if (desc_.iconLabels[i]) {
            desc_.iconLabels[i]->SetText((flagged ? "! " : "") + IconText(target));
            desc_.iconLabels[i]->color = flagged ? palette::kError : rb::colors::White;
        }
    }
}

std::string EditorScreen::FieldValue(const std::string& field) const {
    rb::LevelEditor& editor = rb::EditorSession();
    if (selected_ < 0) {
        const StrLivello& header = editor.level().header;
        // Only the minimum has a ceiling: the points the level's targets can give.
        if (field == "Minimum points")
            return std::to_string(header._punteggioMinimo) + " (max " +
                   std::to_string(header._punteggioMassimo) + ")";
        // Whatever is neither the minimum nor "Time" is shown as the level's number, so a fourth
        // entry in Fields would need its own case here.
        return field == "Time" ? std::to_string(header._tempo) + " s" : std::to_string(header._numero);
    }
    const StrBersaglio& target = editor.target(selected_);
    switch (Ext::TypeOf(field)) {
        case Ext::FieldType::Integer:
            return std::to_string(target._Points);
        case Ext::FieldType::Flag:
            return Tr(target._OnlyOn ? "Yes" : "No");
        case Ext::FieldType::Nome:
            return Tr(EditorKindName(target._NomeBersaglio));
        case Ext::FieldType::TipoMovimento:
            return std::string(Ext::NameOf(target._TipoMovOndulatorio));
        case Ext::FieldType::Color:
            // A colour without a known name shows as "?"; stepping the field replaces it with a
            // named one.
            return std::string(
                rb::ColorName(field == "_BaseColor" ? target._BaseColor : target._EmissiveColor)
                    .value_or("?"));
        case Ext::FieldType::Text:
            return "\"" + target._Message + "\"";
        case Ext::FieldType::Real:
            return Number(Ext::GetReal(target, field)) + std::string(UnitOf(field));
        default:
            return "";
    }
}
