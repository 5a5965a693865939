/*
 * Puts process-wide state of the game back in three steps: the static events lose their listeners,
 * then the values kept by Parameters, BestFlights, texts and SaveData go back, then the sound
 * players' instances are emptied. ResetEngineAndGameState() does the same for the platform's
 * layers beforehand, so the game's values are reset on top of a platform that has already been put
 * back.
 */
#include "Script/ProcessState.h"

#include "Script/AdsControllerRewarded.h"
#include "Script/Base.h"
#include "Script/BestFlights.h"
#include "Script/ConnectPGS.h"
#include "Script/GameEngine.h"
#include "Script/MainMenu.h"
#include "Script/Move.h"
#include "Script/Parameters.h"
#include "Script/PnlPopup.h"
#include "Script/SaveData.h"
#include "Script/ScrBtnLevel.h"
#include "Script/SoundEngineManager.h"
#include "Script/SoundFxManager.h"
#include "Script/SoundMusicManager.h"
#include "Script/Texts.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Engine.h"
#include "platform/data/Resources.h"
#include "platform/device/Device.h"
#include "platform/services/GamesService.h"

// A static event outlives the objects that listen to it, so a listener left in one would be called
// again by the next run. A static event added to the game needs its own Clear() here.
void ResetGameState() {
    Base::onTriggerCollision.Clear();
    Base::onTriggerPoint.Clear();
    Base::onIsLended.Clear();
    Base::onScore.Clear();
    GameEngine::onEndGame.Clear();
    GameEngine::onPointsChanged.Clear();
    GameEngine::onTimeOut.Clear();
    GameEngine::onPopupOpened.Clear();
    GameEngine::onSaved.Clear();
    GameEngine::onContinued.Clear();
    Move::onChangeTilt.Clear();
    Move::onChangeStatusButtonRun.Clear();
    PnlPopup::onPopupGoToHome.Clear();
    PnlPopup::onPopupCancel.Clear();
    PnlPopup::onPopupRetray.Clear();
    PnlPopup::onPopupSetAudio.Clear();
    PnlPopup::onPopupSettings.Clear();
    AdsControllerRewarded::onCanShowAd.Clear();
    AdsControllerRewarded::onRewarded.Clear();
    ConnectPGS::onLoginOk.Clear();
    MainMenu::onPanelShown.Clear();
    SaveData::onSavedElsewhere.Clear();
    ScrBtnLevel::onClickSelectLEvel.Clear();

    Parameters::Reset();
    BestFlights::Reset();
    texts::Reset();
    // Over no levels: nothing counted, whatever the preference store holds.
    SaveData::LoadValue(0);

    SoundFxManager::instance = {};
    SoundEngineManager::instance = {};
    SoundMusicManager::instance = {};
}

void ResetEngineAndGameState() {
    rb::ResetCoreState();
    rb::ResetDataState();
    rb::ResetDeviceState();
    rb::ResetAudioState();
    rb::ResetServicesState();
    ResetGameState();
}
