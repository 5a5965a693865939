#pragma once

#include <cstdint>

// The header of one level.
struct StrLivello {
    std::int32_t _numero = 0;            // 1-based, as requested from the loader
    std::int32_t _punteggioMinimo = 0;   // the landing pad is lit while the points are at least this
    std::int32_t _punteggioMassimo = 0;  // worked out by the loader from the targets' points
    std::int32_t _tempo = 0;             // seconds on the countdown at the start

    bool operator==(const StrLivello&) const = default;
};
