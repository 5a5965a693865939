#pragma once
// MeshRenderer draws a mesh with the object's own Material. Each renderer owns its material,
// so recolouring one target leaves every other copy of the same template alone.
//
//   auto& pad = root.AddChild({.name = "Fisso_Base"});
//   pad.Add<rb::MeshRenderer>({.mesh = rb::Meshes::Cylinder(1.2f, 0.1f), .color = rb::colors::White});
//   auto& material = pad.GetComponent<rb::MeshRenderer>()->material();
//   material.SetColor("_Color", {0, 0.9f, 0, 1});
//   material.EnableKeyword("_EMISSION");  // now drawn glowing green

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/render/Mesh.h"

namespace rb {

// Named colour properties and keywords. "_Color" is the surface colour (white to start with); a
// colour whose alpha is below 1 is drawn see-through. While the keyword "_EMISSION" is enabled the
// surface glows in its emission colour: "_EmissionColor" once that has been set, else "_Color".
// Both multiply the mesh's vertex colours, so painted parts of a model keep their shade, lit or not.
class Material {
  public:
    Material() = default;
    explicit Material(Color color) { SetColor("_Color", color); }

    void SetColor(std::string_view property, Color color);
    // Black for a property that was never set.
    Color GetColor(std::string_view property) const;
    bool HasProperty(std::string_view property) const;

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;

    Color color() const { return GetColor("_Color"); }
    bool isEmissive() const { return IsKeywordEnabled("_EMISSION"); }
    Color emissionColor() const;

  private:
    struct Property {
        std::string name;
        Color value;
    };
    std::vector<Property> colors_{{"_Color", colors::White}};
    std::vector<std::string> keywords_;
};

struct MeshRendererDesc {
    MeshRef mesh = nullptr;
    Color color = colors::White;
    // Given: the material starts glowing in this colour ("_EmissionColor" set, "_EMISSION" on).
    std::optional<Color> emission = std::nullopt;
};

class MeshRenderer : public Component {
  public:
    using Desc = MeshRendererDesc;
    explicit MeshRenderer(const Desc& desc = {});

    MeshRef mesh = nullptr;

    Material& material() { return material_; }
    const Material& material() const { return material_; }

  private:
    Material material_;
};

}  // namespace rb
