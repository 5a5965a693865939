#pragma once

#include <cstdint>
#include <string>

#include "Script/Strutture/StrBersaglio.h"

// The catalogue of targets: each builder makes the complete record of its kind from the few fields a level
// author may choose, and fixes every other field by kind and by target name.
class Config {
  public:
    // The builders' work area: each builder resets it to the default record, fills it and returns a copy,
    // so afterwards it holds the record last built.
    static StrBersaglio cf;

    static StrBersaglio BersaglioFisso(Bersaglio::Nome NomeBersaglio, float posizione, std::int32_t points);
    static StrBersaglio BersaglioMobile(Bersaglio::Nome NomeBersaglio, float posizione, rb::Color colorBase,
                                        rb::Color colorEmissive, bool OnlyOn, float scoreStartSec,
                                        float scoreEndSec, float repeatAfterSec, std::int32_t points);
    static StrBersaglio BersaglioInMovimento(Bersaglio::Nome NomeBersaglio, float posizione,
                                             float rotateVelocity, float altitudine, float startSec,
                                             Bersaglio::TipoMovimentoOnulatorio TipoMovOndulatorio,
                                             std::int32_t points);
    static StrBersaglio BersaglioScore(Bersaglio::Nome NomeBersaglio, float posizione, std::int32_t points,
                                       std::string messaggio, float startSec, float endSec,
                                       float repeatAfterSec);
};
