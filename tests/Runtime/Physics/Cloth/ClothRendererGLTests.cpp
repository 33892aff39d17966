// Cloth drawn on the real OpenGL ES 3 device (surfaceless EGL): an interactive cloth by its
// renderer, a skinned cloth by its skinned mesh renderer after the frame's cloth step; the
// sheet's pixels carry its colour, the pixels beside it the clear colour.

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/Cloth/ClothRenderer.h"
#include "Runtime/Physics/Cloth/InteractiveCloth.h"
#include "Runtime/Physics/Cloth/SkinnedCloth.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/PropertyNames.h"
#include "tests/Runtime/GfxDevice/opengles/gles30/GLES30TestContext.h"
#include "tests/Runtime/Meshes/Renderers/RendererTestSupport.h"
#include "tests/Runtime/Physics/Cloth/ClothTestSupport.h"
#include "tests/support/RenderingRequired.h"
#include "tests/support/TestEnvironment.h"

namespace
{

class ClothRendererGLTest : public ClothTest::ClothFixture
{
protected:
    void SetUp() override
    {
        ClothFixture::SetUp();
        std::string whyNot;
        if (!m_Gles.Start(32, 32, MakeTestTempDir("cloth-gl"), whyNot))
            ZZ_SKIP_WITHOUT_RENDERING() << "EGL could not start: " << whyNot;
        m_Scope = std::make_unique<RendererScope>(false);
    }
    void TearDown() override
    {
        ClothFixture::TearDown();
        m_Scope.reset();
        m_Gles.Stop();
    }

    // A white textured vertex-colour material (missing colours are opaque white) on the renderer.
    Material* SetWhiteMaterial(Renderer& renderer)
    {
        m_Shader = static_cast<Shader*>(m_Scope->Make(kClassIDShader));
        m_Shader->SetScript(kTexturedVertexColorShader);
        auto* material = static_cast<Material*>(m_Scope->Make(kClassIDMaterial));
        material->SetShader(m_Shader);
        material->SetTexture(PropertyNameToID("_MainTex"), m_Scope->MakeTexture(4, 4, 0xFFFFFFFFu));
        renderer.SetMaterial(PPtr<Material>(material), 0);
        return material;
    }
    // One frame on the device: cleared to black, the renderer drawn with its material.
    void DrawFrame(Renderer& renderer, Material& material)
    {
        GfxDevice& device = m_Gles.Device();
        device.BeginFrame();
        const float black[4] = {0, 0, 0, 1};
        device.Clear(kClearColor | kClearDepth, black, 1.0F, 0);
        const ChannelAssigns* channels = renderer.SetPassWithCustomProperties(material, 0, m_Shader, 0);
        ASSERT_NE(channels, nullptr);
        renderer.Render(0, *channels);
        device.EndFrame();
    }

    GLES30TestContext m_Gles;
    std::unique_ptr<RendererScope> m_Scope;
    Shader* m_Shader = nullptr;
};

TEST_F(ClothRendererGLTest, HangingSheetIsDrawnWhereItsVerticesAre)
{
    // A 1 x 1 sheet from (-0.5, 0.5) to (0.5, -0.5), held at its top corners.
    Zozez::GameObject* object = MakeObject("cloth", Vector3f(-0.5F, 0.5F, 0.0F));
    Zozez::InteractiveCloth* cloth = Add<Zozez::InteractiveCloth>(*object);
    for (float x : {-0.5F, 0.5F})
    {
        Zozez::ClothAttachment attachment;
        attachment.m_Collider = MakeHolder(Vector3f(x, 0.5F, 0.0F))->QueryComponent<BoxCollider>();
        cloth->GetAttachedColliders().push_back(attachment);
    }
    MeshReference reference;
    reference.SetInstanceID(ClothTest::MakeSheetMesh(m_Objects, 8, 1.0F)->GetInstanceID());
    cloth->SetMeshReference(reference);
    cloth->SetThickness(0.05F);
    cloth->Create();
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    ClothRenderer* renderer = Add<ClothRenderer>(*object);
    ASSERT_NE(renderer->GetVertexBuffer(), nullptr);

    Material* material = SetWhiteMaterial(*renderer);
    Step(5);
    DrawFrame(*renderer, *material);

    const std::vector<uint8_t> pixels = m_Gles.ReadBack();
    // The sheet's middle is white (the missing colours are opaque white); the corners of
    // the target and the band under the sheet stay black.
    const uint8_t* middle = m_Gles.Pixel(pixels, 16, 16);
    EXPECT_GT(middle[0], 200);
    EXPECT_GT(middle[1], 200);
    EXPECT_LT(m_Gles.Pixel(pixels, 1, 1)[0], 40);
    EXPECT_LT(m_Gles.Pixel(pixels, 30, 30)[0], 40);
    EXPECT_LT(m_Gles.Pixel(pixels, 16, 2)[0], 40);
}

// The skinned sheet covers x 0..1, y 0..-1 (the lower right quarter of the target). Its
// cloth may leave the skinned pose by 0.4 and falls that far: the drawn sheet is the
// cloth's, so the band the pose covers at its top is empty and the bottom is still drawn.
TEST_F(ClothRendererGLTest, SkinnedMeshRendererDrawsItsClothAfterTheClothStep)
{
    Zozez::GameObject* object = MakeObject("skinned");
    Zozez::SkinnedCloth* cloth = AddSkinnedSheet(*object, 6);
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    SkinnedMeshRenderer* renderer = object->QueryComponent<SkinnedMeshRenderer>();
    for (Zozez::ClothConstrainCoefficients& c : cloth->GetCoefficients())
        c.maxDistance = 0.4F;
    cloth->SetBlendTarget(1.0F, 0.0F);
    cloth->LateUpdate();

    Material* material = SetWhiteMaterial(*renderer);

    // The player's frame: the cloth step, the renderers' skinning pass, then the draw. The
    // frame in which a camera first sees the renderer draws it from its own skinning.
    for (int frame = 0; frame < 60; ++frame)
    {
        if (frame == 0)
            renderer->BecameVisible();
        else
        {
            GetPhysicsManager().SimulateCloth(0.02F);
            SkinnedMeshRenderer::UpdateAllSkinnedMeshes(1, nullptr);
        }
        DrawFrame(*renderer, *material);
    }
    const std::vector<uint8_t> pixels = m_Gles.ReadBack();
    // Rows count from the bottom: row 3 is y = -0.78 (drawn), row 12 is y = -0.22 (left).
    EXPECT_GT(m_Gles.Pixel(pixels, 24, 3)[0], 200);
    EXPECT_LT(m_Gles.Pixel(pixels, 24, 12)[0], 40);
    EXPECT_LT(m_Gles.Pixel(pixels, 8, 3)[0], 40) << "nothing left of the sheet";
}

} // namespace
