/*
 * Stores a material's named colours and keywords in small lists searched from the front, and fills
 * them from a renderer's description. Setters look a name up before adding it, so each name is
 * held once.
 */
#include "platform/render/MeshRenderer.h"

#include <algorithm>

namespace rb {

void Material::SetColor(std::string_view property, Color color) {
    for (Property& existing : colors_) {
        if (existing.name == property) {
            existing.value = color;
            return;
        }
    }
    colors_.push_back({std::string(property), color});
}

Color Material::GetColor(std::string_view property) const {
    for (const Property& existing : colors_)
        if (existing.name == property) return existing.value;
    // Black also stands for a missing property, so callers that must tell the two apart ask
    // HasProperty first, as emissionColor does.
    return colors::Black;
}

bool Material::HasProperty(std::string_view property) const {
    return std::any_of(colors_.begin(), colors_.end(), [&](const Property& p) { return p.name == property; });
}

void Material::EnableKeyword(std::string_view keyword) {
    if (!IsKeywordEnabled(keyword)) keywords_.emplace_back(keyword);
}

void Material::DisableKeyword(std::string_view keyword) {
    std::erase_if(keywords_, [&](const std::string& k) { return k == keyword; });
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

Color Material::emissionColor() const {
    return HasProperty("_EmissionColor") ? GetColor("_EmissionColor") : color();
}

MeshRenderer::MeshRenderer(const Desc& desc) : mesh(desc.mesh), material_(desc.color) {
    // Without an emission both property and keyword stay unset, and emissionColor falls back to
    // the material's own colour.
    if (desc.emission) {
        material_.SetColor("_EmissionColor", *desc.emission);
        material_.EnableKeyword("_EMISSION");
    }
}

}  // namespace rb
