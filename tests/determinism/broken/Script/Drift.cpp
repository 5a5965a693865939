// Each line below breaks a rule once; the comments and the strings do not.
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "platform/math/Math.h"

// std::sin(x) in a comment, and "pow(2, 3)" in a string, are no calls.
const char* kText = "std::cos(angle)";
float Wobble(float x) {
    return std::sin(x) + sinf(x) + ::pow(x, 2.0f) + atan2(x, 1.0f);
}
rb::Quaternion Turn(rb::Quaternion a, rb::Quaternion b) {
    return glm::slerp(a, b, 0.5f);
}
std::unordered_map<int, float> heights;
void Rank(std::vector<float>& scores) {
    std::sort(scores.begin(), scores.end());
    std::stable_sort(scores.begin(), scores.end());
}
float Allowed(float x) {
    return std::sqrt(x) + std::fmod(x, 360.0f) + rb::Sin(x) + trace.log(x) + std::floor(x);
}
struct Log {
    const Log& log() const { return *this; }
    float Scaled(float x) const { return 2 * cos(x); }
};
