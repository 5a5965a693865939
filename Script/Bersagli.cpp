/*
 * Builds a level's targets from records and keeps them in a fixed table whose slot number is also
 * the target's id. Crea picks the method for the record's kind, that method has Config build a
 * complete record, and Create copies the template, stores its handle and initialises its
 * Bersaglio. The index moves on only when a copy exists, and Crea relies on this to recognise a
 * landing pad that was really created. The pad operations go through target(), so an absent or
 * destroyed pad turns them into no-ops.
 */
#include "Script/Bersagli.h"

#include <cstdio>
#include <utility>

#include "Script/Config.h"
#include "Script/Strutture/StrBersaglio.h"
#include "Script/Strutture/StrBersaglioExtensions.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

// Templates are loaded once and shared by the copies; a missing one is reported by Create when a
// target of that kind is first asked for, not here.
Bersagli::Bersagli()
    : Fisso(rb::Resources::LoadTemplate("Prefabs/Fisso")),
      Mobile(rb::Resources::LoadTemplate("Prefabs/Mobile")),
      InMovimento(rb::Resources::LoadTemplate("Prefabs/InMovimento")),
      Score(rb::Resources::LoadTemplate("Prefabs/Score")) {}

void Bersagli::Crea(const StrBersaglio& brs) {
    switch (brs._Tipo) {
        case Bersaglio::Tipo::Fisso: {
            // Create reports failure only by leaving index alone, so the old value is kept for
            // comparison. If index goes from 3 to 4, the new pad is in slot 3.
            const std::int32_t slot = index;
            CreateBersaglioFisso(brs._NomeBersaglio, brs._Posizione, brs._Points);
            // Only a pad that was really created becomes the pad.
            if (index > slot &&
                StrBersaglioExtensions::NameOf(brs._NomeBersaglio).find("Base") != std::string_view::npos) {
                // The slot and the angle are updated together, so GetBaseAngle describes the same
                // pad that the pad operations act on.
                indexBase = index - 1;
                baseAngle = brs._Posizione;
            }
            break;
        }
        case Bersaglio::Tipo::Mobile:
            // Only these fields of the level's record are passed on. Others, such as _Orbita and
            // _LookAt, reach the target from the record that the Config builder returns, so
            // setting them in the level data has no effect here.
            CreateBersaglioMobile(brs._NomeBersaglio, brs._Posizione, brs._BaseColor, brs._EmissiveColor,
                                  brs._OnlyOn, brs._StartSec, brs._EndSec, brs._RepeatAfterSec, brs._Points);
            break;
        case Bersaglio::Tipo::InMovimento:
            CreateBersaglioInMovimento(brs._NomeBersaglio, brs._Posizione, brs._RotateVelocity,
                                       brs._Altitudine, brs._StartSec, brs._TipoMovOndulatorio, brs._Points);
            break;
        case Bersaglio::Tipo::Score:
            CreateBersaglioScore(brs._NomeBersaglio, brs._Posizione, brs._Points, brs._Message, brs._StartSec,
                                 brs._EndSec, brs._RepeatAfterSec);
            break;
        case Bersaglio::Tipo::nd:
            break;
    }
}

void Bersagli::CreateBersaglioFisso(Bersaglio::Nome NomeBersaglio, float posizione, std::int32_t points) {
    Create(Fisso, "Prefabs/Fisso", Config::BersaglioFisso(NomeBersaglio, posizione, points));
}

void Bersagli::CreateBersaglioMobile(Bersaglio::Nome NomeBersaglio, float posizione, rb::Color colorBase,
                                     rb::Color colorEmissive, bool OnlyOn, float scoreStartSec,
                                     float scoreEndSec, float repeatAfterSec, std::int32_t points) {
    Create(Mobile, "Prefabs/Mobile",
           Config::BersaglioMobile(NomeBersaglio, posizione, colorBase, colorEmissive, OnlyOn, scoreStartSec,
                                   scoreEndSec, repeatAfterSec, points));
}

void Bersagli::CreateBersaglioInMovimento(Bersaglio::Nome NomeBersaglio, float posizione,
                                          float rotateVelocity, float altitudine, float startSec,
                                          Bersaglio::TipoMovimentoOnulatorio TipoMovOndulatorio,
                                          std::int32_t points) {
    Create(InMovimento, "Prefabs/InMovimento",
           Config::BersaglioInMovimento(NomeBersaglio, posizione, rotateVelocity, altitudine, startSec,
                                        TipoMovOndulatorio, points));
}

void Bersagli::CreateBersaglioScore(Bersaglio::Nome NomeBersaglio, float posizione, std::int32_t points,
                                    std::string message, float startSec, float endSec, float repeatAfterSec) {
    Create(Score, "Prefabs/Score",
           Config::BersaglioScore(NomeBersaglio, posizione, points, std::move(message), startSec, endSec,
                                  repeatAfterSec));
}

// The path serves the messages only; the copy is made from source.
void Bersagli::Create(const rb::Template& source, const char* path, const StrBersaglio& record) {
    const std::string name(StrBersaglioExtensions::NameOf(record._NomeBersaglio));
    // Slots run from 0 to 49: the fiftieth target takes slot 49 and raises index to 50, and the
    // next one is refused before anything is copied.
    if (index >= maxBersagli) {
        std::fprintf(stderr, "Bersagli: a level holds at most %d targets; %s is not created\n", maxBersagli,
                     name.c_str());
        return;
    }
    if (!source) {
        std::fprintf(stderr, "Bersagli: the template \"%s\" is not registered; %s is not created\n", path,
                     name.c_str());
        return;
    }
    // The origin is a starting pose only; Bersaglio::Init moves the copy to its place on the
    // circle.
    rb::GameObject* copy = rb::Instantiate(source, rb::Vector3{0, 0, 0}, rb::Quaternion{1, 0, 0, 0});
    if (!copy) return;
    // Stored before the component is looked up, so a copy without a Bersaglio still uses a slot
    // and DestroyBersagli can still remove it.
    BersagliObj[static_cast<std::size_t>(index)] = copy->handle();
    if (Bersaglio* target = copy->GetComponent<Bersaglio>())
        target->Init(index, record);
    else
        std::fprintf(stderr, "Bersagli: the template \"%s\" has no Bersaglio on its root\n", path);
    ++index;
}

rb::GameObject* Bersagli::target(std::int32_t slot) const {
    // This check also covers the -1 that indexBase holds while there is no pad, so PadTarget needs
    // no test of its own.
    if (slot < 0 || slot >= maxBersagli) return nullptr;
    return BersagliObj[static_cast<std::size_t>(slot)].get();
}

Bersaglio* Bersagli::PadTarget() const {
    rb::GameObject* pad = target(indexBase);
    return pad ? pad->GetComponent<Bersaglio>() : nullptr;
}

void Bersagli::BaseMakeOn() {
    if (Bersaglio* pad = PadTarget()) pad->ForceOn();
}

void Bersagli::BaseMakeOff() {
    if (Bersaglio* pad = PadTarget()) pad->ForceOff();
}

void Bersagli::BaseFxEndLevelOn() {
    if (Bersaglio* pad = PadTarget()) pad->FxEndLevelOn();
}

void Bersagli::DestroyBersagli() {
    // Walks the whole table, since unfilled slots and targets already gone yield null. index is
    // not wound back, so maxBersagli limits the creations over this object's life rather than the
    // targets alive at one time.
    for (const rb::Handle<rb::GameObject>& slot : BersagliObj)
        if (rb::GameObject* object = slot.get()) rb::Destroy(*object);
}
