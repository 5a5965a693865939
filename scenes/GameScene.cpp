/*
 * Builds the scene in which a level is flown, and the glowing touch marker. BuildGame seeds the
 * random numbers, then creates the helicopter, the HUD and the GameEngine on the canvas, and after
 * them the panels, world and cameras that refer to these. Helpers build the pieces of the canvas,
 * and some return pointers through which BuildGame connects buttons to the objects that answer
 * them. The values in Parameters have to be set before the scene loads, since they decide whether
 * a replay pilot, a replay marker or a ghost is added. Later children of the canvas lie above
 * earlier ones, so the order of calls is also the stacking order.
 */
#include "scenes/GameScene.h"

#include <cstdint>

#include "Script/BestFlights.h"
#include "Script/CameraManagement.h"
#include "Script/ClearScene.h"
#include "Script/FlightRecorder.h"
#include "Script/GameEngine.h"
#include "Script/GhostFlight.h"
#include "Script/Move.h"
#include "Script/Parameters.h"
#include "Script/ReplayWatch.h"
#include "Script/SaveData.h"
#include "Script/Settings.h"
#include "Script/SoundMixerManager.h"
#include "Script/Texts.h"
#include "Script/WidgetPaths.h"
#include "Script/WreckMoment.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/device/Device.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Fade.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"
#include "scenes/Helicopter.h"
#include "scenes/ReplayPilot.h"
#include "scenes/SettingsPanel.h"
#include "scenes/SoundTemplates.h"
#include "scenes/UiBuild.h"
#include "scenes/World.h"

namespace {

using rb::Color;
using rb::GameObject;
using rb::Vector2;

using palette::kPanel;
constexpr Color kBar = palette::kTile;
constexpr Color kTrack{0.4f, 0.42f, 0.48f, 1};
constexpr ButtonStyle kPanelButton{.color = {0.95f, 0.95f, 0.95f, 0.9f},
                                   .cornerRadius = look::kControlRadius,
                                   .caption = {.fontSize = 40, .color = palette::kTextOnLight}};

// The image is the face of the button and the area that takes the pointer. The button is returned
// without listeners, so that the caller can connect it once its target exists.
rb::Button& PictureButton(GameObject& object, const char* sprite) {
    object.Add<rb::Image>({.sprite = sprite, .preserveAspect = true});
    return object.Add<rb::Button>();
}

// A box of the HUD's top bar: a caption over the value text that GameEngine writes.
void InfoBox(GameObject& bar, const char* name, const char* textName, const char* caption, float x,
             const char* initial) {
    // The anchor is also the point of the box that is placed, so x is the distance of its left
    // edge from the left of the bar. Boxes 260 wide at 20, 300 and 580 therefore stand 20 apart.
    // Inside, the caption takes 44 units from the top and the value 80 from the bottom, 124 of the
    // 126 available.
    GameObject& box = Widget(
        bar,
        {.name = name, .anchor = {0, 1}, .position = {x, -20}, .size = {260, 126}, .growsWithText = true});
    box.Add<rb::Image>({.color = kBar, .raycastTarget = false, .cornerRadius = look::kControlRadius});
    Label(Widget(box, {.name = "lbl", .anchor = {0.5f, 1}, .size = {240, 44}}), Tr(caption),
          {.fontSize = kSmallestText});
    Label(Widget(box, {.name = textName, .anchor = {0.5f, 0}, .size = {240, 80}}), initial,
          {.fontSize = look::kHeadingText, .bold = true});
}

// The HUD buttons that BuildGame connects after AddHud returns. The pointers are borrowed: the
// buttons belong to their objects under the canvas and last no longer than those. AddHud fills all
// five before it returns.
struct Hud {
    rb::Button* run = nullptr;
    rb::Button* pause = nullptr;
    rb::Button* audio = nullptr;
    rb::Button* cameraMain = nullptr;
    rb::Button* cameraSecondary = nullptr;
};

// Creates the widgets of play without any listeners, because the GameEngine and the cameras that
// answer the buttons are created after the HUD. Everything hangs below the one info panel, which
// lets BuildGame mirror the whole layout for left-handed play in a single call.
Hud AddHud(GameObject& canvas) {
    Hud hud;
    GameObject& game = Stretched(canvas, widgets::kPnlGame);
    GameObject& info = Stretched(game, widgets::kPnlInfo);

    InfoBox(info, widgets::kPnlLevel, widgets::kTxtLevel, "Level", 20, "L");
    InfoBox(info, widgets::kLblPoint, widgets::kTxtPoint, "Points", 300, "0");
    InfoBox(info, widgets::kLblTime, widgets::kTxtTime, "Time", 580, "0");

    GameObject& pause = Widget(info, {.name = widgets::kBtnPause,
                                      .anchor = {1, 1},
                                      .position = {-20, -20},
                                      .size = {kTouchSide, kTouchSide},
                                      .growsWithText = true});
    hud.pause = &PictureButton(pause, "Sprite/btn_pause");
    // Measured from the right edge: 20 of margin, the width of the pause button and 20 of gap give
    // the offset of -40 - kTouchSide. A change to the pause button's width or margin has to be
    // carried over here.
    GameObject& audio = Widget(info, {.name = widgets::kBtnAudioSettings,
                                      .anchor = {1, 1},
                                      .position = {-40 - kTouchSide, -20},
                                      .size = {kTouchSide, kTouchSide},
                                      .growsWithText = true});
    hud.audio = &PictureButton(audio, "Sprite/btn_audio");

    // Above the lower-left fifth of the screen (216 of the canvas's 1080 units), where the inset camera
    // shows.
    GameObject& cameras = Widget(info, {.name = widgets::kPnlCamera,
                                        .anchor = {0, 0},
                                        .position = {20, 236},
                                        .size = {2 * kTouchSide + 20, kTouchSide},
                                        .growsWithText = true});
    // The two camera buttons are anchored to opposite ends of a panel 2 * kTouchSide + 20 wide,
    // which leaves the 20 between them without an offset of their own.
    GameObject& cameraMain = Widget(
        cameras, {.name = widgets::kBtnCamMain, .anchor = {0, 0.5f}, .size = {kTouchSide, kTouchSide}});
    hud.cameraMain = &PictureButton(cameraMain, "Sprite/btn_cam_m");
    GameObject& cameraSecondary = Widget(
        cameras, {.name = widgets::kBtnCamSecondary, .anchor = {1, 0.5f}, .size = {kTouchSide, kTouchSide}});
    hud.cameraSecondary = &PictureButton(cameraSecondary, "Sprite/btn_cam_x");

    GameObject& run =
        Widget(info, {.name = widgets::kBtnRun, .anchor = {1, 0}, .position = {-40, 40}, .size = {260, 260}});
    hud.run = &PictureButton(run, "Sprite/btn_run");
    // The stick starts at rest; GameEngine moves it with the tilt, from y = 72 down to -68.
    GameObject& stick = Widget(run, {.name = widgets::kImgCloche, .position = {0, 72}, .size = {70, 110}});
    // The stick lies over the middle of the run button. It takes no pointer, so a finger that
    // lands on it still presses the button below.
    stick.Add<rb::Image>({.sprite = "Sprite/btn_run_cloche", .preserveAspect = true, .raycastTarget = false});
    return hud;
}

// Reads the saved setting on each call, so the caption is right both when the panel is built and
// after a press has changed the setting. Each state is a whole phrase of its own for translation,
// not a word joined to another.
std::string GhostCaption() {
    return Tr(SaveData::GetGhosts() ? "Ghost: on" : "Ghost: off");
}

// Hidden by GameEngine on its first frame. The backdrop takes every pointer while the panel shows, so the
// HUD below cannot be pressed.
GameObject& AddAudioPanel(GameObject& canvas, GameEngine& engine, SoundMixerManager& mixer) {
    GameObject& panel = Stretched(canvas, widgets::kPnlSettings);
    panel.Add<rb::Image>({.color = palette::kBackdrop});
    panel.Add<rb::Fade>({.seconds = FadeSeconds()});
    // The sliders in a column and the two buttons beside them, so that with larger text the whole box
    // still fits a phone's height under its insets.
    GameObject& box = Widget(panel, {.name = "pnl_box", .size = {1400, 780}, .growsWithText = true});
    box.Add<rb::Image>({.color = kPanel, .cornerRadius = look::kCardRadius});
    Label(
        Stretched(
            Widget(box, {.name = "lbl_title", .anchor = {0.5f, 1}, .position = {0, -20}, .size = {900, 90}}),
            "Text"),
        Tr("Audio"), {.fontSize = look::kHeadingText});

    struct Row {
        const char* slider;
        const char* caption;
        // The mixer's setter that receives the slider's value, from 0 to 1. Keeping it as a member
        // pointer lets one loop build and connect all the rows.
        void (SoundMixerManager::*setter)(float);
    };
    const Row rows[] = {{widgets::kSldMaster, "Master", &SoundMixerManager::SetMasterVolume},
                        {widgets::kSldMusic, "Music", &SoundMixerManager::SetMusicVolume},
                        {widgets::kSldEngine, "Engine", &SoundMixerManager::SetHeliEngineVolume},
                        {widgets::kSldFx, "Effects", &SoundMixerManager::SetFxVolume}};
    // Each slider a touch target tall: a thick track and a handle a finger covers.
    float y = 190;
    // The rows stand at y = 190, 40, -110 and -260. The ghost and close buttons use 40 and -110,
    // which puts them level with the second and third sliders; a change of the start or the step
    // has to be made there too.
    for (const Row& row : rows) {
        GameObject& slider = Widget(
            panel,
            {.name = row.slider, .position = {40, y}, .size = {560, kTouchSide}, .growsWithText = true});
        slider.Add<rb::Image>({.color = kTrack, .cornerRadius = look::kSmallRadius});
        slider.Add<rb::Slider>({.minValue = 0, .maxValue = 1, .value = 1})
            .onValueChanged.Add(&mixer, row.setter);
        // The label hangs outside the slider: it begins 300 to the left of the slider's left edge
        // and is 260 wide, so right-aligned text ends 40 before the track.
        Label(Widget(slider, {.name = "lbl", .anchor = {0, 0.5f}, .position = {-300, 0}, .size = {260, 60}}),
              Tr(row.caption), {.fontSize = 40, .alignment = rb::TextAnchor::MiddleRight});
        y -= 150;
    }

    GameObject& ghost = Widget(panel, {.name = widgets::kBtnGhost,
                                       .position = {510, 40},
                                       .size = {320, kTouchSide},
                                       .growsWithText = true});
    rb::Button& ghostButton = TextButton(ghost, GhostCaption(), kPanelButton);
    // The setting is saved first, because the caption and the ghost are both updated from the
    // saved value. The ghost is looked up at the press, not when the panel is built: BuildGame
    // adds it after this panel, and leaves it out when there is no best flight to show. Capturing
    // the button's object by reference holds because the listener belongs to a component of that
    // same object.
    ghostButton.onClick.Add([&ghost] {
        SaveData::SetGhosts(!SaveData::GetGhosts());
        if (rb::Text* caption = ghost.GetComponentInChildren<rb::Text>()) caption->SetText(GhostCaption());
        if (GhostFlight* flight = ghost.scene().FindObjectOfType<GhostFlight>())
            flight->Show(SaveData::GetGhosts());
    });
    GameObject& close = Widget(panel, {.name = widgets::kBtnClose,
                                       .position = {510, -110},
                                       .size = {320, kTouchSide},
                                       .growsWithText = true});
    TextButton(close, Tr("Close"), kPanelButton).onClick.Add(&engine, &GameEngine::closePanelAudioSettings);
    return panel;
}

// The word of a wreck across the upper screen, hidden until WreckMoment shows it; under the panels and
// popups, and taking no pointer.
struct WreckWord {
    // Both pointers are borrowed from the canvas. BuildGame passes them on as handles to
    // WreckMoment, which needs the band to show it and the text to name the cause.
    GameObject* panel = nullptr;
    rb::Text* cause = nullptr;
};

WreckWord AddWreckWord(GameObject& canvas) {
    GameObject& band =
        Widget(canvas, {.name = widgets::kPnlWreck, .position = {0, 200}, .size = {1500, 260}});
    band.Add<rb::Image>({.color = palette::kTile, .raycastTarget = false, .cornerRadius = look::kCardRadius});
    Label(
        Widget(band,
               {.name = "txt_word", .anchor = {0.5f, 1}, .position = {0, -look::kGap}, .size = {1400, 130}}),
        Tr("Wrecked!"), {.fontSize = look::kDisplayText, .color = palette::kDanger, .bold = true});
    rb::Text& cause = Label(Widget(band, {.name = widgets::kTxtWreckCause,
                                          .anchor = {0.5f, 0},
                                          .position = {0, look::kGap},
                                          .size = {1400, 80}}),
                            "", {.fontSize = look::kLeadText, .color = palette::kText});
    // Switched off only after its children are in place, so the whole band appears at once when it
    // is activated. The cause stays empty until then.
    band.SetActive(false);
    return {&band, &cause};
}

// Over the whole HUD while a replay is watched: a marker saying so, and any tap leaves. A popup opened
// later lies above it.
void AddReplayMarker(GameObject& canvas) {
    GameObject& watch = Stretched(canvas, widgets::kReplayWatch);
    // A fully transparent image covers the screen to give the button an area that takes taps. The
    // marker's own box takes no pointer, so a tap on it also reaches this button.
    watch.Add<rb::Image>({.color = {0, 0, 0, 0}});
    watch.Add<rb::Button>().onClick.Add([] { StopWatching(); });
    GameObject& marker =
        Widget(watch, {.name = "lbl_replay", .anchor = {0.5f, 1}, .position = {0, -140}, .size = {560, 100}});
    marker.Add<rb::Image>({.color = kBar, .raycastTarget = false, .cornerRadius = look::kControlRadius});
    Label(Stretched(marker, "Text"), "REPLAY  L " + std::to_string(Parameters::selectedLevel),
          {.fontSize = look::kHeadingText, .color = rb::colors::Yellow, .bold = true});
}

// Run by the scene manager to fill the scene. The order matters: the seed comes before the objects
// that may draw random numbers, the engine before the audio panel that binds to it, and the
// cameras before the WreckMoment that takes them.
void BuildGame(rb::Scene& scene) {
    scene.CreateRoot({.name = widgets::kCenter});
    // The level's random numbers start afresh from a seed of its own, which its replay keeps.
    const std::uint32_t seed = Parameters::replaySeed
                                   ? *Parameters::replaySeed
                                   : static_cast<std::uint32_t>(rb::Random::Range(0, INT32_MAX));
    rb::Random::Seed(seed);
    if (Parameters::replayInputs)
        scene.CreateRoot({.name = "Replay"}).Add<ReplayPilot>(*Parameters::replayInputs);
    FlightRecorder& recorder = scene.CreateRoot({.name = "Recorder"}).Add<FlightRecorder>({.seed = seed});
    AddSoundPlayers(scene);
    SoundMixerManager* mixer = nullptr;
    // Looks only at the roots of the scene and stops at the first mixer. AddSoundPlayers has to
    // run before this, since the audio panel binds its sliders to the mixer found here.
    for (std::size_t i = 0; i < scene.rootCount() && !mixer; ++i)
        mixer = scene.root(i).GetComponent<SoundMixerManager>();

    GameObject& accrocco = scene.CreateRoot({.name = widgets::kAccrocco});
    BuildAccrocco(accrocco);
    // BuildAccrocco puts the Move on the root itself, which is why it is looked up there and not
    // among the children. The run button is connected to it further down.
    Move& move = *accrocco.GetComponent<Move>();

    scene.CreateRoot({.name = widgets::kClearScene}).Add<ClearScene>();

    GameObject& canvasObject = AddScreenCanvas(scene, widgets::kCanvas);
    const Hud hud = AddHud(canvasObject);
    const WreckWord wreckWord = AddWreckWord(canvasObject);
    GameEngine& engine = canvasObject.Add<GameEngine>({
        .pointsAddClip = rb::AudioClips::Load(sounds::pointsUp),
        .pointsLessClip = rb::AudioClips::Load(sounds::pointsDown),
        .musicClip = rb::AudioClips::Load(sounds::music),
        .musicPath = sounds::music,
        .endlevelokClip = rb::AudioClips::Load(sounds::landing),
    });
    AddAudioPanel(canvasObject, engine, *mixer);
    if (WatchingReplay()) AddReplayMarker(canvasObject);
    // A level played, not watched nor tried from the editor, has its best flight beside it.
    const BestFlight* best = BestFlights::Of(Parameters::selectedLevel);
    // The ghost needs a stored flight for this level, no replay inputs and no level under trial.
    // The pointer is null when there is no best flight, so it is tested before it is used.
    if (best && !Parameters::replayInputs && Parameters::playtestLevel.empty())
        BuildGhost(scene.CreateRoot({.name = "Ghost"}), *best);
    AddSettingsPanel(canvasObject);
    // Added last to the canvas, so that the fade covers the HUD, the panels and the replay marker.
    AddSceneFade(canvasObject);
    // A static value shared by all particle systems, not one of this scene's own. It is set at
    // each build, so a changed setting takes effect when a level is next loaded.
    rb::ParticleSystem::emissionShare = Settings::Load().particleShare();
    if (Settings::Load().leftHanded)
        if (rb::Transform* info =
                canvasObject.transform().Find(std::string(widgets::kPnlGame) + "/" + widgets::kPnlInfo))
            MirrorHorizontally(info->gameObject());

    // The arm and the recorder listen to the same two events, so the recording holds the presses
    // that flew the helicopter. A new way to work the arm by hand has to reach both.
    hud.run->onPress.Add(&move, &Move::BtnDw);
    hud.run->onRelease.Add(&move, &Move::BtnUp);
    hud.run->onPress.Add(&recorder, &FlightRecorder::Pressed);
    hud.run->onRelease.Add(&recorder, &FlightRecorder::Released);
    hud.pause->onClick.Add(&engine, &GameEngine::GotoPause);
    hud.audio->onClick.Add(&engine, &GameEngine::PopUpSetAudio);

    AddWorld(scene);
    // The helicopter is found by its path below the Accrocco root, so BuildAccrocco must have
    // created it under the names used in that path. The cameras also receive the two buttons,
    // whose clicks are connected below once this component exists.
    CameraManagement& cameras = AddGameCameras(
        scene,
        {.helicopter = rb::Handle(&accrocco.transform().Find(widgets::kHeliBelowAccrocco)->gameObject()),
         .mainButton = rb::Handle(hud.cameraMain),
         .secondaryButton = rb::Handle(hud.cameraSecondary)});
    scene.CreateRoot({.name = "WreckMoment"})
        .Add<WreckMoment>({.word = wreckWord.panel->handle(),
                           .cause = rb::Handle(wreckWord.cause),
                           .cameras = cameras._cam,
                           .shake = !Settings::Load().reducedMotion});
    hud.cameraMain->onClick.Add(&cameras, &CameraManagement::switchMainCamera);
    hud.cameraSecondary->onClick.Add(&cameras, &CameraManagement::switchSecondaryCamera);
}

void BuildTouch(GameObject& root) {
    // Every marker of the process draws the one sphere, as the copies of a target share its models.
    static rb::MeshCache meshes;
    const rb::MeshRef& sphere = meshes.Get("glow", [] { return rb::Meshes::Sphere(0.2f); }).mesh;
    root.Add<rb::RectTransform>({.sizeDelta = {kTouchMarkerHeight, kTouchMarkerHeight}});
    // Half of the 0.8 marker height puts the glow 0.4 above the root's origin. The sparkles do not
    // loop, so each copy of the template gives a single burst.
    GameObject& glow = root.AddChild({.name = "glow", .position = {0, kTouchMarkerHeight / 2, 0}});
    glow.Add<rb::MeshRenderer>({.mesh = sphere, .color = rb::colors::Yellow, .emission = rb::colors::Yellow});
    glow.Add<rb::ParticleSystem>(rb::particles::Sparkles({.loop = false, .scale = 0.6f}));
}

}  // namespace

// Only hands over the two build functions; the scene itself is built when it is loaded. Both names
// must be registered before anything asks for them.
void RegisterGameScene() {
    rb::Resources::RegisterTemplate(kTouchTemplate, BuildTouch);
    rb::SceneManager::Register(kGameScene, BuildGame);
}
