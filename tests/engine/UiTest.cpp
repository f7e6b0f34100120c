/*
 * Checks how interface rectangles are laid out and how pointer input reaches the objects that own
 * them. Box places rectangles under a canvas that fills a 1280 by 720 screen, counted from its
 * lower-left corner. The event tests hand presses, moves and releases to UiInput, run a frame to
 * have them delivered, and then read what Recorder or the widgets' callbacks noted. Raycast and
 * ClickNamed answer at once, without a frame.
 */
#include "TestScene.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace dash {
namespace {

// Compares with a tolerance of 0.001, as edges come from sums and products of floats.
void ExpectRect(const ScreenRect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

class UiTest : public test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        Screen::SetSize(1280, 720);
        canvas = CreateGameObject("Canvas");
        auto* rt = canvas->AddComponent<RectTransform>();
        // Anchored to opposite corners with no extra size, the canvas follows the screen's size at
        // each layout.
        rt->SetAnchors({0, 0}, {1, 1});
        rt->sizeDelta = {0, 0};
        rt->SetAnchoredPosition({0, 0});
    }
    // The screen size is not part of the fixture and would carry over, so a test that changes it
    // must not leave it to the next one.
    void TearDown() override { Screen::SetSize(1280, 720); }

    /// A `size` box anchored at `anchor` of `parent`, its pivot `at` from there.
    RectTransform* Box(const char* name, GameObject* parent, Vector2 anchor, Vector2 at,
                       Vector2 size) {
        GameObject* o = CreateGameObject(name, &parent->transform());
        auto* rt = o->AddComponent<RectTransform>();
        // With both anchors on one point the parent's size adds nothing, so sizeDelta is the box's
        // full size.
        rt->sizeDelta = size;
        rt->SetAnchors(anchor, anchor);
        rt->SetAnchoredPosition(at);
        return rt;
    }
    GameObject* canvas = nullptr;
};

TEST_F(UiTest, AnchorsPlaceRectanglesInTheirParent) {
    ExpectRect(canvas->GetComponent<RectTransform>()->screenRect(), 0, 0, 1280, 720);
    // The middle is at (150, 150), so a size of 200 runs from 50 to 250 both ways, as the corners
    // below confirm.
    RectTransform* base = Box("Base", canvas, {0, 0}, {150, 150}, {200, 200});
    ExpectRect(base->screenRect(), 50, 50, 200, 200);
    // The anchor is the canvas's upper right, (1280, 720). The middle is 10 inside it at (1270,
    // 710), and half the size of 20 gives (1260, 700).
    RectTransform* corner = Box("Corner", canvas, {1, 1}, {-10, -10}, {20, 20});
    ExpectRect(corner->screenRect(), 1260, 700, 20, 20);
    // Its parent is the base, not the canvas: the base's middle is (150, 150), less half of 60
    // gives 120.
    RectTransform* knob = Box("Knob", &base->gameObject(), {0.5f, 0.5f}, {0, 0}, {60, 60});
    ExpectRect(knob->screenRect(), 120, 120, 60, 60);
    auto c = base->GetWorldCorners();  // bottom-left, top-left, top-right, bottom-right
    EXPECT_EQ(c[0], Vector3(50, 50, 0));
    EXPECT_EQ(c[1], Vector3(50, 250, 0));
    EXPECT_EQ(c[2], Vector3(250, 250, 0));
    EXPECT_EQ(c[3], Vector3(250, 50, 0));
}

TEST_F(UiTest, MovingTheTransformMovesTheRectangleAndLayoutFollowsTheScreen) {
    RectTransform* corner = Box("Corner", canvas, {1, 0}, {-100, 100}, {50, 50});
    // A move of the transform is written back into the anchored position: (-100 + 10, 100 + 5).
    corner->transform().Translate({10, 5, 0});
    EXPECT_EQ(corner->anchoredPosition(), Vector2(-90, 105));
    Screen::SetSize(1080, 2400);
    // The parent is laid out before the child, since the corner hangs on the canvas's right edge,
    // which has moved from 1280 to 1080.
    canvas->GetComponent<RectTransform>()->Layout();
    corner->Layout();
    ExpectRect(corner->screenRect(), 1080 - 90 - 25, 105 - 25, 50, 50);
    EXPECT_EQ(Screen::safeArea().height, 2400);  // a full-screen safe area follows the size
}

// Logs the events it gets, in order and with their positions. It has no surface of its own: an
// Image on the same object or on a child has to take the hit.
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IDragHandler,
                 public IPointerUpHandler {
public:
    std::vector<std::string> events;
    void OnPointerDown(const PointerEventData& e) override { Add("down", e); }
    void OnDrag(const PointerEventData& e) override { Add("drag", e); }
    void OnPointerUp(const PointerEventData& e) override { Add("up", e); }

private:
    void Add(const char* what, const PointerEventData& e) {
        events.push_back(fmt::format("{} {} {}", what, e.position.x, e.position.y));
    }
};

TEST_F(UiTest, PressDragAndReleaseGoToTheObjectThatTookThePress) {
    // Covers 75 to 125 both ways, so the press at (110, 90) is inside and the move to (400, 300)
    // far outside.
    RectTransform* knob = Box("Knob", canvas, {0, 0}, {100, 100}, {50, 50});
    knob->gameObject().AddComponent<Image>();
    auto* rec = knob->gameObject().AddComponent<Recorder>();
    UiInput::PointerDown({110, 90});
    UiInput::PointerMove({400, 300});  // far outside: still this object's drag
    engine.RunFrame(1.0 / 60);
    UiInput::PointerUp({400, 300});
    UiInput::PointerMove({410, 300});  // after the release: nothing
    engine.RunFrame(1.0 / 60);
    EXPECT_EQ(rec->events, (std::vector<std::string>{"down 110 90", "drag 400 300", "up 400 300"}));
}

TEST_F(UiTest, ClickNeedsPressAndReleaseOnTheSameButton) {
    // Covers x from 590 to 690 and y from 340 to 380. The three taps are: both ends inside,
    // released outside, pressed outside.
    RectTransform* rt = Box("Button", canvas, {0.5f, 0.5f}, {0, 0}, {100, 40});
    rt->gameObject().AddComponent<Image>();
    auto* button = rt->gameObject().AddComponent<Button>();
    int clicks = 0;
    button->onClick.push_back([&] { ++clicks; });
    struct Tap {
        Vector2 down, up;
        int clicks;
    };
    for (Tap t : {Tap{{640, 360}, {650, 370}, 1}, Tap{{640, 360}, {10, 10}, 0},
                  Tap{{10, 10}, {640, 360}, 0}}) {
        // The callback counts into this one variable, so it starts from zero for each tap.
        clicks = 0;
        UiInput::PointerDown(t.down);
        UiInput::PointerUp(t.up);
        engine.RunFrame(1.0 / 60);
        EXPECT_EQ(clicks, t.clicks) << t.down.x << " -> " << t.up.x;
    }
}

TEST_F(UiTest, TopmostTargetTakesThePressAndEventsBubbleToParents) {
    RectTransform* back = Box("Back", canvas, {0.5f, 0.5f}, {0, 0}, {300, 300});
    back->gameObject().AddComponent<Image>();
    auto* backRec = back->gameObject().AddComponent<Recorder>();
    RectTransform* front = Box("Front", &back->gameObject(), {0.5f, 0.5f}, {0, 0}, {100, 100});
    // The hit is on this image, as the Raycast below shows, while the press climbs to the nearest
    // object above that handles it, the back panel's recorder.
    front->gameObject().AddComponent<Image>();  // no handler of its own: the parent's gets it
    // The last child of the canvas and so in front of both images at this point; if it took hits,
    // the recorder would get nothing.
    RectTransform* label = Box("Label", canvas, {0.5f, 0.5f}, {0, 0}, {100, 100});
    label->gameObject().AddComponent<Text>();  // not a raycast target: lets the press through
    UiInput::PointerDown({640, 360});
    engine.RunFrame(1.0 / 60);
    EXPECT_EQ(UiInput::Raycast({640, 360}), &front->gameObject());
    EXPECT_EQ(backRec->events, (std::vector<std::string>{"down 640 360"}));
    // An inactive object is passed over at once, without a frame, and the image behind it is hit
    // instead.
    front->gameObject().SetActive(false);
    EXPECT_EQ(UiInput::Raycast({640, 360}), &back->gameObject());
    // The canvas covers this point but carries no image, so there is nothing to hit.
    EXPECT_EQ(UiInput::Raycast({5, 5}), nullptr);
}

TEST_F(UiTest, LastSiblingIsTheTopmostTarget) {
    RectTransform* first = Box("First", canvas, {0.5f, 0.5f}, {0, 0}, {100, 100});
    first->gameObject().AddComponent<Image>();
    RectTransform* second = Box("Second", canvas, {0.5f, 0.5f}, {0, 0}, {100, 100});
    second->gameObject().AddComponent<Image>();
    EXPECT_EQ(UiInput::Raycast({640, 360}), &second->gameObject());
    // Moves it behind its sibling in the list, which puts it in front on the screen: the hit order
    // follows the sibling order.
    first->transform().SetAsLastSibling();
    EXPECT_EQ(UiInput::Raycast({640, 360}), &first->gameObject());
}

TEST_F(UiTest, DropdownSelectionIsClampedAndReportedOnChange) {
    auto* list = CreateGameObject("List")->AddComponent<Dropdown>();
    list->options = {"Standard", "Forward", "Side"};
    std::vector<int> reported;
    list->onValueChanged.push_back([&](int i) { reported.push_back(i); });
    struct Case {
        int asked, selected;
    };
    // Three options allow 0 to 2. Asking for 7 gives 2, which is already selected and so is not
    // reported; asking for -3 gives 0, which is a change.
    for (Case c : {Case{2, 2}, Case{2, 2}, Case{7, 2}, Case{-3, 0}, Case{1, 1}}) {
        list->SetValue(c.asked);
        EXPECT_EQ(list->value(), c.selected) << c.asked;
    }
    EXPECT_EQ(reported, (std::vector<int>{2, 0, 1}));  // repeats of the selection are not reported
    list->options.clear();
    // With no options there is no valid index, and the value falls back to 0.
    list->SetValue(4);
    EXPECT_EQ(list->value(), 0);
}

TEST_F(UiTest, ToggleGroupKeepsOneOnAndEveryClickIsReported) {
    GameObject* row = CreateGameObject("Row", &canvas->transform());
    auto* group = row->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    int clicks = 0;
    std::vector<bool> easyChanges;
    for (const char* name : {"Easy", "Normal", "Hard"}) {
        auto* t = CreateGameObject(name, &row->transform())->AddComponent<Toggle>();
        // The link is made both ways: the toggle knows its group, and Register below lets the
        // group find the toggle to switch it off.
        t->group = group;
        group->Register(*t);
        t->onClick.push_back([&clicks] { ++clicks; });
        toggles.push_back(t);
    }
    toggles[0]->onValueChanged.push_back([&](bool on) { easyChanges.push_back(on); });
    toggles[0]->SetIsOn(true);
    EXPECT_EQ(clicks, 0) << "set by code: no click";
    // Turning "Hard" on makes the group turn "Easy" off, and that is the second entry, false, in
    // easyChanges.
    toggles[2]->Click();
    EXPECT_TRUE(toggles[2]->isOn());
    EXPECT_FALSE(toggles[0]->isOn());
    toggles[2]->Click();  // the one that is on stays on, and the click still counts
    EXPECT_TRUE(toggles[2]->isOn());
    EXPECT_EQ(group->ActiveToggles(), std::vector<Toggle*>{toggles[2]});
    // Both clicks were on "Hard"; the second changed no state but is counted too.
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(easyChanges, (std::vector<bool>{true, false}));
}

TEST_F(UiTest, NamedClickReachesTheFirstActiveButtonOrToggleOfThatName) {
    int hidden = 0, shown = 0;
    GameObject* a = CreateGameObject("ButtonStart", &canvas->transform());
    a->AddComponent<Button>()->onClick.push_back([&hidden] { ++hidden; });
    // The first object of the name is inactive, so the search must go on to the second one instead
    // of stopping here.
    a->SetActive(false);
    GameObject* b = CreateGameObject("ButtonStart", &canvas->transform());
    b->AddComponent<Button>()->onClick.push_back([&shown] { ++shown; });
    GameObject* label = CreateGameObject("Caption", &canvas->transform());
    label->AddComponent<Text>();
    auto* toggle = CreateGameObject("ToggleHard", &canvas->transform())->AddComponent<Toggle>();

    EXPECT_TRUE(UiInput::ClickNamed("ButtonStart"));
    EXPECT_EQ(hidden, 0);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(UiInput::ClickNamed("ToggleHard"));
    // For a toggle the named click does what a pointer click does: it switches it on.
    EXPECT_TRUE(toggle->isOn());
    EXPECT_FALSE(UiInput::ClickNamed("Caption")) << "a label is not clickable";
    EXPECT_FALSE(UiInput::ClickNamed("Nowhere"));
    // Only the component is switched off and its object stays active, so both levels count in the
    // search.
    b->GetComponent<Button>()->SetEnabled(false);
    EXPECT_FALSE(UiInput::ClickNamed("ButtonStart")) << "only a switched-off one left";
}

TEST_F(UiTest, ADropdownOpensItsListUnderItselfAndAPickedEntryBecomesTheChoice) {
    // The middle is at (640, 360 + 100), so the box covers y from 444 to 476.
    RectTransform* box = Box("Rule", canvas, {0.5f, 0.5f}, {0, 100}, {140, 32});
    box->gameObject().AddComponent<Image>();
    auto* list = box->gameObject().AddComponent<Dropdown>();
    list->options = {"Standard", "Forward", "Side"};
    std::vector<int> picked;
    list->onValueChanged.push_back([&](int i) { picked.push_back(i); });
    // A full tap in one place and then one frame, which delivers it and also lets objects
    // destroyed on the way disappear.
    auto click = [&](Vector2 p) {
        UiInput::PointerDown(p, 0);
        UiInput::PointerUp(p, 0);
        Frames(1);
    };
    click({640, 460});  // on the box
    ASSERT_TRUE(list->expanded());
    // The third entry lies two boxes' heights under the box's lower edge.
    GameObject* third = UiInput::Raycast({640, 460 - 16 - 32 * 2 - 16});
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->name, "Item");
    click({640, 460 - 16 - 32 * 2 - 16});
    EXPECT_FALSE(list->expanded());
    EXPECT_EQ(list->value(), 2);
    EXPECT_EQ(picked, (std::vector<int>{2}));
    EXPECT_EQ(Find("DropdownList"), nullptr);  // gone at the end of that frame

    click({640, 460});
    ASSERT_TRUE(list->expanded());
    click({100, 650});  // anywhere else: closed, the choice kept
    EXPECT_FALSE(list->expanded());
    EXPECT_EQ(list->value(), 2);
    EXPECT_EQ(picked.size(), 1u);
    // A list that goes away takes its open entries with it.
    click({640, 460});
    // The open entries are found by name as an object of their own, so closing them has to follow
    // from the dropdown's being switched off.
    box->gameObject().SetActive(false);
    Frames(1);
    EXPECT_EQ(Find("DropdownList"), nullptr);
}

}  // namespace
}  // namespace dash
