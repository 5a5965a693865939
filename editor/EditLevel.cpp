/*
 * Holds a level being edited and lets through only changes that keep its rules, with undo and
 * redo. Each edit copies the current level, alters the copy and hands it to Commit, which works
 * out the maximum score again, compares, checks the rules and stores the old level for Undo.
 * BrokenRule reports the first rule a level breaks, while NewTarget and OnCircle supply defaults
 * and bring angles into range. Problems takes another road: it writes the level out as text, runs
 * the level file check on that and leads the findings back to targets.
 */
#include "editor/EditLevel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "Script/LoaderScene.h"
#include "Script/Settings.h"
#include "Script/Strutture/StrBersaglioExtensions.h"
#include "editor/LevelFile.h"
#include "levels/LevelCheck.h"
#include "platform/core/Numbers.h"

namespace rb {
namespace {

using Ext = StrBersaglioExtensions;
using Nome = Bersaglio::Nome;
using Tipo = Bersaglio::Tipo;

// The most levels kept for Undo. Each entry is a whole copy of a level, so this also bounds the
// memory the history takes.
constexpr std::size_t kHistory = 200;

// Whether a target of this kind takes the field at all. Edit refuses the others, and BrokenRule
// does not look at them.
bool Reads(Tipo tipo, std::string_view field) {
    std::vector<std::string_view> fields = FieldsReadBy(tipo);
    return std::find(fields.begin(), fields.end(), field) != fields.end();
}

bool Printable(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        // char may be signed, which would make bytes from 0x80 up negative; the cast puts them
        // where the last comparison refuses them. An accented letter in UTF-8 is refused for that
        // reason. Empty text passes.
        auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte != 0x7f && byte < 0x80;
    });
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Checks one target and returns the first rule it breaks. The index in the result counts from 0,
// the number in the message from 1.
std::optional<RuleBreak> BrokenRule(int index, const StrBersaglio& target) {
    auto broken = [&](std::string_view field, std::string message) {
        return RuleBreak{index, std::string(field), "target " + std::to_string(index + 1) + ": " + message};
    };
    // Kind and name must agree before anything else is checked, since the kind decides which
    // fields are read below.
    if (target._Tipo == Tipo::nd || KindOf(target._NomeBersaglio) != target._Tipo)
        return broken("_NomeBersaglio", std::string(Ext::NameOf(target._NomeBersaglio)) + " is not a " +
                                            std::string(Ext::NameOf(target._Tipo)) + " target");
    for (std::string_view field : FieldsReadBy(target._Tipo)) {
        switch (Ext::TypeOf(field)) {
            case Ext::FieldType::Real: {
                const float value = Ext::GetReal(target, field);
                // Tested ahead of the range: a NaN compares false with both bounds and would pass
                // as an angle.
                if (!std::isfinite(value))
                    return broken(field, std::string(field) + " is not a finite number");
                if (field == "_Posizione" && (value < 0 || value >= 360))
                    return broken(field, "_Posizione " + FormatReal(value) +
                                             " is not an angle from 0 up to 360 degrees");
                break;
            }
            case Ext::FieldType::Text:
                if (target._Message.size() > LevelEditor::maxMessage)
                    return broken(field, "_Message " + Quoted(target._Message) + " is longer than " +
                                             std::to_string(LevelEditor::maxMessage) + " characters");
                if (!Printable(target._Message))
                    return broken(field, "_Message " + Quoted(target._Message) +
                                             " holds a character other than a printable ASCII one");
                break;
            case Ext::FieldType::Color:
                if (!ColorName(field == "_BaseColor" ? target._BaseColor : target._EmissiveColor))
                    return broken(field, std::string(field) + " is a colour a level file cannot name");
                break;
            case Ext::FieldType::TipoMovimento:
                // An enum can hold a number that none of its names has, so the range is tested on
                // the integer.
                if (static_cast<int>(target._TipoMovOndulatorio) < 0 ||
                    static_cast<int>(target._TipoMovOndulatorio) > 5)
                    return broken(field, "_TipoMovOndulatorio names no movement");
                break;
            default:
                break;
        }
    }
    return std::nullopt;
}

}  // namespace

// Goes through header, number of targets, each target in order and then the landing pads, and
// stops at the first break. Index -1 marks a break that belongs to no single target, and an empty
// field one that no single field can mend.
std::optional<RuleBreak> BrokenRule(const EditableLevel& level) {
    if (level.header._numero < 1)
        return RuleBreak{
            -1, "numerolivello",
            "the level's number is " + std::to_string(level.header._numero) + ": it must be at least 1"};
    if (level.header._tempo < 1)
        return RuleBreak{
            -1, "tempo",
            "the time (tempo) is " + std::to_string(level.header._tempo) + ": it must be at least 1 second"};
    if (level.targets.size() > static_cast<std::size_t>(LevelEditor::maxTargets))
        return RuleBreak{-1, "", "more than " + std::to_string(LevelEditor::maxTargets) + " targets"};
    int pads = 0;
    for (std::size_t i = 0; i < level.targets.size(); ++i) {
        const int index = static_cast<int>(i);
        if (std::optional<RuleBreak> broken = BrokenRule(index, level.targets[i])) return broken;
        // The count goes up only for pads, as && skips the increment for other targets. The second
        // pad is the one reported, so the first keeps its place.
        if (level.targets[i]._NomeBersaglio == Nome::Fisso_Base && ++pads == 2)
            return RuleBreak{
                index, "_NomeBersaglio",
                "target " + std::to_string(index + 1) + ": a second landing pad: a level has exactly one"};
    }
    if (pads == 0) return RuleBreak{-1, "", "there is no landing pad: a Fisso target named Fisso_Base"};
    return std::nullopt;
}

EditableLevel NewLevel() {
    EditableLevel level;
    level.header._numero = 1;
    level.header._tempo = 60;
    // A level without a pad breaks a rule, so a new one starts with its pad at 0 degrees. The
    // maximum score is left to the LevelEditor constructor.
    level.targets.push_back(NewTarget(Nome::Fisso_Base, 0));
    return level;
}

// Reads the kind off the prefix of the name, which need not be the kind's own name: Mov_Cloud is
// InMovimento. The result nd means that no prefix fits; Add and BrokenRule refuse such a target.
Tipo KindOf(Nome nome) {
    std::string_view name = Ext::NameOf(nome);
    for (Tipo tipo : {Tipo::Fisso, Tipo::Mobile, Tipo::InMovimento, Tipo::Score}) {
        if (name.starts_with(NamePrefixOf(tipo))) return tipo;
    }
    return Tipo::nd;
}

// Fills in starting values by kind; fields not set here keep the record's own defaults. The angle
// is wrapped but not snapped, since Add has already done that where it was asked for.
StrBersaglio NewTarget(Nome nome, float angle) {
    StrBersaglio target;
    target._Tipo = KindOf(nome);
    target._NomeBersaglio = nome;
    target._Posizione = OnCircle(angle, Snap::Off);
    std::string_view name = Ext::NameOf(nome);
    bool destroyer = name.find("Fire") != std::string_view::npos;
    switch (target._Tipo) {
        case Tipo::Fisso:
            break;
        case Tipo::Mobile:
            // Red poles beside green trees are told apart by colour alone; blue ones are not.
            target._BaseColor = *LoaderScene::ToColor(nome == Nome::Mobile_Albero          ? "green"
                                                      : Settings::Load().colourBlindEditor ? "blue"
                                                                                           : "red");
            target._EmissiveColor = *LoaderScene::ToColor("yellow");
            target._Points = nome == Nome::Mobile_Albero ? 5 : 10;
            break;
        case Tipo::InMovimento:
            // Targets with "Fire" in their name start without points, so they add nothing to the
            // maximum score.
            target._Points = destroyer ? 0 : 10;
            if (nome == Nome::Mov_Airballoon) target._Altitudine = 2.5f;
            if (nome == Nome::Mov_Airplane) target._Altitudine = 3;
            if (nome == Nome::Mov_Cloud) target._Altitudine = 4;
            // The search is case-sensitive: only names with a lower-case "car", and the airplane,
            // start out with a speed.
            if (name.find("car") != std::string_view::npos || nome == Nome::Mov_Airplane)
                target._RotateVelocity = 10;
            break;
        case Tipo::Score:
            target._Points = 10;
            // The text is set apart from _Points, so a change to one of these two defaults needs
            // the same change to the other.
            target._Message = "+10";
            target._StartSec = 5;
            target._EndSec = 15;
            target._RepeatAfterSec = 20;
            break;
        case Tipo::nd:
            break;
    }
    return target;
}

// Sums the positive points of every target except the Score kind. Points of 10, 5 and -5 beside a
// Score target of 10 give 15. The sum is kept in 64 bits and capped, so two targets of 2000000000
// give 2147483647 and not a negative number.
std::int32_t MaximumScore(const std::vector<StrBersaglio>& targets) {
    std::int64_t sum = 0;
    for (const StrBersaglio& target : targets) {
        if (target._Points >= 1 && target._Tipo != Tipo::Score) sum += target._Points;
    }
    return static_cast<std::int32_t>(std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max()));
}

// Brings an angle into 0 up to, but not including, 360. fmod keeps the sign, so -30 stays -30 and
// becomes 330 by the addition. Anything not finite gives 0.
float OnCircle(float angle, Snap snap) {
    if (!std::isfinite(angle)) return 0;
    double degrees = std::fmod(static_cast<double>(angle), 360.0);
    if (degrees < 0) degrees += 360;
    if (snap == Snap::On) degrees = std::round(degrees / 5) * 5;
    auto result = static_cast<float>(degrees);
    // Rounding can reach 360 again: 358 snaps to 72 * 5 = 360, and a tiny negative angle becomes
    // 360 when narrowed to float. Both are 0 on the circle.
    return result >= 360 ? 0 : result;
}

// The stored maximum is replaced at once and without an undo step. Otherwise a wrong one in the
// loaded level would make the first edit count as a change even if it altered nothing. The rules
// are not checked here, so a level that breaks them can be opened.
LevelEditor::LevelEditor(EditableLevel level) : level_(std::move(level)) {
    level_.header._punteggioMassimo = MaximumScore(level_.targets);
}

// The one way by which edits reach level_. False means that nothing changed, and then the history
// is untouched as well.
bool LevelEditor::Commit(EditableLevel changed) {
    changed.header._punteggioMassimo = MaximumScore(changed.targets);
    if (changed == level_) return false;
    // A break is refused only if the current level has none. A level opened with several faults
    // can thus be mended one edit at a time, though each step on the way still breaks a rule.
    if (BrokenRule(changed) && !BrokenRule(level_)) return false;
    undo_.push_back(std::exchange(level_, std::move(changed)));
    if (undo_.size() > kHistory) undo_.erase(undo_.begin());
    // The undone levels led on from a state that has now been left, so they can no longer be
    // redone.
    redo_.clear();
    return true;
}

// Returns the index of the new target, which is the last, or -1 if it was refused, as a second
// landing pad is on a level that keeps the rules.
int LevelEditor::Add(Nome nome, float angle, Snap snap) {
    if (count() >= maxTargets || KindOf(nome) == Tipo::nd) return -1;
    EditableLevel changed = level_;
    changed.targets.push_back(NewTarget(nome, OnCircle(angle, snap)));
    return Commit(std::move(changed)) ? count() - 1 : -1;
}

bool LevelEditor::Move(int index, float angle, Snap snap) {
    // OnCircle would turn a NaN or an infinity into 0 and throw the target to the start of the
    // circle, so these are refused first.
    if (index < 0 || index >= count() || !std::isfinite(angle)) return false;
    EditableLevel changed = level_;
    changed.targets[static_cast<std::size_t>(index)]._Posizione = OnCircle(angle, snap);
    return Commit(std::move(changed));
}

// Sets one field of one target. The record belongs to the copy, so a refusal at any point leaves
// the level as it was.
bool LevelEditor::Edit(int index, std::string_view field, const FieldValue& value) {
    if (index < 0 || index >= count()) return false;
    EditableLevel changed = level_;
    StrBersaglio& record = changed.targets[static_cast<std::size_t>(index)];
    if (!Reads(record._Tipo, field)) return false;
    // The type held in the value picks the check. The checks repeat some of BrokenRule's because
    // Commit lets breaks through while the level already has one. Angles are wrapped rather than
    // refused: 370 becomes 10.
    bool accepted = std::visit(
        [&](const auto& v) -> bool {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, float>) {
                if (!std::isfinite(v)) return false;
                return Ext::Set(record, field, field == "_Posizione" ? OnCircle(v, Snap::Off) : v);
            } else if constexpr (std::is_same_v<V, std::string>) {
                if (v.size() > maxMessage || !Printable(v)) return false;
                return Ext::Set(record, field, std::string_view(v));
            } else if constexpr (std::is_same_v<V, rb::Color>) {
                if (!ColorName(v)) return false;
                return Ext::Set(record, field, v);
            } else if constexpr (std::is_same_v<V, Nome>) {
                // A target may take another name of its own kind only, so the set of fields it
                // reads stays the same.
                if (KindOf(v) != record._Tipo) return false;
                return Ext::Set(record, field, v);
            } else if constexpr (std::is_same_v<V, Bersaglio::TipoMovimentoOnulatorio>) {
                if (static_cast<int>(v) < 0 || static_cast<int>(v) > 5) return false;
                return Ext::Set(record, field, v);
            } else {
                return Ext::Set(record, field, v);
            }
        },
        value);
    return accepted && Commit(std::move(changed));
}

// Later targets move down by one index. The only pad of a level that keeps the rules cannot be
// deleted, as Commit refuses the result.
bool LevelEditor::Delete(int index) {
    if (index < 0 || index >= count()) return false;
    EditableLevel changed = level_;
    changed.targets.erase(changed.targets.begin() + index);
    return Commit(std::move(changed));
}

bool LevelEditor::SetHeader(HeaderField field, std::int32_t value) {
    EditableLevel changed = level_;
    switch (field) {
        case HeaderField::Number:
            if (value < 1) return false;
            changed.header._numero = value;
            break;
        case HeaderField::Minimum:
            // The minimum has no range of its own. The maximum cannot be set at all, since Commit
            // derives it from the targets.
            changed.header._punteggioMinimo = value;
            break;
        case HeaderField::Time:
            if (value < 1) return false;
            changed.header._tempo = value;
            break;
    }
    return Commit(std::move(changed));
}

// The whole exchange is a single undo step. It goes through Commit like any edit, so a level that
// is equal or refused leaves the current one in place, and the caller is not told.
void LevelEditor::Replace(EditableLevel level) {
    Commit(std::move(level));
}

// Moves levels between the two stacks without Commit, which would clear redo_. What comes back was
// current before, so it is not checked again.
bool LevelEditor::Undo() {
    if (undo_.empty()) return false;
    redo_.push_back(std::exchange(level_, std::move(undo_.back())));
    undo_.pop_back();
    return true;
}

bool LevelEditor::Redo() {
    if (redo_.empty()) return false;
    // No trimming is needed: a redo only gives back an entry that Undo took, so both stacks
    // together stay within kHistory.
    undo_.push_back(std::exchange(level_, std::move(redo_.back())));
    redo_.pop_back();
    return true;
}

std::vector<LevelProblem> LevelEditor::Problems() const {
    WrittenLevel written = WriteLevel(level_);
    std::vector<LevelProblem> problems;
    for (const LevelFinding& finding : CheckLevelFile("level", written.text)) {
        LevelProblem problem;
        problem.severity = finding.severity == LevelFinding::Severity::Error
                               ? LevelProblem::Severity::Error
                               : LevelProblem::Severity::Warning;
        auto line = std::find(written.targetLines.begin(), written.targetLines.end(), finding.line);
        if (line != written.targetLines.end())
            problem.target = static_cast<int>(line - written.targetLines.begin());
        problem.message = finding.message;
        problem.wording = finding.wording;
        problem.values = finding.values;
        problems.push_back(std::move(problem));
    }
    return problems;
}

}  // namespace rb
