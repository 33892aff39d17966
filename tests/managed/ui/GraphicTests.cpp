// Graphics on a canvas: they are listed under their canvas while enabled (a move out of every
// canvas lists them again under the canvas they had), property changes queue only the rebuilds they need, the
// pre-render stage hands the canvas renderer its vertices, sibling filters decide hits, and
// the graphic raycaster returns the drawn graphics under a point front first.

#include "tests/managed/engine/ManagedApiTestSupport.h"

#include "managed/ui/EventData.h"
#include "managed/ui/Graphic.h"
#include "managed/ui/GraphicRaycaster.h"
#include "managed/ui/Image.h"
#include "managed/ui/ZozezEngineUIAssembly.h"

#include "managed/engine/Canvas.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/RectTransform.h"

#include "Runtime/Math/Rect.h"
#include "Runtime/Player/ScreenManagerLinux.h"
#include "Runtime/Rendering/RenderManager.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasRenderer.h"

#include <string>

namespace GraphicTests
{
ZZ_MANAGED_NAMESPACE("GraphicTests");
using namespace ZozezEngine;
using ZozezEngine::UI::Graphic;
using ZozezEngine::UI::GraphicRaycaster;
using ZozezEngine::UI::GraphicRegistry;
using ZozezEngine::UI::Image;

namespace
{
bool s_Accept = true;
} // namespace

// A sibling that answers hit tests with s_Accept.
class HitFilter : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(HitFilter, ZozezEngine::MonoBehaviour);

public:
    ZZ_IMPLEMENTS(ZozezEngine::IRaycastLocationFilter);
    bool AcceptsRaycast(Vector2, ZozezEngine::Camera*) { return s_Accept; }
    ZZ_METHOD(AcceptsRaycast);
};

class GraphicTest : public ManagedApiTest
{
protected:
    void SetUp() override
    {
        ManagedApiTest::SetUp();
        RegisterZozezEngineUIAssembly();
        static Managed::Image* image = []
        {
            Managed::Image* created = Managed::CreateImage("GraphicTests.dll");
            Managed::RegisterClass<HitFilter>(created);
            return created;
        }();
        (void)image;
        s_Accept = true;
        GetRenderManager().SetWindowRect(Rectf(0.0F, 0.0F, 100.0F, 100.0F));
        m_CanvasGo = Make("Canvas");
        m_CanvasGo->AddComponent(TypeOf<RectTransform>());
        m_Canvas = Managed::Cast<Canvas>(m_CanvasGo->AddComponent(TypeOf<Canvas>()));
    }

    // An image child of the canvas covering [x, x + w] x [y, y + h] of the canvas's own rect.
    Image* MakeImage(const char* name, GameObject* parent, float x, float y, float w, float h)
    {
        GameObject* go = Make(name);
        auto* rect = Managed::Cast<RectTransform>(go->AddComponent(TypeOf<RectTransform>()));
        rect->SetParent(parent->get_transform(), false);
        go->AddComponent(TypeOf<CanvasRenderer>());
        rect->set_anchorMin(Vector2(0, 0));
        rect->set_anchorMax(Vector2(0, 0));
        rect->set_pivot(Vector2(0, 0));
        rect->set_anchoredPosition(Vector2(x, y));
        rect->set_sizeDelta(Vector2(w, h));
        return Managed::Cast<Image>(go->AddComponent(TypeOf<Image>()));
    }

    // The screen point at the centre of the graphic.
    static Vector2 CentreOf(Graphic* graphic)
    {
        auto* corners = Managed::Array<Vector3>::New(4);
        graphic->get_rectTransform()->GetWorldCorners(corners);
        return Vector2(((*corners)[0].x + (*corners)[2].x) / 2, ((*corners)[0].y + (*corners)[2].y) / 2);
    }

    static int32_t NativeVertexCount(Graphic* graphic)
    {
        return static_cast<::UI::CanvasRenderer*>(graphic->get_canvasRenderer()->m_CachedPtr)->GetVertexCount();
    }

    void DrawCanvas() { static_cast<::UI::Canvas*>(m_Canvas->m_CachedPtr)->UpdateBatches(); }

    int32_t Listed() { return GraphicRegistry::GetGraphics(m_Canvas)->Count(); }

    GameObject* m_CanvasGo = nullptr;
    Canvas* m_Canvas = nullptr;
};

TEST_F(GraphicTest, GraphicsAreListedUnderTheirCanvasWhileEnabled)
{
    Image* image = MakeImage("Image", m_CanvasGo, 0, 0, 10, 10);
    EXPECT_EQ(image->get_canvas(), m_Canvas);
    EXPECT_EQ(Listed(), 1);
    GraphicRegistry::Register(m_Canvas, image);
    EXPECT_EQ(Listed(), 1) << "registering twice keeps one entry";

    image->set_enabled(false);
    EXPECT_EQ(Listed(), 0);
    image->set_enabled(true);
    EXPECT_EQ(Listed(), 1);

    // Moved out of every canvas: the failed lookup keeps the cached canvas, so the graphic is
    // listed under it again after the move (and is not drawn there: the raycaster skips it).
    GameObject* loose = Make("Loose");
    image->get_transform()->SetParent(loose->get_transform(), false);
    EXPECT_EQ(image->get_canvas(), m_Canvas);
    EXPECT_EQ(Listed(), 1);
    image->get_transform()->SetParent(m_CanvasGo->get_transform(), false);
    EXPECT_EQ(Listed(), 1);
    EXPECT_EQ(GraphicRegistry::GetGraphics(nullptr)->Count(), 0);
}

TEST_F(GraphicTest, ChangesQueueOnlyTheRebuildsTheyNeedAndPreRenderFillsTheRenderer)
{
    Image* image = MakeImage("Image", m_CanvasGo, 0, 0, 10, 10);
    EXPECT_TRUE(image->VerticesDirty());
    EXPECT_TRUE(image->MaterialDirty());
    Canvas::ForceUpdateCanvases();
    EXPECT_FALSE(image->VerticesDirty());
    EXPECT_FALSE(image->MaterialDirty());
    EXPECT_EQ(NativeVertexCount(image), 4);

    image->set_color(Color(1, 1, 1, 1));
    EXPECT_FALSE(image->VerticesDirty()) << "an unchanged colour queues nothing";
    image->set_color(Color(1, 1, 1, 0.5F));
    EXPECT_TRUE(image->VerticesDirty());
    EXPECT_FALSE(image->MaterialDirty());

    // Only the pre-render stage rebuilds.
    image->Rebuild(ZozezEngine::UI::CanvasUpdate::Layout);
    image->Rebuild(ZozezEngine::UI::CanvasUpdate::LatePreRender);
    EXPECT_TRUE(image->VerticesDirty());

    // A negative size fills nothing and clears the renderer's geometry.
    image->get_rectTransform()->set_sizeDelta(Vector2(-1, 10));
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(NativeVertexCount(image), 0);

    image->set_material(nullptr);
    EXPECT_EQ(image->m_Material, nullptr);
    EXPECT_EQ(image->get_material(), Canvas::GetDefaultCanvasMaterial());
}

TEST_F(GraphicTest, RaycasterReturnsDrawnGraphicsUnderThePointFrontFirst)
{
    // A 100 x 100 screen under an overlay canvas whose rect covers it.
    const ScreenState oldScreen = GetScreenState();
    ReportSurfaceSize(100, 100, oldScreen.currentOrientation);
    static_cast<::UI::Canvas*>(m_Canvas->m_CachedPtr)->SetRenderMode(0);
    m_CanvasGo->get_transform()->set_position(Vector3(50, 50, 0));
    auto* raycaster = Managed::Cast<GraphicRaycaster>(m_CanvasGo->AddComponent(TypeOf<GraphicRaycaster>()));
    ASSERT_NE(raycaster, nullptr);
    Image* back = MakeImage("Back", m_CanvasGo, 0, 0, 40, 40);
    Image* front = MakeImage("Front", m_CanvasGo, 20, 20, 40, 40);
    Canvas::ForceUpdateCanvases();
    const Vector2 overlap = Vector2((CentreOf(back).x + CentreOf(front).x) / 2, (CentreOf(back).y + CentreOf(front).y) / 2);

    auto* graphics = GraphicRaycaster::GraphicList::New();
    GraphicRaycaster::Raycast(m_Canvas, nullptr, overlap, graphics);
    EXPECT_EQ(graphics->Count(), 0) << "nothing is drawn before the canvas batches";

    DrawCanvas();
    ASSERT_GT(front->get_depth(), back->get_depth());
    auto* results = EventSystems::BaseRaycaster::ResultList::New();
    results->Add(EventSystems::RaycastResult{}); // an earlier hit: indices continue after it
    auto* data = EventSystems::PointerEventData::New(nullptr);
    data->position = overlap;
    raycaster->Raycast(data, results);
    ASSERT_EQ(results->Count(), 3);
    EXPECT_EQ(results->get_Item(1).m_GameObject, front->get_gameObject());
    EXPECT_EQ(results->get_Item(2).m_GameObject, back->get_gameObject());
    EXPECT_EQ(results->get_Item(1).index, 1.0F);
    EXPECT_EQ(results->get_Item(1).depth, front->get_depth());
    EXPECT_EQ(results->get_Item(1).distance, 0.0F);

    // A refusing sibling filter hides the front image; the back one is still hit.
    front->get_gameObject()->AddComponent(TypeOf<HitFilter>());
    s_Accept = false;
    results->Clear();
    raycaster->Raycast(data, results);
    ASSERT_EQ(results->Count(), 1);
    EXPECT_EQ(results->get_Item(0).m_GameObject, back->get_gameObject());

    // Outside the screen nothing is tested.
    data->position = Vector2(100.5F, 50);
    results->Clear();
    raycaster->Raycast(data, results);
    EXPECT_EQ(results->Count(), 0);
    EXPECT_EQ(raycaster->get_sortOrderPriority(), m_Canvas->get_sortingOrder());
    ReportSurfaceSize(oldScreen.currentWidth, oldScreen.currentHeight, oldScreen.currentOrientation);
}
} // namespace GraphicTests
