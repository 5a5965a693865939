#pragma once
// The scene "Editor", opened by the main menu's Create button: the level of the editor's session seen from
// above, to be changed by touch and played at once.
//
// Root "Canvas" (EditorScreen), by path:
//   Canvas/pnl_circle        the circle: a tap on a free place adds the chosen kind there, a press on a
//                            target selects it and dragging it moves it round (snapping to 5 degrees);
//                            each target is an icon "target_N" (N from 0, in level order) with its label
//   Canvas/txt_angle         the angle of the target selected or dragged
//   Canvas/pnl_palette       "kind_<name>" for every target name (Mobile_AstaBassa...): the kind to add
//   Canvas/pnl_fields        btn_prev and btn_next choose the field, btn_minus and btn_plus change it,
//                            txt_field shows it: the selected target's fields, or with none selected the
//                            level's own (minimum points, time, number)
//   Canvas/txt_problem       the problems of the selected target, or of the level as a whole
//   Canvas/pnl_commands      btn_undo, btn_redo, btn_delete, btn_play, btn_levels, btn_back (to the menu)
//   Canvas/pnl_levels        the player's levels, opened by btn_levels: txt_name (the level's name and
//                            file), btn_save, btn_share (the level's link, shown in txt_link), btn_close,
//                            and a row per saved level: btn_open_N and btn_remove_N, N from 0 in name order
//   Canvas/pnl_arrival       over everything when the editor opened on a shared link (btn_arrival_play
//                            plays it, btn_arrival_edit shows the editor) or on a link or file that could
//                            not be read (txt_arrival says why; btn_arrival_edit closes it)
//   Canvas/btn_prove         runs levelsolve in the background (Cancel while it runs); txt_prove tells how
//                            it goes and its answer; btn_replay then flies its best flight in "Game"
//
// Play starts the level in "Game" without saving any progress; home from the game comes back here.
// Dragging snaps to 5 degrees unless a second finger or a modifier key is held.

#include <memory>
#include <string>
#include <vector>

#include "editor/SolverChild.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/math/Math.h"

namespace rb {
class Image;
class Text;
}  // namespace rb

inline constexpr const char* kEditorScene = "Editor";

class EditorScreen : public rb::Component {
  public:
    struct Desc {
        rb::Handle<rb::GameObject> circle;
        rb::Handle<rb::Text> angle, field, problem, prove, proveCaption;
        rb::Handle<rb::GameObject> replay;  // shown once Prove has found a landing
        rb::Handle<rb::GameObject> levels, arrival, arrivalPlay;
        rb::Handle<rb::Text> levelName, link, arrivalText;
        // A row per saved level, as many as the panel shows; hidden when no level fills them.
        std::vector<rb::Handle<rb::GameObject>> levelRows;
        std::vector<rb::Handle<rb::Text>> levelRowNames;
        // LevelEditor::maxTargets icons, hidden until a target needs them.
        std::vector<rb::Handle<rb::GameObject>> icons;
        std::vector<rb::Handle<rb::Image>> iconImages;
        std::vector<rb::Handle<rb::Text>> iconLabels;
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
    // The saved level of row `row` of the panel replaces the one being edited (an undoable step).
    void Open(int row);
    void Remove(int row);
    // Closes the panel of a shared link or of a refusal.
    void CloseArrival();

    int selected() const { return selected_; }
    int chosenKind() const { return chosenKind_; }
    std::string fieldName() const;

  private:
    float AngleAt(rb::Vector2 canvasPoint) const;
    void Refresh();
    void RefreshLevels();
    std::vector<std::string> Fields() const;

    Desc desc_;
    std::vector<std::string> savedNames_;  // the names the panel's rows show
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

void RegisterEditorScene();
