#pragma once
// Vectors, quaternions and Euler angles in the game's conventions.
//
// The world is left-handed with y up: forward is +z, up +y, right +x. Angles are in degrees.
// A point at circle angle t, radius r and height h sits at (r cos t, h, r sin t); turning it
// about the world vertical by +a degrees moves it to angle t - a.

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace rb {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Quaternion = glm::quat;

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    bool operator==(const Color&) const = default;
};

namespace colors {
inline constexpr Color White{1, 1, 1, 1};
inline constexpr Color Black{0, 0, 0, 1};
inline constexpr Color Clear{0, 0, 0, 0};
inline constexpr Color Red{1, 0, 0, 1};
inline constexpr Color Green{0, 1, 0, 1};
inline constexpr Color Blue{0, 0, 1, 1};
inline constexpr Color Yellow{1, 0.92f, 0.016f, 1};
inline constexpr Color Cyan{0, 1, 1, 1};
inline constexpr Color Magenta{1, 0, 1, 1};
inline constexpr Color Gray{0.5f, 0.5f, 0.5f, 1};
inline constexpr Color Orange{1, 0.5f, 0, 1};
}  // namespace colors

namespace axes {
inline constexpr Vector3 Right{1, 0, 0};
inline constexpr Vector3 Up{0, 1, 0};
inline constexpr Vector3 Forward{0, 0, 1};
}  // namespace axes

inline constexpr float kDegToRad = 0.017453292519943295f;
inline constexpr float kRadToDeg = 57.29577951308232f;
inline constexpr float Radians(float degrees) {
    return degrees * kDegToRad;
}
inline constexpr float Degrees(float radians) {
    return radians * kRadToDeg;
}

// The functions a flight depends on, the same to the last bit on every compiler, C library and machine
// (the C library's differ in the last bit between builds). Radians; finite arguments up to about 10^6
// keep full accuracy, larger ones get an answer as deterministic but less accurate. Simulation code calls
// these, never std::sin and the like (docs/determinism.md).
double Sin(double radians);
double Cos(double radians);
// Both at once, for the price of one: the same values as Sin and Cos.
struct SineCosine {
    double sin, cos;
};
SineCosine SinCos(double radians);
double Atan2(double y, double x);
double Asin(double x);
double Acos(double x);
// The natural logarithm.
double Log(double x);
float Sin(float radians);
float Cos(float radians);
struct SineCosineF {
    float sin, cos;
};
SineCosineF SinCos(float radians);
float Atan2(float y, float x);
float Asin(float x);
float Acos(float x);

// The angle brought into [0, 360).
float WrapDegrees(float degrees);
// Signed difference b - a brought into (-180, 180].
float DeltaAngle(float a, float b);

// Rotation by z (roll) first, then x (pitch), then y (yaw): q = qy * qx * qz.
Quaternion Euler(Vector3 degrees);
inline Quaternion Euler(float x, float y, float z) {
    return Euler(Vector3{x, y, z});
}
// The angles Euler() would take to build q, each in [0, 360). At pitch +-90 the roll reads 0.
Vector3 EulerAngles(Quaternion q);
Quaternion AngleAxis(float degrees, Vector3 axis);
// Angle in degrees between two rotations, in [0, 180].
float Angle(Quaternion a, Quaternion b);

// Normalised linear interpolation along the shorter arc; t is clamped to [0, 1].
Quaternion Nlerp(Quaternion a, Quaternion b, float t);
// Spherical interpolation along the shorter arc; t is clamped to [0, 1].
Quaternion Slerp(Quaternion a, Quaternion b, float t);

// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
float RoundHalfEven(float value);

inline float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline Color Lerp(Color a, Color b, float t) {
    t = Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A colour as the GPU reads it: RGBA bytes, red in the lowest byte, each channel clamped to 0..1.
std::uint32_t PackColor(Color color);
Color UnpackColor(std::uint32_t packed);
inline constexpr std::uint32_t kPackedWhite = 0xFFFFFFFFu;

}  // namespace rb
