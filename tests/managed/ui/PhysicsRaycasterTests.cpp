// The physics raycaster finds colliders under a screen point through its camera: nearest
// first with consecutive indices, layers the camera culls or the event mask leaves out are
// not hit, and without any camera nothing is found.

#include "tests/managed/engine/PhysicsApiTestSupport.h"

#include "managed/ui/BaseRaycaster.h"
#include "managed/ui/EventSystem.h"
#include "managed/ui/ZozezEngineUIAssembly.h"

#include "Runtime/Math/Rect.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/RenderManager.h"
#include "managed/engine/Camera.h"

namespace PhysicsRaycasterTests
{
using namespace ZozezEngine;
using namespace ZozezEngine::EventSystems;

class PhysicsRaycasterTest : public PhysicsApiTest
{
protected:
    void SetUp() override
    {
        PhysicsApiTest::SetUp();
        RegisterZozezEngineUIAssembly();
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
} // namespace PhysicsRaycasterTests
