/*
 * Builds a target record in two stages: Begin wipes the shared Config::cf and writes what the
 * constant Kind row dictates, then the builder adds or overwrites what its caller supplies.
 * Assignments must therefore follow Begin, which would erase them. The builders return by value,
 * so a later build does not alter a record already handed out.
 */
#include "Script/Config.h"

#include <string_view>
#include <utility>

#include "Script/Strutture/StrBersaglioExtensions.h"

StrBersaglio Config::cf;

namespace {

constexpr rb::Color white{1, 1, 1, 1};
constexpr rb::Color yellow{1, 0.92156863f, 0.015686275f, 1};  // bytes 255, 235, 4

// The match is case-sensitive and finds the part anywhere in the name.
bool NameContains(Bersaglio::Nome nome, std::string_view part) {
    return StrBersaglioExtensions::NameOf(nome).find(part) != std::string_view::npos;
}

// What a kind fixes, whatever the level file says; the builders add what the file gives. The rest of the
// record keeps its zero defaults (on the ground, still, no message, no timing).
struct Kind {
    Bersaglio::Tipo tipo;
    float orbita;
    bool onlyOn;
    bool lookAt;
    bool noChangeColor;
    bool isCollisionTriggered;
    bool fireDestroys;  // a target whose name holds "Fire" wrecks the helicopter
};

// clang-format off
//                          tipo                          orbit  onlyOn lookAt noChange collide fire
constexpr Kind kFisso{      Bersaglio::Tipo::Fisso,       6.8f,  false, true,  true,    true,   true};
// BersaglioMobile replaces the onlyOn and noChange values of this row.
constexpr Kind kMobile{     Bersaglio::Tipo::Mobile,      9.0f,  false, true,  false,   false,  false};
// BersaglioInMovimento replaces the lookAt value of this row, deciding it by name.
constexpr Kind kInMovimento{Bersaglio::Tipo::InMovimento, 5.9f,  true,  false, true,    true,   true};
constexpr Kind kScore{      Bersaglio::Tipo::Score,       6.8f,  true,  false, true,    true,   false};

StrBersaglio& Begin(const Kind& kind, Bersaglio::Nome nome, float posizione, std::int32_t points) {
    StrBersaglio& cf = Config::cf;
    // Without this reset, a message or timing from the previous build would leak into a kind that
    // does not set it.
    cf = StrBersaglio{};
    cf._Tipo = kind.tipo;
    cf._NomeBersaglio = nome;
    cf._BaseColor = white;
    cf._EmissiveColor = yellow;
    cf._OnlyOn = kind.onlyOn;
    cf._Orbita = kind.orbita;
    cf._Posizione = posizione;
    cf._LookAt = kind.lookAt;
    cf._NoChangeColor = kind.noChangeColor;
    cf._IsCollisionTriggered = kind.isCollisionTriggered;
    // Both conditions are needed: under kFisso, Fisso_BidoneFire becomes a destroyer and
    // Fisso_Roccia does not; under kMobile and kScore no name does.
    cf._ItIsADestroyer = kind.fireDestroys && NameContains(nome, "Fire");
    cf._Points = points;
    return cf;
}

}  // namespace

StrBersaglio Config::BersaglioFisso(Bersaglio::Nome NomeBersaglio, float posizione, std::int32_t points) {
    return Begin(kFisso, NomeBersaglio, posizione, points);
}

StrBersaglio Config::BersaglioMobile(Bersaglio::Nome NomeBersaglio, float posizione, rb::Color colorBase,
                                     rb::Color colorEmissive, bool OnlyOn, float scoreStartSec,
                                     float scoreEndSec, float repeatAfterSec, std::int32_t points) {
    StrBersaglio& cf = Begin(kMobile, NomeBersaglio, posizione, points);
    cf._BaseColor = colorBase;
    cf._EmissiveColor = colorEmissive;
    cf._OnlyOn = OnlyOn;
    // The tree sets this flag although its colours are stored like those of the other names.
    cf._NoChangeColor = NomeBersaglio == Bersaglio::Nome::Mobile_Albero;
    // By the schedule described in Bersaglio, start 5, end 10 and repeat 3 give an enemy from 5 to
    // 10 s, a pause until 13 s, then an enemy until 23 s: the first spell lasts end minus start,
    // later ones the full end value.
    cf._StartSec = scoreStartSec;
    cf._EndSec = scoreEndSec;
    cf._RepeatAfterSec = repeatAfterSec;
    return cf;
}

StrBersaglio Config::BersaglioInMovimento(Bersaglio::Nome NomeBersaglio, float posizione,
                                          float rotateVelocity, float altitudine, float startSec,
                                          Bersaglio::TipoMovimentoOnulatorio TipoMovOndulatorio,
                                          std::int32_t points) {
    StrBersaglio& cf = Begin(kInMovimento, NomeBersaglio, posizione, points);
    cf._Altitudine = altitudine;
    // Of the Mov_ names in Bersaglio::Nome, only Mov_Airballoon holds none of these parts;
    // lower-case "car" covers Camioncar, Policecar and Firecar.
    cf._LookAt = NameContains(NomeBersaglio, "Airplane") || NameContains(NomeBersaglio, "car") ||
                 NameContains(NomeBersaglio, "Cloud");
    cf._RotateVelocity = rotateVelocity;
    cf._TipoMovOndulatorio = TipoMovOndulatorio;
    cf._StartSec = startSec;
    return cf;
}

StrBersaglio Config::BersaglioScore(Bersaglio::Nome NomeBersaglio, float posizione, std::int32_t points,
                                    std::string messaggio, float startSec, float endSec,
                                    float repeatAfterSec) {
    StrBersaglio& cf = Begin(kScore, NomeBersaglio, posizione, points);
    cf._Message = std::move(messaggio);
    cf._StartSec = startSec;
    cf._EndSec = endSec;
    cf._RepeatAfterSec = repeatAfterSec;
    return cf;
}
