#pragma once
// The one random generator of the game, the solver and the editor, and its uniform distributions,
// defined here bit for bit so that a seed draws the same numbers with every compiler and C++ library.
//
// The generator is PCG32 (PCG-XSH-RR 64/32, M. E. O'Neill, "PCG: A Family of Simple Fast
// Space-Efficient Statistically Good Algorithms for Random Number Generation", 2014):
//   state: 64 bits; increment: 64 bits, odd.
//   Next(): old = state; state = old * 6364136223846793005 + increment (mod 2^64);
//           x = uint32(((old >> 18) ^ old) >> 27); r = old >> 59;
//           return (x >> r) | (x << ((32 - r) & 31)).
//   Pcg32(seed, stream): increment = (stream << 1) | 1; state = 0; Next(); state += seed; Next().
//   Pcg32(seed) is Pcg32(seed, kDefaultStream).
// Pcg32(42, 54) gives 0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b, 0xcbed606e first, as
// the reference implementation does.
//
// The distributions, each a function of the draws of Next() only:
//   UniformInt(g, lo, hi), a whole number in [lo, hi): span = hi - lo (as 64 bits); limit = 2^32 / span *
//     span (integer division); draw d = Next() until d < limit; return lo + d % span. Empty range: lo, no
//     draw.
//   UnitReal(g), a number in [0, 1], both ends included: float(double(Next()) / 4294967295.0), one draw,
//     the division and the conversion rounded to nearest as IEEE 754 does.
//   UniformReal(g, lo, hi), a number in [lo, hi], both ends included: lo + (hi - lo) * UnitReal(g) in
//     float arithmetic, then brought back inside [lo, hi] when rounding stepped past an end.
//   NormalReal(g, sd), a normal deviate of mean 0 (Marsaglia's polar method, one deviate a pair): repeat
//     u = UniformReal(g, -1, 1), v = UniformReal(g, -1, 1), s = double(u) * u + double(v) * v (double
//     arithmetic from here) until 0 < s < 1; return float(sd * u * sqrt(-2 * Log(s) / s)), Log being
//     platform/math's.

#include <cstdint>

namespace rb {

class Pcg32 {
  public:
    // Any fixed stream will do; this one is the reference implementation's initialiser's.
    static constexpr std::uint64_t kDefaultStream = 0xda3e39cb94b95bdbull;

    explicit Pcg32(std::uint64_t seed, std::uint64_t stream = kDefaultStream);

    std::uint32_t Next();

  private:
    std::uint64_t state_ = 0;
    std::uint64_t increment_ = 1;
};

int UniformInt(Pcg32& generator, int minInclusive, int maxExclusive);
float UnitReal(Pcg32& generator);
float UniformReal(Pcg32& generator, float min, float max);
float NormalReal(Pcg32& generator, float standardDeviation);

}  // namespace rb
