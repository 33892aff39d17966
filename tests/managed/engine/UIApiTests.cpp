// The interface classes as scripts drive them: rect transform values and the managed
// corner, inset, size and flip helpers, canvas renderers' vertex limit, and the canvas's
// will-render notification.

#include "tests/managed/engine/ManagedApiTestSupport.h"

#include "managed/engine/Canvas.h"
#include "managed/engine/RectTransform.h"

#include "Runtime/UI/CanvasRenderer.h"
#include "platform/runtime/NativeCallable.h"
#include "tests/managed/engine/RaisedBy.h"
#include "tests/support/LogCapture.h"

namespace UIApiTests
{
ZZ_MANAGED_NAMESPACE("UIApiTests");
using namespace ZozezEngine;

namespace
{
// The handlers below are static and have no object to store results in, so they report through
// these two variables. Tests reset them before relying on them.
int s_WillRenderCalls = 0;
RectTransform* s_Reapplied = nullptr;
} // namespace

// A script that counts the canvases' will-render notifications.
class RenderCounter : public System::Object
{
    ZZ_CLASS(RenderCounter, System::Object);

public:
    // Being static, the method can be bound to a delegate with a null target.
    static void Count() { ++s_WillRenderCalls; }
    ZZ_METHOD(Count);
    static void Reapply(RectTransform* driven) { s_Reapplied = driven; }
    ZZ_METHOD(Reapply);
};

namespace
{
void ExpectVector(Vector2 actual, float x, float y)
{
    EXPECT_FLOAT_EQ(actual.x, x);
    EXPECT_FLOAT_EQ(actual.y, y);
}
} // namespace

class UIApiTest : public ManagedApiTest
{
protected:
    // A game object whose transform is replaced by a rect transform.
    RectTransform* MakeRect(GameObject*& go, const char* name)
    {
        // The caller's pointer is overwritten with the new object, so its earlier value does not
        // matter.
        go = Make(name);
        return Managed::Cast<RectTransform>(go->AddComponent(TypeOf<RectTransform>()));
    }
};

TEST_F(UIApiTest, RectTransformValuesReachTheEngineAndCornersFollowTheRect)
{
    GameObject* go = nullptr;
    RectTransform* rect = MakeRect(go, "Panel");
    ASSERT_NE(rect, nullptr);
    rect->set_sizeDelta(Vector2(100, 50));
    rect->set_anchoredPosition(Vector2(0, 0));
    // The rectangle is relative to the pivot, which sits in the middle: x is -0.5 * 100 = -50 and
    // y is -0.5 * 50 = -25.
    const Rect r = rect->get_rect();
    EXPECT_FLOAT_EQ(r.x, -50);
    EXPECT_FLOAT_EQ(r.y, -25);

    auto* corners = Managed::Array<Vector3>::New(4);
    rect->GetLocalCorners(corners);
    // The corners run clockwise from the bottom left: bottom left, top left, top right, bottom
    // right. Code that picks corners by index depends on this order.
    const Vector3 expected[4] = {{-50, -25, 0}, {-50, 25, 0}, {50, 25, 0}, {50, -25, 0}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ((*corners)[i].x, expected[i].x);
        EXPECT_FLOAT_EQ((*corners)[i].y, expected[i].y);
    }
    LogCapture log;
    // An array that is too short and a null array are both refused with the same message, hence a
    // count of 2.
    rect->GetLocalCorners(Managed::Array<Vector3>::New(3));
    rect->GetWorldCorners(nullptr);
    EXPECT_EQ(2, log.Count("has less than 4 elements"));
}

TEST_F(UIApiTest, InsetsSizesAndFlipsWriteTheLayoutValues)
{
    GameObject* go = nullptr;
    RectTransform* rect = MakeRect(go, "Panel");
    // Edge 1 is the right one, so both x anchors go to 1. The centered pivot then lies inset plus
    // half the size inwards: -(10 + 40 * 0.5) = -30. The y anchors are left alone.
    rect->PlaceFromParentEdge(1, 10, 40);
    ExpectVector(rect->get_anchorMin(), 1, 0.5F);
    ExpectVector(rect->get_anchorMax(), 1, 0.5F);
    EXPECT_FLOAT_EQ(rect->get_anchoredPosition().x, -30);
    // Edge 0 is the left one; the same distance now counts to the right, 10 + 20 = 30.
    rect->PlaceFromParentEdge(0, 10, 40);
    EXPECT_FLOAT_EQ(rect->get_anchoredPosition().x, 30);
    EXPECT_FLOAT_EQ(rect->get_sizeDelta().x, 40);

    // A plain parent has no size: the size delta is the size itself.
    rect->SetSizeKeepingAnchors(1, 70);
    EXPECT_FLOAT_EQ(rect->get_sizeDelta().y, 70);

    rect->set_anchorMin(Vector2(0.2F, 0));
    rect->set_anchorMax(Vector2(0.7F, 1));
    rect->set_anchoredPosition(Vector2(12, 0));
    // Flipping axis 0 mirrors the anchors and swaps their roles, so that the minimum stays below
    // the maximum: 1 - 0.7 = 0.3 and 1 - 0.2 = 0.8. The position changes its sign, from 12 to -12.
    RectTransformUtility::FlipLayoutOnAxis(rect, 0, false, false);
    ExpectVector(rect->get_anchorMin(), 0.3F, 0);
    ExpectVector(rect->get_anchorMax(), 0.8F, 1);
    EXPECT_FLOAT_EQ(rect->get_anchoredPosition().x, -12);
    // With the third argument true, anchors and position are kept. The pivot is mirrored, but 1 -
    // 0.5 is 0.5 again, so its value looks unchanged.
    RectTransformUtility::FlipLayoutOnAxis(rect, 0, true, false);
    ExpectVector(rect->get_anchorMin(), 0.3F, 0); // only the pivot moves
    EXPECT_FLOAT_EQ(rect->get_pivot().x, 0.5F);

    // Without a camera the ray starts at z = -100 and runs along positive z.
    const Ray ray = RectTransformUtility::ScreenPointToRay(nullptr, Vector2(3, 4));
    EXPECT_FLOAT_EQ(ray.origin.z, -100);
    EXPECT_FLOAT_EQ(ray.direction.z, 1);
}

TEST_F(UIApiTest, CanvasRendererRefusesMoreThan65535VerticesAndEmptiesTheList)
{
    GameObject* go = nullptr;
    MakeRect(go, "Graphic");
    auto* renderer = Managed::Cast<CanvasRenderer>(go->AddComponent(TypeOf<CanvasRenderer>()));
    ASSERT_NE(renderer, nullptr);
    auto* native = static_cast<UI::CanvasRenderer*>(renderer->m_CachedPtr);
    auto* list = System::Collections::Generic::List<UIVertex>::New();
    // 65535 is the largest count accepted, so this list tests the limit itself and the single
    // vertex added later goes just past it.
    for (int i = 0; i < 65535; ++i)
        list->Add(UIVertex::simpleVert());
    renderer->SetVertices(list);
    EXPECT_EQ(native->GetVertexCount(), 65535);

    list->Add(UIVertex::simpleVert());
    LogCapture log;
    // Refusing does not keep the previous mesh: the native vertices drop from 65535 to 0, and the
    // caller's list is emptied as well.
    renderer->SetVertices(list);
    EXPECT_EQ(1, log.Count("65535"));
    EXPECT_EQ(native->GetVertexCount(), 0);
    EXPECT_EQ(list->Count(), 0);

    for (int i = 0; i < 4; ++i)
        list->Add(UIVertex::simpleVert());
    // This form takes the list's backing array and a separate count, since such an array can be
    // longer than the number of elements in use.
    renderer->SetVertices(list->m_Items, 4);
    EXPECT_EQ(native->GetVertexCount(), 4);
    // A negative count is treated as zero and clears the vertices.
    renderer->SetVertices(list->m_Items, -3);
    EXPECT_EQ(native->GetVertexCount(), 0);
    renderer->SetVertices(nullptr);
    // There is no canvas above this renderer, so it has no place in a drawing order and answers
    // -1.
    EXPECT_EQ(renderer->get_absoluteDepth(), -1);

    renderer->SetColor(Color(1, 0, 0, 0.5F));
    EXPECT_FLOAT_EQ(renderer->GetColor().a, 0.5F);
}

TEST_F(UIApiTest, WillRenderCanvasesRunsEachFrameUntilRemoved)
{
    Managed::Class* klass = Managed::PrepareClass<RenderCounter>();
    // The lookup goes by name and number of parameters: 0 for Count here, 1 for Reapply in the
    // next test.
    const Managed::Method* method = Managed::FindMethod(klass, "Count", 0, 0);
    auto* handler = Managed::Cast<WillRenderCanvases>(
        Managed::CreateDelegate(Managed::ClassOf<WillRenderCanvases>(), nullptr, method));
    s_WillRenderCalls = 0;
    Canvas::add_willRenderCanvases(handler);
    RunApiFrame();
    RunApiFrame();
    EXPECT_EQ(s_WillRenderCalls, 2);
    // The event is static, so a handler left registered would go on counting in later tests. The
    // third frame must leave the count at 2.
    Canvas::remove_willRenderCanvases(handler);
    RunApiFrame();
    EXPECT_EQ(s_WillRenderCalls, 2);
}

TEST_F(UIApiTest, ReapplyDrivenPropertiesReachesTheRegisteredHandlerAndNeverNativeCode)
{
    Managed::Class* klass = Managed::PrepareClass<RenderCounter>();
    const Managed::Method* method = Managed::FindMethod(klass, "Reapply", 1, 0);
    auto* handler = Managed::Cast<ReapplyDrivenProperties>(
        Managed::CreateDelegate(Managed::ClassOf<ReapplyDrivenProperties>(), nullptr, method));
    GameObject* go = nullptr;
    RectTransform* driven = MakeRect(go, "Driven");
    s_Reapplied = nullptr;
    // Sending with no handler registered does nothing and raises no error.
    RectTransform::SendReapplyDrivenProperties(driven);
    EXPECT_EQ(s_Reapplied, nullptr) << "nothing registered";
    RectTransform::add_reapplyDrivenProperties(handler);
    RectTransform::SendReapplyDrivenProperties(driven);
    EXPECT_EQ(s_Reapplied, driven);
    RectTransform::remove_reapplyDrivenProperties(handler);
    // Cleared again, because the pointer from the previous send would otherwise look like a new
    // call.
    s_Reapplied = nullptr;
    RectTransform::SendReapplyDrivenProperties(driven);
    EXPECT_EQ(s_Reapplied, nullptr);

    // The same handler worked as a managed delegate above. Turning it into a native function
    // pointer fails, because its parameter is a managed class that cannot be marshaled.
    EXPECT_EQ("System.NotSupportedException: Cannot marshal type 'ZozezEngine.RectTransform'.",
              RaisedBy([&] { Managed::NativeCallable<void(RectTransform*)>::GetFunctionPointer(handler); }));
}

TEST_F(UIApiTest, CanvasGroupFiltersRaycastsByItsBlocksRaycastsFlag)
{
    GameObject* go = Make("Group");
    auto* group = Managed::Cast<CanvasGroup>(go->AddComponent(TypeOf<CanvasGroup>()));
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(Managed::IsInstanceOf(group, Managed::ClassOf<IRaycastLocationFilter>()));
    EXPECT_TRUE(group->get_blocksRaycasts());
    // A new group blocks raycasts, so it accepts the point; no camera is needed for the answer.
    EXPECT_TRUE(group->AcceptsRaycast(Vector2(5, 5), nullptr));
}
} // namespace UIApiTests
