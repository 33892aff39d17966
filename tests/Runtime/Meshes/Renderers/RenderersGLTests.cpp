// A textured sprite and a text mesh drawn on the real OpenGL ES 3 device (surfaceless EGL)
// through a material pass: the pixels under each carry the texture times the vertex colour.
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Meshes/Sprite.h"
#include "Runtime/Meshes/SpriteRenderer.h"
#include "Runtime/Meshes/TextMesh.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Utilities/PropertyNames.h"
#include "tests/Runtime/GfxDevice/opengles/gles30/GLES30TestContext.h"
#include "tests/Runtime/Meshes/Renderers/RendererTestSupport.h"
#include "tests/support/RenderingRequired.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace
{

// Only red, green and blue are compared, each with a tolerance of 3 for the rounding of the
// device. For an expected 255 a byte of 252 passes and 251 fails; alpha is not looked at.
bool Near(const uint8_t* p, int r, int g, int b)
{
    return std::abs(p[0] - r) <= 3 && std::abs(p[1] - g) <= 3 && std::abs(p[2] - b) <= 3;
}

// Maps clip space, -1 to 1, onto 0 to size and cuts the fraction off. With a size of 32, clip 0
// gives pixel 16, while clip 1 gives 32, one past the last pixel, so callers pass points inside
// the target.
int ToPixel(float clip, int size)
{
    return int((clip + 1.0F) * 0.5F * float(size));
}
} // namespace

// The context has to run before the scope makes objects and has to outlive them. SetUp and
// TearDown keep that order, and so does the order of the two members, since the later one is
// destroyed first.
class RenderersGLTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string whyNot;
        if (!m_Gles.Start(32, 32, MakeTestTempDir("renderers-gl"), whyNot))
            ZZ_SKIP_WITHOUT_RENDERING() << "EGL could not start: " << whyNot;
        // Passing false keeps the device that the context has just started, so the objects made in
        // the scope draw through GL instead of being recorded.
        m_Scope = std::make_unique<RendererScope>(false);
    }
    void TearDown() override
    {
        // The objects go while the context still runs. googletest also calls TearDown after a
        // skipped SetUp; the pointer is then null and the reset does nothing.
        m_Scope.reset();
        m_Gles.Stop();
    }

    // Each call makes a new shader and a new material, so a texture set on one material does not
    // show on another. The scope owns both objects.
    Material* MakeMaterial()
    {
        auto* shader = static_cast<Shader*>(m_Scope->Make(kClassIDShader));
        shader->SetScript(kTexturedVertexColorShader);
        auto* material = static_cast<Material*>(m_Scope->Make(kClassIDMaterial));
        material->SetShader(shader);
        return material;
    }

    GLES30TestContext m_Gles;
    std::unique_ptr<RendererScope> m_Scope;
};

TEST_F(RenderersGLTest, TexturedSpriteAndTextMeshDrawTheirColours)
{
    RendererScope& scope = *m_Scope;
    GfxDevice& device = m_Gles.Device();
    Material* material = MakeMaterial();
    Shader* shader = material->GetShader();
    ASSERT_NE(shader, nullptr);

    // A red texture on a sprite covering the left half of the target.
    Texture2D* red = scope.MakeTexture(4, 4, 0xFF0000FFu);
    Sprite* sprite = scope.MakeSprite(red, 1.0F);
    SpriteRenderData& data = sprite->GetRenderDataForWriting();
    // The corners run round the quad from the bottom left, so the triangles of the unit quad still
    // fit. The positions are clip coordinates already: x from -1 to 0 and y from -1 to 1 is the
    // left half.
    data.vertices[0].pos = Vector3f(-1, -1, 0);
    data.vertices[1].pos = Vector3f(0, -1, 0);
    data.vertices[2].pos = Vector3f(0, 1, 0);
    data.vertices[3].pos = Vector3f(-1, 1, 0);
    SpriteRenderer* spriteRenderer = scope.Add<SpriteRenderer>(scope.MakeGameObject("sprite"));
    spriteRenderer->SetMaterial(PPtr<Material>(material), 0);
    // The sprite's texture also reaches the pass through the material: the renderer's
    // property block carries it as well, but the pass set-up applies only its numbers.
    material->SetTexture(PropertyNameToID("_MainTex"), red);
    spriteRenderer->SetSprite(PPtr<Sprite>(sprite));
    // A white tint leaves the texture colour as it is, so the pixels under the sprite should be
    // plain red.
    spriteRenderer->SetColor(ColorRGBAf(1, 1, 1, 1));

    // Green text on a white texture in the right half: one glyph of 0.7 x 1 clip units.
    Texture2D* white = scope.MakeTexture(4, 4, 0xFFFFFFFFu);
    // The text needs its own material: white times the green vertex colour gives green, while the
    // red texture times green would give black.
    Material* textMaterial = MakeMaterial();
    textMaterial->SetTexture(PropertyNameToID("_MainTex"), white);
    Zozez::GameObject* textObject = scope.MakeGameObject("text");
    MeshRenderer* textRenderer = scope.Add<MeshRenderer>(textObject);
    textRenderer->SetMaterial(PPtr<Material>(textMaterial), 0);
    TextMesh* text = scope.Add<TextMesh>(textObject);
    text->SetFont(PPtr<Font>(scope.MakeFont()));
    // At a scale of 0.1 the advance of 7 becomes 0.7 clip units, which keeps the glyph inside the
    // right half.
    text->SetCharacterSize(0.1F);
    text->SetColor(ColorRGBAf(0, 1, 0, 1));
    text->SetText("A");
    // No mesh was assigned to this renderer. The text component on the same game object supplies
    // it, so a null here means that the text was not built or not handed over.
    Mesh* textMesh = textRenderer->GetCachedMesh();
    ASSERT_NE(textMesh, nullptr);
    // The glyph's quad: the box of its placed vertices.
    Vector3f low(1e9F, 1e9F, 0), high(-1e9F, -1e9F, 0);
    // The box starts inside out, at plus and minus 1e9, so the first vertex sets both corners.
    // Depth is dropped because only the place on the target matters.
    for (uint32_t i = 0; i < textMesh->GetVertexCount(); ++i)
    {
        const Vector3f p = textMesh->GetVertexBegin()[i];
        low = Vector3f(std::min(low.x, p.x), std::min(low.y, p.y), 0);
        high = Vector3f(std::max(high.x, p.x), std::max(high.y, p.y), 0);
    }
    // The box is stored as centre and half size: x from 0 to 0.7 gives a centre of 0.35 and an
    // extent of 0.35.
    const AABB glyph((low + high) * 0.5F, (high - low) * 0.5F);
    // A mesh without vertices leaves the extents negative and stops the test here, before a pixel
    // is picked from a meaningless box. An extent of 0.1 is 1.6 pixels on either side of the
    // centre.
    ASSERT_GT(glyph.m_Extent.x, 0.1F);
    ASSERT_GT(glyph.m_Extent.y, 0.1F);

    device.BeginFrame();
    const float black[4] = {0, 0, 0, 1};
    device.Clear(kClearColor | kClearDepth, black, 1.0F, 0);
    // The pass set-up returns the channels that the shader reads, and Render needs them to lay out
    // its vertices. Each renderer is drawn right after its own set-up, because the next set-up
    // replaces the material state on the device.
    const ChannelAssigns* spriteChannels = spriteRenderer->SetPassWithCustomProperties(*material, 0, shader, 0);
    ASSERT_NE(spriteChannels, nullptr);
    spriteRenderer->Render(0, *spriteChannels);
    const ChannelAssigns* textChannels = textRenderer->SetPassWithCustomProperties(*textMaterial, 0, shader, 0);
    ASSERT_NE(textChannels, nullptr);
    textRenderer->Render(0, *textChannels);
    device.EndFrame();

    const std::vector<uint8_t> pixels = m_Gles.ReadBack();
    // Setting this variable prints the target as text, top row first because row 0 is at the
    // bottom. Blue is ignored, so W means only that red and green are both above 128.
    if (std::getenv("ZZ_DUMP_PIXELS") != nullptr)
        for (int y = 31; y >= 0; --y)
        {
            std::string row;
            for (int x = 0; x < 32; ++x)
            {
                const uint8_t* p = m_Gles.Pixel(pixels, x, y);
                row += p[0] > 128 ? (p[1] > 128 ? 'W' : 'R') : (p[1] > 128 ? 'G' : '.');
            }
            std::printf("%s\n", row.c_str());
        }
    // The sprite covers columns 0 to 15, so column 8 in the middle row is well away from its
    // edges.
    const uint8_t* left = m_Gles.Pixel(pixels, 8, 16);
    EXPECT_TRUE(Near(left, 255, 0, 0)) << int(left[0]) << "," << int(left[1]) << "," << int(left[2]);
    // The sample point comes from the mesh and not from fixed numbers, so it follows the layout of
    // the glyph. A centre of 0.35 gives 1.35 * 0.5 * 32 = 21.6, which is pixel 21.
    const int gx = ToPixel(glyph.m_Center.x, 32);
    const int gy = ToPixel(glyph.m_Center.y, 32);
    const uint8_t* inGlyph = m_Gles.Pixel(pixels, gx, gy);
    EXPECT_TRUE(Near(inGlyph, 0, 255, 0))
        << gx << "," << gy << ": " << int(inGlyph[0]) << "," << int(inGlyph[1]) << "," << int(inGlyph[2]);
    // Column 30 lies at about 0.9 in clip space, right of the glyph on the same row. Black there
    // shows that the text quad does not spread over the whole right half.
    const uint8_t* outside = m_Gles.Pixel(pixels, 30, ToPixel(glyph.m_Center.y, 32));
    EXPECT_TRUE(Near(outside, 0, 0, 0)) << int(outside[0]) << "," << int(outside[1]) << "," << int(outside[2]);
}
