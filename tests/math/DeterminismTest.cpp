// The generator and the functions that every build must compute to the same bits.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/math/Math.h"
#include "platform/math/Pcg32.h"

namespace rb {
namespace {

// FNV-1a over the bits of each result of a fixed sweep of arguments.
class Fingerprint {
  public:
    // Works on the bits and not on the number, so 0.0 and -0.0 give different fingerprints
    // although they compare equal.
    void Add(double value) { Mix(std::bit_cast<std::uint64_t>(value)); }
    void Add(float value) { Mix(std::bit_cast<std::uint32_t>(value)); }
    std::uint64_t value() const { return hash_; }

  private:
    void Mix(std::uint64_t bits) {
        // Takes the lowest byte first by shifting, so the result does not depend on the byte order
        // of the machine. A float goes through the same eight steps, with zeros in its upper four
        // bytes.
        for (int i = 0; i < 8; ++i, bits >>= 8u)
            hash_ = (hash_ ^ (bits & 0xFFu)) * 0x100000001b3ull;
    }
    std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

// Measures the error in steps of the reference, where one step is the gap to the next double above
// it. For a reference of 1.0, a value of 1 + 2^-52 is 1 apart. Equal values return early, which
// also keeps two equal infinities from giving a NaN.
double UlpsApart(double value, double reference) {
    if (value == reference) return 0;
    return std::fabs(value - reference) /
           std::fabs(std::nextafter(reference, std::numeric_limits<double>::infinity()) - reference);
}

TEST(DeterministicFunctions, GiveTheSameBitsOnEveryBuild) {
    // The values are fixed: a change here changes flights, and raises kSimulationVersion.
    Fingerprint doubles, floats;
    // The hash depends on the order of the calls as well as on their results, so the sweep must
    // stay as it is. Dividing i by 20000 covers -1 to 1 exactly for Asin and Acos, and the small
    // offset keeps the argument of Log above zero at i = 0. The second argument of Atan2 turns
    // negative from i = 3897 on, so both half planes are covered.
    for (int i = -20000; i <= 20000; ++i) {
        const double x = i * 0.0123456789;
        doubles.Add(Sin(x));
        doubles.Add(Cos(x));
        doubles.Add(Atan2(x, 3.0 - i * 0.00077));
        doubles.Add(Asin(i / 20000.0));
        doubles.Add(Acos(i / 20000.0));
        doubles.Add(Log(std::fabs(x) + 1e-3));
        const float f = static_cast<float>(x);
        floats.Add(Sin(f));
        floats.Add(Cos(f));
        floats.Add(Atan2(f, 3.0f - static_cast<float>(i) * 0.00077f));
        floats.Add(Asin(static_cast<float>(i) / 20000.0f));
        floats.Add(Acos(static_cast<float>(i) / 20000.0f));
    }
    // Doubles and floats are hashed apart, so a failure tells which of the two has changed.
    EXPECT_EQ(doubles.value(), 13264701991736361576u);
    EXPECT_EQ(floats.value(), 16114973749744358245u);
}

TEST(DeterministicFunctions, StayWithinTwoUlpsOfTheCLibrary) {
    // The lambdas pick the double overloads and turn into plain function pointers, so one loop can
    // run all the rows.
    struct Case {
        const char* name;
        double (*ours)(double);
        double (*library)(double);
        double from, to, ulps;
    } cases[] = {
        {"sin", [](double x) { return Sin(x); }, [](double x) { return std::sin(x); }, -2e4, 2e4, 2},
        {"cos", [](double x) { return Cos(x); }, [](double x) { return std::cos(x); }, -2e4, 2e4, 2},
        {"atan", [](double x) { return Atan2(x, 1.0); }, [](double x) { return std::atan(x); }, -50, 50, 1},
        {"asin", [](double x) { return Asin(x); }, [](double x) { return std::asin(x); }, -1, 1, 2},
        {"acos", [](double x) { return Acos(x); }, [](double x) { return std::acos(x); }, -1, 1, 2},
        {"log", [](double x) { return Log(x); }, [](double x) { return std::log(x); }, 1e-9, 1e9, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double worst = 0;
        for (int i = 0; i <= 200000; ++i) {
            // Multiplying before dividing makes the first and last points land on the ends of the
            // range, which matters for asin and acos at -1 and 1.
            const double x = c.from + (c.to - c.from) * i / 200000.0;
            worst = std::max(worst, UlpsApart(c.ours(x), c.library(x)));
        }
        EXPECT_LE(worst, c.ulps);
    }
}

TEST(DeterministicFunctions, Atan2CoversEveryQuadrantAndEdge) {
    const double inf = std::numeric_limits<double>::infinity();
    const double pi = 3.141592653589793;
    struct Case {
        // The sign of a zero y chooses between pi and -pi when x is negative. In the last two rows
        // y / x is too small or too large for a double, yet the angle must still be right.
        double y, x, expected;
    } cases[] = {
        {0.0, 1.0, 0.0},      {1.0, 0.0, pi / 2},        {0.0, -1.0, pi},         {-0.0, -1.0, -pi},
        {-1.0, 0.0, -pi / 2}, {1.0, 1.0, pi / 4},        {1.0, -1.0, 3 * pi / 4}, {-1.0, -1.0, -3 * pi / 4},
        {inf, inf, pi / 4},   {-inf, -inf, -3 * pi / 4}, {1.0, inf, 0.0},         {1.0, -inf, pi},
        {inf, 1.0, pi / 2},   {1e-300, -1e300, pi},      {1e300, 1e-300, pi / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "atan2(" << c.y << ", " << c.x << ")");
        EXPECT_DOUBLE_EQ(Atan2(c.y, c.x), c.expected);
        // EXPECT_DOUBLE_EQ takes 0.0 and -0.0 as equal, so the sign is compared on its own.
        EXPECT_EQ(std::signbit(Atan2(c.y, c.x)), std::signbit(c.expected));
    }
    EXPECT_TRUE(std::isnan(Atan2(std::nan(""), 1.0)));
    EXPECT_TRUE(std::isnan(Sin(inf)));
    EXPECT_TRUE(std::isnan(Cos(-inf)));
    EXPECT_TRUE(std::isnan(Asin(1.5)));
    EXPECT_TRUE(std::isnan(Log(-1.0)));
    EXPECT_EQ(Log(0.0), -inf);
    EXPECT_EQ(Sin(-0.0f), -0.0f);
    EXPECT_TRUE(std::signbit(Sin(-0.0f)));
    EXPECT_EQ(Acos(1.0f), 0.0f);
    EXPECT_FLOAT_EQ(Asin(-1.0f), static_cast<float>(-pi / 2));
}

TEST(Pcg32, DrawsTheReferenceSequence) {
    // These are the seed and stream of the PCG demo program, whose first outputs are well known.
    Pcg32 reference(42, 54);
    std::vector<std::uint32_t> draws;
    for (int i = 0; i < 6; ++i)
        draws.push_back(reference.Next());
    EXPECT_EQ(draws, (std::vector<std::uint32_t>{0xa15c02b7u, 0x7b47f409u, 0xba1d3330u, 0x83d2f293u,
                                                 0xbfa4784bu, 0xcbed606eu}));
}

TEST(Pcg32, DistributionsMapEachDrawAsDocumented) {
    // The values are fixed: a change here changes what every seed draws.
    Pcg32 generator(2024);
    std::vector<int> draws;
    for (int i = 0; i < 8; ++i)
        draws.push_back(UniformInt(generator, 0, 100));
    EXPECT_EQ(draws, (std::vector<int>{15, 27, 61, 44, 36, 43, 59, 92}));
    // These draws follow the eight above from the same generator, so their values also depend on
    // how many numbers those took. Hexadecimal literals state the exact bits.
    EXPECT_EQ(UnitReal(generator), 0x1.410028p-4f);
    EXPECT_EQ(UniformReal(generator, -2.0f, 2.0f), 0x1.caf68cp+0f);

    // The same draws by hand: a rejected draw only where 2^32 is not a multiple of the span.
    Pcg32 a(5), b(5);
    for (int i = 0; i < 100; ++i) {
        // The span 256 divides 2^32, so no draw is rejected and both generators stay in step. With
        // the span 100 used above, 2^32 leaves a remainder of 96, so some draws can be rejected
        // there.
        const std::uint32_t draw = b.Next();
        ASSERT_EQ(UniformInt(a, 0, 256), static_cast<int>(draw % 256));
    }
    // The divisor is 2^32 - 1, so the largest draw gives exactly 1 and the range includes both
    // ends.
    Pcg32 c(6), d(6);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(UnitReal(c), static_cast<float>(static_cast<double>(d.Next()) / 4294967295.0));
}

TEST(Pcg32, NormalDeviatesHaveTheirMeanAndSpread) {
    Pcg32 generator(11);
    double sum = 0, squares = 0;
    constexpr int kCount = 100000;
    for (int i = 0; i < kCount; ++i) {
        const double x = NormalReal(generator, 2.0f);
        sum += x;
        squares += x * x;
    }
    // With 100000 samples of spread 2 the mean strays by about 2 / 316 = 0.006, so 0.03 leaves
    // ample room. The root of the mean square below equals the spread only because the mean is
    // near zero.
    EXPECT_NEAR(sum / kCount, 0.0, 0.03);
    EXPECT_NEAR(std::sqrt(squares / kCount), 2.0, 0.03);
    // Fixed too: the solver's search draws them.
    Pcg32 fixed(3);
    EXPECT_EQ(NormalReal(fixed, 1.0f), 0x1.7162d8p-2f);
}

}  // namespace
}  // namespace rb
