// Input and displays as scripts read them: touches are copies of this frame's records, bad
// indices and key codes raise, the platform's constants, and the display list.

#include "tests/managed/engine/ManagedApiTestSupport.h"

#include "managed/engine/Display.h"
#include "managed/engine/Event.h"
#include "managed/engine/Input.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Player/GUIEventQueue.h"
#include "Runtime/Player/PlatformEvents.h"
#include "Runtime/Player/PlayerEntryPoints.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/TouchInput.h"
#include "tests/support/LogCapture.h"

namespace InputApiTests
{
using namespace ZozezEngine;
using Object = ZozezEngine::Object;
using Touch = ZozezEngine::Touch;
ZZ_MANAGED_NAMESPACE("ApiTestHelpers");

namespace
{
// Only the addresses of these two matter. They stand for finger identities in the touch test and
// for native display handles in the display tests.
int s_FingerA = 0;
int s_FingerB = 0;

// Builds a touch that has just begun: previous and current locations are equal, so it carries no
// movement. View and game view share the same 100 by 100 size and coordinates, so no scaling comes
// between the two.
PlatformTouchEvent Began(const void* identity, float x, float y)
{
    PlatformTouchEvent event;
    event.identity = identity;
    event.view = nullptr;
    event.phase = kTouchBegan;
    event.location[0] = event.previousLocation[0] = x;
    event.location[1] = event.previousLocation[1] = y;
    event.viewSize[0] = event.gameViewSize[0] = 100.0F;
    event.viewSize[1] = event.gameViewSize[1] = 100.0F;
    event.gameViewLocation[0] = event.gameViewPreviousLocation[0] = x;
    event.gameViewLocation[1] = event.gameViewPreviousLocation[1] = y;
    return event;
}

// Counts deliveries of the displays event. It outlives a test, so each test that uses it sets it
// to zero first.
int s_DisplayEvents = 0;
class DisplayListener : public System::Object
{
    ZZ_CLASS(DisplayListener, System::Object);

public:
    static void Updated() { ++s_DisplayEvents; }
    ZZ_METHOD(Updated);
};
} // namespace

class InputApiTest : public ManagedApiTest
{
protected:
    void SetUp() override
    {
        // The base class starts the player, which has to exist before touch input is initialized.
        ManagedApiTest::SetUp();
        InitTouchInput();
    }
    void TearDown() override
    {
        // Input is reset before the base teardown because that runs one more frame, which would
        // otherwise still see this test's touches.
        ResetPlatformInput();
        ManagedApiTest::TearDown();
    }
};

TEST_F(InputApiTest, TouchesAreCopiesOfThisFramesRecords)
{
    // With no touches the script gets an empty array, never null, so it can loop without a check.
    Managed::Array<Touch>* none = Input::get_touches();
    ASSERT_NE(nullptr, none);
    EXPECT_EQ(0, none->Length());

    const PlatformTouchEvent events[] = {Began(&s_FingerA, 10.0F, 20.0F), Began(&s_FingerB, 30.0F, 40.0F)};
    const void* down[] = {&s_FingerA, &s_FingerB};
    QueueTouchEvents(events, 2, down, 2);
    // Queued touches become readable only when the touch frame advances, so this has to come
    // before the reads below.
    AdvanceTouchFrame();

    ASSERT_EQ(2, Input::get_touchCount());
    Managed::Array<Touch>* touches = Input::get_touches();
    ASSERT_EQ(2, touches->Length());
    EXPECT_EQ(TouchPhase::Began, (*touches)[0].get_phase());
    EXPECT_NE((*touches)[0].get_fingerId(), (*touches)[1].get_fingerId());
    EXPECT_EQ(Input::GetTouch(1).get_position().x, (*touches)[1].get_position().x);
    (*touches)[0] = Touch{};
    EXPECT_EQ(TouchPhase::Began, Input::GetTouch(0).get_phase()) << "changing the copy changes nothing";
    // With two touches the valid indices are 0 and 1, so 2 is the first one past the end.
    EXPECT_EQ("ZozezEngine.ZozezException: Index out of bounds.", RaisedBy([] { Input::GetTouch(2); }));
    EXPECT_EQ("ZozezEngine.ZozezException: Index out of bounds.", RaisedBy([] { Input::GetTouch(-1); }));
    EXPECT_FALSE(Input::get_mousePresent());
    EXPECT_TRUE(Input::get_touchSupported());
}

TEST_F(InputApiTest, KeyCodesOutsideTheTableRaise)
{
    // None is a legal query that answers false; the two codes below raise instead.
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::None));
    for (int32_t code : {570, -1})
        EXPECT_EQ("ZozezEngine.ZozezException: Invalid KeyCode enum.",
                  RaisedBy([&] { Input::GetKeyUp(static_cast<KeyCode>(code)); }));
    EXPECT_EQ("ZozezEngine.ZozezException: Input Key named: nokey is unknown",
              RaisedBy([] { Input::GetKeyUp(Text("nokey")); }));
    // Unlike an unknown key name, an unknown axis reads as 0 and a far too high mouse button as
    // not pressed, both without raising.
    EXPECT_EQ(0.0F, Input::GetAxis(Text("NoSuchAxis")));
    EXPECT_FALSE(Input::GetMouseButton(99));
}

TEST_F(InputApiTest, EventsViewTheirRecordsAndPopTheGUIQueue)
{
    Event* event = Event::New();
    EXPECT_EQ(EventType::Ignore, event->get_rawType());
    event->set_commandName(Text("Copy"));
    EXPECT_EQ("", Managed::ToUtf8(event->get_commandName())) << "the setter changes nothing";
    event->Use();
    EXPECT_EQ(EventType::Used, event->get_rawType());

    GetGUIEventQueue().Clear();
    EXPECT_FALSE(Event::PopEvent(event));
    EXPECT_EQ(EventType::Used, event->get_rawType()) << "an empty queue leaves the event as it was";
    InputEvent down;
    down.type = InputEvent::kMouseDown;
    down.mousePosition[0] = 5.0F;
    GetGUIEventQueue().QueueEvent(down);
    EXPECT_EQ(1, Event::GetEventCount());
    EXPECT_TRUE(Event::PopEvent(event));
    EXPECT_EQ(EventType::MouseDown, event->get_type());
    EXPECT_EQ(5.0F, event->get_mousePosition().x);
    // Managed::New only allocates; the constructor is a separate call. Here CtorCopy gives the new
    // event its record.
    Event* copy = Managed::New<Event>();
    copy->CtorCopy(event);
    copy->set_button(2);
    EXPECT_EQ(0, event->get_button()) << "a copy has a record of its own";
    // Without any constructor call there is no record behind the event, so even a plain getter
    // raises.
    EXPECT_EQ("System.NullReferenceException: GetRef", RaisedBy([] { Managed::New<Event>()->get_button(); }));
}

TEST_F(InputApiTest, KeyTextsBuildKeyDownEventsFromPrefixesAndKeyNames)
{
    struct Case
    {
        const char* text;
        int32_t modifiers;
        int32_t character;
        int32_t keyCode;
    };
    // Modifiers are a bit mask: "#" adds 1 and "^" adds 2, so "^#x" gives 3. Named keys such as
    // "left" or "pgup" bring 64 with them, so "#left" gives 1 + 64 = 65. A capital letter is not a
    // shift: "B" yields a plain 'b' with no modifiers. The bracketed "[7]" keeps its character
    // even with modifiers, and empty text still yields a KeyDown event with everything zero.
    const Case cases[] = {
        {"a", 0, 'a', 'a'},
        {"B", 0, 'b', 'b'},
        {"\xC3\xA9", 0, 0xE9, 0xE9}, // one character, whatever its encoding takes
        {"^#x", 3, 0, 'x'}, // with a modifier the character is dropped
        {"&%[7]", 12, '7', 263},
        {"[enter]", 0, 10, 271},
        {"pgdown", 64, 0, 281},
        {"Page Down", 64, 0, 281},
        {"pgup", 64, 0, 280},
        {"page up", 64, 0, 280},
        {"f15", 64, 0, 296},
        {"#left", 65, 0, 276},
        {"return", 0, 10, 13},
        {"space", 0, 32, 32},
        {"tab", 0, 0, 9},
        {"escape", 0, 0, 27},
        {"leftshift", 0, 0, 304}, // a key-code name, in any case
        {"", 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        // Names the text in a failure message, since all cases share the same checks.
        SCOPED_TRACE(c.text);
        Event* event = Event::KeyboardEvent(Text(c.text));
        EXPECT_EQ(EventType::KeyDown, event->get_type());
        EXPECT_EQ(c.modifiers, event->get_modifiers());
        EXPECT_EQ(c.character, static_cast<int32_t>(event->get_character()));
        EXPECT_EQ(c.keyCode, event->get_keyCode());
    }
    // An unknown key does not raise: the event comes back with key code 0, the prefix is still
    // applied, and the name goes to the log. The capture must start before the call to see it.
    LogCapture log;
    Event* unknown = Event::KeyboardEvent(Text("#nosuchkey"));
    EXPECT_EQ(0, unknown->get_keyCode());
    EXPECT_TRUE(unknown->get_shift());
    EXPECT_TRUE(log.Contains("nosuchkey")) << log.Text();
}

TEST_F(InputApiTest, EventsCompareHashAndPrintByTypeKeyPositionAndModifiers)
{
    Event* a = Event::KeyboardEvent(Text("#a"));
    Event* b = Event::KeyboardEvent(Text("#a"));
    // Gives b a character of its own while key and modifiers stay equal. The text form further
    // down prints this 'z' as 122.
    b->set_character(u'z');
    EXPECT_TRUE(a->Equals(b)) << "characters do not count";
    EXPECT_EQ(a->GetHashCode(), b->GetHashCode());
    // 97 is the key code of 'a' and 1 the modifier from "#". 97 * 37 is 3589, which is already
    // odd, so the OR leaves 3589.
    EXPECT_EQ(1 | (97 * 37), a->GetHashCode());
    // Numeric is one of the modifier bits, so setting it breaks equality, and clearing it must not
    // take the shift bit along.
    b->set_numeric(true);
    EXPECT_TRUE(b->get_numeric());
    EXPECT_FALSE(a->Equals(b));
    b->set_numeric(false);
    EXPECT_TRUE(b->get_shift()) << "clearing one modifier leaves the others";
    EXPECT_FALSE(a->Equals(nullptr));
    // An event never equals a text, not even the one it was built from.
    EXPECT_FALSE(a->Equals(Text("#a")));
    EXPECT_TRUE(a->get_isKey());
    EXPECT_FALSE(a->get_isMouse());

    Event* m = Event::New();
    m->set_type(EventType::MouseDown);
    Event* n = Event::New();
    n->set_type(EventType::MouseDown);
    // Mouse positions compare with a small tolerance: 0.000009 apart still counts as equal,
    // 0.00001 apart no longer does. Changing the comparison to an exact one would break the first
    // check.
    n->set_mousePosition(Vector2(0.0F, 0.000009F));
    EXPECT_TRUE(m->Equals(n));
    EXPECT_TRUE(m->get_isMouse());
    n->set_mousePosition(Vector2(0.0F, 0.00001F));
    EXPECT_FALSE(m->Equals(n));

    Event* r = Event::New();
    r->set_type(EventType::Repaint);
    Event* s = Event::New();
    s->set_type(EventType::Repaint);
    // Events that are neither key nor mouse events have nothing to compare by, so two Repaint
    // events differ even with equal contents and each equals only itself.
    EXPECT_FALSE(r->Equals(s));
    EXPECT_TRUE(r->Equals(r));
    EXPECT_EQ(1 * 37, r->GetHashCode());

    EXPECT_EQ("Repaint", Managed::ToUtf8(r->ToString()));
    EXPECT_EQ("Event:KeyDown   Character:122   Modifiers:1   KeyCode:97", Managed::ToUtf8(b->ToString()));
    // "#up" has no character, so that part is left out of the text altogether. The modifiers are 1
    // for "#" plus 64 for the named key.
    EXPECT_EQ("Event:KeyDown   Modifiers:65   KeyCode:273",
              Managed::ToUtf8(Event::KeyboardEvent(Text("#up"))->ToString()));
    EXPECT_EQ("Event:MouseDown   Position:(0.0, 0.0) Modifiers:0", Managed::ToUtf8(m->ToString()));

    EXPECT_EQ("System.ArgumentException: The event to copy from must not be null.",
              RaisedBy([] { Managed::New<Event>()->CtorCopy(nullptr); }));
}

TEST_F(ManagedApiTest, DisplayListIsRebuiltByTheEngine)
{
    Display* first = Display::get_main();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(1, Display::get_displays()->Length());
    EXPECT_EQ(first->get_systemWidth(), first->get_renderingWidth());

    // The listener class gets an image of its own here; the later display event test registers it
    // again under another image name.
    Managed::RegisterClass<DisplayListener>(Managed::CreateImage("ManagedApiDisplays.dll"));
    // Updated is static, so the delegate has no target object and is created with null.
    auto* listener = static_cast<DisplaysUpdatedDelegate*>(
        Managed::CreateDelegate(Managed::ClassOf<DisplaysUpdatedDelegate>(), nullptr,
                                Managed::FindMethod(Managed::ClassOf<DisplayListener>(), "Updated", 0, 0)));
    Display::add_onDisplaysUpdated(listener);
    s_DisplayEvents = 0;
    // The handles are opaque addresses. The first one in the array becomes the main display, as
    // the nativeDisplay check shows.
    auto* handles = Managed::Array<void*>::New(2);
    (*handles)[0] = &s_FingerA;
    (*handles)[1] = &s_FingerB;
    Display::RecreateDisplayList(handles);
    Display::FireDisplaysUpdated();
    EXPECT_EQ(2, Display::get_displays()->Length());
    EXPECT_EQ(&s_FingerA, Display::get_main()->nativeDisplay);
    EXPECT_EQ(1, s_DisplayEvents);
    // After removal another firing must leave the count at 1.
    Display::remove_onDisplaysUpdated(listener);
    Display::FireDisplaysUpdated();
    EXPECT_EQ(1, s_DisplayEvents);

    EXPECT_EQ("System.IndexOutOfRangeException: Array index is out of range.",
              RaisedBy([] { Display::RecreateDisplayList(Managed::Array<void*>::New(0)); }));
    EXPECT_EQ(0, Display::get_displays()->Length()) << "the list is replaced before the main display is read";
    // The player lives on for later tests, so the list emptied above is filled again with one
    // display, whose handle is null.
    auto* one = Managed::Array<void*>::New(1);
    Display::RecreateDisplayList(one);
}

namespace
{
// The replaced callbacks are lambdas without captures, so they report what they were asked through
// these statics.
const void* s_AskedDisplay = nullptr;
// Made-up, distinct addresses that the test only compares. Nothing real lies behind them, so they
// must not be dereferenced.
RenderSurfaceBase* const kColorSurface = reinterpret_cast<RenderSurfaceBase*>(0x1000);
RenderSurfaceBase* const kDepthSurface = reinterpret_cast<RenderSurfaceBase*>(0x2000);
int32_t s_RequestedWidth = 0;
} // namespace

TEST_F(ManagedApiTest, DisplaysAskThePlatformForTheirOwnScreen)
{
    // A reference to the process-wide table: what is assigned here affects every display until the
    // saved copy is put back.
    PlayerPlatformCallbacks& platform = GetPlayerPlatformCallbacks();
    const PlayerPlatformCallbacks saved = platform;
    platform.getDisplaySystemExtents = [](const void* display, int32_t* width, int32_t* height)
    {
        s_AskedDisplay = display;
        *width = 640;
        *height = 480;
    };
    platform.getDisplayBuffers = [](const void*, RenderSurfaceBase** color, RenderSurfaceBase** depth)
    {
        *color = kColorSurface;
        *depth = kDepthSurface;
    };
    platform.setDisplayRenderingResolution = [](const void* display, int32_t width, int32_t)
    {
        s_AskedDisplay = display;
        s_RequestedWidth = width;
    };

    Display* display = Managed::New<Display>();
    // The handle given here is what the display has to pass on to the platform callbacks;
    // s_AskedDisplay catches it.
    display->CtorNative(&s_FingerB);
    EXPECT_EQ(480, display->get_systemHeight());
    EXPECT_EQ(640, display->get_renderingWidth());
    EXPECT_EQ(&s_FingerB, s_AskedDisplay);
    EXPECT_EQ(kColorSurface, display->get_colorBuffer().GetNativeRenderBufferPtr());
    EXPECT_EQ(kDepthSurface, display->get_depthBuffer().GetNativeRenderBufferPtr());
    // Cleared so that the next check proves the resolution call passes the handle itself and does
    // not just see the one left by the getters.
    s_AskedDisplay = nullptr;
    display->SetRenderingResolution(320, 240);
    EXPECT_EQ(&s_FingerB, s_AskedDisplay);
    EXPECT_EQ(320, s_RequestedWidth);
    // Must be reached on every path, or later tests would talk to these fake callbacks. The EXPECT
    // checks above continue after a failure; an ASSERT would return before this line.
    platform = saved;
}

TEST_F(ManagedApiTest, EngineDisplayListReachesScriptsAndItsEventComesWithTheFrame)
{
    Managed::RegisterClass<DisplayListener>(Managed::CreateImage("ManagedApiDisplayEvents.dll"));
    auto* listener = static_cast<DisplaysUpdatedDelegate*>(
        Managed::CreateDelegate(Managed::ClassOf<DisplaysUpdatedDelegate>(), nullptr,
                                Managed::FindMethod(Managed::ClassOf<DisplayListener>(), "Updated", 0, 0)));
    Display::add_onDisplaysUpdated(listener);
    s_DisplayEvents = 0;

    // Two screen changes within one frame: the list follows each, the event comes once.
    const void* both[] = {&s_FingerA, &s_FingerB};
    // The second argument says how many of the handles count: first one screen, then both.
    UpdateDisplayList(both, 1);
    UpdateDisplayList(both, 2);
    EXPECT_EQ(2, Display::get_displays()->Length());
    EXPECT_EQ(&s_FingerA, Display::get_main()->nativeDisplay);
    EXPECT_EQ(0, s_DisplayEvents) << "scripts hear of it only in the player loop";
    DeliverPlatformEvents();
    EXPECT_EQ(1, s_DisplayEvents);
    // The first delivery used up the pending notice, so a second one without another screen change
    // adds nothing.
    DeliverPlatformEvents();
    EXPECT_EQ(1, s_DisplayEvents);

    // The listener and the display list both outlast the test, so the listener is taken off and a
    // single display is put back.
    Display::remove_onDisplaysUpdated(listener);
    Display::RecreateDisplayList(Managed::Array<void*>::New(1));
}
} // namespace InputApiTests

namespace InputApiTests
{
using namespace ZozezEngine;
using Object = ZozezEngine::Object;

TEST_F(ManagedApiTest, CameraConvertsBetweenWorldAndScreen)
{
    GameObject* host = Make("Eye");
    auto* camera = Managed::Cast<Camera>(host->AddComponent(Text("Camera")));
    ASSERT_NE(nullptr, camera);
    // The tag has to be registered before an object can carry it, and the main camera is found
    // through this tag.
    RegisterTag(5, "MainCamera");
    host->set_tag(Text("MainCamera"));
    EXPECT_TRUE(Object::op_Equality(Camera::get_main(), camera));
    // At least one, not exactly one: the check does not depend on which other cameras the engine
    // holds.
    EXPECT_GE(Camera::get_allCamerasCount(), 1);

    camera->set_orthographic(true);
    camera->set_orthographicSize(5.0F);
    EXPECT_TRUE(camera->get_isOrthoGraphic());
    EXPECT_EQ(5.0F, camera->get_orthographicSize());
    // From z = -10, looking along +z, the point at z = 0 lies 10 units in front of the camera. The
    // screen point keeps that depth in z, which the way back needs.
    host->get_transform()->set_position(Vector3(0.0F, 0.0F, -10.0F));
    const Vector3 world(1.0F, 2.0F, 0.0F);
    const Vector3 screen = camera->WorldToScreenPoint(world);
    const Vector3 back = camera->ScreenToWorldPoint(screen);
    EXPECT_NEAR(world.x, back.x, 1e-3F);
    EXPECT_NEAR(world.y, back.y, 1e-3F);
    const Ray ray = camera->ScreenPointToRay(screen);
    EXPECT_NEAR(1.0F, ray.get_direction().z, 1e-4F) << "an orthographic camera looks straight ahead";
    Rect viewport = camera->get_rect();
    viewport.width = 0.5F;
    ASSERT_EQ(0.5F, viewport.width);
    EXPECT_EQ(1.0F, camera->get_rect().width) << "a copy";
}

TEST_F(ManagedApiTest, AllCamerasFillTheGivenArrayAndAShortOneIsRefused)
{
    auto* first = Managed::Cast<Camera>(Make("First")->AddComponent(Text("Camera")));
    auto* second = Managed::Cast<Camera>(Make("Second")->AddComponent(Text("Camera")));
    const int32_t count = Camera::get_allCamerasCount();
    // Two or more cameras also keep the array of count - 1 below from being empty. With exactly
    // two, the roomy array has 3 slots and the short one has 1.
    ASSERT_GE(count, 2);

    auto* roomy = Managed::Array<Camera*>::New(count + 1);
    (*roomy)[count] = first; // a slot beyond the cameras is cleared
    EXPECT_EQ(count, Camera::GetAllCameras(roomy));
    EXPECT_EQ(nullptr, (*roomy)[count]);
    bool sawFirst = false;
    bool sawSecond = false;
    // Looks for both cameras anywhere in the array, so no order among them is assumed.
    for (int32_t i = 0; i < count; ++i)
    {
        sawFirst |= (*roomy)[i] == first;
        sawSecond |= (*roomy)[i] == second;
    }
    EXPECT_TRUE(sawFirst && sawSecond);

    auto* shorter = Managed::Array<Camera*>::New(count - 1);
    EXPECT_EQ("System.ArgumentException: Passed in array to fill with cameras is to small to hold the number of "
              "cameras. Use Camera.allCamerasCount to get the needed size.",
              RaisedBy([&] { Camera::GetAllCameras(shorter); }));
    for (int32_t i = 0; i < count - 1; ++i)
        EXPECT_EQ(nullptr, (*shorter)[i]) << "nothing is written into a refused array";
    EXPECT_EQ(float(first->get_pixelRect().width), first->get_pixelWidth());
}
} // namespace InputApiTests
