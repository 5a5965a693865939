// Every screen on every shape of landscape screen, from a 4:3 tablet to a 21:9 phone, with and without
// a notch, at the normal size and with larger text and buttons: each widget a player can press lies on
// the screen, inside the safe area, clear of every other, and a finger at its centre reaches it.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Script/BestFlights.h"
#include "Script/Settings.h"
#include "platform/ui/UiInput.h"
#include "tests/menus/ScreensFixture.h"

namespace {

struct Shape {
    const char* name;
    rb::Vector2 pixels;
    rb::ScreenInsets insets;
};

const Shape kShapes[] = {
    {"4:3 tablet", {1024, 768}, {}},
    {"16:9", {1920, 1080}, {}},
    {"19.5:9", {2340, 1080}, {}},
    {"21:9", {2520, 1080}, {}},
    {"21:9 with a notch and rounded corners", {2520, 1080}, {132, 0, 132, 63}},
    {"19.5:9 with a notch on the left", {2340, 1080}, {120, 0, 0, 48}},
    {"4:3 with system bars", {1024, 768}, {0, 24, 0, 40}},
};

class ScreenShapesTest : public ScreensFixture {
  protected:
    // Each screen opened once at the normal size and once with larger text and buttons, checked with the
    // scale its texts and targets should have.
    template <class Check>
    void AtEverySize(Check check) {
        for (const bool larger : {false, true}) {
            SCOPED_TRACE(larger ? "larger text and buttons" : "normal size");
            prefs.SetInt("largertext", larger ? 1 : 0);
            BestFlights::Reset();  // the screens as the first pass saw them, before its landings
            for (const Screen& screen : Screens()) {
                SCOPED_TRACE(screen.name);
                screen.open();
                rb::GameObject* root = h.Find(screen.root);
                ASSERT_NE(root, nullptr) << screen.root;
                check(screen, *root, larger ? Settings::kLargerTextScale : 1.0f);
            }
        }
    }

    // What is wrong with `widget` on this screen, or empty.
    static std::string Fault(const rb::GameObject& widget) {
        const rb::Canvas* canvas = CanvasOf(widget);
        const auto* transform = widget.GetComponent<rb::RectTransform>();
        if (!canvas || !transform) return "not a widget on a canvas";
        const rb::Rect area = transform->canvasRect();
        const rb::Rect safe = canvas->safeRect();
        constexpr float kSlack = 0.5f;
        if (area.x < safe.x - kSlack || area.y < safe.y - kSlack ||
            area.x + area.width > safe.x + safe.width + kSlack ||
            area.y + area.height > safe.y + safe.height + kSlack)
            return "outside the safe area";
        const rb::Vector2 centre = canvas->CanvasToScreen(area.center());
        rb::GameObject* pressed = rb::UiInput::PressTargetAt(centre);
        if (pressed != &widget)
            return "a finger at its centre presses " + (pressed ? PathOf(*pressed) : std::string("nothing"));
        return "";
    }

    static bool Holds(const rb::GameObject& holder, const rb::GameObject& object) {
        for (const rb::GameObject* at = object.parent(); at; at = at->parent())
            if (at == &holder) return true;
        return false;
    }

    // The first of `widgets` whose rectangle overlaps `widget`'s, or empty. A target on the one that holds
    // it (Watch on a level's tile) may, as long as Fault finds each reached at its own centre.
    static std::string Overlapped(const rb::GameObject& widget, const std::vector<rb::GameObject*>& widgets) {
        const rb::Rect area = widget.GetComponent<rb::RectTransform>()->canvasRect();
        for (const rb::GameObject* other : widgets) {
            if (other == &widget || CanvasOf(*other) != CanvasOf(widget) || Holds(widget, *other) ||
                Holds(*other, widget))
                continue;
            const rb::Rect them = other->GetComponent<rb::RectTransform>()->canvasRect();
            const float across = std::min(area.max().x, them.max().x) - std::max(area.x, them.x);
            const float up = std::min(area.max().y, them.max().y) - std::max(area.y, them.y);
            if (across > 0.5f && up > 0.5f) return "it overlaps " + PathOf(*other);
        }
        return "";
    }
};

TEST_F(ScreenShapesTest, EveryInteractableWidgetIsInsideTheSafeAreaClearOfTheOthersAndReachable) {
    AtEverySize([](const Screen& screen, rb::GameObject& root, float) {
        std::vector<rb::GameObject*> widgets;
        CollectInteractable(root, widgets);
        EXPECT_EQ(widgets.empty(), !screen.pressable);
        for (const Shape& shape : kShapes) {
            rb::Canvas::SetScreenSize(shape.pixels);
            rb::Canvas::SetSafeAreaInsets(shape.insets);
            for (const rb::GameObject* widget : widgets) {
                EXPECT_EQ(Fault(*widget), "") << shape.name << ": " << PathOf(*widget);
                EXPECT_EQ(Overlapped(*widget, widgets), "") << shape.name << ": " << PathOf(*widget);
            }
        }
        rb::Canvas::SetScreenSize({1920, 1080});
        rb::Canvas::SetSafeAreaInsets({});
    });
}

void CollectTexts(rb::GameObject& object, std::vector<rb::GameObject*>& found) {
    if (!object.activeInHierarchy()) return;
    if (const auto* text = object.GetComponent<rb::Text>(); text && text->enabled() && !text->text().empty())
        found.push_back(&object);
    for (std::size_t i = 0; i < object.childCount(); ++i)
        CollectTexts(object.child(i), found);
}

// A phone held in landscape is about 360 CSS pixels tall, so a canvas unit is a third of one: a target of
// 48 CSS pixels is 144 units, a text of 12 CSS pixels 36 units.
constexpr float kSmallestTarget = 144;
constexpr float kSmallestText = 36;

TEST_F(ScreenShapesTest, TargetsAndTextsAreLargeEnoughForAFingerAndAnEyeOnAPhone) {
    AtEverySize([](const Screen&, rb::GameObject& root, float scale) {
        std::vector<rb::GameObject*> widgets;
        CollectInteractable(root, widgets);
        for (const rb::GameObject* widget : widgets) {
            const rb::Rect area = widget->GetComponent<rb::RectTransform>()->canvasRect();
            EXPECT_GE(std::min(area.width, area.height), kSmallestTarget * scale - 0.5f) << PathOf(*widget);
        }
        std::vector<rb::GameObject*> texts;
        CollectTexts(root, texts);
        for (const rb::GameObject* object : texts) {
            const auto* transform = object->GetComponent<rb::RectTransform>();
            const rb::Rect area = transform ? transform->canvasRect() : rb::Rect{};
            const rb::Rect own = transform ? transform->rect() : rb::Rect{};
            const float drawn = own.height > 0 ? area.height / own.height : 1;
            EXPECT_GE(static_cast<float>(object->GetComponent<rb::Text>()->fontSize) * drawn,
                      kSmallestText * scale - 0.5f)
                << PathOf(*object) << ": \"" << object->GetComponent<rb::Text>()->text() << "\"";
        }
    });
}

TEST_F(ScreenShapesTest, PanelsFillTheWholeScreenUnderTheInsets) {
    Open(1);
    rb::Canvas::SetScreenSize({2520, 1080});
    rb::Canvas::SetSafeAreaInsets({132, 0, 132, 63});
    const auto* menu = h.Get<rb::RectTransform>("Canvas/pnl_Menu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->canvasRect(), (rb::Rect{0, 0, 2520, 1080}));
    const rb::Rect news = h.Get<rb::RectTransform>("Canvas/pnl_Menu/btn_news")->canvasRect();
    EXPECT_FLOAT_EQ(news.x, 132 + 40);
    EXPECT_FLOAT_EQ(news.y, 63 + 40);
}

}  // namespace
