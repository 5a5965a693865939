/*
 * Creates interface objects whose RectTransform is already laid out, either pinned to a point or
 * stretched over the parent.
 */
#include "scenes/UiBuild.h"

#include "platform/ui/RectTransform.h"

rb::GameObject& Widget(rb::GameObject& parent, const WidgetDesc& desc) {
    rb::GameObject& object = parent.AddChild({.name = desc.name, .active = desc.active});
    // Equal anchors keep the size fixed whatever the parent's size. With anchor {1, 1} the
    // widget's top right corner sits in the parent's, and negative positions move it inwards.
    object.Add<rb::RectTransform>({.anchorMin = desc.anchor,
                                   .anchorMax = desc.anchor,
                                   .pivot = desc.anchor,
                                   .anchoredPosition = desc.position,
                                   .sizeDelta = desc.size});
    return object;
}

rb::GameObject& Stretched(rb::GameObject& parent, const char* name, float inset) {
    rb::GameObject& object = parent.AddChild({.name = name});
    object.Add<rb::RectTransform>().StretchToParent(inset);
    return object;
}
