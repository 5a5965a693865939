#include "platform/math/Pcg32.h"

#include <cmath>

#include "platform/math/Math.h"

namespace rb {

Pcg32::Pcg32(std::uint64_t seed, std::uint64_t stream) : increment_((stream << 1u) | 1u) {
    Next();
    state_ += seed;
    Next();
}

std::uint32_t Pcg32::Next() {
    const std::uint64_t old = state_;
    state_ = old * 6364136223846793005ull + increment_;
    const auto shuffled = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rotation = static_cast<std::uint32_t>(old >> 59u);
    return (shuffled >> rotation) | (shuffled << ((32u - rotation) & 31u));
}

int UniformInt(Pcg32& generator, int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Draws past the largest multiple of the span are thrown away, so every value is equally likely.
    const std::uint64_t limit = (std::uint64_t{1} << 32u) / span * span;
    std::uint64_t draw = 0;
    do {
        draw = generator.Next();
    } while (draw >= limit);
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(draw % span));
}

float UnitReal(Pcg32& generator) {
    return static_cast<float>(static_cast<double>(generator.Next()) / 4294967295.0);
}

float UniformReal(Pcg32& generator, float min, float max) {
    const float value = min + (max - min) * UnitReal(generator);
    // Rounding can step just past an end; the ends are part of the range, what lies beyond is not.
    if (min <= max) return value < min ? min : (value > max ? max : value);
    return value > min ? min : (value < max ? max : value);
}

float NormalReal(Pcg32& generator, float standardDeviation) {
    double u = 0, s = 0;
    do {
        u = UniformReal(generator, -1, 1);
        const double v = UniformReal(generator, -1, 1);
        s = u * u + v * v;
    } while (s >= 1 || s == 0);
    return static_cast<float>(standardDeviation * u * std::sqrt(-2 * Log(s) / s));
}

}  // namespace rb
