#pragma once
// GridLayoutGroup: places the children of its object in a grid of equal cells, in child order.
//
//   auto& grid = panel.AddChild({.name = "Grid"});
//   grid.Add<rb::RectTransform>().StretchToParent();
//   grid.Add<rb::GridLayoutGroup>({.cellSize = {300, 200}, .spacing = {40, 40}});
//   rb::Instantiate(buttonTemplate, &grid);   // lands in the next free cell
//
// The layout is worked out whenever a child's rectangle is asked for, so a child added, removed,
// shown or hidden is placed right away. It counts the children that are active, carry a
// RectTransform and are not waiting to be destroyed (a grid cleared and refilled in one frame
// lays out only the new children). Cells fill rows from the upper-left corner, left to right;
// with `constraint` Flexible as many columns as fit the width are used, at least one. The
// block of cells is aligned in the padded rectangle by `childAlignment`.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"

namespace rb {

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

struct GridLayoutDesc {
    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Padding padding{};
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;  // columns or rows, for the fixed constraints; at least 1
};

class GridLayoutGroup : public Component {
  public:
    using Desc = GridLayoutDesc;
    explicit GridLayoutGroup(const Desc& desc = {})
        : cellSize(desc.cellSize),
          spacing(desc.spacing),
          padding(desc.padding),
          childAlignment(desc.childAlignment),
          constraint(desc.constraint),
          constraintCount(desc.constraintCount) {}

    Vector2 cellSize;
    Vector2 spacing;
    Padding padding;
    TextAnchor childAlignment;
    GridConstraint constraint;
    int constraintCount;

    // Columns and rows the current children take.
    int columnCount() const;
    int rowCount() const;

    // The cell of a child, relative to the grid's pivot in the grid's own units; nullopt for a
    // child the grid does not lay out. Each call looks at every child: to place them all, Cells().
    std::optional<Rect> CellOf(const RectTransform& child) const;
    // The cells of all the children at once, by child index, in one look at each.
    std::vector<std::optional<Rect>> Cells() const;

    // How many children the grids have looked at to lay them out since the program started: what the
    // layout of a screen costs, for tests and benchmarks.
    static std::uint64_t ChildrenExamined();
};

}  // namespace rb
