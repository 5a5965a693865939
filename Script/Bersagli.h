#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "Script/Bersaglio.h"
#include "platform/core/Handle.h"
#include "platform/core/Resources.h"
#include "platform/math/Math.h"

namespace rb {
class GameObject;
}  // namespace rb
struct StrBersaglio;

// The factory of a level's targets. For each record it copies the template of the record's kind into the
// scene at the world origin, rebuilds the record with the kind's Config builder and hands it to the copy's
// Bersaglio component, which shows and places the named model.
//
//   Bersagli bersagli;
//   for (const StrBersaglio& target : loader.BersagliData) bersagli.Crea(target);
//   scrMove->SetIniPosition(bersagli.GetBaseAngle());
//   bersagli.BaseMakeOn();  // the score has reached the level's minimum: landing allowed
//
// Targets take the ids 0, 1, 2... in creation order; a record of kind nd creates nothing and takes no id.
// The last landing pad (Fisso_Base) created is the pad that the pad operations act on; they do nothing
// while there is none. The table holds maxBersagli targets; a creation beyond them is refused with a
// message.
class Bersagli {
  public:
    static constexpr int maxBersagli = 50;

    // Loads the templates "Prefabs/Fisso", "Prefabs/Mobile", "Prefabs/InMovimento" and "Prefabs/Score".
    Bersagli();

    void Crea(const StrBersaglio& brs);
    void CreateBersaglioFisso(Bersaglio::Nome NomeBersaglio, float posizione, std::int32_t points);
    void CreateBersaglioMobile(Bersaglio::Nome NomeBersaglio, float posizione, rb::Color colorBase,
                               rb::Color colorEmissive, bool OnlyOn, float scoreStartSec, float scoreEndSec,
                               float repeatAfterSec, std::int32_t points);
    void CreateBersaglioInMovimento(Bersaglio::Nome NomeBersaglio, float posizione, float rotateVelocity,
                                    float altitudine, float startSec,
                                    Bersaglio::TipoMovimentoOnulatorio TipoMovOndulatorio,
                                    std::int32_t points);
    void CreateBersaglioScore(Bersaglio::Nome NomeBersaglio, float posizione, std::int32_t points,
                              std::string message, float startSec, float endSec, float repeatAfterSec);

    // The landing pad's angle on its circle, degrees; 0 while there is no pad.
    float GetBaseAngle() const { return baseAngle; }
    // Lights the pad and allows landing; dims it and withdraws the permission; plays its end-of-level effect.
    void BaseMakeOn();
    void BaseMakeOff();
    void BaseFxEndLevelOn();

    // Destroys every target created (at the end of the frame, as every destroy).
    void DestroyBersagli();

    // The target in a slot (its id); empty for a slot never filled or a target destroyed.
    rb::GameObject* target(std::int32_t slot) const;
    // The next free slot, which is also the number of targets created.
    std::int32_t count() const { return index; }
    // The landing pad's slot; -1 while there is none.
    std::int32_t baseSlot() const { return indexBase; }

  private:
    void Create(const rb::Template& source, const char* path, const StrBersaglio& record);
    Bersaglio* PadTarget() const;

    rb::Template Fisso;
    rb::Template Mobile;
    rb::Template InMovimento;
    rb::Template Score;
    std::array<rb::Handle<rb::GameObject>, maxBersagli> BersagliObj{};
    std::int32_t index = 0;
    std::int32_t indexBase = -1;
    float baseAngle = 0;
};
