#pragma once
// The scene "EntryScene", the game's home, and the level button template "Prefabs/UI/btn_level".
//
//   RegisterEntryScene();
//   Parameters::EntryPointStatus = 2;              // open on the level selection
//   rb::SceneManager::LoadScene(kEntryScene);
//
// Roots: "Ads" (AdsController) and "Canvas" (MainMenu), whose panels are, by path:
//   Canvas/pnl_Welcome      the title, for the first seconds of a run
//   Canvas/pnl_Menu         txt_info (the points), btn_play, btn_help, btn_quit, btn_news (opens
//                           pnl_Comingsoon) and btn_score (the leaderboard, shown while signed in)
//   Canvas/pnl_livelli      Grid (the level buttons of the page), btn_left, btn_right, txt_page,
//                           btn_back (main menu) and txt_error (why levels are not offered)
//   Canvas/pnl_Comingsoon   news of levels to come, closed by btn_close
//   Canvas/pnl_loading      pbar (circular), txt_waitLivello, txt_waitData
//   Canvas/pnl_retray       shown while a level is played again
//   Canvas/txt_debug        the menu's debug lines, off the screen
//
// A level button "Prefabs/UI/btn_level": its picture shows the level's stars ("Sprite/btn_level_0" to
// "Sprite/btn_level_3") or the lock ("Sprite/btn_level_lock"); the child "Text" holds its number; the hidden
// badges "btn_level/Lock", "btn_level/Star1" to "btn_level/Star3" and "LockPanel" are ScrBtnLevel::setStar's.

inline constexpr const char* kEntryScene = "EntryScene";

// Registers "EntryScene" and "Prefabs/UI/btn_level".
void RegisterEntryScene();
