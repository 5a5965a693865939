/*
 * Turns the wrecking target's name, or the points scored against the pad's minimum, into one
 * translated sentence for the player.
 */
#include "Script/Outcome.h"

#include <array>
#include <utility>

#include "Script/Texts.h"

std::string WreckCause(std::string_view targetName) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kCauses = {{
        {"Fisso_BidoneFire", "You flew into a burning barrel."},
        {"Fisso_FaloFire", "You flew into a bonfire."},
        {"Mov_Airballoon", "You hit a hot-air balloon."},
        {"Mov_Airplane", "You hit a plane."},
        {"Mov_Camioncar", "A truck hit you."},
        {"Mov_Policecar", "A police car hit you."},
        {"Mov_Firecar", "A fire engine hit you."},
    }};
    // Names are compared whole and with their case, so a name with anything added gets the general
    // sentence.
    for (const auto& [name, cause] : kCauses)
        if (name == targetName) return Tr(cause);
    return Tr("A target wrecked you.");
}

std::string TimeOutCause(std::int32_t points, std::int32_t minimum) {
    // With a minimum of 40, 39 points give the first sentence and 40 the second.
    if (points < minimum)
        return Tr("The clock ran out at {0} of the {1} points that light the pad.",
                  {std::to_string(points), std::to_string(minimum)});
    return Tr("The clock ran out before the landing.");
}
