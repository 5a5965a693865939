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
//                            file), btn_save, btn_share (the level's link, shown in txt_code, what was
//                            done in txt_link), btn_close, and a row per saved level of the page shown:
//                            btn_open_N and btn_remove_N, N from 0, the levels in natural order ("Level 2"
//                            before "Level 10"), six a page (two with larger text), turned by btn_left
//                            and btn_right, txt_page telling which ("1/3")
//   Canvas/pnl_arrival       over everything when the editor opened on a shared link (btn_arrival_play
//                            plays it, btn_arrival_edit shows the editor) or on a link or file that could
//                            not be read (txt_arrival says why; btn_arrival_edit closes it)
//   Canvas/btn_prove         runs levelsolve in the background (Cancel while it runs); txt_prove tells how
//                            it goes and its answer; btn_replay then flies its best flight in "Game"
//
// Play starts the level in "Game" without saving any progress; home from the game comes back here.
// Dragging snaps to 5 degrees unless a second finger or a modifier key is held.

inline constexpr const char* kEditorScene = "Editor";

void RegisterEditorScene();
