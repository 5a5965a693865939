#pragma once
// The Editor scene's controller: the level of the editor's session, changed through the scene's widgets
// (scenes/EditorScene.h says which), and the solver Prove runs on it in the background.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Script/Bersaglio.h"
#include "editor/EditLevel.h"
#include "editor/SolverChild.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/math/Math.h"

namespace rb {
class Image;
class Text;
}  // namespace rb

// The kinds of target the palette offers, every Bersaglio::Nome from 0, and the short name each goes by
// ("Low pole").
inline constexpr int kEditorKinds = static_cast<int>(Bersaglio::Nome::Score_PlusSec) + 1;
const char* EditorKindName(Bersaglio::Nome nome);

class EditorScreen : public rb::Component {
  public:
    struct Desc {
        rb::Handle<rb::GameObject> circle;
        rb::Handle<rb::Text> angle, field, problem, prove, proveCaption;
        rb::Handle<rb::GameObject> replay;  // shown once Prove has found a landing
        rb::Handle<rb::GameObject> levels, arrival, arrivalPlay;
        rb::Handle<rb::Text> levelName, link, arrivalText, levelPage;
        rb::Handle<rb::Text> code;  // the link Share gives, in the code face
        // A row per saved level, as many as the panel shows; hidden when no level fills them.
        std::vector<rb::Handle<rb::GameObject>> levelRows;
        std::vector<rb::Handle<rb::Text>> levelRowNames;
        // LevelEditor::maxTargets icons, hidden until a target needs them.
        std::vector<rb::Handle<rb::GameObject>> icons;
        std::vector<rb::Handle<rb::Image>> iconImages;
        std::vector<rb::Handle<rb::Text>> iconLabels;
        // The palette's key of each kind, by Bersaglio::Nome: the chosen one is marked.
        std::vector<rb::Handle<rb::Image>> kindImages;
        // The palette shows the chosen kind's key alone, stepped through by StepKind (larger text).
        bool oneKindShown = false;
        float radius = 380;  // canvas units from the circle's centre to the targets
    };
    explicit EditorScreen(const Desc& desc) : desc_(desc) {}

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The solver Prove runs and the file it is given; by default levelsolve beside the program (in the
    // browser, this program in a worker), and a file in the preferences' folder.
    static inline std::string solverProgram;
    static inline std::string proveFile;

    // The circle's pointer, in canvas units.
    void PressAt(rb::Vector2 canvasPoint);
    void DragTo(rb::Vector2 canvasPoint);
    void Release();

    void ChooseKind(int nome);
    // The kind `step` places after the chosen one, round the palette.
    void StepKind(int step);
    void NextField(int step);
    void StepField(int step);
    void Undo();
    void Redo();
    void Delete();
    void Play();
    void Back();
    // Starts the solver on the level in the background, or cancels it while it runs.
    void Prove();
    // Plays the level with the solver's best flight flown; nothing until Prove has found a landing.
    void Replay();

    void ShowLevels(bool shown);
    // Saves the level among the player's levels under its name, or under the first free "Level N".
    void Save();
    // The level's link, shown and offered to the player.
    void Share();
    // The saved level of row `row` of the panel's page replaces the one being edited (an undoable step).
    void Open(int row);
    void Remove(int row);
    // The next page of saved levels (step 1) or the one before (-1), as far as there are pages.
    void TurnLevelsPage(int step);
    // Closes the panel of a shared link or of a refusal.
    void CloseArrival();

    int selected() const { return selected_; }
    int chosenKind() const { return chosenKind_; }
    std::string fieldName() const;

  private:
    // In the levels panel: what was done, and the link shared (or nothing).
    void SayInLevels(const std::string& message, const std::string& link = {});
    float AngleAt(rb::Vector2 canvasPoint) const;
    void Refresh();
    void RefreshIcons(const std::vector<rb::LevelProblem>& problems);
    void RefreshLevels();
    std::optional<std::size_t> LevelAtRow(int row) const;
    // The field's value as the fields' panel shows it.
    std::string FieldValue(const std::string& field) const;
    std::vector<std::string> Fields() const;

    Desc desc_;
    std::vector<std::string> savedNames_;  // every saved level's name, in the panel's order
    std::size_t levelsPage_ = 0;           // the page of them the rows show
    std::unique_ptr<rb::SolverChild> prove_;
    float proveStart_ = 0;
    int selected_ = -1;
    int chosenKind_ = 1;  // Mobile_AstaMedia
    std::size_t field_ = 0;
    int dragging_ = -1;
    float dragAngle_ = 0;
    bool pressed_ = false;
    bool firstDrag_ = false;
};
