#pragma once
// The popup panel of the game scene, copied over the canvas by the level controller.
//
//   pnl_popup            PnlPopup; over the whole canvas, a dimming backdrop that takes every press
//     pnl_window         the framed window
//       txt_title, txt_message
//       pnl_stars        img_star1, img_star2, img_star3
//       img_pilota       the pilot picture
//       pnl_reward       txt_reward, btn_popup_reward (hidden)
//         pnl_clessidra  hidden: img_clessidra, and pbar behind it
//       pnl_buttons      btn_poup_goToHome, btn_popup_cancel, btn_popup_retray, btn_popup_setAudio,
//                        centred in a row, whichever are shown
//     AdReward           AdsControllerRewarded of this popup
//
//   RegisterPopupTemplate();
//   rb::Instantiate(rb::Resources::LoadTemplate(kPopupTemplate), &canvas);

#include "platform/core/GameObject.h"

inline constexpr const char* kPopupTemplate = "Prefabs/UI/pnl_popup";

// Fills `root` (best named "pnl_popup") with the panel's widgets and its PnlPopup.
void BuildPopup(rb::GameObject& root);
// Registers BuildPopup under kPopupTemplate.
void RegisterPopupTemplate();
