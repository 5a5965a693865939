#include "platform/math/Math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rb {

float WrapDegrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0) wrapped += 360.0f;
    // fmod of a tiny negative angle plus 360 rounds to 360 itself.
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

float DeltaAngle(float a, float b) {
    float delta = WrapDegrees(b - a);
    return delta > 180.0f ? delta - 360.0f : delta;
}

Quaternion AngleAxis(float degrees, Vector3 axis) {
    const SineCosineF half = SinCos(Radians(degrees) * 0.5f);
    return Quaternion(half.cos, glm::normalize(axis) * half.sin);
}

Quaternion Euler(Vector3 degrees) {
    return AngleAxis(degrees.y, axes::Up) * AngleAxis(degrees.x, axes::Right) *
           AngleAxis(degrees.z, axes::Forward);
}

Vector3 EulerAngles(Quaternion q) {
    // For R = Ry * Rx * Rz: R[1][2] = -sin x, R[0][2] / R[2][2] give y, R[1][0] / R[1][1] give z
    // (row, column). glm::mat3 is indexed [column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    const float sinX = -m[2][1];
    float x = 0, y = 0, z = 0;
    if (std::abs(sinX) >= 0.99999f) {
        // Looking straight up or down: only y - z (or y + z) is defined; put it all in y.
        x = sinX > 0 ? 90.0f : -90.0f;
        y = Degrees(Atan2(-m[0][2], m[0][0]));
        z = 0;
    } else {
        x = Degrees(Asin(sinX));
        y = Degrees(Atan2(m[2][0], m[2][2]));
        z = Degrees(Atan2(m[0][1], m[1][1]));
    }
    return {WrapDegrees(x), WrapDegrees(y), WrapDegrees(z)};
}

float Angle(Quaternion a, Quaternion b) {
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return Degrees(2.0f * Acos(d));
}

Quaternion Nlerp(Quaternion a, Quaternion b, float t) {
    t = Clamp01(t);
    if (glm::dot(a, b) < 0) b = -b;
    return glm::normalize(Quaternion(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                                     a.z + (b.z - a.z) * t));
}

Quaternion Slerp(Quaternion a, Quaternion b, float t) {
    t = Clamp01(t);
    if (glm::dot(a, b) < 0) b = -b;
    const float cosine = glm::dot(a, b);
    // Nearly the same rotation: sin(angle) would be too small to divide by.
    if (cosine > 1.0f - std::numeric_limits<float>::epsilon())
        return glm::normalize(Quaternion(a.w * (1 - t) + b.w * t, a.x * (1 - t) + b.x * t,
                                         a.y * (1 - t) + b.y * t, a.z * (1 - t) + b.z * t));
    const float angle = Acos(cosine);
    return glm::normalize((Sin((1 - t) * angle) * a + Sin(t * angle) * b) / Sin(angle));
}

float RoundHalfEven(float value) {
    const float floor = std::floor(value);
    const float fraction = value - floor;
    if (fraction > 0.5f) return floor + 1;
    if (fraction < 0.5f) return floor;
    return std::fmod(floor, 2.0f) == 0 ? floor : floor + 1;
}

std::uint32_t PackColor(Color c) {
    const auto byte = [](float v) { return static_cast<std::uint32_t>(std::lround(Clamp01(v) * 255.0f)); };
    return byte(c.r) | byte(c.g) << 8 | byte(c.b) << 16 | byte(c.a) << 24;
}

Color UnpackColor(std::uint32_t packed) {
    const auto channel = [&](int shift) { return static_cast<float>((packed >> shift) & 0xFFu) / 255.0f; };
    return {channel(0), channel(8), channel(16), channel(24)};
}

}  // namespace rb
