// Screen edge anchors: the narrow-screen test, the placement against the interface camera
// on screens of two shapes, the recorded offset, and re-placement only on a size change.

#include "tests/game/meshes/sprites/SpriteTestSupport.h"

#include "game/meshes/sprites/InterfaceLayout.h"
#include "game/meshes/sprites/ScreenEdgeAnchor.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

namespace ScreenEdgeAnchorTests
{
using namespace ZozezEngine;
// The engine's own classes of these names are also in scope here.
using ZozezEngine::Bounds;
using ZozezEngine::BoxCollider;
using ZozezEngine::GameObject;
using ZozezEngine::HideFlags;
using ZozezEngine::Material;
using ZozezEngine::Mesh;
using ZozezEngine::MeshFilter;
using ZozezEngine::MeshRenderer;
using ZozezEngine::Object;
using ZozezEngine::Rect;
using ZozezEngine::Renderer;
using ZozezEngine::Texture;
using ZozezEngine::Time;
using ZozezEngine::Transform;
using ZozezEngine::Vector2;
using ZozezEngine::Vector3;
using namespace SpriteTests;

// Places anchored objects on simulated screens and checks their x position, the stored screen size
// and the recorded offset. Edge 0 is the left side and edge 1 the right; a ScreenSize object sets
// the screen for its scope. Anchor computes a position from the offset, and EditorRefresh in edit
// mode computes the offset back from the position. Running game frames shows when the anchor
// places by itself.
class ScreenEdgeAnchorTest : public GameTest
{
protected:
    void SetUp() override { StartSpritePlayer(); }
    ScreenEdgeAnchor* MakeAnchor(int edge, float offset)
    {
        // The start position has three different coordinates, so a test can tell that placement
        // changed x and left y at 2 and z at 3.
        GameObject* object = Make("anchored");
        object->get_transform()->set_position(Vector3(1.0F, 2.0F, 3.0F));
        auto* anchor = object->AddComponent<ScreenEdgeAnchor>();
        anchor->edge = edge;
        anchor->edgeOffset = offset;
        return anchor;
    }
    GameObject* MakeCamera(float x)
    {
        GameObject* camera = Make("interface camera");
        // The tag is what marks this object as the interface camera, so it must be set before an
        // anchor is placed.
        camera->set_tag(Managed::NewString(InterfaceLayout::kInterfaceCameraTag));
        camera->get_transform()->set_position(Vector3(x, 0.0F, -10.0F));
        return camera;
    }
    static Vector3 Where(ScreenEdgeAnchor* anchor) { return anchor->get_transform()->get_position(); }
};

TEST_F(ScreenEdgeAnchorTest, NarrowerMeansBelowTheShapeByMoreThanAHundredth)
{
    struct Case
    {
        int width, height;
        float askedWidth, askedHeight;
        bool narrower;
    };
    // Shapes are compared as width over height. 1020 x 768 gives 1.328 against 1.333, a gap of
    // 0.005 that is within the tolerance; 960 x 768 gives 1.25, a gap of 0.083, and counts as
    // narrower.
    const Case cases[] = {
        {1024, 768, 4, 3, false}, {960, 768, 4, 3, true}, {1020, 768, 4, 3, false}, {1136, 640, 16, 9, false},
        {1024, 768, 16, 9, true},
    };
    for (const Case& c : cases)
    {
        ScreenSize screen(c.width, c.height);
        EXPECT_EQ(c.narrower, ScreenEdgeAnchor::IsNarrowerThan(c.askedWidth, c.askedHeight))
            << c.width << " x " << c.height << " against " << c.askedWidth << ":" << c.askedHeight;
    }
}

TEST_F(ScreenEdgeAnchorTest, TheObjectKeepsItsPixelDistanceFromTheEdgeOnEveryShape)
{
    struct Case
    {
        const char* what;
        int width, height, edge;
        float offset, cameraX, x;
    };
    // The visible half height is 10 units, so the half width is 10 * 1024 / 768 = 13.3333. An
    // offset of -100 pixels is -100 * 20 / 768 = -2.6042 units, giving 10.7292. At 1136 x 640 the
    // half width is 17.75 but the offset still scales by 768, giving 15.1458.
    const Case cases[] = {
        {"right edge, 1024 x 768", 1024, 768, 1, -100.0F, 0.0F, 10.729166F},
        {"right edge, 1136 x 640", 1136, 640, 1, -100.0F, 0.0F, 15.145833F},
        {"left edge, 1024 x 768", 1024, 768, 0, 100.0F, 0.0F, -10.729166F},
        {"left edge, 1136 x 640, camera at 4", 1136, 640, 0, 50.0F, 4.0F, 4.0F - 17.75F + 50.0F * 20.0F / 768.0F},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ScreenSize screen(c.width, c.height);
        GameObject* camera = MakeCamera(c.cameraX);
        ScreenEdgeAnchor* anchor = MakeAnchor(c.edge, c.offset);
        anchor->Anchor();
        EXPECT_NEAR(c.x, Where(anchor).x, 2e-5F);
        EXPECT_FLOAT_EQ(2.0F, Where(anchor).y);
        EXPECT_FLOAT_EQ(3.0F, Where(anchor).z);
        EXPECT_EQ(c.width, anchor->screenWidth);
        EXPECT_EQ(c.height, anchor->screenHeight);
        // The camera goes at once, so the next case finds only its own, at its own x.
        Object::DestroyImmediate(camera);
    }
}

TEST_F(ScreenEdgeAnchorTest, RecordedOffsetsInvertThePlacementOnTheReferenceScreen)
{
    ScreenSize screen(1024, 768);
    for (int edge : {0, 1})
        for (float offset : {-100.0F, 0.0F, 37.5F})
        {
            ScreenEdgeAnchor* anchor = MakeAnchor(edge, offset);
            anchor->Anchor();
            // A value no case uses, so the check passes only if the refresh really writes the
            // offset.
            anchor->edgeOffset = 999.0F;
            // Edit mode lasts to the end of this loop pass; the next anchor is made and placed
            // with the engine playing again.
            EditMode edit;
            anchor->EditorRefresh();
            // One unit is 768 / 20 = 38.4 pixels, so rounding in the position grows by that factor
            // on the way back; the tolerance is wider than for positions.
            EXPECT_NEAR(offset, anchor->edgeOffset, 2e-3F) << "edge " << edge;
        }
    ScreenEdgeAnchor* playing = MakeAnchor(1, 12.0F);
    playing->EditorRefresh();
    EXPECT_FLOAT_EQ(12.0F, playing->edgeOffset) << "the playing engine records nothing";
}

TEST_F(ScreenEdgeAnchorTest, OtherEdgesStayPutAndOnlyASizeChangePlacesAgain)
{
    ScreenSize reference(1024, 768);
    // Edge 2 is neither left nor right, so x stays at the 1 that MakeAnchor gave it.
    ScreenEdgeAnchor* other = MakeAnchor(2, -100.0F);
    other->Anchor();
    EXPECT_FLOAT_EQ(1.0F, Where(other).x);
    EXPECT_EQ(1024, other->screenWidth) << "the size is still stored";

    ScreenEdgeAnchor* anchor = MakeAnchor(1, -100.0F);
    RunGameFrame(); // start places it
    EXPECT_NEAR(10.729166F, Where(anchor).x, 2e-5F);
    // Moving the object away by hand makes a second placement visible: had the next frame placed
    // it again, x would return to 10.73.
    anchor->get_transform()->set_position(Vector3(0.0F, 2.0F, 3.0F));
    RunGameFrame();
    EXPECT_FLOAT_EQ(0.0F, Where(anchor).x) << "the same size places nothing";
    {
        ScreenSize wide(1136, 640);
        RunGameFrame();
        EXPECT_NEAR(15.145833F, Where(anchor).x, 2e-5F);
    }
    {
        // The stored size is still 1136 x 640, because no frame ran after the wide screen's scope
        // closed. A frame run in between would store 1024 x 768 and change the expected x.
        ScreenSize none(0, 0);
        anchor->Anchor();
        EXPECT_NEAR(15.145833F, Where(anchor).x, 2e-5F) << "a zero screen uses the stored size";
    }
}
} // namespace ScreenEdgeAnchorTests
