/*
 * Checks what the helicopter can reach, first by geometry and then by flying. One test turns the
 * helicopter by hand through its range of tilts and asks the physics which poses touch each target
 * of a catalogue level; another flies the shipped first level from a scripted input log and
 * compares the traced events with the expected order. Both use the scene and pointers of
 * GameFixture through the Flight class. The two plain tests at the end need no scene: one holds
 * the level checker's altitude warning to a plane set too high, the other fixes the end line of an
 * empty engine.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "Script/SaveData.h"
#include "Script/Strutture/StrBersaglioExtensions.h"
#include "app/ScriptedPlayer.h"
#include "app/Trace.h"
#include "levels/LevelCheck.h"
#include "platform/physics/Physics.h"
#include "tests/game/GameFixture.h"

namespace {

using Nome = Bersaglio::Nome;

// Every kind of target once, at the altitudes the shipped levels fly them, 20 degrees apart.
constexpr const char* kCatalogue = R"(<?xml version="1.0" encoding="utf-8"?>
<livelli xmlns="urn:livelli-schema">
  <livello><numerolivello>1</numerolivello><punteggiominimo>10</punteggiominimo><tempo>90</tempo>
    <bersaglio><_Tipo>Fisso</_Tipo><_NomeBersaglio>Fisso_Base</_NomeBersaglio><_Posizione>0</_Posizione><_Points>0</_Points></bersaglio>
    <bersaglio><_Tipo>Fisso</_Tipo><_NomeBersaglio>Fisso_Roccia</_NomeBersaglio><_Posizione>20</_Posizione><_Points>5</_Points></bersaglio>
    <bersaglio><_Tipo>Fisso</_Tipo><_NomeBersaglio>Fisso_Albero</_NomeBersaglio><_Posizione>40</_Posizione><_Points>5</_Points></bersaglio>
    <bersaglio><_Tipo>Fisso</_Tipo><_NomeBersaglio>Fisso_BidoneFire</_NomeBersaglio><_Posizione>60</_Posizione><_Points>5</_Points></bersaglio>
    <bersaglio><_Tipo>Fisso</_Tipo><_NomeBersaglio>Fisso_FaloFire</_NomeBersaglio><_Posizione>80</_Posizione><_Points>5</_Points></bersaglio>
    <bersaglio><_Tipo>Mobile</_Tipo><_NomeBersaglio>Mobile_AstaBassa</_NomeBersaglio><_Posizione>100</_Posizione><_Points>10</_Points></bersaglio>
    <bersaglio><_Tipo>Mobile</_Tipo><_NomeBersaglio>Mobile_AstaMedia</_NomeBersaglio><_Posizione>120</_Posizione><_Points>10</_Points></bersaglio>
    <bersaglio><_Tipo>Mobile</_Tipo><_NomeBersaglio>Mobile_AstaAlta</_NomeBersaglio><_Posizione>140</_Posizione><_Points>10</_Points></bersaglio>
    <bersaglio><_Tipo>Mobile</_Tipo><_NomeBersaglio>Mobile_Albero</_NomeBersaglio><_Posizione>160</_Posizione><_Points>5</_Points></bersaglio>
    <bersaglio><_Tipo>InMovimento</_Tipo><_NomeBersaglio>Mov_Camioncar</_NomeBersaglio><_Posizione>180</_Posizione><_RotateVelocity>0</_RotateVelocity><_Altitudine>0</_Altitudine><_StartSec>0</_StartSec><_TipoMovOndulatorio>Disable</_TipoMovOndulatorio><_Points>15</_Points></bersaglio>
    <bersaglio><_Tipo>InMovimento</_Tipo><_NomeBersaglio>Mov_Policecar</_NomeBersaglio><_Posizione>200</_Posizione><_RotateVelocity>0</_RotateVelocity><_Altitudine>0</_Altitudine><_StartSec>0</_StartSec><_TipoMovOndulatorio>Disable</_TipoMovOndulatorio><_Points>15</_Points></bersaglio>
    <bersaglio><_Tipo>InMovimento</_Tipo><_NomeBersaglio>Mov_Firecar</_NomeBersaglio><_Posizione>220</_Posizione><_RotateVelocity>0</_RotateVelocity><_Altitudine>0</_Altitudine><_StartSec>0</_StartSec><_TipoMovOndulatorio>Disable</_TipoMovOndulatorio><_Points>15</_Points></bersaglio>
    <bersaglio><_Tipo>InMovimento</_Tipo><_NomeBersaglio>Mov_Airplane</_NomeBersaglio><_Posizione>240</_Posizione><_RotateVelocity>0</_RotateVelocity><_Altitudine>0.5</_Altitudine><_StartSec>0</_StartSec><_TipoMovOndulatorio>Disable</_TipoMovOndulatorio><_Points>20</_Points></bersaglio>
    <bersaglio><_Tipo>InMovimento</_Tipo><_NomeBersaglio>Mov_Cloud</_NomeBersaglio><_Posizione>260</_Posizione><_RotateVelocity>0</_RotateVelocity><_Altitudine>2.5</_Altitudine><_StartSec>0</_StartSec><_TipoMovOndulatorio>Disable</_TipoMovOndulatorio><_Points>5</_Points></bersaglio>
    <bersaglio><_Tipo>InMovimento</_Tipo><_NomeBersaglio>Mov_Airballoon</_NomeBersaglio><_Posizione>280</_Posizione><_RotateVelocity>0</_RotateVelocity><_Altitudine>3</_Altitudine><_StartSec>0</_StartSec><_TipoMovOndulatorio>Disable</_TipoMovOndulatorio><_Points>20</_Points></bersaglio>
    <bersaglio><_Tipo>InMovimento</_Tipo><_NomeBersaglio>Mov_Airballoon</_NomeBersaglio><_Posizione>300</_Posizione><_RotateVelocity>0</_RotateVelocity><_Altitudine>3.5</_Altitudine><_StartSec>0</_StartSec><_TipoMovOndulatorio>Disable</_TipoMovOndulatorio><_Points>20</_Points></bersaglio>
    <bersaglio><_Tipo>Score</_Tipo><_NomeBersaglio>Score_PlusSec</_NomeBersaglio><_Posizione>320</_Posizione><_Points>10</_Points><_Message>+10 sec</_Message><_StartSec>0</_StartSec><_EndSec>20</_EndSec><_RepeatAfterSec>0</_RepeatAfterSec></bersaglio>
  </livello>
</livelli>
)";

class Flight : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        // This has to follow the base SetUp, which puts the small test levels in place; the other
        // way round they would be put back over the shipped ones. A test that wants its own level
        // puts it after this, as the catalogue test does.
        rb::TextResources::Clear();  // the shipped levels
    }

    // The tilts, in quarter degrees from rest to the full 40, at which the helicopter placed at the
    // target's angle on the circle touches the model the target shows.
    std::vector<float> TouchingTilts(const rb::GameObject& target, float angle) {
        // Filled from the lowest tilt up, so front() is the first touch and back() the highest
        // one, and it is empty if no pose touches. The steps of 0.25 are exact in a float, so the
        // loop tries 161 tilts and does reach 40 itself.
        std::vector<float> tilts;
        const rb::GameObject& heli = *h.Find("Accrocco/sphere/Heli");
        for (float tilt = 0; tilt <= 40; tilt += 0.25f) {
            // Heli hangs below the sphere, so turning the sphere carries it along the circle and
            // up. For the target at 60 degrees the turn about y is 90 - 60 = 30. No frame runs
            // between two tilts, so the target stays put while the helicopter is moved.
            move->sphere->transform().SetRotation(rb::Euler(-tilt, 90 - angle, 0));
            bool touches = false;
            // The target's colliders are gathered from its whole subtree, the helicopter's from
            // the Heli object alone. One overlapping pair is enough, and once it is found the ||
            // skips the remaining overlap tests for this tilt.
            for (const rb::Collider* theirs : target.GetComponentsInChildren<rb::Collider>())
                for (const rb::Collider* ours : heli.GetComponents<rb::Collider>())
                    touches = touches || rb::Physics::Overlap(*ours, *theirs).has_value();
            if (touches) tilts.push_back(tilt);
        }
        return tilts;
    }
};

TEST_F(Flight, EveryKindOfTargetCanBeTouched) {
    // The catalogue must be in place before Play, which builds the scene for level 1.
    rb::TextResources::Put("levels", kCatalogue);
    Play(1);
    h.Frames(2);  // the bonus item shows from its first second on
    const Bersagli& targets = *engine->factory();
    // The count is asserted because the loop below walks 17 slots and pairs each with a row of
    // kinds by index. A target added to the catalogue needs a row at the same place in the table
    // and a new count here and in the loop.
    ASSERT_EQ(targets.count(), 17);

    struct Reach {
        Nome nome;
        float lowestAtMost;  // degrees of tilt by which it is first touched
    };
    // A limit of 2 is for what stands on the ground and must be met almost at rest. A limit of 40
    // only asks for a touch somewhere in the range, as no tilt above 40 is tried; for those rows
    // the check for an empty list does the work.
    const Reach ground = {Nome::Fisso_Base, 2};
    const Reach kinds[] = {ground,
                           {Nome::Fisso_Roccia, 2},
                           {Nome::Fisso_Albero, 2},
                           {Nome::Fisso_BidoneFire, 2},
                           {Nome::Fisso_FaloFire, 2},
                           {Nome::Mobile_AstaBassa, 40},
                           {Nome::Mobile_AstaMedia, 40},
                           {Nome::Mobile_AstaAlta, 40},
                           {Nome::Mobile_Albero, 40},
                           {Nome::Mov_Camioncar, 2},
                           {Nome::Mov_Policecar, 2},
                           {Nome::Mov_Firecar, 2},
                           {Nome::Mov_Airplane, 40},
                           {Nome::Mov_Cloud, 40},
                           {Nome::Mov_Airballoon, 40},
                           {Nome::Mov_Airballoon, 40},
                           {Nome::Score_PlusSec, 40}};
    // Highest tilt at which the previous pole was touched. The rows run AstaBassa, AstaMedia,
    // AstaAlta, and each must beat the one before it strictly, so reordering them breaks the
    // comparison. Starting at 0, the first pole only has to be touched somewhere above rest.
    float poleTop = 0;
    for (int slot = 0; slot < 17; ++slot) {
        const Reach& kind = kinds[slot];
        const std::string name(StrBersaglioExtensions::NameOf(kind.nome));
        // The angle repeats the catalogue's spacing: slot 3 is the target whose _Posizione is 60,
        // slot 16 the one at 320. With another angle the helicopter would be held beside the
        // target and miss it.
        const std::vector<float> tilts =
            TouchingTilts(*targets.target(slot), 20.0f * static_cast<float>(slot));
        ASSERT_FALSE(tilts.empty()) << name << " cannot be touched";
        EXPECT_LE(tilts.front(), kind.lowestAtMost) << name;
        if (kind.nome == Nome::Mobile_AstaBassa || kind.nome == Nome::Mobile_AstaMedia ||
            kind.nome == Nome::Mobile_AstaAlta) {
            EXPECT_GT(tilts.back(), poleTop) << name << " reaches higher than the pole before it";
            poleTop = tilts.back();
        }
    }
}

// Held a moment to climb off the pad, then short presses keep the helicopter low enough to touch the
// three low poles of the first level on its way round, back to the pad it lights.
InputLog FirstLevelFlight() {
    InputLog holds;
    AddHold(holds, 1, 2.5f);
    for (int press = 0;; ++press) {
        // Presses of 0.3 s with 0.4 s between them: 2.9 to 3.2, 3.6 to 3.9 and so on. Each start
        // is worked out from the press number instead of being added up, so rounding does not pile
        // up over the flight. Press 60 starts at 44.9 and is the last, since press 61 would start
        // at 45.6.
        const float from = 2.9f + 0.7f * static_cast<float>(press);
        if (from >= 45) break;
        AddHold(holds, from, from + 0.3f);
    }
    return holds;
}

TEST_F(Flight, TheFirstLevelFlownRoundFromThePadBackToIt) {
    std::FILE* lines = std::tmpfile();
    ASSERT_NE(lines, nullptr);
    // The scene is loaded directly and not through Play, which would run a frame of its own before
    // the trace and the player exist. The price is that the fixture's engine pointer stays null
    // until it is fetched after the flight.
    Parameters::selectedLevel = 1;
    ASSERT_TRUE(h.LoadScene(kGameScene));
    {
        // The block ends the trace and the player before the file is read back, so nothing more is
        // written to it by then.
        LevelTrace trace(lines);
        ScriptedPlayer player(FirstLevelFlight(), false);
        // The limit of 5400 frames, 90 s at sixty a second, ends a flight that never finishes; the
        // check for the landed state then fails instead of the test hanging.
        for (int frame = 0; frame < 90 * 60 && !player.Done(h.scene()); ++frame) {
            player.BeforeFrame(h.scene());
            h.Frame();
        }
    }
    const std::string end = LevelEndLine(h.scene());
    EXPECT_NE(end.find("\"state\":\"landed\""), std::string::npos) << end;
    engine = h.Get<GameEngine>("Canvas");
    EXPECT_GE(engine->state().numstars, 1.0f);
    EXPECT_GE(SaveData::GetStarsOfLevel(1), 1);
    EXPECT_EQ(SaveData::GetMaxUnlockLevel(), 2) << "the next level opens";

    // Besides going back to the start, this is required by the C library: a stream that was
    // written to needs a repositioning or a flush before it is read.
    std::rewind(lines);
    std::vector<std::string> events;
    // A traced line has to fit in 511 characters, as fgets would hand over a longer one in pieces,
    // and the parsing below expects an event key in each piece.
    char line[512];
    while (std::fgets(line, sizeof line, lines)) {
        const std::string text = line;
        // The 9 is the length of the key with its colon and the value's opening quote. In a line
        // that begins {"event":"points" the key is found at 1, the value starts at 10, and the
        // next quote at 16 gives a length of 6.
        const std::size_t at = text.find("\"event\":\"") + 9;
        const std::string event = text.substr(at, text.find('"', at) - at);
        // Contacts are left out so that the comparison depends on what was scored and how the
        // level ended, not on how often something was touched.
        if (event != "collision") events.push_back(event);
    }
    std::fclose(lines);
    // One points event for each of the three low poles, then the landing, whose result is saved
    // before the popup comes.
    EXPECT_EQ(events, (std::vector<std::string>{"points", "points", "points", "landing", "save", "popup"}));
}

// The ceiling that levelcheck warns above, against the reach found by flying: a balloon at 3.5 and a
// cloud at 5.5 are touched (above), a plane at 5.7 is not.
TEST(LevelCheckReach, AFlyingTargetAboveTheHelicopterIsReported) {
    const char* text = R"(<livelli xmlns="urn:livelli-schema">
  <livello><numerolivello>1</numerolivello><punteggiominimo>10</punteggiominimo><tempo>60</tempo>
    <bersaglio><_Tipo>Fisso</_Tipo><_NomeBersaglio>Fisso_Base</_NomeBersaglio><_Posizione>0</_Posizione><_Points>0</_Points></bersaglio>
    <bersaglio><_Tipo>InMovimento</_Tipo><_NomeBersaglio>Mov_Airballoon</_NomeBersaglio><_Posizione>90</_Posizione><_RotateVelocity>0</_RotateVelocity><_Altitudine>3.5</_Altitudine><_StartSec>0</_StartSec><_TipoMovOndulatorio>Disable</_TipoMovOndulatorio><_Points>20</_Points></bersaglio>
    <bersaglio><_Tipo>InMovimento</_Tipo><_NomeBersaglio>Mov_Cloud</_NomeBersaglio><_Posizione>180</_Posizione><_RotateVelocity>0</_RotateVelocity><_Altitudine>5.5</_Altitudine><_StartSec>0</_StartSec><_TipoMovOndulatorio>Disable</_TipoMovOndulatorio><_Points>5</_Points></bersaglio>
    <bersaglio><_Tipo>InMovimento</_Tipo><_NomeBersaglio>Mov_Airplane</_NomeBersaglio><_Posizione>270</_Posizione><_RotateVelocity>0</_RotateVelocity>
      <_Altitudine>5.7</_Altitudine><_StartSec>0</_StartSec><_TipoMovOndulatorio>Disable</_TipoMovOndulatorio><_Points>20</_Points></bersaglio>
  </livello>
</livelli>
)";
    const std::vector<rb::LevelFinding> findings = rb::CheckLevelFile("levels.xml", text);
    // Exactly one finding also proves that the balloon at 3.5 and the cloud at 5.5 pass. It is an
    // ASSERT because the lines below index the first finding.
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].severity, rb::LevelFinding::Severity::Warning);
    EXPECT_EQ(findings[0].line, 7);
    EXPECT_NE(findings[0].message.find("_Altitudine 5.7"), std::string::npos) << findings[0].message;
}

TEST(LevelEnd, StatesAndTheEndLineOfAScene) {
    rb::Engine engine;
    // No scene was loaded, so there is no level to report on: the line must still be complete,
    // with the playing state and zeros. The text is compared whole, so the order of the keys
    // counts too.
    EXPECT_EQ(LevelEndLine(engine.scene()),
              R"({"event":"end","state":"playing","points":0,"stars":0,"timer":0,"angle":0,"tilt":0})");
}

}  // namespace
