/*
 * Works out grid cells on demand from the current children and keeps no layout between calls.
 * Cells() marks the children that take part, lets Shape() choose columns and rows, aligns the
 * resulting block and hands out one rectangle per child index. The column and row counts go
 * through the same filter and Shape(), so they agree with the cells. Coordinates are relative to
 * the grid's pivot with y up, so later rows have smaller y.
 */
#include "platform/ui/Layout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/GameObject.h"

namespace rb {
namespace {

bool IsLaidOut(const GameObject& child) {
    return child.activeSelf() && !child.destroyRequested() && child.GetComponent<RectTransform>();
}

// Horizontal share of the free space left of the block, and vertical share above it. The
// anchors are listed three to a row, the upper row first.
Vector2 AlignmentShares(TextAnchor anchor) {
    // Index 5, the right end of the middle row, gives {2 / 2, 1 / 2} = {1, 0.5}. The row comes
    // from an integer division.
    const int index = static_cast<int>(anchor);
    return {static_cast<float>(index % 3) / 2, static_cast<float>(index / 3) / 2};
}

struct Grid {
    int columns = 0;  // cells per row
    int usedColumns = 0;
    int usedRows = 0;
};

std::uint64_t& ChildrenExaminedCounter() {
    static std::uint64_t count = 0;
    return count;
}

int LaidOutCount(const GameObject& object) {
    int count = 0;
    for (std::size_t i = 0; i < object.childCount(); ++i)
        count += IsLaidOut(object.child(i)) ? 1 : 0;
    return count;
}

Grid Shape(const GridLayoutGroup& layout, int children, float width) {
    // Zero columns are harmless to Cells(), which divides by the column count only for a child
    // that is laid out.
    if (children == 0) return {};
    int columns = 1;
    const int fixed = std::max(layout.constraintCount, 1);
    switch (layout.constraint) {
        case GridConstraint::FixedColumnCount:
            columns = fixed;
            break;
        case GridConstraint::FixedRowCount:
            // Rounds up, so the fixed row count is a limit that may not be reached: 4 children in
            // 3 rows need 2 columns, which then fill only 2 rows.
            columns = (children + fixed - 1) / fixed;
            break;
        case GridConstraint::Flexible: {
            const float step = layout.cellSize.x + layout.spacing.x;
            // A row of n cells has n - 1 gaps, so one spacing is added back. Width 1000 with cells
            // of 300, spacing 40 and no padding gives 1040 / 340 = 3.06, so 3 columns. The small
            // term below keeps an exact fit from losing a column to float rounding.
            const float room = width - layout.padding.left - layout.padding.right + layout.spacing.x;
            columns = step > 0 ? static_cast<int>(std::floor(room / step + 0.001f)) : children;
            columns = std::max(columns, 1);
            break;
        }
    }
    Grid grid;
    grid.columns = columns;
    // A single short row counts only its filled cells, so alignment applies to what is visible.
    grid.usedColumns = std::min(columns, children);
    grid.usedRows = (children + columns - 1) / columns;
    return grid;
}

}  // namespace

int GridLayoutGroup::columnCount() const {
    const auto* own = gameObject().GetComponent<RectTransform>();
    return Shape(*this, LaidOutCount(gameObject()), own ? own->rect().width : 0).usedColumns;
}

int GridLayoutGroup::rowCount() const {
    const auto* own = gameObject().GetComponent<RectTransform>();
    return Shape(*this, LaidOutCount(gameObject()), own ? own->rect().width : 0).usedRows;
}

std::optional<Rect> GridLayoutGroup::CellOf(const RectTransform& child) const {
    const GameObject& object = gameObject();
    const GameObject& item = child.gameObject();
    if (item.parent() != &object || !IsLaidOut(item)) return std::nullopt;
    // The position among all children is needed because Cells() also has entries, left empty, for
    // those not laid out.
    for (std::size_t i = 0; i < object.childCount(); ++i)
        if (&object.child(i) == &item) return Cells()[i];
    return std::nullopt;
}

std::vector<std::optional<Rect>> GridLayoutGroup::Cells() const {
    const GameObject& object = gameObject();
    std::vector<bool> laidOut(object.childCount());
    int count = 0;
    for (std::size_t i = 0; i < object.childCount(); ++i) {
        laidOut[i] = IsLaidOut(object.child(i));
        count += laidOut[i] ? 1 : 0;
    }
    // Children that are skipped count too, since they had to be looked at.
    ChildrenExaminedCounter() += object.childCount();

    const auto* own = object.GetComponent<RectTransform>();
    const Rect area = own ? own->rect() : Rect{};
    const Grid grid = Shape(*this, count, area.width);
    const Vector2 block{grid.usedColumns * cellSize.x + (grid.usedColumns - 1) * spacing.x,
                        grid.usedRows * cellSize.y + (grid.usedRows - 1) * spacing.y};
    // Negative when the block is larger than the padded area. Upper-left alignment then overflows
    // to the right and below, and centred alignment equally on both sides.
    const Vector2 free{area.width - padding.left - padding.right - block.x,
                       area.height - padding.top - padding.bottom - block.y};
    const Vector2 shares = AlignmentShares(childAlignment);
    const float left = area.x + padding.left + free.x * shares.x;
    const float top = area.y + area.height - padding.top - free.y * shares.y;

    std::vector<std::optional<Rect>> cells(object.childCount());
    int index = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (!laidOut[i]) continue;
        // The index advances only for children laid out, so a hidden one leaves no gap: with 3
        // columns, the fifth laid-out child has index 4 and lands in column 1, row 1.
        const int column = index % grid.columns;
        const int row = index / grid.columns;
        // A Rect starts at its lower edge, hence the extra cell height taken off the top.
        cells[i] = Rect{left + column * (cellSize.x + spacing.x),
                        top - row * (cellSize.y + spacing.y) - cellSize.y, cellSize.x, cellSize.y};
        ++index;
    }
    return cells;
}

std::uint64_t GridLayoutGroup::ChildrenExamined() {
    return ChildrenExaminedCounter();
}

}  // namespace rb
