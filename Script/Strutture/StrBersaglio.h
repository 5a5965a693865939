#pragma once

#include <cstdint>
#include <string>

#include "Script/Bersaglio.h"
#include "platform/math/Math.h"

// The description of one target, as a level file gives it and as the factory builds it. A value-initialised
// record (every number 0, every flag false, no message) describes no target: its _Tipo is nd.
struct StrBersaglio {
    Bersaglio::Tipo _Tipo = Bersaglio::Tipo::nd;
    // Also the name of the model shown inside the kind's template.
    Bersaglio::Nome _NomeBersaglio = Bersaglio::Nome::Mobile_AstaBassa;
    rb::Color _BaseColor{0, 0, 0, 0};      // while the target is off
    rb::Color _EmissiveColor{0, 0, 0, 0};  // while it is on, with emission
    bool _OnlyOn = false;                  // a further contact does not switch it off
    float _Orbita = 0;                     // radius of its circle around "Center", world units
    float _Altitudine = 0;                 // height above "Center", world units
    float _Posizione = 0;                  // angle on the circle, degrees; 0 along world X, 90 along world Z
    bool _LookAt = false;                  // faces the centre; otherwise turned 90 degrees
    float _RotateVelocity = 0;             // travel around the centre, degrees per second
    Bersaglio::TipoMovimentoOnulatorio _TipoMovOndulatorio = Bersaglio::TipoMovimentoOnulatorio::Disable;
    bool _NoChangeColor = false;         // contacts leave the colour alone
    bool _IsCollisionTriggered = false;  // a contact is reported as a collision
    bool _ItIsADestroyer = false;        // touching it wrecks the helicopter
    std::int32_t _Points = 0;            // points when switched on; seconds added, for a bonus
    std::string _Message;                // written on a bonus item's label; empty for none
    float _StartSec = 0;                 // seconds from creation: shown, enemy, or moving
    float _EndSec = 0;                   // end of the first appearance or enemy period
    float _RepeatAfterSec = 0;           // pause before it comes back

    bool operator==(const StrBersaglio&) const = default;
};
