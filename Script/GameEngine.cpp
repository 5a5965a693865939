#include "Script/GameEngine.h"
#include "Script/Settings.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Script/AdsControllerRewarded.h"
#include "Script/Base.h"
#include "Script/Bersagli.h"
#include "Script/ClearScene.h"
#include "Script/LoaderScene.h"
#include "Script/Move.h"
#include "Script/Outcome.h"
#include "Script/Parameters.h"
#include "Script/SaveData.h"
#include "Script/SoundEngineManager.h"
#include "Script/SoundFxManager.h"
#include "Script/SoundMixerManager.h"
#include "Script/SoundMusicManager.h"
#include "Script/WidgetPaths.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"

namespace {

// A light buzz for a point, a firmer one for a knock, a long one for a wreck.
constexpr int kPointBuzzMs = 15;
constexpr int kKnockBuzzMs = 40;
constexpr int kWreckBuzzMs = 200;

template <class T>
rb::Handle<T> ComponentOf(rb::GameObject* object) {
    return rb::Handle<T>(object ? object->GetComponent<T>() : nullptr);
}

void PlayFx(const rb::AudioClipPtr& clip, const rb::Transform& spawn) {
    if (SoundFxManager* fx = SoundFxManager::instance.get()) fx->PlayFx(clip, spawn, 1.0f);
}

SoundMixerManager* Mixer() {
    rb::GameObject* object = rb::GameObject::Find(widgets::kSoundMixerManager);
    return object ? object->GetComponent<SoundMixerManager>() : nullptr;
}

}  // namespace

GameEngine::GameEngine(const Desc& desc)
    : pointsAddClip(desc.pointsAddClip),
      pointsLessClip(desc.pointsLessClip),
      musicClip(desc.musicClip),
      musicPath(desc.musicPath),
      endlevelokClip(desc.endlevelokClip) {}

GameEngine::~GameEngine() = default;

void GameEngine::Awake() {
    Btn_Run = rb::Handle(widgets::Find(*this, widgets::kRunButtonPath));
    btn_run_obj = ComponentOf<rb::Button>(Btn_Run.get());
    Btn_Run_Cloche = rb::Handle(widgets::Find(*this, widgets::kRunStickPath));
    btn_cloche = ComponentOf<rb::RectTransform>(Btn_Run_Cloche.get());
    Btn_Pause = rb::Handle(widgets::Find(*this, widgets::kPauseButtonPath));
    btn_pause_obj = ComponentOf<rb::Button>(Btn_Pause.get());
    Btn_SetAudio = rb::Handle(widgets::Find(*this, widgets::kAudioButtonPath));
    btn_setAudio_obj = ComponentOf<rb::Button>(Btn_SetAudio.get());
    btn_cameraMain_obj = ComponentOf<rb::Button>(widgets::Find(*this, widgets::kMainCameraButtonPath));
    btn_cameraSecondary_obj =
        ComponentOf<rb::Button>(widgets::Find(*this, widgets::kSecondaryCameraButtonPath));
    txt_time = ComponentOf<rb::Text>(widgets::FindBelow(*this, transform(), widgets::kTimeTextBelowCanvas));
    txt_point = ComponentOf<rb::Text>(widgets::FindBelow(*this, transform(), widgets::kPointTextBelowCanvas));
    txt_level = ComponentOf<rb::Text>(widgets::FindBelow(*this, transform(), widgets::kLevelTextBelowCanvas));
    if (txt_level) txt_level->SetText("L " + std::to_string(Parameters::selectedLevel));
    pnl_SetAudio = rb::Handle(widgets::FindBelow(*this, transform(), widgets::kPnlSettings));
    TouchPref = rb::Resources::LoadTemplate("Prefabs/Touch");
}

void GameEngine::OnEnable() {
    subscriptions_.Add(Base::onTriggerPoint, this, &GameEngine::ChangePoints);
    subscriptions_.Add(Base::onIsLended, this, &GameEngine::EndLevelOK);
    subscriptions_.Add(Base::onTriggerCollision, this, &GameEngine::Collisione);
    subscriptions_.Add(Base::onScore, this, &GameEngine::ManageScore);
    subscriptions_.Add(Move::onChangeStatusButtonRun, this, &GameEngine::ChangeStatusButtonRun);
    subscriptions_.Add(Move::onChangeTilt, this, &GameEngine::ChangeTilt);
}

// The popup's handlers belong to the popup: they go when it closes, or with the controller.
void GameEngine::OnDisable() {
    subscriptions_.Clear();
}

void GameEngine::Start() {
    loadScene = std::make_unique<LoaderScene>();
    const bool loaded = loadScene->LoadLevel(Parameters::selectedLevel);
    state_.timer = static_cast<float>(loadScene->LivelloData._tempo);

    br = std::make_unique<Bersagli>();
    for (const StrBersaglio& record : loadScene->BersagliData)
        br->Crea(record);

    if (rb::GameObject* accrocco = rb::GameObject::Find(widgets::kAccrocco))
        scrMove = rb::Handle(accrocco->GetComponent<Move>());
    if (scrMove) scrMove->SetIniPosition(br->GetBaseAngle());

    if (loaded) {
        if (!musicClip && rb::AudioClips::StillArriving(musicPath)) {
            StartCoroutine(PlayMusicOnArrival());
        } else if (SoundMusicManager* music = SoundMusicManager::instance.get()) {
            music->PlayMusic(musicClip, transform(), 0.1f);
        }
    }
    if (pnl_SetAudio) pnl_SetAudio->SetActive(false);
    if (!loaded) ShowLevelMissing();
}

rb::Routine GameEngine::PlayMusicOnArrival() {
    while (rb::AudioClips::StillArriving(musicPath))
        co_await rb::NextFrame{};
    musicClip = rb::AudioClips::Load(musicPath);
    if (SoundMusicManager* music = SoundMusicManager::instance.get())
        music->PlayMusic(musicClip, transform(), 0.1f);
}

// Without a level there is nothing to play: rather than a time-out out of nowhere, the player is told
// why, and can only go home.
void GameEngine::ShowLevelMissing() {
    state_.levelMissing = true;
    state_.timer = 0;
    if (txt_time) txt_time->SetText("0");
    rb::Time::SetTimeScale(0);
    DisableCommandButton();
    LoadPopUp(PnlPopup::Tipo::endKO, 0, 0);
    PnlPopup* panel = Pnl_popup ? Pnl_popup->GetComponent<PnlPopup>() : nullptr;
    if (!panel) return;
    const auto& error = loadScene->lastError();
    const std::string reason = error ? error->ToString() : "the level file does not hold it";
    panel->SetButton("Level " + std::to_string(Parameters::selectedLevel) + " cannot be played", reason, 0,
                     true, false, false, false, false, "ko");
}

void GameEngine::ChangeStatusButtonRun(bool isEnable) {
    if (btn_run_obj) btn_run_obj->SetInteractable(isEnable);
}

void GameEngine::ChangeTilt(float tilt) {
    if (btn_cloche) btn_cloche->anchoredPosition.y = 72 - 140 * tilt;
}

void GameEngine::DisableCommandButton() {
    SetCommandButtons(false);
}

void GameEngine::SetCommandButtons(bool interactable) {
    for (const rb::Handle<rb::Button>& button :
         {btn_run_obj, btn_pause_obj, btn_setAudio_obj, btn_cameraMain_obj, btn_cameraSecondary_obj})
        if (button) button->SetInteractable(interactable);
}

void GameEngine::ChangePoints(std::int32_t points, rb::Vector3 contactPoint) {
    if (points != 0) {
        Settings::Buzz(kPointBuzzMs);
        if (rb::GameObject* marker =
                gameObject().scene().Instantiate(TouchPref, contactPoint, rb::Quaternion{1, 0, 0, 0})) {
            const rb::RectTransform* rect = marker->GetComponent<rb::RectTransform>();
            const float height = rect ? rect->rect().height : 0;
            marker->transform().SetPosition({contactPoint.x, contactPoint.y - 0.5f * height, contactPoint.z});
            rb::Destroy(*marker, 0.5f);
        }
        PlayFx(points >= 1 ? pointsAddClip : pointsLessClip, transform());
    }
    state_.points += points;
    if (state_.points < 0) state_.points = 0;
    if (txt_point) txt_point->SetText(std::to_string(state_.points));

    const std::int32_t minimum = loadScene ? loadScene->LivelloData._punteggioMinimo : 0;
    const std::int32_t maximum = loadScene ? loadScene->LivelloData._punteggioMassimo : 0;
    // A level that can give no points rates 0 stars rather than dividing by zero.
    state_.numstars =
        maximum > 0 ? static_cast<float>(state_.points) / static_cast<float>(maximum) * 3.0f : 0.0f;
    if (br) {
        if (state_.points >= minimum) br->BaseMakeOn();
        if (state_.points < minimum) br->BaseMakeOff();
    }
    onPointsChanged.Raise(points, state_.points, state_.numstars);
}

void GameEngine::ManageScore(std::int32_t /*id*/, std::int32_t points) {
    PlayFx(pointsAddClip, transform());
    state_.timer += static_cast<float>(points);
    if (state_.timer > 10.0f && scrMove) scrMove->StopSmoke();
}

void GameEngine::FixedUpdate() {
    if (state_.destroyPopupFlag) {
        DestroyPopUp();
        state_.destroyPopupFlag = false;
        return;
    }
    if (!state_.isInEndGameOK) state_.timer -= rb::Time::deltaTime();
    if (state_.timer <= 0) {
        EndLevelTimeOut();
        return;
    }
    if (state_.timer <= 10.0f && scrMove) scrMove->StartSmoke();
    // A level file may give 2^31 - 1 seconds and bonus items as many again: more than an int holds.
    if (txt_time)
        txt_time->SetText(std::to_string(static_cast<long long>(std::floor(std::min(state_.timer, 1e18f)))));
}

void GameEngine::EndLevelOK() {
    // A level ends once: a repeated report (the pad touched again) would play the landing and save it
    // again. A report while a popup stops the game (one that came in the step the clock ran out) is
    // not a landing the player can see.
    if (state_.isInEndGameOK || PopupHoldsEndings()) return;
    onEndGame.Raise();
    if (scrMove) scrMove->setIsLandad(true);
    if (SoundMusicManager* music = SoundMusicManager::instance.get()) music->StopMusic();
    PlayFx(endlevelokClip, transform());
    if (br) br->BaseFxEndLevelOn();
    DisableCommandButton();
    state_.isInEndGameOK = true;
    const auto stars = static_cast<std::int32_t>(std::floor(state_.numstars));
    // An edited level is tried, not part of the campaign; a replay is watched, not played.
    if (Parameters::playtestLevel.empty() && !Parameters::replayInputs) {
        state_.newBest = state_.points > SaveData::GetPointsOfLevel(Parameters::selectedLevel);
        SaveData::SetStarsAndPointsLevel(Parameters::selectedLevel, stars, state_.points);
        onSaved.Raise(Parameters::selectedLevel, stars, state_.points);
    }
    StartCoroutine(WaitEndOK());
}

rb::Routine GameEngine::WaitEndOK() {
    co_await rb::WaitForSeconds{5};
    while (PopupHoldsEndings())
        co_await rb::NextFrame{};
    rb::Time::SetTimeScale(0);
    LoadPopUp(PnlPopup::Tipo::endOK, state_.numstars, state_.points);
}

void GameEngine::Collisione(std::string baseName, bool itIsADestroyer, bool /*itIsABase*/, bool isIsCloud,
                            bool /*stayInObject*/) {
    // A flight is wrecked once: the destroyer's contact reported again (in every step that it lasts) or
    // another destroyer's changes nothing.
    if (itIsADestroyer && state_.wrecked) return;
    if (!isIsCloud) Settings::Buzz(itIsADestroyer ? kWreckBuzzMs : kKnockBuzzMs);
    if (!itIsADestroyer) return;
    state_.wrecked = true;
    state_.wreckedBy = std::move(baseName);
    StartCoroutine(WaitEndDestroyed());
}

rb::Routine GameEngine::WaitEndDestroyed() {
    co_await rb::WaitForSeconds{9};
    while (PopupHoldsEndings())
        co_await rb::NextFrame{};
    EndLevelKO();
}

// A frame's game time is taken when the frame begins, so an ending's wait can run out in the frame that
// a pause or a time-out stopped the game; the popup would refuse it, and the ending never come. It waits
// instead until that popup is left (continue: it shows then, giving way to the closing popup).
bool GameEngine::PopupHoldsEndings() const {
    return state_.PopUpIsOpen && !state_.destroyPopupFlag;
}

void GameEngine::EndLevelKO() {
    // The landing won the race: the level is over, and its result saved.
    if (state_.isInEndGameOK) return;
    rb::Time::SetTimeScale(0);
    if (txt_time) txt_time->SetText("0");
    DisableCommandButton();
    LoadPopUp(PnlPopup::Tipo::endKO, 0, 0);
}

void GameEngine::EndLevelTimeOut() {
    rb::Time::SetTimeScale(0);
    DisableCommandButton();
    onTimeOut.Raise();
    LoadPopUp(PnlPopup::Tipo::endTimeOut, 0, 0);
}

void GameEngine::LoadPopUp(PnlPopup::Tipo tipo, float numStar, std::int32_t Points) {
    // A popup that is closing waits for a physics step that a new pause or ending would stop for good,
    // leaving a dead popup on a frozen game: it gives way at once instead.
    if (state_.destroyPopupFlag) {
        DestroyPopUp();
        state_.destroyPopupFlag = false;
    }
    if (state_.PopUpIsOpen) return;
    state_.PopUpIsOpen = true;
    state_.popupTipo = tipo;
    if (SoundEngineManager* engine = SoundEngineManager::instance.get())
        engine->PlayFxHelicopterEnginePause();

    Pnl_popup = rb::Handle(
        gameObject().scene().Instantiate(rb::Resources::LoadTemplate("Prefabs/UI/pnl_popup"), &gameObject()));
    if (PnlPopup* panel = Pnl_popup ? Pnl_popup->GetComponent<PnlPopup>() : nullptr) {
        panel->SetPopup(tipo, numStar, static_cast<float>(Points));
        panel->ShowFigures(FiguresOf(tipo));
    }

    popupSubscriptions_.Add(PnlPopup::onPopupGoToHome, this, &GameEngine::PopUpgoToHome);
    popupSubscriptions_.Add(PnlPopup::onPopupCancel, this, &GameEngine::PopUpCancel);
    popupSubscriptions_.Add(PnlPopup::onPopupRetray, this, &GameEngine::PopUpRetray);
    popupSubscriptions_.Add(PnlPopup::onPopupNext, this, &GameEngine::PopUpNext);
    popupSubscriptions_.Add(PnlPopup::onPopupSetAudio, this, &GameEngine::PopUpSetAudio);
    if (tipo == PnlPopup::Tipo::endTimeOut)
        popupSubscriptions_.Add(AdsControllerRewarded::onRewarded, this, &GameEngine::OnRewarded);
    onPopupOpened.Raise(tipo);
}

PnlPopup::Figures GameEngine::FiguresOf(PnlPopup::Tipo tipo) const {
    PnlPopup::Figures figures{.level = Parameters::selectedLevel,
                              .points = state_.points,
                              .timeLeft = state_.timer,
                              .newBest = state_.newBest,
                              .nextOpen = tipo == PnlPopup::Tipo::endOK && NextLevelOpen()};
    if (tipo == PnlPopup::Tipo::endKO && !state_.wreckedBy.empty())
        figures.whatHappened = WreckCause(state_.wreckedBy);
    if (tipo == PnlPopup::Tipo::endTimeOut)
        figures.whatHappened =
            TimeOutCause(state_.points, loadScene ? loadScene->LivelloData._punteggioMinimo : 0);
    return figures;
}

// A landing of the campaign that unlocked the level after it, when the level file holds one.
bool GameEngine::NextLevelOpen() const {
    if (!state_.isInEndGameOK || !Parameters::playtestLevel.empty() || Parameters::replayInputs) return false;
    const std::int32_t next = Parameters::selectedLevel + 1;
    if (next > SaveData::GetMaxUnlockLevel()) return false;
    LoaderScene levels;
    return levels.LoadLevel(next);
}

void GameEngine::GotoPause() {
    rb::Time::SetTimeScale(0);
    DisableCommandButton();
    LoadPopUp(PnlPopup::Tipo::pause, 0, 0);
}

void GameEngine::DisablePopUpEvents() {
    popupSubscriptions_.Clear();
}

void GameEngine::ClosePopUp() {
    DisablePopUpEvents();
    if (SoundEngineManager* engine = SoundEngineManager::instance.get())
        engine->PlayFxHelicopterEngineUnPause();
    if (scrMove) scrMove->StopSmoke();
}

void GameEngine::DestroyPopUp() {
    if (Pnl_popup) rb::Destroy(*Pnl_popup);
    Pnl_popup.reset();
    state_.PopUpIsOpen = false;
    state_.popupTipo.reset();
}

void GameEngine::PopUpCancel() {
    // A landed level is over: a pause from code (its button is off by then) does not give them back.
    SetCommandButtons(!state_.isInEndGameOK);
    rb::Time::SetTimeScale(1);
    ClosePopUp();
    state_.destroyPopupFlag = true;
    onContinued.Raise();
}

// The scene loaded next comes at the end of a frame that still runs this one: the level stops here, so
// that none of its waits, nor its clock running out, stops game time for what follows.
void GameEngine::LeaveLevel() {
    StopAllCoroutines();
    SetEnabled(false);
    rb::Time::SetTimeScale(1);
    ClosePopUp();
    DestroyPopUp();
}

void GameEngine::PopUpgoToHome() {
    LeaveLevel();
    if (rb::GameObject* clear = rb::GameObject::Find(widgets::kClearScene))
        if (ClearScene* clearScene = clear->GetComponent<ClearScene>()) clearScene->ClearCurrentScene();
    Parameters::EntryPointStatus = 2;
    rb::SceneManager::LoadScene(Parameters::playtestLevel.empty() ? "EntryScene" : "Editor");
}

void GameEngine::PopUpRetray() {
    LeaveLevel();
    Parameters::EntryPointStatus = -1;
    rb::SceneManager::LoadScene("EntryScene");
}

void GameEngine::PopUpNext() {
    ++Parameters::selectedLevel;
    PopUpRetray();
}

void GameEngine::OnRewarded(double amount, const std::string& /*type*/, bool /*resultOK*/) {
    rb::Time::SetTimeScale(0);
    state_.timer = static_cast<float>(amount);
}

void GameEngine::PopUpSetAudio() {
    if (state_.popupSetAudioIsRun) return;
    state_.popupSetAudioIsRun = true;
    rb::Time::SetTimeScale(0);
    if (!pnl_SetAudio) return;
    pnl_SetAudio->SetActive(true);
    const SoundMixerManager* mixer = Mixer();
    if (!mixer) return;
    const std::pair<const char*, float> volumes[] = {{widgets::kSldMaster, mixer->GetMasterVolume()},
                                                     {widgets::kSldMusic, mixer->GetMusicVolume()},
                                                     {widgets::kSldEngine, mixer->GetEngineVolume()},
                                                     {widgets::kSldFx, mixer->GetFxVolume()}};
    for (const auto& [name, volume] : volumes)
        if (rb::Transform* slider = pnl_SetAudio->transform().Find(name))
            if (auto* widget = slider->gameObject().GetComponent<rb::Slider>()) widget->SetValue(volume);
}

void GameEngine::closePanelAudioSettings() {
    state_.popupSetAudioIsRun = false;
    if (pnl_SetAudio) pnl_SetAudio->SetActive(false);
    rb::Time::SetTimeScale(1);
    if (SoundMixerManager* mixer = Mixer()) mixer->Save();
}
