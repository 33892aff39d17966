// A cloth drawn by its renderer on the real OpenGL ES 3 device (surfaceless EGL): the
// sheet's pixels carry its vertex colour, the pixels beside it the clear colour.

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/Cloth/ClothRenderer.h"
#include "Runtime/Physics/Cloth/InteractiveCloth.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/PropertyNames.h"
#include "tests/Runtime/GfxDevice/opengles/gles30/GLES30TestContext.h"
#include "tests/Runtime/Meshes/Renderers/RendererTestSupport.h"
#include "tests/Runtime/Physics/Cloth/ClothTestSupport.h"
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
            GTEST_SKIP() << "EGL could not start: " << whyNot;
        m_Scope = std::make_unique<RendererScope>(false);
    }
    void TearDown() override
    {
        ClothFixture::TearDown();
        m_Scope.reset();
        m_Gles.Stop();
    }

    GLES30TestContext m_Gles;
    std::unique_ptr<RendererScope> m_Scope;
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

    auto* shader = static_cast<Shader*>(m_Scope->Make(kClassIDShader));
    shader->SetScript(kTexturedVertexColorShader);
    auto* material = static_cast<Material*>(m_Scope->Make(kClassIDMaterial));
    material->SetShader(shader);
    material->SetTexture(PropertyNameToID("_MainTex"), m_Scope->MakeTexture(4, 4, 0xFFFFFFFFu));
    renderer->SetMaterial(PPtr<Material>(material), 0);
    Step(5);

    GfxDevice& device = m_Gles.Device();
    device.BeginFrame();
    const float black[4] = {0, 0, 0, 1};
    device.Clear(kClearColor | kClearDepth, black, 1.0F, 0);
    const ChannelAssigns* channels = renderer->SetPassWithCustomProperties(*material, 0, shader, 0);
    ASSERT_NE(channels, nullptr);
    renderer->Render(0, *channels);
    device.EndFrame();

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

} // namespace
