// Scripts as image effects: a script with "OnRenderImage" joins the chain of the camera on
// its own game object while it is enabled, leaves it when disabled or destroyed, and the
// chain's entry runs Start and then "OnRenderImage" with the two render textures.

#include "tests/managed/engine/ManagedApiTestSupport.h"

#include "managed/engine/Texture.h"

#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/ImageFilters.h"
#include "Runtime/Rendering/RenderTexture.h"

#include <memory>

namespace ImageEffectApiTests
{
ZZ_MANAGED_NAMESPACE("ImageEffectApiTests");

// Records its Start and the names of the textures it is handed.
class Tint : public ZozezEngine::MonoBehaviour
{
    // Tint is never placed by a loaded scene here: the tests add it through AddComponent, which
    // needs the class registered in the test image first.
    ZZ_CLASS(Tint, ZozezEngine::MonoBehaviour);

public:
    void Start() { ApiTests::Record("Start"); }
    ZZ_METHOD(Start);
    void OnRenderImage(ZozezEngine::RenderTexture* source, ZozezEngine::RenderTexture* destination)
    {
        // Both names are read without a null check, so the callback has to be given two textures.
        // Source comes before destination in the record, which would expose swapped arguments.
        ApiTests::Record("OnRenderImage " + Managed::ToUtf8(source->get_name()) + " " +
                         Managed::ToUtf8(destination->get_name()));
    }
    ZZ_METHOD(OnRenderImage);
};

namespace
{
// Goes from the managed camera to the native one through the instance ID, with an unchecked cast,
// so the camera must still be alive. The result refers to the native camera's chain and is not a
// copy, so it shows later changes and must not be used after the camera is gone.
const ImageFilters& ChainOf(ZozezEngine::Camera* camera)
{
    auto* native = static_cast<::Camera*>(::Object::IDToPointer(camera->GetInstanceID()));
    return *native->GetImageFilters();
}

::RenderTexture* NamedTexture(const char* name)
{
    // Created natively and not through Make, so the fixture does not know these textures and the
    // test has to destroy them itself.
    auto* texture = static_cast<::RenderTexture*>(
        Produce(::RenderTexture::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    texture->Reset();
    texture->SetName(name);
    return texture;
}
} // namespace

TEST_F(ManagedApiTest, AnImageEffectScriptRunsInItsCamerasChainOnlyWhileEnabled)
{
    ZozezEngine::GameObject* object = Make("camera");
    auto* camera = object->AddComponent<ZozezEngine::Camera>();
    auto* tint = object->AddComponent<Tint>();
    // Taken once as a reference: the checks after disabling, enabling and destroying all read the
    // live chain.
    const ImageFilters& chain = ChainOf(camera);
    ASSERT_EQ(1u, chain.GetFinalFilters().size());
    EXPECT_TRUE(chain.GetOpaqueFilters().empty());
    // The entry is copied out, so calling it does not depend on a reference into a list that
    // changes when the script joins or leaves.
    const ImageFilter filter = chain.GetFinalFilters()[0];
    EXPECT_EQ(::Object::IDToPointer(tint->GetInstanceID()), filter.component);

    ::RenderTexture* source = NamedTexture("source");
    ::RenderTexture* destination = NamedTexture("destination");
    // No frame has run since the script was added, so Start is still due. The first callback has
    // to run it and the second must not repeat it, hence one "Start" before two image records.
    ApiTests::Events().clear();
    filter.callback(filter.component, source, destination);
    filter.callback(filter.component, source, destination);
    EXPECT_EQ(
        (std::vector<std::string>{"Start", "OnRenderImage source destination", "OnRenderImage source destination"}),
        ApiTests::Events());

    // No frame runs between these switches and their checks: leaving and rejoining the chain must
    // take effect at once.
    tint->set_enabled(false);
    EXPECT_FALSE(chain.HasImageFilters());
    tint->set_enabled(true);
    EXPECT_EQ(1u, chain.GetFinalFilters().size());
    ZozezEngine::Object::Destroy(tint);
    // Destroy takes effect with the frame, so the chain is checked only after one has run.
    RunApiFrame();
    EXPECT_FALSE(chain.HasImageFilters()) << "a destroyed script leaves no entry behind";
    DestroyObjectHighLevel(source, true);
    DestroyObjectHighLevel(destination, true);
}

TEST_F(ManagedApiTest, AnImageEffectScriptOnAnObjectWithoutACameraJoinsNoChain)
{
    // The camera sits on a different object just to provide a chain to look at. Toggling the
    // script then walks both the leave and the join path with no camera beside it.
    auto* camera = Make("camera")->AddComponent<ZozezEngine::Camera>();
    ZozezEngine::GameObject* other = Make("no camera");
    auto* tint = other->AddComponent<Tint>();
    tint->set_enabled(false);
    tint->set_enabled(true);
    EXPECT_FALSE(ChainOf(camera).HasImageFilters());
}
} // namespace ImageEffectApiTests

void RegisterImageEffectTestClasses(Managed::Image* image)
{
    Managed::RegisterClass<ImageEffectApiTests::Tint>(image);
}
