// The deterministic functions of Math.h. Each is an argument reduction and a polynomial evaluated in
// double precision with + - * / and sqrt only, which IEEE 754 rounds the same way everywhere; the
// polynomials are fdlibm's minimax ones (within an ulp of double), so that the float results are almost
// always the correctly rounded ones. Nothing here may call the C library's functions of the same names.

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/math/Math.h"

namespace rb {

namespace {

constexpr double kPi = 3.14159265358979311600e+00;
constexpr double kPiLow = 1.22464679914735317720e-16;
constexpr double kHalfPi = 1.57079632679489655800e+00;
constexpr double kQuarterPi = 7.85398163397448278999e-01;
constexpr double kTwoOverPi = 6.36619772367581382433e-01;
// pi/2 in three parts of 33 bits and a rest: k * each part is exact for |k| < 2^20.
constexpr double kHalfPi1 = 1.57079632673412561417e+00;
constexpr double kHalfPi2 = 6.07710050630396597660e-11;
constexpr double kHalfPi3 = 2.02226624871116645580e-21;
constexpr double kHalfPi3Rest = 8.47842766036889956997e-32;

// sin on [-pi/4, pi/4].
double SinKernel(double x) {
    constexpr double s1 = -1.66666666666666324348e-01, s2 = 8.33333333332248946124e-03,
                     s3 = -1.98412698298579493134e-04, s4 = 2.75573137070700676789e-06,
                     s5 = -2.50507602534068634195e-08, s6 = 1.58969099521155010221e-10;
    const double z = x * x;
    const double r = s2 + z * (s3 + z * (s4 + z * (s5 + z * s6)));
    return x + z * x * (s1 + z * r);
}

// cos on [-pi/4, pi/4].
double CosKernel(double x) {
    constexpr double c1 = 4.16666666666666019037e-02, c2 = -1.38888888888741095749e-03,
                     c3 = 2.48015872894767294178e-05, c4 = -2.75573143513906633035e-07,
                     c5 = 2.08757232129817482790e-09, c6 = -1.13596475577881948265e-11;
    const double z = x * x;
    const double r = z * (c1 + z * (c2 + z * (c3 + z * (c4 + z * (c5 + z * c6)))));
    const double half = 0.5 * z;
    const double w = 1.0 - half;
    return w + (((1.0 - w) - half) + z * r);
}

// sin and cos on [-pi/4, pi/4] for a float result: musl's shorter polynomials, within 2^-34 of them.
double SinKernelForFloat(double x) {
    constexpr double s1 = -0x15555554cbac77.0p-55, s2 = 0x111110896efbb2.0p-59, s3 = -0x1a00f9e2cae774.0p-65,
                     s4 = 0x16cd878c3b46a7.0p-71;
    const double z = x * x;
    const double w = z * z;
    const double r = s3 + z * s4;
    const double s = z * x;
    return (x + s * (s1 + z * s2)) + s * w * r;
}

double CosKernelForFloat(double x) {
    constexpr double c0 = -0x1ffffffd0c5e81.0p-54, c1 = 0x155553e1053a42.0p-57, c2 = -0x16c087e80f1e27.0p-62,
                     c3 = 0x199342e0ee5069.0p-68;
    const double z = x * x;
    const double w = z * z;
    const double r = c2 + z * c3;
    return ((1.0 + z * c0) + w * c1) + (w * z) * r;
}

// x = quadrant * pi/2 + reduced, |reduced| <= pi/4 (a little more past 2^20 * pi/2, where the reduction
// loses accuracy but stays the same on every build); quadrant in 0..3.
struct Reduced {
    double reduced;
    int quadrant;
};

// The sine and cosine of quadrant * pi/2 + reduced from those of reduced.
template <class Pair, class Value>
Pair InQuadrant(int quadrant, Value sine, Value cosine) {
    switch (quadrant) {
        case 0:
            return {sine, cosine};
        case 1:
            return {cosine, -sine};
        case 2:
            return {-sine, -cosine};
        default:
            return {-cosine, sine};
    }
}

Reduced Reduce(double x) {
    const double scaled = x * kTwoOverPi;
    double k = 0;
    int quadrant = 0;
    if (std::fabs(scaled) < 1073741824.0) {  // 2^30: the nearest whole number fits an int, and is cheap
        const auto nearest = static_cast<std::int64_t>(scaled + (scaled < 0 ? -0.5 : 0.5));
        k = static_cast<double>(nearest);
        quadrant = static_cast<int>(nearest & 3);
    } else {
        k = std::nearbyint(scaled);
        double wrapped = std::fmod(k, 4.0);
        if (wrapped < 0) wrapped += 4.0;
        quadrant = static_cast<int>(wrapped);
    }
    const double reduced = (((x - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3) - k * kHalfPi3Rest;
    return {reduced, quadrant};
}

// atan on [0, inf).
double AtanOfPositive(double x) {
    constexpr double high[] = {4.63647609000806093515e-01, 7.85398163397448278999e-01,
                               9.82793723247329054082e-01, 1.57079632679489655800e+00};
    constexpr double low[] = {2.26987774529616870924e-17, 3.06161699786838301793e-17,
                              1.39033110312309984516e-17, 6.12323399573676603587e-17};
    constexpr double a[] = {
        3.33333333333329318027e-01,  -1.99999999998764832476e-01, 1.42857142725034663711e-01,
        -1.11111104054623557880e-01, 9.09088713343650656196e-02,  -7.69187620504482999495e-02,
        6.66107313738753120669e-02,  -5.83357013379057348645e-02, 4.97687799461593236017e-02,
        -3.65315727442169155270e-02, 1.62858201153657823623e-02};
    if (x >= 7.378697629483821e19) return high[3] + low[3];  // 2^66: atan is pi/2 to the last bit
    int part = -1;
    if (x >= 0.4375) {
        if (x < 0.6875) {
            part = 0;
            x = (2.0 * x - 1.0) / (2.0 + x);
        } else if (x < 1.1875) {
            part = 1;
            x = (x - 1.0) / (x + 1.0);
        } else if (x < 2.4375) {
            part = 2;
            x = (x - 1.5) / (1.0 + 1.5 * x);
        } else {
            part = 3;
            x = -1.0 / x;
        }
    } else if (x < 7.450580596923828e-09) {  // 2^-27: atan x is x
        return x;
    }
    const double z = x * x;
    const double w = z * z;
    const double odd = z * (a[0] + w * (a[2] + w * (a[4] + w * (a[6] + w * (a[8] + w * a[10])))));
    const double even = w * (a[1] + w * (a[3] + w * (a[5] + w * (a[7] + w * a[9]))));
    if (part < 0) return x - x * (odd + even);
    return high[part] - ((x * (odd + even) - low[part]) - x);
}

}  // namespace

double Sin(double radians) {
    const double magnitude = std::fabs(radians);
    if (magnitude < 7.450580596923828e-09) return radians;  // 2^-27: sin x is x, and keeps -0's sign
    if (magnitude <= kQuarterPi) return SinKernel(radians);
    return SinCos(radians).sin;
}

double Cos(double radians) {
    if (std::fabs(radians) <= kQuarterPi) return CosKernel(radians);
    return SinCos(radians).cos;
}

SineCosine SinCos(double radians) {
    if (!std::isfinite(radians))
        return {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
    if (std::fabs(radians) < 7.450580596923828e-09) return {radians, 1.0};
    const Reduced r = Reduce(radians);
    return InQuadrant<SineCosine>(r.quadrant, SinKernel(r.reduced), CosKernel(r.reduced));
}

double Atan2(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return std::numeric_limits<double>::quiet_NaN();
    const bool below = std::signbit(y);
    const double sign = below ? -1.0 : 1.0;
    if (y == 0) return std::signbit(x) ? sign * kPi : y;
    if (x == 0) return sign * kHalfPi;
    if (std::isinf(x)) {
        if (std::isinf(y)) return sign * (x > 0 ? 0.25 * kPi : 0.75 * kPi);
        return x > 0 ? sign * 0.0 : sign * kPi;
    }
    if (std::isinf(y)) return sign * kHalfPi;
    const double ratio = std::fabs(y / x);
    // A ratio that overflows is pi/2; one that underflows beside a negative x leaves pi.
    const double angle =
        std::isinf(ratio) ? kHalfPi : (x < 0 && ratio < 8.673617379884035e-19 ? 0.0 : AtanOfPositive(ratio));
    if (x > 0) return sign * angle;
    return sign * (kPi - (angle - kPiLow));
}

double Asin(double x) {
    return Atan2(x, std::sqrt((1.0 - x) * (1.0 + x)));
}

double Acos(double x) {
    return Atan2(std::sqrt((1.0 - x) * (1.0 + x)), x);
}

double Log(double x) {
    if (std::isnan(x) || x < 0) return std::numeric_limits<double>::quiet_NaN();
    if (x == 0) return -std::numeric_limits<double>::infinity();
    if (std::isinf(x)) return x;
    constexpr double ln2High = 6.93147180369123816490e-01, ln2Low = 1.90821492927058770002e-10;
    constexpr double g1 = 6.666666666666735130e-01, g2 = 3.999999999940941908e-01,
                     g3 = 2.857142874366239149e-01, g4 = 2.222219843214978396e-01,
                     g5 = 1.818357216161805012e-01, g6 = 1.531383769920937332e-01,
                     g7 = 1.479819860511658591e-01;
    int exponent = 0;
    double mantissa = std::frexp(x, &exponent);  // x = mantissa * 2^exponent, mantissa in [0.5, 1)
    if (mantissa < 0.70710678118654752440) {
        mantissa *= 2.0;
        --exponent;
    }
    const double f = mantissa - 1.0;
    const double s = f / (2.0 + f);
    const double z = s * s;
    const double w = z * z;
    const double r = z * (g1 + w * (g3 + w * (g5 + w * g7))) + w * (g2 + w * (g4 + w * g6));
    const double halfSquare = 0.5 * f * f;
    const double k = exponent;
    return k * ln2High - ((halfSquare - (s * (halfSquare + r) + k * ln2Low)) - f);
}

namespace {

// A float's x = quadrant * pi/2 + reduced, |reduced| <= pi/4: pi/2 in two parts is enough for a float
// result up to 2^28 * pi/2, past which the double reduction takes over.
Reduced ReduceFloat(double x) {
    if (std::fabs(x) <= kQuarterPi) return {x, 0};
    if (std::fabs(x) >= 4.2166372e8) return Reduce(x);
    constexpr double halfPi1 = 1.57079631090164184570e+00, halfPi1Rest = 1.58932547735281966916e-08;
    const double scaled = x * kTwoOverPi;
    const auto nearest = static_cast<std::int64_t>(scaled + (scaled < 0 ? -0.5 : 0.5));
    const auto k = static_cast<double>(nearest);
    return {(x - k * halfPi1) - k * halfPi1Rest, static_cast<int>(nearest & 3)};
}

}  // namespace

float Sin(float radians) {
    const double x = radians;
    if (std::fabs(x) < 7.450580596923828e-09) return radians;  // 2^-27: keeps -0's sign
    if (!std::isfinite(x)) return std::numeric_limits<float>::quiet_NaN();
    const Reduced r = ReduceFloat(x);
    switch (r.quadrant) {
        case 0:
            return static_cast<float>(SinKernelForFloat(r.reduced));
        case 1:
            return static_cast<float>(CosKernelForFloat(r.reduced));
        case 2:
            return static_cast<float>(-SinKernelForFloat(r.reduced));
        default:
            return static_cast<float>(-CosKernelForFloat(r.reduced));
    }
}

float Cos(float radians) {
    const double x = radians;
    if (!std::isfinite(x)) return std::numeric_limits<float>::quiet_NaN();
    const Reduced r = ReduceFloat(x);
    switch (r.quadrant) {
        case 0:
            return static_cast<float>(CosKernelForFloat(r.reduced));
        case 1:
            return static_cast<float>(-SinKernelForFloat(r.reduced));
        case 2:
            return static_cast<float>(-CosKernelForFloat(r.reduced));
        default:
            return static_cast<float>(SinKernelForFloat(r.reduced));
    }
}

SineCosineF SinCos(float radians) {
    const double x = radians;
    if (std::fabs(x) < 7.450580596923828e-09) return {radians, 1.0f};
    if (!std::isfinite(x))
        return {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()};
    const Reduced r = ReduceFloat(x);
    return InQuadrant<SineCosineF>(r.quadrant, static_cast<float>(SinKernelForFloat(r.reduced)),
                                   static_cast<float>(CosKernelForFloat(r.reduced)));
}

float Atan2(float y, float x) {
    return static_cast<float>(Atan2(static_cast<double>(y), static_cast<double>(x)));
}
float Asin(float x) {
    return static_cast<float>(Asin(static_cast<double>(x)));
}
float Acos(float x) {
    return static_cast<float>(Acos(static_cast<double>(x)));
}

}  // namespace rb
