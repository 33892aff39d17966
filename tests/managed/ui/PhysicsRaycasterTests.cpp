// The physics raycaster finds colliders under a screen point through its camera: nearest
// first with consecutive indices, layers the camera culls or the event mask leaves out are
// not hit, and without any camera nothing is found; mouse and touch input reach the collider
// under the pointer through the input modules; colliders in front of a world-space canvas
// block the graphic raycaster.

#include "tests/managed/engine/PhysicsApiTestSupport.h"

#include "managed/ui/BaseRaycaster.h"
#include "managed/ui/EventDispatch.h"
#include "managed/ui/EventSystem.h"
#include "managed/ui/GraphicRaycaster.h"
#include "managed/ui/Image.h"
#include "managed/ui/InputModules.h"
#include "managed/ui/ZozezEngineUIAssembly.h"

#include "Runtime/Math/Rect.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/KeyNames.h"
#include "Runtime/Player/TouchInput.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/RenderManager.h"
#include "Runtime/Player/ScreenManagerLinux.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Canvas.h"
#include "managed/engine/RectTransform.h"
#include "Runtime/UI/Canvas.h"

#include <cmath>
#include <string>
#include <vector>

namespace PhysicsRaycasterTests
{
ZZ_MANAGED_NAMESPACE("PhysicsRaycasterTests");
using namespace ZozezEngine;
using namespace ZozezEngine::EventSystems;

namespace
{
std::vector<std::string> s_Seen;
int s_Finger = 0;

// A touch of s_Finger at a point of a 100 x 100 view (origin top-left).
PlatformTouchEvent FingerAt(int32_t phase, float x, float y)
{
    PlatformTouchEvent event;
    event.identity = &s_Finger;
    event.phase = phase;
    event.location[0] = event.previousLocation[0] = event.gameViewLocation[0] = x;
    event.location[1] = event.previousLocation[1] = event.gameViewLocation[1] = y;
    event.gameViewPreviousLocation[0] = x;
    event.gameViewPreviousLocation[1] = y;
    event.viewSize[0] = event.viewSize[1] = event.gameViewSize[0] = event.gameViewSize[1] = 100.0F;
    return event;
}
} // namespace

// Records the pointer events its object receives.
class PointerWatcher : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(PointerWatcher, ZozezEngine::MonoBehaviour);

public:
    ZZ_IMPLEMENTS(IPointerDownHandler);
    ZZ_IMPLEMENTS(IPointerUpHandler);
    ZZ_IMPLEMENTS(IPointerClickHandler);
    ZZ_IMPLEMENTS(IPointerEnterHandler);
    ZZ_IMPLEMENTS(IPointerExitHandler);
    void Note(const char* what) { s_Seen.push_back(Managed::ToUtf8(get_gameObject()->get_name()) + ":" + what); }
    void OnPointerDown(PointerEventData*) { Note("down"); }
    ZZ_METHOD(OnPointerDown);
    void OnPointerUp(PointerEventData*) { Note("up"); }
    ZZ_METHOD(OnPointerUp);
    void OnPointerClick(PointerEventData*) { Note("click"); }
    ZZ_METHOD(OnPointerClick);
    void OnPointerEnter(PointerEventData*) { Note("enter"); }
    ZZ_METHOD(OnPointerEnter);
    void OnPointerExit(PointerEventData*) { Note("exit"); }
    ZZ_METHOD(OnPointerExit);
};

class PhysicsRaycasterTest : public PhysicsApiTest
{
protected:
    void SetUp() override
    {
        PhysicsApiTest::SetUp();
        RegisterZozezEngineUIAssembly();
        static Managed::Image* image = []
        {
            Managed::Image* created = Managed::CreateImage("PhysicsRaycasterTests.dll");
            Managed::RegisterClass<PointerWatcher>(created);
            return created;
        }();
        (void)image;
        s_Seen.clear();
        GetRenderManager().SetWindowRect(Rectf(0.0F, 0.0F, 100.0F, 100.0F));
    }
};

TEST_F(PhysicsRaycasterTest, HitsUnderThePointerComeNearestFirstOnTheLayersBothAllow)
{
    GameObject* eye = Make("Eye", Vector3(0.0F, 0.0F, -10.0F));
    auto* camera = Managed::Cast<ZozezEngine::Camera>(eye->AddComponent(Managed::NewString("Camera")));
    ASSERT_NE(nullptr, camera);
    camera->set_orthographic(true);
    camera->set_orthographicSize(5.0F);
    auto* raycaster = eye->AddComponent<PhysicsRaycaster>();
    EXPECT_EQ(raycaster->get_eventMask(), -1);
    MakeBox("Far", Vector3(0.0F, 0.0F, 4.0F), Vector3(2.0F, 2.0F, 2.0F));
    MakeBox("Near", Vector3(0.0F, 0.0F, 2.0F), Vector3(1.0F, 1.0F, 1.0F));
    MakeBox("Hidden", Vector3(0.0F, 0.0F, 0.0F), Vector3(1.0F, 1.0F, 1.0F), 8);
    RunPhysicsFrame();

    // The camera culls layer 8 away (the script API has no setter for the culling mask).
    static_cast<::Camera*>(camera->m_CachedPtr)->SetCullingMask(~(1u << 8));
    auto* results = BaseRaycaster::ResultList::New();
    results->Add(RaycastResult{}); // an earlier hit: the indices continue after it
    PointerEventData* data = PointerEventData::New(nullptr);
    data->position = Vector2(50.0F, 50.0F);
    raycaster->Raycast(data, results);
    ASSERT_EQ(results->Count(), 3);
    EXPECT_EQ(NameOf(results->get_Item(1).m_GameObject->get_transform()), "Near");
    EXPECT_EQ(NameOf(results->get_Item(2).m_GameObject->get_transform()), "Far");
    EXPECT_EQ(results->get_Item(1).index, 1.0F);
    EXPECT_EQ(results->get_Item(2).index, 2.0F);
    EXPECT_TRUE(results->get_Item(1).module == raycaster);

    // The event system asks every enabled raycaster and orders the hits.
    auto* system = Make("EventSystem")->AddComponent<EventSystem>();
    system->RaycastAll(data, results);
    ASSERT_EQ(results->Count(), 2);
    EXPECT_EQ(NameOf(results->get_Item(0).m_GameObject->get_transform()), "Near");

    // The event mask leaves the near box's layer out as well: nothing on layer 0 is hit.
    raycaster->set_eventMask(1 << 8);
    system->RaycastAll(data, results);
    EXPECT_EQ(results->Count(), 0);
}
TEST_F(PhysicsRaycasterTest, HitsOfTheDeeperCameraComeFirstAndAnUnorderedDepthGivesMinusOne)
{
    auto raycasterOn = [this](const char* name, float depth)
    {
        GameObject* eye = Make(name);
        auto* camera = Managed::Cast<ZozezEngine::Camera>(eye->AddComponent(Managed::NewString("Camera")));
        static_cast<::Camera*>(camera->m_CachedPtr)->SetDepth(depth);
        return eye->AddComponent<PhysicsRaycaster>();
    };
    PhysicsRaycaster* back = raycasterOn("Back", 0.0F);
    PhysicsRaycaster* front = raycasterOn("Front", 1.0F);
    PhysicsRaycaster* unordered = raycasterOn("Unordered", std::nanf(""));
    auto hit = [](PhysicsRaycaster* module, float distance)
    {
        RaycastResult r{};
        r.module = module;
        r.distance = distance;
        return r;
    };
    // Camera depth decides before distance, layer and order.
    EXPECT_EQ(EventSystem::RaycastComparer(hit(front, 9.0F), hit(back, 1.0F)), -1);
    EXPECT_EQ(EventSystem::RaycastComparer(hit(back, 1.0F), hit(front, 9.0F)), 1);
    // A NaN depth differs from every depth and is greater than none: either order gives -1.
    EXPECT_EQ(EventSystem::RaycastComparer(hit(unordered, 1.0F), hit(back, 1.0F)), -1);
    EXPECT_EQ(EventSystem::RaycastComparer(hit(back, 1.0F), hit(unordered, 1.0F)), -1);
}

TEST_F(PhysicsRaycasterTest, MouseInputReachesTheColliderUnderThePointer)
{
    GameObject* eye = Make("Eye", Vector3(0.0F, 0.0F, -10.0F));
    auto* camera = Managed::Cast<ZozezEngine::Camera>(eye->AddComponent(Managed::NewString("Camera")));
    ASSERT_NE(nullptr, camera);
    camera->set_orthographic(true);
    camera->set_orthographicSize(5.0F);
    eye->AddComponent<PhysicsRaycaster>();
    MakeBox("Button", Vector3(0.0F, 0.0F, 0.0F), Vector3(2.0F, 2.0F, 2.0F))
        ->get_gameObject()
        ->AddComponent<PointerWatcher>();
    RunPhysicsFrame();
    GameObject* systemObject = Make("EventSystem");
    auto* system = systemObject->AddComponent<EventSystem>();
    auto* module = systemObject->AddComponent<StandaloneInputModule>();
    module->m_AllowActivationOnMobileDevice = true;
    system->UpdateModules();
    EventSystem::set_current(system);

    InputManager& input = GetInputManager();
    auto frame = [&](float x, float y, int button)
    {
        input.ClearFrameInput();
        input.SetMousePosition(x, y);
        if (button != 0)
            input.SetKeyState(kMouseButtonKeyBase, button > 0);
        s_Seen.clear();
        system->Update();
    };
    using Lines = std::vector<std::string>;
    frame(50.0F, 50.0F, 0); // the module activates; it processes from the next frame
    EXPECT_TRUE(ZozezEngine::Object::op_Equality(system->get_currentInputModule(), module));
    frame(50.0F, 50.0F, 1);
    EXPECT_EQ(s_Seen, (Lines{"Button:down", "Button:enter"}));
    EXPECT_TRUE(system->IsPointerOverGameObject());
    frame(50.0F, 50.0F, -1);
    EXPECT_EQ(s_Seen, (Lines{"Button:up", "Button:click"}));
    frame(5.0F, 5.0F, 0);
    EXPECT_EQ(s_Seen, Lines{"Button:exit"});
    EventSystem::set_current(nullptr);
}
TEST_F(PhysicsRaycasterTest, TouchSequencesEnterBeforeDownExitAfterUpAndEndWithTheirTouch)
{
    GameObject* eye = Make("Eye", Vector3(0.0F, 0.0F, -10.0F));
    auto* camera = Managed::Cast<ZozezEngine::Camera>(eye->AddComponent(Managed::NewString("Camera")));
    ASSERT_NE(nullptr, camera);
    camera->set_orthographic(true);
    camera->set_orthographicSize(5.0F);
    eye->AddComponent<PhysicsRaycaster>();
    MakeBox("Button", Vector3(0.0F, 0.0F, 0.0F), Vector3(2.0F, 2.0F, 2.0F))
        ->get_gameObject()
        ->AddComponent<PointerWatcher>();
    RunPhysicsFrame();
    GameObject* systemObject = Make("EventSystem");
    auto* system = systemObject->AddComponent<EventSystem>();
    auto* module = systemObject->AddComponent<TouchInputModule>();
    system->UpdateModules();
    EventSystem::set_current(system);
    InitTouchInput();
    // Touches are measured in screen pixels: a screen the size of the camera's window.
    const ScreenState oldScreen = GetScreenState();
    ReportSurfaceSize(100, 100, oldScreen.currentOrientation);

    // Each step: the touch events of one frame, then the events the button saw.
    using Lines = std::vector<std::string>;
    const void* const down[] = {&s_Finger};
    // process false: the module does not run that frame (it sees the touch first later).
    auto frame = [&](std::initializer_list<PlatformTouchEvent> events, bool process = true)
    {
        for (const PlatformTouchEvent& event : events)
        {
            const bool held = event.phase != kTouchEnded && event.phase != kTouchCancelled;
            QueueTouchEvents(&event, 1, down, held ? 1 : 0);
        }
        AdvanceTouchFrame();
        s_Seen.clear();
        if (process)
            system->Update();
    };
    frame({}); // the module becomes current
    ASSERT_TRUE(ZozezEngine::Object::op_Equality(system->get_currentInputModule(), module));

    // Press on the button, slide off, lift elsewhere: no click.
    frame({FingerAt(kTouchBegan, 50.0F, 50.0F)});
    EXPECT_EQ(s_Seen, (Lines{"Button:enter", "Button:down"}));
    EXPECT_TRUE(module->IsPointerOverGameObject(0));
    frame({FingerAt(kTouchMoved, 5.0F, 5.0F)});
    EXPECT_EQ(s_Seen, Lines{"Button:exit"});
    frame({FingerAt(kTouchEnded, 5.0F, 5.0F)});
    EXPECT_EQ(s_Seen, Lines{"Button:up"});
    EXPECT_EQ(module->GetLastPointerEventData(0), nullptr);
    frame({});

    // A touch the module first meets as ended is pressed and released at once: the whole
    // sequence, then its data goes.
    frame({FingerAt(kTouchBegan, 50.0F, 50.0F)}, false);
    frame({FingerAt(kTouchEnded, 50.0F, 50.0F)});
    EXPECT_EQ(s_Seen, (Lines{"Button:enter", "Button:down", "Button:up", "Button:click", "Button:exit"}));
    EXPECT_EQ(module->GetLastPointerEventData(0), nullptr);
    EXPECT_FALSE(module->IsPointerOverGameObject(0));
    frame({});

    // The next touch of that finger starts afresh: no double click with the tap before.
    frame({FingerAt(kTouchBegan, 50.0F, 50.0F)});
    PointerEventData* data = module->GetLastPointerEventData(0);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->clickCount, 1);
    frame({FingerAt(kTouchEnded, 50.0F, 50.0F)});
    EXPECT_EQ(s_Seen, (Lines{"Button:up", "Button:click", "Button:exit"}));
    EventSystem::set_current(nullptr);
    ResetPlatformInput();
    ReportSurfaceSize(oldScreen.currentWidth, oldScreen.currentHeight, oldScreen.currentOrientation);
}
TEST_F(PhysicsRaycasterTest, TwoDimensionalHitsAreMeasuredFromTheCamera)
{
    // A perspective camera: the ray through a point right of the middle leans to +x, and its
    // x-y part is cast in the plane from the camera's x and y.
    GameObject* eye = Make("Eye2D", Vector3(0.0F, 500.0F, -10.0F));
    auto* camera = Managed::Cast<ZozezEngine::Camera>(eye->AddComponent(Managed::NewString("Camera")));
    ASSERT_NE(nullptr, camera);
    auto* raycaster = eye->AddComponent<Physics2DRaycaster>();
    GameObject* box = Make("Box2D", Vector3(3.0F, 500.0F, 0.0F));
    ASSERT_NE(nullptr, box->AddComponent(Managed::NewString("BoxCollider2D")));
    RunPhysicsFrame();

    auto* results = BaseRaycaster::ResultList::New();
    PointerEventData* data = PointerEventData::New(nullptr);
    data->position = Vector2(90.0F, 50.0F);
    raycaster->Raycast(data, results);
    ASSERT_EQ(results->Count(), 1);
    const RaycastResult hit = results->get_Item(0);
    EXPECT_EQ(NameOf(hit.m_GameObject->get_transform()), "Box2D");
    EXPECT_NEAR(hit.distance, std::sqrt(3.0F * 3.0F + 10.0F * 10.0F), 1e-4);
    EXPECT_EQ(hit.worldPosition.z, 0.0F);
    EXPECT_EQ(hit.sortingLayer, 0);

    // Left of the middle the ray leans away from the box.
    data->position = Vector2(10.0F, 50.0F);
    results->Clear();
    raycaster->Raycast(data, results);
    EXPECT_EQ(results->Count(), 0);
}

TEST_F(PhysicsRaycasterTest, ATwoDimensionalBlockerReplacesTheThreeDimensionalOne)
{
    // A camera at the origin looking along +x with a 10-unit range (near 0.3, far 10.3).
    GameObject* eye = Make("Eye", Vector3(0.0F, 0.0F, 0.0F));
    eye->get_transform()->set_rotation(Quaternion::Euler(0.0F, 90.0F, 0.0F));
    auto* camera = Managed::Cast<ZozezEngine::Camera>(eye->AddComponent(Managed::NewString("Camera")));
    auto* nativeCamera = static_cast<::Camera*>(camera->m_CachedPtr);
    nativeCamera->SetNear(0.3F);
    nativeCamera->SetFar(10.3F);

    // A world-space canvas facing along the ray at x = 7, with one image covering the view.
    GameObject* canvasGo = Make("Canvas", Vector3(7.0F, 0.0F, 0.0F));
    canvasGo->get_transform()->set_rotation(Quaternion::Euler(0.0F, 90.0F, 0.0F));
    canvasGo->AddComponent(Managed::NewString("RectTransform"));
    auto* canvas = Managed::Cast<ZozezEngine::Canvas>(canvasGo->AddComponent(Managed::NewString("Canvas")));
    auto* nativeCanvas = static_cast<::UI::Canvas*>(canvas->m_CachedPtr);
    nativeCanvas->SetRenderMode(::UI::kRenderModeWorldSpace);
    nativeCanvas->SetCamera(nativeCamera);
    auto* raycaster = canvasGo->AddComponent<ZozezEngine::UI::GraphicRaycaster>();
    GameObject* imageGo = Make("Image");
    auto* rect = Managed::Cast<RectTransform>(imageGo->AddComponent(Managed::NewString("RectTransform")));
    rect->SetParent(canvasGo->get_transform(), false);
    rect->set_sizeDelta(Vector2(100.0F, 100.0F));
    imageGo->AddComponent(Managed::NewString("CanvasRenderer"));
    imageGo->AddComponent<ZozezEngine::UI::Image>();
    ZozezEngine::Canvas::ForceUpdateCanvases();
    nativeCanvas->UpdateBatches();

    // A box whose face is 4.7 along the ray, a 2D box whose edge is at 8.5 - 0.3 = 8.2 of it.
    MakeBox("Wall", Vector3(5.5F, 0.0F, 0.0F), Vector3(1.0F, 1.0F, 1.0F));
    GameObject* flat = Make("Flat", Vector3(9.0F, 0.0F, 0.0F));
    ASSERT_NE(nullptr, flat->AddComponent(Managed::NewString("BoxCollider2D")));
    RunPhysicsFrame();

    PointerEventData* data = PointerEventData::New(nullptr);
    data->position = Vector2(50.0F, 50.0F);
    using ZozezEngine::UI::BlockingObjects;
    struct Case
    {
        BlockingObjects blocking;
        int32_t hits;
    };
    const Case cases[] = {
        {BlockingObjects::None, 1},
        {BlockingObjects::Physics3D, 0},
        {BlockingObjects::Physics2D, 1},
        {BlockingObjects::Both, 1}, // the 2D hit at 8.2 replaces the 3D one at 4.7
    };
    for (const Case& c : cases)
    {
        raycaster->set_blockingObjects(c.blocking);
        auto* results = BaseRaycaster::ResultList::New();
        raycaster->Raycast(data, results);
        ASSERT_EQ(results->Count(), c.hits) << int(c.blocking);
        if (c.hits == 1)
        {
            EXPECT_NEAR(results->get_Item(0).distance, 6.7F, 1e-4F);
        }
    }
}
} // namespace PhysicsRaycasterTests
