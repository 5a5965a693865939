// Rendering code may call the C library's functions.
#include <cmath>

float Shade(float x) {
    return std::pow(x, 0.6f) + std::sin(x);
}
