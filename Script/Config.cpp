#include "Script/Config.h"

#include <string_view>
#include <utility>

#include "Script/Strutture/StrBersaglioExtensions.h"

StrBersaglio Config::cf;

namespace {

constexpr rb::Color white{1, 1, 1, 1};
constexpr rb::Color yellow{1, 0.92156863f, 0.015686275f, 1};  // bytes 255, 235, 4

bool NameContains(Bersaglio::Nome nome, std::string_view part) {
    return StrBersaglioExtensions::NameOf(nome).find(part) != std::string_view::npos;
}

}  // namespace

StrBersaglio Config::BersaglioFisso(Bersaglio::Nome NomeBersaglio, float posizione, std::int32_t points) {
    cf = StrBersaglio{};
    cf._Tipo = Bersaglio::Tipo::Fisso;
    cf._NomeBersaglio = NomeBersaglio;
    cf._BaseColor = white;
    cf._EmissiveColor = yellow;
    cf._OnlyOn = false;
    cf._Orbita = 6.8f;
    cf._Altitudine = 0;
    cf._Posizione = posizione;
    cf._LookAt = true;
    cf._RotateVelocity = 0;
    cf._TipoMovOndulatorio = Bersaglio::TipoMovimentoOnulatorio::Disable;
    cf._NoChangeColor = true;
    cf._IsCollisionTriggered = true;
    cf._ItIsADestroyer = NameContains(NomeBersaglio, "Fire");
    cf._Points = points;
    cf._StartSec = 0;
    cf._EndSec = 0;
    cf._RepeatAfterSec = 0;
    return cf;
}

StrBersaglio Config::BersaglioMobile(Bersaglio::Nome NomeBersaglio, float posizione, rb::Color colorBase,
                                     rb::Color colorEmissive, bool OnlyOn, float scoreStartSec,
                                     float scoreEndSec, float repeatAfterSec, std::int32_t points) {
    cf = StrBersaglio{};
    cf._Tipo = Bersaglio::Tipo::Mobile;
    cf._NomeBersaglio = NomeBersaglio;
    cf._BaseColor = colorBase;
    cf._EmissiveColor = colorEmissive;
    cf._OnlyOn = OnlyOn;
    cf._Orbita = 9.0f;
    cf._Altitudine = 0;
    cf._Posizione = posizione;
    cf._LookAt = true;
    cf._RotateVelocity = 0;
    cf._TipoMovOndulatorio = Bersaglio::TipoMovimentoOnulatorio::Disable;
    cf._NoChangeColor = NomeBersaglio == Bersaglio::Nome::Mobile_Albero;
    cf._IsCollisionTriggered = false;
    cf._ItIsADestroyer = false;
    cf._Points = points;
    cf._StartSec = scoreStartSec;
    cf._EndSec = scoreEndSec;
    cf._RepeatAfterSec = repeatAfterSec;
    return cf;
}

StrBersaglio Config::BersaglioInMovimento(Bersaglio::Nome NomeBersaglio, float posizione,
                                          float rotateVelocity, float altitudine, float startSec,
                                          Bersaglio::TipoMovimentoOnulatorio TipoMovOndulatorio,
                                          std::int32_t points) {
    cf = StrBersaglio{};
    cf._Tipo = Bersaglio::Tipo::InMovimento;
    cf._NomeBersaglio = NomeBersaglio;
    cf._BaseColor = white;
    cf._EmissiveColor = yellow;
    cf._OnlyOn = true;
    cf._Orbita = 5.9f;
    cf._Altitudine = altitudine;
    cf._Posizione = posizione;
    cf._LookAt = NameContains(NomeBersaglio, "Airplane") || NameContains(NomeBersaglio, "car") ||
                 NameContains(NomeBersaglio, "Cloud");
    cf._RotateVelocity = rotateVelocity;
    cf._TipoMovOndulatorio = TipoMovOndulatorio;
    cf._NoChangeColor = true;
    cf._IsCollisionTriggered = true;
    cf._ItIsADestroyer = NameContains(NomeBersaglio, "Fire");
    cf._Points = points;
    cf._StartSec = startSec;
    cf._EndSec = 0;
    cf._RepeatAfterSec = 0;
    return cf;
}

StrBersaglio Config::BersaglioScore(Bersaglio::Nome NomeBersaglio, float posizione, std::int32_t points,
                                    std::string messaggio, float startSec, float endSec,
                                    float repeatAfterSec) {
    cf = StrBersaglio{};
    cf._Tipo = Bersaglio::Tipo::Score;
    cf._NomeBersaglio = NomeBersaglio;
    cf._BaseColor = white;
    cf._EmissiveColor = yellow;
    cf._OnlyOn = true;
    cf._Orbita = 6.8f;
    cf._Altitudine = 0;
    cf._Posizione = posizione;
    cf._LookAt = false;
    cf._RotateVelocity = 0;
    cf._TipoMovOndulatorio = Bersaglio::TipoMovimentoOnulatorio::Disable;
    cf._NoChangeColor = true;
    cf._IsCollisionTriggered = true;
    cf._ItIsADestroyer = false;
    cf._Points = points;
    cf._Message = std::move(messaggio);
    cf._StartSec = startSec;
    cf._EndSec = endSec;
    cf._RepeatAfterSec = repeatAfterSec;
    return cf;
}
