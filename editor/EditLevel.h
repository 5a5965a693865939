#pragma once

// A level being edited: its header and its targets, changed only through operations that can be undone,
// and its problems as levelcheck words them.
//
//   rb::LevelEditor editor(rb::NewLevel());             // a level with its landing pad at 0 degrees
//   int pole = editor.Add(Bersaglio::Nome::Mobile_AstaMedia, 47);   // at 45: angles snap to 5 degrees
//   editor.Edit(pole, "_Points", std::int32_t{15});
//   editor.Move(pole, 92.5f, rb::Snap::Off);
//   editor.Undo();                                      // back at 45
//   for (const rb::LevelProblem& problem : editor.Problems()) Show(problem.target, problem.message);
//
// A target keeps only the fields its kind reads (the others stay as a level file leaves them, zero), so
// the records are exactly what the loader reads back from the level's file.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Script/Strutture/StrBersaglio.h"
#include "Script/Strutture/StrLivello.h"

namespace rb {

struct EditableLevel {
    StrLivello header{};  // _punteggioMassimo always as the loader works it out from the targets
    std::vector<StrBersaglio> targets;

    bool operator==(const EditableLevel&) const = default;
};

// A fresh level: number 1, 60 seconds, the landing pad at 0 degrees and nothing else.
EditableLevel NewLevel();

// The kind a target name belongs to, by its prefix.
Bersaglio::Tipo KindOf(Bersaglio::Nome nome);

// A target of that name at that angle, with the values a new one of its kind starts with.
StrBersaglio NewTarget(Bersaglio::Nome nome, float angle);

// The maximum score the loader works out: the positive points of every target that is not a bonus item.
std::int32_t MaximumScore(const std::vector<StrBersaglio>& targets);

// A rule that every level of the editor keeps, and so its level file and its link carry it whole: a number
// and a time of at least 1, exactly one landing pad, at most LevelEditor::maxTargets targets, each of the
// kind its name belongs to, with finite numbers, its angle in [0, 360), colours a level file can name and
// a label of printable characters up to LevelEditor::maxMessage long.
struct RuleBreak {
    int target = -1;    // the index of the target it concerns; -1 for the level as a whole
    std::string field;  // the field (or header element: "numerolivello", "tempo") at fault; may be empty
    std::string message;
};
// The first rule the level breaks; nullopt when it keeps them all.
std::optional<RuleBreak> BrokenRule(const EditableLevel& level);

// The angle in [0, 360), to the nearest 5 degrees when snapping.
enum class Snap { On, Off };
float OnCircle(float angle, Snap snap);

struct LevelProblem {
    enum class Severity { Error, Warning };
    Severity severity = Severity::Error;
    int target = -1;  // the index of the target it concerns; -1 for the level as a whole
    std::string message;
    // As LevelFinding's: the message with "{0}"... for its values, to word in the player's language.
    std::string wording;
    std::vector<std::string> values;
};

using FieldValue = std::variant<std::int32_t, float, bool, std::string, rb::Color, Bersaglio::Nome,
                                Bersaglio::TipoMovimentoOnulatorio>;

enum class HeaderField { Number, Minimum, Time };

class LevelEditor {
  public:
    static constexpr int maxTargets = 50;
    static constexpr std::size_t maxMessage = 24;  // characters of a bonus item's label

    LevelEditor() : LevelEditor(NewLevel()) {}
    explicit LevelEditor(EditableLevel level);

    const EditableLevel& level() const { return level_; }
    const StrBersaglio& target(int index) const { return level_.targets.at(static_cast<std::size_t>(index)); }
    int count() const { return static_cast<int>(level_.targets.size()); }

    // Each operation returns whether it changed the level; one that changes nothing, or would break a rule
    // (BrokenRule) the level keeps, leaves no step to undo.
    // The index of the new target, appended last; -1 when the level is full or it would be a second pad.
    int Add(Bersaglio::Nome nome, float angle, Snap snap = Snap::On);
    bool Move(int index, float angle, Snap snap = Snap::On);
    // A field the target's kind reads, with a value of that field's type: a name of the same kind, a
    // finite number (an angle is put on the circle), a colour a level file can name, a label of printable
    // characters up to maxMessage long. Anything else is refused and changes nothing.
    bool Edit(int index, std::string_view field, const FieldValue& value);
    bool Delete(int index);
    // The number is at least 1, the time at least 1 second; the minimum score any whole number.
    bool SetHeader(HeaderField field, std::int32_t value);
    // Replaces the whole level, as one step (a level read from a file or a share code).
    void Replace(EditableLevel level);

    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    bool Undo();
    bool Redo();

    // levelcheck's findings on the level's file, each on the target whose lines it names.
    std::vector<LevelProblem> Problems() const;

  private:
    bool Commit(EditableLevel changed);

    EditableLevel level_;
    std::vector<EditableLevel> undo_;
    std::vector<EditableLevel> redo_;
};

}  // namespace rb
