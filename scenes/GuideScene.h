#pragma once
// The scene "Guide", the help screen, and its item template "Prefabs/UI/pnl_item".
//
//   RegisterGuideScene();
//   rb::SceneManager::LoadScene(kGuideScene);
//
// Roots: "Canvas" (Guide) with the title, "pnl_grid/Grid" (two columns of items, filled by Guide from
// the resource "guide") and "btn_back" (back to the main menu). An item "Prefabs/UI/pnl_item" has the
// children "Image" (the entry's picture, "Sprite/guide_00" by default) and "Text"; the entries' pictures
// are "Sprite/guide_01" onwards, numbered as in the guide file.

inline constexpr const char* kGuideScene = "Guide";

// Pictures the guide's entries may ask for, by number: 1 to this value.
inline constexpr int kGuidePictureCount = 13;

// Registers "Guide" and "Prefabs/UI/pnl_item".
void RegisterGuideScene();
