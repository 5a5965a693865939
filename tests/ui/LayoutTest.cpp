/*
 * Checks where widgets end up on the canvas: how the canvas scales to a phone's screen, how
 * anchors, pivots, parents and text scale become rectangles, and how a grid places its children.
 * Tests add widgets to the fixture's canvas, or change the screen size, then compare canvas
 * rectangles got through RectOf. The last two tests tie layout to its users: a LayoutWalk must
 * agree with canvasRect(), and mesh building and press routing must stay linear in the number of
 * children. Canvas y runs upwards from the lower-left corner, while screen pixels count down from
 * the top, hence the 1080 - y in the press points.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "UiFixture.h"
#include "platform/ui/Layout.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/draw/Pictures.h"
#include "platform/ui/draw/UiFont.h"
#include "platform/ui/draw/WidgetMesh.h"

namespace {

using rb::Rect;
using rb::Vector2;

struct ScalerCase {
    const char* phone;
    Vector2 screen;
    // 1 keeps the canvas 1080 units high, 0 keeps it 1920 wide, and a value between blends the two
    // scales.
    float matchHeight;
    Vector2 canvasSize;
};
// GoogleTest finds this by argument-dependent lookup, so a failing case is named by its phone and
// not dumped as bytes.
void PrintTo(const ScalerCase& c, std::ostream* os) {
    *os << c.phone;
}

// WithParamInterface adds GetParam() to a class that already gets its test base from UiFixture.
class CanvasScaler : public UiFixture, public ::testing::WithParamInterface<ScalerCase> {};

TEST_P(CanvasScaler, KeepsTheMatchedAxisAndMapsScreenPixels) {
    const ScalerCase& c = GetParam();
    auto& settings = *canvas.GetComponent<rb::Canvas>();
    settings.matchHeight = c.matchHeight;
    rb::Canvas::SetScreenSize(c.screen);

    EXPECT_TRUE(RectNear(settings.rect(), {0, 0, c.canvasSize.x, c.canvasSize.y}));
    // Top-left pixel is the canvas' upper-left corner; bottom-right pixel its lower-right one.
    const Vector2 topLeft = settings.ScreenToCanvas({0, 0});
    const Vector2 bottomRight = settings.ScreenToCanvas(c.screen);
    EXPECT_NEAR(topLeft.x, 0, 1e-3);
    EXPECT_NEAR(topLeft.y, c.canvasSize.y, 1e-2);
    EXPECT_NEAR(bottomRight.x, c.canvasSize.x, 1e-2);
    EXPECT_NEAR(bottomRight.y, 0, 1e-3);
    // An off-centre pixel with unequal coordinates shows up a swapped axis or a missing y flip
    // that the corners might not.
    const Vector2 back = settings.CanvasToScreen(settings.ScreenToCanvas({321, 123}));
    EXPECT_NEAR(back.x, 321, 1e-2);
    EXPECT_NEAR(back.y, 123, 1e-2);
}

// The scale is screen pixels per canvas unit. At 3200x1440 matching height it is 1440 / 1080 =
// 1.333, so the width is 3200 / 1.333 = 2400 units. For 2520x1080 the width ratio is 1.3125 and
// the height ratio 1; halfway is their geometric mean, sqrt(1.3125) = 1.1456, not the average
// 1.156.
INSTANTIATE_TEST_SUITE_P(
    Phones, CanvasScaler,
    ::testing::Values(ScalerCase{"16:9 reference", {1920, 1080}, 1, {1920, 1080}},
                      ScalerCase{"16:9 small", {1280, 720}, 1, {1920, 1080}},
                      ScalerCase{"20:9 QHD", {3200, 1440}, 1, {2400, 1080}},
                      ScalerCase{"21:9", {2520, 1080}, 1, {2520, 1080}},
                      ScalerCase{"21:9 keeping width", {2520, 1080}, 0, {1920, 1080 * 1920.0f / 2520}},
                      ScalerCase{"21:9 half and half",
                                 {2520, 1080},
                                 0.5f,
                                 {1920 * 1.1456439f, 1080 * 1.1456439f * 1920 / 2520}}));

struct AnchorCase {
    const char* what;
    rb::RectTransformDesc rect;
    Vector2 screen;
    // In canvas units with a lower-left origin, not in screen pixels.
    Rect expected;
};
void PrintTo(const AnchorCase& c, std::ostream* os) {
    *os << c.what;
}

class RectAnchors : public UiFixture, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(RectAnchors, PlaceTheWidgetOnTheCanvas) {
    const AnchorCase& c = GetParam();
    // The canvas keeps its default match setting here, and the expected values rely on that
    // default keeping the height: 2520x1080 gives 2520 units across, 1280x720 gives 1920x1080.
    rb::Canvas::SetScreenSize(c.screen);
    auto& widget = canvas.AddChild({.name = "widget"});
    widget.Add<rb::RectTransform>(c.rect);
    EXPECT_TRUE(RectNear(RectOf(widget), c.expected)) << c.what;
}

// Anchor and pivot share the lower-right corner, so the offset is a fixed margin of 40 units from
// that corner on any screen width.
const rb::RectTransformDesc kLowerRight{.anchorMin = {1, 0},
                                        .anchorMax = {1, 0},
                                        .pivot = {1, 0},
                                        .anchoredPosition = {-40, 40},
                                        .sizeDelta = {260, 260}};
// Anchors spread across the width make sizeDelta.x a difference from the parent's width; 0 means
// exactly as wide.
const rb::RectTransformDesc kTopBar{
    .anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1}, .sizeDelta = {0, 150}};

// At 2520 wide the corner button starts at 2520 - 40 - 260 = 2220 and the centred box at 1260 - 50
// = 1210. The top bar hangs from 1080, so its lower edge is at 930. The stretched case shrinks by
// 20 and 40 about the centre, leaving margins of 10 and 20 per side.
INSTANTIATE_TEST_SUITE_P(
    Phones, RectAnchors,
    ::testing::Values(AnchorCase{"centred", {.sizeDelta = {100, 50}}, {2520, 1080}, {1210, 515, 100, 50}},
                      AnchorCase{"centred, moved",
                                 {.anchoredPosition = {10, -72}, .sizeDelta = {100, 50}},
                                 {1920, 1080},
                                 {920, 443, 100, 50}},
                      AnchorCase{"lower right at 16:9", kLowerRight, {1920, 1080}, {1620, 40, 260, 260}},
                      AnchorCase{"lower right at 21:9", kLowerRight, {2520, 1080}, {2220, 40, 260, 260}},
                      AnchorCase{"top bar at 21:9", kTopBar, {2520, 1080}, {0, 930, 2520, 150}},
                      AnchorCase{"stretched with a margin",
                                 {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {-20, -40}},
                                 {1280, 720},
                                 {10, 20, 1900, 1040}}));

TEST_F(UiFixture, NestedWidgetsFollowTheirParentsRectAndScale) {
    auto& panel = canvas.AddChild({.name = "panel", .scale = {0.5f, 0.5f, 1}});
    panel.Add<rb::RectTransform>({.sizeDelta = {800, 600}});
    auto& child = Box(panel, "child", 10, 10, 100, 100);
    auto& stretched = panel.AddChild({.name = "stretched"});
    stretched.Add<rb::RectTransform>().StretchToParent(50);

    // 800x600 at half scale is 400x300 about the centre (960, 540). The child's offset of 10
    // halves to 5, and the margin of 50 to 25.
    EXPECT_TRUE(RectNear(RectOf(panel), {760, 390, 400, 300}));
    EXPECT_TRUE(RectNear(RectOf(child), {765, 395, 50, 50}));
    EXPECT_TRUE(RectNear(RectOf(stretched), {785, 415, 350, 250}));
    // rect() is the widget's own unscaled rectangle measured from its pivot, so the panel's scale
    // leaves it alone.
    EXPECT_TRUE(RectNear(child.GetComponent<rb::RectTransform>()->rect(), {0, 0, 100, 100}));

    // A panel hidden by scaling it to zero covers nothing, and neither do its children.
    panel.transform().SetLocalScale({0, 0, 0});
    // Even the centre must miss: an empty rectangle contains no point, so a panel hidden this way
    // cannot catch a press.
    EXPECT_FALSE(RectOf(panel).Contains(RectOf(panel).center()));
    EXPECT_FALSE(RectOf(child).Contains(RectOf(child).center()));
}

// With larger text, texts and touch targets grow about their pivots, once, with what they hold; a group
// marked so grows as one with its place; panels and pictures keep their size, and a text across a panel
// stays inside it.
TEST_F(UiFixture, TheCanvasTextScaleGrowsTextsTargetsAndMarkedGroups) {
    canvas.GetComponent<rb::Canvas>()->textScale = 1.25f;
    auto& run = canvas.AddChild({.name = "run"});
    run.Add<rb::RectTransform>(kLowerRight);
    run.Add<rb::Button>();
    auto& caption = run.AddChild({.name = "caption"});
    caption.Add<rb::RectTransform>().StretchToParent();
    caption.Add<rb::Text>({.text = "Run", .fontSize = 40});

    auto& panel = canvas.AddChild({.name = "panel"});
    panel.Add<rb::RectTransform>({.sizeDelta = {400, 300}});
    panel.Add<rb::Image>();
    auto& across = panel.AddChild({.name = "across"});
    across.Add<rb::RectTransform>().StretchToParent(20);
    across.Add<rb::Text>({.text = "A line across the panel", .fontSize = 40});

    auto& group = canvas.AddChild({.name = "group"});
    group.Add<rb::RectTransform>(
        {.anchoredPosition = {400, 200}, .sizeDelta = {200, 100}, .growsWithText = true});
    auto& inside = Box(group, "inside", 0, 0, 100, 100);
    inside.Add<rb::Button>();

    // 260 * 1.25 = 325, with the pivot corner fixed at (1880, 40), so the growth goes left and up.
    EXPECT_TRUE(RectNear(RectOf(run), {1880 - 325, 40, 325, 325})) << "grown away from its corner";
    EXPECT_TRUE(RectNear(RectOf(caption), RectOf(run))) << "a caption grows with its button, not again";
    EXPECT_TRUE(RectNear(RectOf(panel), {760, 390, 400, 300}));
    // The margin of 20 leaves 360x260. Height grows to 325 about its centre, but width would
    // become 450 and is held to the panel's 400.
    EXPECT_TRUE(RectNear(RectOf(across), {760, 390 + 20 - 32.5f, 400, 325}))
        << "taller, and as wide as the panel";
    // growsWithText scales the offset as well as the size: (400, 200) becomes (500, 250) from the
    // canvas centre.
    EXPECT_TRUE(RectNear(RectOf(group), {960 + 500 - 125, 540 + 250 - 62.5f, 250, 125}))
        << "a group grows with its place";
    // The button sits in a group that has already grown, so its 100 units become 125 once, not
    // 156.25.
    EXPECT_TRUE(RectNear(RectOf(inside), {1335, 727.5f, 125, 125}));
    // Canvas point (1580, 330) is left of the normal button's edge at 1620 and above its top at
    // 300, but inside the grown one, which spans 1555 to 1880 and 40 to 365.
    EXPECT_EQ(rb::UiInput::PressTargetAt({1580, 1080 - 330}), &run)
        << "a finger finds the grown button where the normal one was not";
}

class GridLayout : public UiFixture {
  protected:
    // A 1000 x 500 grid centred on the canvas: its rectangle is (460, 290) to (1460, 790).
    rb::GameObject& grid = [this]() -> rb::GameObject& {
        auto& g = canvas.AddChild({.name = "Grid"});
        g.Add<rb::RectTransform>({.sizeDelta = {1000, 500}});
        g.Add<rb::GridLayoutGroup>({.cellSize = {300, 200}, .spacing = {20, 20}});
        return g;
    }();
    // Must stay declared after grid, since members are initialised in declaration order.
    rb::GridLayoutGroup& layout = *grid.GetComponent<rb::GridLayoutGroup>();

    // The far-off position and 1x1 size would show at once if the grid let a child's own placement
    // through.
    rb::GameObject& AddItem(const char* name) { return Box(grid, name, 5000, 5000, 1, 1); }
};

TEST_F(GridLayout, FillsRowsInChildOrderIgnoringTheChildrensOwnPlacement) {
    std::vector<rb::GameObject*> items;
    for (const char* name : {"a", "b", "c", "d", "e"})
        items.push_back(&AddItem(name));

    // Spacing lies between cells, not after the last, so one spacing is added to the width before
    // dividing: 1020 / 320 = 3.19, rounded down.
    EXPECT_EQ(layout.columnCount(), 3);  // (1000 + 20) / (300 + 20)
    EXPECT_EQ(layout.rowCount(), 2);
    // Rows fill from the top: the first cell's lower edge is 790 - 200 = 590, the next row's 220
    // lower at 370.
    const Rect expected[] = {{460, 590, 300, 200},
                             {780, 590, 300, 200},
                             {1100, 590, 300, 200},
                             {460, 370, 300, 200},
                             {780, 370, 300, 200}};
    for (std::size_t i = 0; i < items.size(); ++i)
        EXPECT_TRUE(RectNear(RectOf(*items[i]), expected[i])) << "item " << i;
}

TEST_F(GridLayout, SkipsHiddenChildrenAndThoseAboutToBeDestroyed) {
    auto& old = AddItem("old");
    auto& hidden = AddItem("hidden");
    hidden.SetActive(false);
    // Destruction is deferred, so the object is still a child during the checks below; the grid
    // has to leave it out by itself.
    rb::Destroy(old);  // a grid cleared and refilled in one frame
    auto& first = AddItem("first");
    auto& second = AddItem("second");

    EXPECT_TRUE(RectNear(RectOf(first), {460, 590, 300, 200}));
    EXPECT_TRUE(RectNear(RectOf(second), {780, 590, 300, 200}));
    // Three columns would fit, but the count stops at the two children that are laid out.
    EXPECT_EQ(layout.columnCount(), 2);
    EXPECT_EQ(layout.rowCount(), 1);
}

TEST_F(GridLayout, RelaysOutAtOnceWhenCellsOrConstraintsChange) {
    std::vector<rb::GameObject*> items;
    for (const char* name : {"a", "b", "c"})
        items.push_back(&AddItem(name));

    // Plain fields are changed with no rebuild call or frame in between, so the results below must
    // come from the current values.
    layout.cellSize = {200, 100};
    layout.spacing = {10, 30};
    layout.padding = {.left = 15, .top = 5};
    layout.constraint = rb::GridConstraint::FixedColumnCount;
    layout.constraintCount = 2;
    layout.childAlignment = rb::TextAnchor::UpperCenter;

    // The block is 410 wide; centred in the 985 units right of the padding.
    EXPECT_EQ(layout.rowCount(), 2);
    // x is 460 + 15 + (985 - 410) / 2 = 762.5, and the second column is 210 further. y is 790 - 5
    // - 100 = 685, and the next row is 130 lower.
    EXPECT_TRUE(RectNear(RectOf(*items[0]), {762.5f, 685, 200, 100}));
    EXPECT_TRUE(RectNear(RectOf(*items[1]), {972.5f, 685, 200, 100}));
    EXPECT_TRUE(RectNear(RectOf(*items[2]), {762.5f, 555, 200, 100}));
}

// The walk that drawing and pointer routing use places every object where canvasRect() alone does:
// through scaled panels, objects without a rectangle, grids with hidden and departing children.
TEST_F(GridLayout, AWalkFromTheCanvasPlacesEachWidgetAsItsOwnRectDoes) {
    // Unequal factors show up an axis mix-up that a uniform scale would hide.
    grid.transform().SetLocalScale({0.5f, 0.8f, 1});
    AddItem("a");
    AddItem("hidden").SetActive(false);
    rb::Destroy(AddItem("going"));
    auto& holder = grid.AddChild({.name = "no rectangle"});
    Box(holder, "inside", 10, 20, 30, 40);
    auto& b = AddItem("b");
    Box(b, "nested", 5, 5, 50, 50);
    b.AddChild({.name = "stretched"}).Add<rb::RectTransform>().StretchToParent(10);
    auto& inner = canvas.AddChild({.name = "inner canvas"});
    // A canvas without a RectTransform, nested in the first, so the walk must carry placement
    // across it.
    inner.Add<rb::Canvas>();
    Box(inner, "on it", 100, 100, 10, 10);

    int widgets = 0;
    std::function<void(const rb::LayoutWalk&)> check = [&](const rb::LayoutWalk& at) {
        if (at.isWidget()) {
            ++widgets;
            EXPECT_TRUE(RectNear(at.canvasRect(), RectOf(at.object()))) << at.object().name();
        }
        for (std::size_t i = 0; i < at.object().childCount(); ++i)
            check(at.Child(i));
    };
    check(rb::LayoutWalk(canvas));
    // The grid, a, hidden, going, inside, b, nested, its stretched sibling and the one on the
    // inner canvas. Hidden and departing children still count; the two canvases and the holder
    // have no rectangle. The exact count keeps the walk from passing by visiting nothing.
    EXPECT_EQ(widgets, 9);
}

// Drawing a grid of N children and routing a press over it look at each child a bounded number of
// times: placing each child through CellOf would look at all N for each, N * N in all.
TEST_F(GridLayout, DrawingAndPressingLookAtEachChildABoundedNumberOfTimes) {
    constexpr std::uint64_t kChildren = 4000;
    layout.cellSize = {2, 2};
    layout.spacing = {0, 0};
    for (std::uint64_t i = 0; i < kChildren; ++i) {
        auto& item = AddItem("item");
        item.Add<rb::Image>();
        item.Add<rb::Button>();
    }

    rb::Pictures pictures;
    std::string error;
    rb::UiFont font("", "no font", &error);
    rb::WidgetMesh mesh(pictures, font);
    // The counter is shared and keeps running, so only differences mean anything.
    std::uint64_t before = rb::GridLayoutGroup::ChildrenExamined();
    mesh.Build(engine.scene());
    // The bound is 8000 looks, where a quadratic pass would take 16 million.
    EXPECT_LE(rb::GridLayoutGroup::ChildrenExamined() - before, 2 * kChildren);
    // Six vertices are two triangles per child; without this check a mesh that skipped the
    // children would meet the bound easily.
    EXPECT_GE(mesh.vertices().size(), 6 * kChildren) << "every child drawn";

    before = rb::GridLayoutGroup::ChildrenExamined();
    // The first 2x2 cell spans 460 to 462 and 788 to 790, so canvas point (461, 789) is its
    // middle.
    EXPECT_EQ(rb::UiInput::PressTargetAt({461, 1080 - 789}), &grid.child(0)) << "the first cell, upper left";
    EXPECT_LE(rb::GridLayoutGroup::ChildrenExamined() - before, 2 * kChildren);
}

}  // namespace
