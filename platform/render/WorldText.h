#pragma once
// WorldText: a line of text standing in the 3D world, centred on its object and turned to face
// the camera that draws it. Text is UTF-8; characters outside Latin-1 show as '?'.
//
//   auto& label = item.AddChild({.name = "txt_message", .position = {0, 1.2f, 0}});
//   label.Add<rb::WorldText>({.text = "+5", .color = rb::colors::Yellow, .size = 0.6f});
//   label.GetComponent<rb::WorldText>()->text = "4";

#include <string>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace rb {

struct WorldTextDesc {
    std::string text = {};
    Color color = colors::White;
    float size = 0.5f;        // height of a capital letter, in world units
    bool facesCamera = true;  // false: lies in the object's xy plane, reading along +x
};

class WorldText : public Component {
  public:
    using Desc = WorldTextDesc;
    explicit WorldText(const Desc& desc = {})
        : text(desc.text), color(desc.color), size(desc.size), facesCamera(desc.facesCamera) {}

    std::string text = {};
    Color color;
    float size;
    bool facesCamera;
};

}  // namespace rb
