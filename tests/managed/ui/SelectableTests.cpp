// Selectables and buttons: clicks reach a button's listeners through the input module only for
// the left button; the look follows the pointer and selection state, shows the disabled tint
// while the control or a canvas group above forbids use without forgetting the state; the
// automatic navigation search picks the nearest control ahead.

#include "tests/managed/engine/ManagedApiTestSupport.h"

#include "managed/ui/Button.h"
#include "managed/ui/EventSystem.h"
#include "managed/ui/Image.h"
#include "managed/ui/Toggle.h"
#include "managed/ui/ZozezEngineUIAssembly.h"

#include "managed/engine/Canvas.h"
#include "managed/engine/RectTransform.h"
#include "managed/engine/ZozezEvent.h"

#include "Runtime/UI/CanvasGroup.h"
#include "platform/runtime/Delegate.h"

namespace SelectableTests
{
ZZ_MANAGED_NAMESPACE("SelectableTests");
using namespace ZozezEngine;
using namespace ZozezEngine::EventSystems;
using ZozezEngine::UI::Button;
using ZozezEngine::UI::ColorBlock;
using ZozezEngine::UI::NavigationMode;
using ZozezEngine::UI::NavigationSettings;
using ZozezEngine::UI::Selectable;
using ZozezEngine::UI::SelectionState;
using ZozezEngine::UI::Toggle;
using ZozezEngine::UI::ToggleGroup;

namespace
{
// These three outlive a single test and are written from inside listeners, some of them static
// with no object to hold results. SetUp puts them back before each test, so a count or list starts
// empty.
int32_t s_Clicks = 0;
// While this is null a click only counts. Once set, the listener disables that button from within
// the button's own click event.
Button* s_DisableOnClick = nullptr;
std::vector<std::string> s_Changes;
} // namespace

// Notes "<name> on" or "<name> off" for each value-changed event of its toggle.
class ToggleWatcher : public System::Object
{
    // The delegate made in MakeToggle is bound to an instance, since Changed needs m_Name to tell
    // which toggle spoke. The entries keep the order of the events, so tests compare the whole
    // vector.
    ZZ_CLASS(ToggleWatcher, System::Object);

public:
    ZZ_FIELD(System::String*, m_Name);
    void Changed(bool on) { s_Changes.push_back(Managed::ToUtf8(m_Name) + (on ? " on" : " off")); }
    ZZ_METHOD(Changed);
};

class ClickCounter : public System::Object
{
    ZZ_CLASS(ClickCounter, System::Object);

public:
    static void Clicked()
    {
        // Counted before the button is disabled, so the click that disables it still shows in the
        // total.
        ++s_Clicks;
        if (s_DisableOnClick != nullptr)
            s_DisableOnClick->set_interactable(false);
    }
    ZZ_METHOD(Clicked);
};

class SelectableTest : public ManagedApiTest
{
protected:
    void SetUp() override
    {
        ManagedApiTest::SetUp();
        RegisterZozezEngineUIAssembly();
        // The lambda runs once per process although SetUp runs for each test, so the image and its
        // two classes are created and registered a single time. The classes must be registered
        // before a helper looks up their methods or creates a watcher.
        static Managed::Image* image = []
        {
            Managed::Image* created = Managed::CreateImage("SelectableTests.dll");
            Managed::RegisterClass<ClickCounter>(created);
            Managed::RegisterClass<ToggleWatcher>(created);
            return created;
        }();
        (void)image;
        s_Clicks = 0;
        s_DisableOnClick = nullptr;
        s_Changes.clear();
        GameObject* system = Make("EventSystem");
        m_System = system->AddComponent<EventSystem>();
        m_Module = system->AddComponent<StandaloneInputModule>();
        // The same m_System also goes into the event data the tests build, and is later asked for
        // the selected object.
        EventSystem::set_current(m_System);
        m_CanvasGo = Make("Canvas");
        m_CanvasGo->AddComponent(TypeOf<RectTransform>());
        m_CanvasGo->AddComponent(TypeOf<Canvas>());
    }

    // A button with an image as its tinted graphic; tints apply at once.
    Button* MakeButton(const char* name, GameObject* parent)
    {
        GameObject* go = Make(name);
        auto* rect = Managed::Cast<RectTransform>(go->AddComponent(TypeOf<RectTransform>()));
        rect->SetParent(parent->get_transform(), false);
        go->AddComponent(TypeOf<CanvasRenderer>());
        go->AddComponent(TypeOf<ZozezEngine::UI::Image>());
        auto* button = Managed::Cast<Button>(go->AddComponent(TypeOf<Button>()));
        // This is a local copy: changing the fade time has no effect on the button until
        // set_colors hands the block back.
        ColorBlock colors = button->get_colors();
        // With no fade a test can read the tint straight after a state change, without running
        // frames. The submit test sets a real duration again.
        colors.m_FadeDuration = 0.0F;
        button->set_colors(colors);
        // Clicked is static, so the delegate has a null target. The first number given to
        // FindMethod matches the parameter count: 0 here, 1 for the toggles' Changed(bool).
        button->get_onClick()->AddListener(static_cast<Events::ZozezAction<>*>(Managed::CreateDelegate(
            Managed::ClassOf<Events::ZozezAction<>>(), nullptr,
            Managed::FindMethod(Managed::ClassOf<ClickCounter>(), "Clicked", 0, 0))));
        return button;
    }

    static Color Shown(Selectable* selectable)
    {
        // Reads the colour held by the canvas renderer, which is where the transition's tint ends
        // up, so a fade in progress gives its intermediate value. The selectable needs a
        // transition graphic with a renderer, as MakeButton sets up.
        return selectable->get_transitionGraphic()->get_canvasRenderer()->GetColor();
    }

    // Only the object under the pointer and the button are filled in. Tests that call a handler
    // directly may pass null for the object; those that go through ProcessPress need it to find
    // the target.
    PointerEventData* Pointer(GameObject* over, PointerButton button)
    {
        PointerEventData* data = PointerEventData::New(m_System);
        data->pointerCurrentRaycast.m_GameObject = over;
        data->button = button;
        return data;
    }

    // A plain selectable at a world position (its transform is not a rect).
    Selectable* At(const char* name, float x, float y)
    {
        GameObject* go = Make(name);
        go->get_transform()->set_position(Vector3(x, y, 0));
        // The component is added after the position is set, and the order of At calls is the order
        // in which the selectables come into being. The tie between Right and Twin depends on that
        // order.
        return go->AddComponent<Selectable>();
    }

    Toggle* MakeToggle(const char* name, ToggleGroup* group, bool on)
    {
        GameObject* go = Make(name);
        go->AddComponent(TypeOf<RectTransform>());
        auto* toggle = Managed::Cast<Toggle>(go->AddComponent(TypeOf<Toggle>()));
        // The value is set before the toggle joins the group, and the listener is attached last,
        // so the toggle's own setup leaves no entry in s_Changes.
        toggle->SetOn(on, false);
        toggle->set_group(group);
        auto* watcher = Managed::New<ToggleWatcher>();
        watcher->m_Name = Managed::NewString(name);
        toggle->get_onValueChanged()->AddListener(static_cast<Events::ZozezAction<bool>*>(
            Managed::CreateDelegate(Managed::ClassOf<Events::ZozezAction<bool>>(), watcher,
                                    Managed::FindMethod(Managed::ClassOf<ToggleWatcher>(), "Changed", 1, 0))));
        return toggle;
    }

    EventSystem* m_System = nullptr;
    StandaloneInputModule* m_Module = nullptr;
    GameObject* m_CanvasGo = nullptr;
};

TEST_F(SelectableTest, OnlyALeftClickOrASubmitInvokesTheButton)
{
    Button* button = MakeButton("Button", m_CanvasGo);
    // One call with these flags carries out a whole click, press and release together. The right
    // button goes first, while the count is still 0, so a click wrongly raised by it cannot be
    // hidden by the left one.
    m_Module->ProcessPress(Pointer(button->get_gameObject(), PointerButton::Right), true, true, false);
    EXPECT_EQ(s_Clicks, 0);
    m_Module->ProcessPress(Pointer(button->get_gameObject(), PointerButton::Left), true, true, false);
    EXPECT_EQ(s_Clicks, 1);
    EXPECT_EQ(m_System->get_currentSelectedGameObject(), button->get_gameObject()) << "a press selects";

    // Submit: the click, a fade towards the pressed tint, then after the fade time the current
    // state's tint again (selected by the press: highlighted).
    ColorBlock colors = button->get_colors();
    colors.m_FadeDuration = 1.0F;
    button->set_colors(colors);
    EventDispatch::Execute(button->get_gameObject(), BaseEventData::New(m_System), EventSlot::Submit);
    EXPECT_EQ(s_Clicks, 2);
    // Two frames of 0.3 stay inside the one-second fade, so the tint is still on its way to the
    // pressed colour. The 0.05 margin separates a moving tint from one that never left the
    // highlighted colour.
    RunApiFrame(0.3);
    RunApiFrame(0.3);
    EXPECT_LT(Shown(button).r, colors.m_HighlightedColor.r - 0.05F);
    // Eight half-second frames leave ample time for the fade to the pressed tint and the fade
    // back, so the final colour can be compared exactly.
    for (int i = 0; i < 8; ++i)
        RunApiFrame(0.5);
    EXPECT_FLOAT_EQ(Shown(button).r, colors.m_HighlightedColor.r);

    // A listener that disables the button: no pressed look and no later return to the state's tint.
    s_DisableOnClick = button;
    EventDispatch::Execute(button->get_gameObject(), BaseEventData::New(m_System), EventSlot::Submit);
    EXPECT_EQ(s_Clicks, 3);
    // The same long wait as before: a return to the state's tint that was still pending would have
    // overwritten the disabled colour by now.
    for (int i = 0; i < 8; ++i)
        RunApiFrame(0.5);
    EXPECT_FLOAT_EQ(Shown(button).r, colors.m_DisabledColor.r);
    EventDispatch::Execute(button->get_gameObject(), BaseEventData::New(m_System), EventSlot::Submit);
    EXPECT_EQ(s_Clicks, 3) << "a disabled button ignores submits";
}

TEST_F(SelectableTest, TheDisabledTintHidesButKeepsThePointerState)
{
    Button* button = MakeButton("Button", m_CanvasGo);
    const ColorBlock colors = button->get_colors();
    // 128 / 255 is about 0.502, and the float comparison is tight enough that a plain 0.5 would
    // fail.
    EXPECT_FLOAT_EQ(colors.m_DisabledColor.a, 128.0F / 255.0F);
    EXPECT_FLOAT_EQ(Shown(button).r, 1.0F);
    button->OnPointerEnter(Pointer(nullptr, PointerButton::Left));
    EXPECT_EQ(button->get_selectionState(), SelectionState::Highlighted);
    EXPECT_FLOAT_EQ(Shown(button).r, colors.m_HighlightedColor.r);

    button->set_interactable(false);
    EXPECT_FLOAT_EQ(Shown(button).r, colors.m_DisabledColor.r);
    EXPECT_FLOAT_EQ(Shown(button).a, colors.m_DisabledColor.a);
    // The state and the shown tint are separate. Because Highlighted survives here, making the
    // button interactable again brings its tint back without a second OnPointerEnter.
    EXPECT_EQ(button->get_selectionState(), SelectionState::Highlighted);
    button->set_interactable(true);
    EXPECT_FLOAT_EQ(Shown(button).r, colors.m_HighlightedColor.r);

    // A right-button press changes nothing; a left one shows pressed.
    button->OnPointerDown(Pointer(button->get_gameObject(), PointerButton::Right));
    // Must be checked before the left press below, which does mark the pointer as down.
    EXPECT_FALSE(button->get_pointerDown());
    button->OnPointerDown(Pointer(button->get_gameObject(), PointerButton::Left));
    EXPECT_EQ(button->get_selectionState(), SelectionState::Pressed);
    EXPECT_FLOAT_EQ(Shown(button).r, colors.m_PressedColor.r);

    // Disabled: back to the normal look, the flags cleared.
    button->set_enabled(false);
    // Red 1.0 is the normal look, not the disabled tint. Turning the component off resets its
    // state, whereas set_interactable(false) above kept it.
    EXPECT_FLOAT_EQ(Shown(button).r, 1.0F);
    EXPECT_FALSE(button->get_pointerInside());
    EXPECT_FALSE(button->get_pointerDown());
}

TEST_F(SelectableTest, CanvasGroupsAboveDecideUnlessAGroupBetweenIgnoresItsParents)
{
    // The chain is Grand, Parent, Button and stands apart from the fixture's canvas, so the groups
    // added here are the only ones above the button.
    GameObject* grand = Make("Grand");
    grand->AddComponent(TypeOf<RectTransform>());
    GameObject* parent = Make("Parent");
    parent->AddComponent(TypeOf<RectTransform>())->get_transform()->SetParent(grand->get_transform(), false);
    Button* button = MakeButton("Button", parent);
    auto* grandGroup = Managed::Cast<CanvasGroup>(grand->AddComponent(TypeOf<CanvasGroup>()));
    // The flag is set on the native group behind m_CachedPtr, and the test then calls
    // OnCanvasGroupChanged itself so that the button works out its answer anew.
    static_cast<::UI::CanvasGroup*>(grandGroup->m_CachedPtr)->SetInteractable(false);
    button->OnCanvasGroupChanged();
    EXPECT_FALSE(button->CanInteract());

    auto* parentGroup = Managed::Cast<CanvasGroup>(parent->AddComponent(TypeOf<CanvasGroup>()));
    // Grand stays non-interactable, so a true answer can only mean that its group was not reached.
    // Parent's own group was left interactable.
    static_cast<::UI::CanvasGroup*>(parentGroup->m_CachedPtr)->SetIgnoreParentGroups(true);
    button->OnCanvasGroupChanged();
    EXPECT_TRUE(button->CanInteract()) << "the walk stops at a group that ignores its parents";
}

TEST_F(SelectableTest, AutomaticNavigationPicksTheNearestControlAhead)
{
    Selectable* origin = At("Origin", 0, 0);
    Selectable* right = At("Right", 10, 1);
    Selectable* farRight = At("FarRight", 30, 0);
    Selectable* left = At("Left", -10, 0);
    Selectable* twin = At("Twin", 10, 1); // the same score as Right, enabled later
    Selectable* blocked = At("Blocked", 5, 0);
    // Blocked is 5 units away, Right and Twin about 10.05, FarRight 30. Without this line Blocked
    // would be the nearest control ahead; being unusable, it is passed over and Right is found.
    blocked->set_interactable(false);
    (void)farRight;
    (void)twin;
    EXPECT_EQ(origin->FindNeighbourRight(), right);
    EXPECT_EQ(origin->FindNeighbourLeft(), left);
    EXPECT_EQ(origin->FindNeighbourDown(), nullptr) << "nothing lies below";
    // Every other control here lies to the right of Left, which makes it the end of the row.
    EXPECT_EQ(left->FindNeighbourLeft(), nullptr) << "never itself, never behind";

    NavigationSettings horizontal = NavigationSettings::get_defaultNavigation();
    horizontal.m_Mode = NavigationMode::Horizontal;
    origin->set_navigation(horizontal);
    // Right and Twin sit at y 1, slightly above the origin, so the null comes from the horizontal
    // mode and not from an empty upper side.
    EXPECT_EQ(origin->FindNeighbourUp(), nullptr);
    EXPECT_EQ(origin->FindNeighbourRight(), right);
    NavigationSettings explicitTargets = horizontal;
    explicitTargets.m_Mode = NavigationMode::Explicit;
    explicitTargets.m_SelectOnUp = blocked;
    origin->set_navigation(explicitTargets);
    EXPECT_EQ(origin->FindNeighbourUp(), blocked) << "explicit targets need not be usable";
    // Right is still in place, but explicit mode does not fall back on the search when a target is
    // left unset.
    EXPECT_EQ(origin->FindNeighbourRight(), nullptr);

    // A zero direction gives the rect's centre.
    GameObject* rectGo = Make("Rect");
    auto* rect = Managed::Cast<RectTransform>(rectGo->AddComponent(TypeOf<RectTransform>()));
    rect->set_sizeDelta(Vector2(40, 20));
    const Vector3 centre = Selectable::EdgePoint(rect, Vector2(0, 0));
    EXPECT_FLOAT_EQ(centre.x, 0.0F);
    // For a 40 x 20 rect centred on 0 the right edge is at x = 20, and 0.25 of the height gives y
    // = 5, so the point lies on the edge itself.
    const Vector3 edge = Selectable::EdgePoint(rect, Vector2(0.5F, 0.25F));
    EXPECT_FLOAT_EQ(edge.x, 20.0F);
    EXPECT_FLOAT_EQ(edge.y, 5.0F);
}
TEST_F(SelectableTest, ToggleGroupsKeepOneOnAndReportInRegistrationOrder)
{
    ToggleGroup* group = Make("Group")->AddComponent<ToggleGroup>();
    Toggle* a = MakeToggle("A", group, true);
    Toggle* b = MakeToggle("B", group, false);
    Toggle* c = MakeToggle("C", group, false);
    // An assertion that ends the test, since the checks below rely on A, B and C all being
    // members.
    ASSERT_EQ(group->Members()->Count(), 3);

    m_Module->ProcessPress(Pointer(c->get_gameObject(), PointerButton::Right), true, true, false);
    EXPECT_TRUE(s_Changes.empty()) << "a right click does not flip";
    m_Module->ProcessPress(Pointer(c->get_gameObject(), PointerButton::Left), true, true, false);
    // A is switched off before C reports its own change. B was already off, so it raises nothing.
    EXPECT_EQ(s_Changes, (std::vector<std::string>{"A off", "C on"}));
    EXPECT_FALSE(a->get_isOn());
    EXPECT_FALSE(b->get_isOn());

    // The last one on stays on, and says so.
    s_Changes.clear();
    // Flip asks for off, but C is the only member on and the group does not allow all off, so the
    // value holds and the event is still raised. Setting the value it already has, as below, is
    // silent.
    c->Flip();
    EXPECT_TRUE(c->get_isOn());
    EXPECT_EQ(s_Changes, (std::vector<std::string>{"C on"}));
    s_Changes.clear();
    c->set_isOn(true);
    EXPECT_TRUE(s_Changes.empty()) << "an unchanged value raises nothing";

    group->SwitchAllOff();
    EXPECT_FALSE(c->get_isOn());
    EXPECT_FALSE(group->AnyMemberOn());
    // SwitchAllOff gets past the rule that one member stays on, yet the group's setting still
    // reads false afterwards.
    EXPECT_FALSE(group->get_allowAllOff());

    // Moving an on toggle into another group switches that group's other members off.
    ToggleGroup* other = Make("Other")->AddComponent<ToggleGroup>();
    Toggle* d = MakeToggle("D", other, true);
    // A went off when C was clicked, so it is turned on again before the move. Its old group has
    // no other member on at this point, and the list is cleared afterwards to record the move
    // alone.
    a->SetOn(true, false);
    s_Changes.clear();
    a->set_group(other);
    EXPECT_FALSE(group->Members()->Contains(a));
    EXPECT_TRUE(other->Members()->Contains(a));
    EXPECT_FALSE(d->get_isOn());
    // A keeps its value through the move, so D is the only one to report.
    EXPECT_EQ(s_Changes, (std::vector<std::string>{"D off"}));

    // Disabled toggles leave the group but keep it; a stranger cannot report in.
    b->set_enabled(false);
    EXPECT_FALSE(group->Members()->Contains(b));
    EXPECT_EQ(b->get_group(), group);
    // A now belongs to the other group, which makes it the stranger. An rfind from position 0 that
    // returns 0 means the raised text begins with the exception's type name; the rest of the
    // message is not compared.
    EXPECT_EQ(0u, RaisedBy([&] { group->OnMemberSwitchedOn(a); }).rfind("System.ArgumentException", 0));
}
} // namespace SelectableTests
