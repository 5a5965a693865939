#pragma once

#include <cstdint>

// A target of a level. The member names below are written as they stand in level files and in the names of
// the models inside the target templates; the values are stored in level files as well.
class Bersaglio {
  public:
    enum class Tipo : std::int32_t {
        nd = 0,  // no target
        Fisso = 1,
        Mobile = 2,
        InMovimento = 3,
        Score = 4,
    };

    // The prefix of each name is the kind that carries it.
    enum class Nome : std::int32_t {
        Mobile_AstaBassa = 0,
        Mobile_AstaMedia = 1,
        Mobile_AstaAlta = 2,
        Mobile_Albero = 3,
        Fisso_Base = 4,
        Fisso_Roccia = 5,
        Fisso_Albero = 6,
        Fisso_BidoneFire = 7,
        Fisso_FaloFire = 8,
        Mov_Airballoon = 9,
        Mov_Airplane = 10,
        Mov_Camioncar = 11,
        Mov_Policecar = 12,
        Mov_Firecar = 13,
        Mov_Cloud = 14,
        Score_PlusSec = 15,
    };

    // Vertical motion of a target.
    enum class TipoMovimentoOnulatorio : std::int32_t {
        Disable = 0,
        lento = 1,               // slow up-and-down oscillation
        veloce = 2,              // fast up-and-down oscillation
        soloDecollo = 3,         // rises faster and faster, then stops
        soloAtterraggio = 4,     // sinks slowly until low, then stops
        DecolloAtterraggio = 5,  // keeps its height
    };
};
