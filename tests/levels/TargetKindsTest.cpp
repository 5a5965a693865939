#include <gtest/gtest.h>

#include <string>

#include "Script/Config.h"
#include "Script/Strutture/StrBersaglioExtensions.h"
#include "levels/TargetKinds.h"

namespace {

using Ext = StrBersaglioExtensions;

// The record the game's target factory makes of a name, through the builder of the name's kind.
StrBersaglio GameRecordOf(Bersaglio::Nome nome) {
    const std::string name(Ext::NameOf(nome));
    if (name.starts_with("Fisso_")) return Config::BersaglioFisso(nome, 0, 1);
    if (name.starts_with("Mobile_")) return Config::BersaglioMobile(nome, 0, {}, {}, false, 0, 0, 0, 1);
    if (name.starts_with("Mov_"))
        return Config::BersaglioInMovimento(nome, 0, 0, 0, 0, Bersaglio::TipoMovimentoOnulatorio::Disable, 1);
    return Config::BersaglioScore(nome, 0, 1, "", 0, 0, 0);
}

// Each row stands at its own name, and says of a touch what the game does with it.
TEST(TargetKinds, EveryNameHasItsRowAndTheGamesWordOnWhatWrecks) {
    for (int value = 0; value <= static_cast<int>(Bersaglio::Nome::Score_PlusSec); ++value) {
        const auto nome = static_cast<Bersaglio::Nome>(value);
        const rb::TargetKind& kind = rb::TargetKindOf(nome);
        EXPECT_EQ(kind.nome, nome) << Ext::NameOf(nome);
        EXPECT_EQ(kind.destroys, GameRecordOf(nome)._ItIsADestroyer) << Ext::NameOf(nome);
        EXPECT_LT(kind.meetTilt.low, kind.meetTilt.high) << Ext::NameOf(nome);
        EXPECT_GT(kind.collider.size.y, 0) << Ext::NameOf(nome);
        EXPECT_EQ(kind.poleHeight > 0, Ext::NameOf(nome).starts_with("Mobile_Asta")) << Ext::NameOf(nome);
    }
}

}  // namespace
