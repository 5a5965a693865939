/*
 * Derives the light's direction from its transform at each call, storing none.
 */
#include "platform/render/Lighting.h"

#include "platform/core/Transform.h"

namespace rb {

Vector3 DirectionalLight::direction() const {
    return transform().forward();
}

}  // namespace rb
