/*
 * Keeps one constant table of colliders, pole heights and tilt bands, and hands out references
 * into it with the enumeration's numeric value as the row number. Two helpers build the common
 * shapes, so a row states little more than its own measurements. The table is built on first use
 * and lasts until the program ends, so callers may keep the references.
 */
#include "levels/TargetKinds.h"

#include <array>

namespace rb {
namespace {

using N = Bersaglio::Nome;

// The ball on a pole's top reaches this far above the pole.
constexpr float kPoleBall = 0.5f;

// The box stands on the model's foot, so its centre lies at half the full height: a 3.6 pole gives
// size.y 4.1 and center.y 2.05.
TargetKind Pole(N nome, float height, TiltBand meetTilt) {
    return {
        .nome = nome,
        .collider = {.center = {0, (height + kPoleBall) * 0.5f, 0}, .size = {0.8f, height + kPoleBall, 0.8f}},
        .poleHeight = height,
        .meetTilt = meetTilt};
}

TargetKind Box(N nome, Vector3 center, Vector3 size, TiltBand meetTilt = {2, 34}, bool destroys = false) {
    return {.nome = nome,
            .collider = {.center = center, .size = size},
            .destroys = destroys,
            .meetTilt = meetTilt};
}

// In the order of Bersaglio::Nome.
const std::array<TargetKind, 16>& Kinds() {
    // Rows are found by position, not by `nome`, so a misplaced row gives a kind another's
    // collider. A row left out still compiles and shifts those after it.
    static const std::array<TargetKind, 16> kinds{
        Pole(N::Mobile_AstaBassa, 1.6f, {3, 10}),
        Pole(N::Mobile_AstaMedia, 2.6f, {8, 18}),
        Pole(N::Mobile_AstaAlta, 3.6f, {12, 26}),
        Box(N::Mobile_Albero, {0, 1.3f, 0}, {1.6f, 2.6f, 1.6f}, {3, 16}),
        Box(N::Fisso_Base, {0, 0.6f, 0}, {2.4f, 1.2f, 2.4f}),
        Box(N::Fisso_Roccia, {0.1f, 0.6f, 0}, {2.0f, 1.2f, 1.6f}, {8, 30}),
        Box(N::Fisso_Albero, {0, 1.6f, 0}, {1.6f, 3.2f, 1.6f}, {22, 34}),
        Box(N::Fisso_BidoneFire, {0, 0.9f, 0}, {1.0f, 1.8f, 1.0f}, {12, 32}, true),
        Box(N::Fisso_FaloFire, {0, 0.8f, 0}, {1.4f, 1.6f, 1.4f}, {12, 32}, true),
        Box(N::Mov_Airballoon, {0, 1.7f, 0}, {2.2f, 3.4f, 2.2f}),
        Box(N::Mov_Airplane, {0, 0.45f, 0}, {2.2f, 0.9f, 2.6f}),
        Box(N::Mov_Camioncar, {0, 0.7f, 0}, {2.6f, 1.4f, 1.2f}),
        Box(N::Mov_Policecar, {0, 0.5f, 0}, {2.0f, 1.0f, 1.1f}),
        Box(N::Mov_Firecar, {0, 0.6f, 0}, {2.4f, 1.2f, 1.2f}, {2, 34}, true),
        Box(N::Mov_Cloud, {0, 0.7f, 0}, {3.0f, 1.5f, 1.8f}),
        {.nome = N::Score_PlusSec, .collider = {.size = {1.4f, 1.4f, 1.4f}, .sphere = true}},
    };
    return kinds;
}

}  // namespace

const TargetKind& TargetKindOf(Bersaglio::Nome nome) {
    static const TargetKind none;
    const std::size_t index = static_cast<std::size_t>(nome);
    return index < Kinds().size() ? Kinds()[index] : none;
}

}  // namespace rb
