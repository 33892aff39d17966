// The interface camera's fit to narrow windows, and the anchors that follow the view's height
// and its sides on the fitted view.

#include "tests/game/meshes/sprites/SpriteTestSupport.h"

#include "game/meshes/sprites/InterfaceCameraFit.h"
#include "game/meshes/sprites/InterfaceLayout.h"
#include "game/meshes/sprites/ScreenEdgeAnchor.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

namespace InterfaceCameraFitTests
{
using namespace ZozezEngine;
using namespace SpriteTests;

class InterfaceCameraFitTest : public GameTest
{
protected:
    void SetUp() override { StartSpritePlayer(); }
};

// 4:3 and wider keep the design height; narrower windows show the design width instead. The
// height anchor follows the view's top and bottom, the edge anchor its sides (a corner control
// stays in the corner of a 21:9 window and of a 3:4 one).
TEST_F(InterfaceCameraFitTest, ANarrowWindowShowsTheDesignWidthAndAWideOneTheDesignHeight)
{
    struct Case
    {
        int width, height;
        float size;
    };
    const Case cases[] = {{1024, 768, 10.0F},
                          {1344, 576, 10.0F},
                          {768, 1024, 10.0F * 16.0F / 9.0F},
                          {640, 760, 10.0F * 4.0F / 3.0F * 760.0F / 640.0F}};
    for (const Case& c : cases)
    {
        ScreenSize screen(c.width, c.height);
        GameObject* object = Make("interface camera");
        auto* camera = object->AddComponent<Camera>();
        camera->set_orthographic(true);
        auto* fit = object->AddComponent<InterfaceCameraFit>();
        fit->Fit();
        EXPECT_NEAR(c.size, camera->get_orthographicSize(), 1e-4F) << c.width << " x " << c.height;

        object->set_tag(Managed::NewString(InterfaceLayout::kInterfaceCameraTag));
        object->get_transform()->set_position(Vector3(1.0F, 2.0F, -10.0F));
        GameObject* title = Make("title");
        title->get_transform()->set_position(Vector3(3.0F, 0.0F, 1.0F));
        auto* anchor = title->AddComponent<ViewHeightAnchor>();
        anchor->height = 0.8F;
        anchor->Update();
        EXPECT_NEAR(2.0F + 0.8F * c.size, title->get_transform()->get_position().y, 1e-4F);
        EXPECT_EQ(3.0F, title->get_transform()->get_position().x);

        const float halfWidth = c.size * float(c.width) / float(c.height);
        // 2.5 units are 96 reference pixels in from an edge, 2 units from the top or bottom.
        for (int32_t side : {-1, 0, 1})
            for (int32_t vertical : {-1, 0, 1})
            {
                GameObject* corner = Make("corner button");
                corner->get_transform()->set_position(Vector3(0.0F, -8.0F, 1.0F));
                auto* edge = corner->AddComponent<ScreenEdgeAnchor>();
                edge->edge = side < 0 ? ScreenEdgeAnchor::kLeftEdge : side > 0 ? ScreenEdgeAnchor::kRightEdge : 2;
                edge->edgeOffset = float(-side) * 96.0F;
                edge->Anchor();
                if (vertical != 0)
                {
                    auto* level = corner->AddComponent<ViewHeightAnchor>();
                    level->height = float(vertical);
                    level->offset = float(-vertical) * 2.0F;
                    level->Update();
                }
                const Vector3 at = corner->get_transform()->get_position();
                const float x = side == 0 ? 0.0F : 1.0F + float(side) * (halfWidth - 2.5F);
                const float y = vertical == 0 ? -8.0F : 2.0F + float(vertical) * (c.size - 2.0F);
                EXPECT_NEAR(x, at.x, 1e-3F) << c.width << " x " << c.height << " side " << side;
                EXPECT_NEAR(y, at.y, 1e-3F) << c.width << " x " << c.height << " vertical " << vertical;
                EXPECT_EQ(1.0F, at.z);
                corner->SetActive(false);
            }
        EXPECT_NEAR(c.size - 10.0F, InterfaceCameraFit::ExtraHalfHeight(), 1e-4F) << c.width << " x " << c.height;
        title->SetActive(false);
        object->SetActive(false);
    }
    EXPECT_EQ(10.0F, InterfaceCameraFit::FittedHalfHeight(10.0F, 4.0F / 3.0F, 0.0F, 0.0F)) << "no window yet";
}
} // namespace InterfaceCameraFitTests
