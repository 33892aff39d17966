// Masks and effects: graphics under nested enabled masks draw with shared stencil copies of
// their material (value 2^depth - 1, at most 255), a mask marks its renderer and can hide its
// own pixels, and the shadow, outline and position effects rewrite vertex lists as specified.

#include "tests/managed/engine/ManagedApiTestSupport.h"

#include "managed/ui/Image.h"
#include "managed/ui/Mask.h"
#include "managed/ui/VertexEffects.h"
#include "managed/ui/ZozezEngineUIAssembly.h"

#include "managed/engine/Canvas.h"
#include "managed/engine/RectTransform.h"

#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/UI/CanvasRenderer.h"

namespace MaskTests
{
using namespace ZozezEngine;
using ZozezEngine::UI::Image;
using ZozezEngine::UI::Mask;
using ZozezEngine::UI::Outline;
using ZozezEngine::UI::PositionAsUV1;
using ZozezEngine::UI::Shadow;
using ZozezEngine::UI::StencilMaterialCache;
using ZozezEngine::UI::VertexList;
using Material = ZozezEngine::Material;

// Every graphic the helpers build gets m_Material, so a test can tell by pointer comparison
// whether get_material hands back the base material or a stencil copy.
class MaskTest : public ManagedApiTest
{
protected:
    void SetUp() override
    {
        ManagedApiTest::SetUp();
        RegisterZozezEngineUIAssembly();
        m_CanvasGo = Make("Canvas");
        m_CanvasGo->AddComponent(TypeOf<RectTransform>());
        m_CanvasGo->AddComponent(TypeOf<Canvas>());
        // The native shader and material are built once per process by this static initializer and
        // shared by all tests, while the canvas object is new in each SetUp.
        static ::Material* native = []
        {
            auto* shader = static_cast<::Shader*>(Produce(::Shader::GetClassIDStatic(), 0, kMemBaseObject,
                                                          kCreateObjectDefault));
            shader->Reset();
            // Declares the properties that the tests read back with GetFloat. _ColorMask starts at
            // 15, which has all four channel bits set, so a 0 read later must have been written by
            // the mask.
            shader->SetScript("Shader \"Test/Stencil\" { Properties { _Stencil (\"S\", Float) = 0 "
                              "_StencilOp (\"O\", Float) = 0 _ColorMask (\"C\", Float) = 15 } SubShader { Pass { } } }");
            return ::Material::CreateMaterial(shader, 0);
        }();
        // The managed wrapper is looked up again for each test, since only the native pointer is
        // kept in the static.
        m_Material = static_cast<Material*>(ScriptingWrapperFor(native));
    }

    GameObject* MakeGraphicObject(const char* name, GameObject* parent)
    {
        GameObject* go = Make(name);
        auto* rect = Managed::Cast<RectTransform>(go->AddComponent(TypeOf<RectTransform>()));
        rect->SetParent(parent->get_transform(), false);
        rect->set_sizeDelta(Vector2(20, 20));
        go->AddComponent(TypeOf<CanvasRenderer>());
        Managed::Cast<Image>(go->AddComponent(TypeOf<Image>()))->set_material(m_Material);
        return go;
    }

    // The mask shares its object with an Image, so a nested mask is itself a graphic below the
    // outer one, and GetComponent<Image>() on a mask finds its own graphic.
    Mask* MakeMask(const char* name, GameObject* parent)
    {
        return MakeGraphicObject(name, parent)->AddComponent<Mask>();
    }

    Image* MakeImage(const char* name, GameObject* parent)
    {
        return MakeGraphicObject(name, parent)->GetComponent<Image>();
    }

    // Reads the value from the native material behind the wrapper, so the argument must be a live
    // material whose shader has _Stencil.
    static float Stencil(Material* material)
    {
        return static_cast<::Material*>(material->m_CachedPtr)->GetFloat(ZozezEngine::Shader::PropertyToID(Managed::NewString("_Stencil")));
    }

    GameObject* m_CanvasGo = nullptr;
    Material* m_Material = nullptr;
};

TEST_F(MaskTest, NestedMasksGiveSharedStencilCopies)
{
    // The cache is static and may already hold entries, so the test compares with this starting
    // count and not with zero.
    const int32_t entries = StencilMaterialCache::Count();
    Mask* outer = MakeMask("Outer", m_CanvasGo);
    Mask* inner = MakeMask("Inner", outer->get_gameObject());
    Image* a = MakeImage("A", inner->get_gameObject());
    Image* b = MakeImage("B", inner->get_gameObject());
    Material* copy = a->get_material();
    ASSERT_NE(copy, m_Material);
    EXPECT_FLOAT_EQ(Stencil(copy), 3.0F) << "two masks: 1 << 2, less one";
    EXPECT_EQ(b->get_material(), copy) << "same material under the same masks: one copy";
    EXPECT_EQ(StencilMaterialCache::Count(), entries + 1) << "made when first asked for";

    // Only Outer is left above A, so the value drops to (1 << 1) - 1 = 1. B stays under both masks
    // and still uses the copy with 3.
    a->get_transform()->SetParent(outer->get_transform(), false);
    EXPECT_FLOAT_EQ(Stencil(a->get_material()), 1.0F);

    b->set_enabled(false);
    a->set_enabled(false);
    // Disabling A and B is not enough to empty the cache of users: Inner carries an Image below
    // Outer, so the mask objects are deactivated as well.
    inner->get_gameObject()->SetActive(false);
    outer->get_gameObject()->SetActive(false);
    EXPECT_EQ(StencilMaterialCache::Count(), entries) << "the last user gone: the copies are destroyed";
}

TEST_F(MaskTest, DisabledMasksAndUnmaskableGraphicsKeepTheirMaterial)
{
    Mask* mask = MakeMask("Mask", m_CanvasGo);
    mask->set_enabled(false);
    Image* image = MakeImage("Image", mask->get_gameObject());
    EXPECT_EQ(image->get_material(), m_Material);
    // InsideMask counts a disabled mask too, whereas StencilDepth counts only enabled ones, hence
    // true together with 0.
    EXPECT_TRUE(image->InsideMask());
    EXPECT_EQ(image->StencilDepth(), 0);

    mask->set_enabled(true);
    EXPECT_NE(image->get_material(), m_Material) << "the mask told the graphic below";
    image->set_maskable(false);
    // The notification is sent by hand, so the next check does not depend on the maskable setter
    // sending it.
    image->OnParentMaskStateChanged();
    EXPECT_EQ(image->get_material(), m_Material);

    // Ten nested masks count as eight: 255.
    GameObject* parent = m_CanvasGo;
    // Each pass hangs the new mask under the previous one. Uncapped, depth 10 would give (1 << 10)
    // - 1 = 1023, more than an eight-bit stencil holds; capped at 8 it gives 255.
    for (int i = 0; i < 10; ++i)
        parent = MakeMask("Nested", parent)->get_gameObject();
    EXPECT_FLOAT_EQ(Stencil(MakeImage("Deep", parent)->get_material()), 255.0F);
}

TEST_F(MaskTest, AMaskMarksItsRendererAndCanHideItsOwnPixels)
{
    Mask* mask = MakeMask("Mask", m_CanvasGo);
    auto* renderer = static_cast<::UI::CanvasRenderer*>(
        mask->GetComponent<Image>()->get_canvasRenderer()->m_CachedPtr);
    EXPECT_TRUE(renderer->GetIsMask());
    const int32_t colorMask = ZozezEngine::Shader::PropertyToID(Managed::NewString(Mask::kColorMaskProperty));
    Material* shown = mask->ModifyMaterial(m_Material);
    EXPECT_FLOAT_EQ(static_cast<::Material*>(shown->m_CachedPtr)->GetFloat(colorMask), 15.0F);
    mask->set_showMaskGraphic(false);
    // The second call replaces the copy returned by the first, so from here on shown must not be
    // used as a live material.
    Material* hidden = mask->ModifyMaterial(m_Material);
    EXPECT_FLOAT_EQ(static_cast<::Material*>(hidden->m_CachedPtr)->GetFloat(colorMask), 0.0F);
    // Destruction is deferred, so a frame has to run before IsNull can report the old copy as
    // gone.
    RunApiFrame();
    EXPECT_TRUE(IsNull(shown)) << "the previous copy is destroyed (at the frame's end)";

    mask->set_enabled(false);
    EXPECT_FALSE(renderer->GetIsMask());
    EXPECT_EQ(mask->RenderMaterial(), nullptr);
    EXPECT_EQ(mask->ModifyMaterial(m_Material), m_Material) << "inactive: the base material";
}

TEST_F(MaskTest, EffectsRewriteTheVertexList)
{
    GameObject* go = MakeGraphicObject("Effects", m_CanvasGo);
    auto* quad = VertexList::New();
    for (int i = 0; i < 4; ++i)
    {
        // Vertex i sits at (i, 10 * i, 0), so a position alone tells which vertex it came from,
        // and the half-transparent alpha shows how an effect combines alphas.
        ZozezEngine::UIVertex v = ZozezEngine::UIVertex::simpleVert();
        v.position = Vector3(float(i), float(10 * i), 0);
        v.color = Color32(255, 255, 255, 128);
        quad->Add(v);
    }
    // The effects change the list they are given, so each one works on its own copy and quad stays
    // intact for the next.
    auto copyOf = [](VertexList* list)
    {
        auto* out = VertexList::New();
        for (int32_t i = 0; i < list->Count(); ++i)
            out->Add(list->get_Item(i));
        return out;
    };

    auto* shadow = go->AddComponent<Shadow>();
    VertexList* shadowed = copyOf(quad);
    // With the default distance of (1, -1), vertex 2 at (2, 20) gives a shadow vertex at (3, 19)
    // in slot 2, and the original moves to slot 6. The alpha 127 * 128 / 255 = 63.7 is cut to 63,
    // not rounded.
    shadow->ModifyVertices(shadowed);
    ASSERT_EQ(shadowed->Count(), 8);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(shadowed->get_Item(i).position.x, float(i) + 1.0F);
        EXPECT_FLOAT_EQ(shadowed->get_Item(i).position.y, float(10 * i) - 1.0F);
        EXPECT_EQ(shadowed->get_Item(i).color.a, 63) << "127 x 128 / 255";
        EXPECT_EQ(shadowed->get_Item(i).color.r, 0);
        EXPECT_FLOAT_EQ(shadowed->get_Item(4 + i).position.x, float(i)) << "the originals follow";
        EXPECT_EQ(shadowed->get_Item(4 + i).color.a, 128);
    }
    // Each component is clamped separately: 700 becomes 600 while -2 is within range and stays.
    shadow->set_effectDistance(Vector2(700, -2));
    EXPECT_EQ(shadow->get_effectDistance(), Vector2(600, -2));
    shadow->set_enabled(false);

    auto* outline = go->AddComponent<Outline>();
    outline->set_effectDistance(Vector2(2, 3));
    VertexList* outlined = copyOf(quad);
    outline->ModifyVertices(outlined);
    // Four shifted copies of four vertices plus the originals make 4 * 4 + 4 = 20.
    ASSERT_EQ(outlined->Count(), 20);
    // The table follows the order in which the copies are stored. Vertex 0 lies at the origin, so
    // the first vertex of each copy equals its offset: pass 1 reads slot 4 and expects (2, -3).
    const float offsets[4][2] = {{2, 3}, {2, -3}, {-2, 3}, {-2, -3}};
    for (int pass = 0; pass < 4; ++pass)
    {
        EXPECT_FLOAT_EQ(outlined->get_Item(4 * pass).position.x, offsets[pass][0]) << pass;
        EXPECT_FLOAT_EQ(outlined->get_Item(4 * pass).position.y, offsets[pass][1]) << pass;
    }
    EXPECT_FLOAT_EQ(outlined->get_Item(16).position.x, 0.0F);
    outline->set_enabled(false);

    auto* uv = go->AddComponent<PositionAsUV1>();
    VertexList* mapped = copyOf(quad);
    uv->ModifyVertices(mapped);
    // The x and y of the position become uv1 and z is dropped, so vertex 3 at (3, 30, 0) gives (3,
    // 30).
    EXPECT_EQ(mapped->get_Item(3).uv1, Vector2(3, 30));
}
} // namespace MaskTests
