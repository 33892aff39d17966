// Blits (passes, flipped and partial sources, the copy shader) and image-filter chains
// (component order, ping-pong textures, HDR to LDR, the forced intermediate copy).
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Rendering/ImageFilters.h"
#include "Runtime/Rendering/RenderBufferManager.h"
#include "Runtime/Rendering/RenderTexture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/PropertyNames.h"
#include "tests/Runtime/Rendering/RenderingTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A texture whose image covers part of its device texture.
class PartialTexture : public Texture
{
public:
    PartialTexture() : Texture(kMemTexture) { SetLightmapFormat(6); }
    int GetDimension() const override { return 2; }
    bool ExtractImage(ImageReference*, int) override { return false; }
    // The image fills 64 of 128 columns and 32 of 128 rows, so its far corner lies at texture
    // coordinate (0.5, 0.25).
    int GetDataWidth() const override { return 64; }
    int GetDataHeight() const override { return 32; }
    int GetGLWidth() const override { return 128; }
    int GetGLHeight() const override { return 128; }
    bool HasMipMap() const override { return false; }
    int CountMipmaps() const override { return 1; }
    // Both device hooks do nothing, which is enough because the blit test looks only at the
    // coordinates sent.
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}
};

// Answers the camera-size hook with a fixed 64 x 64; returning true reports that a camera exists.
bool CameraOf64(int32_t& width, int32_t& height)
{
    width = height = 64;
    return true;
}

// Holds plain pointers and owns nothing. The textures may already be back in the pool when a test
// reads them, but the pool keeps released buffers alive until it is aged or cleaned up.
struct FilterRun
{
    Zozez::Component* component;
    RenderTexture* source;
    RenderTexture* dest;
};
// Filters are registered as plain function addresses without access to the fixture, so the record
// lives at file level and the fixture's constructor empties it for each test.
std::vector<FilterRun> s_Runs;

// Draws nothing; the tests check which textures the chain hands to each filter, not their pixels.
void RecordFilter(Zozez::Component* component, RenderTexture* source, RenderTexture* dest)
{
    s_Runs.push_back(FilterRun{component, source, dest});
}
} // namespace

class ImageFiltersTest : public testing::Test
{
protected:
    // The caps and device members are already built when this body runs, so the pool starts with
    // its test device in place.
    ImageFiltersTest()
    {
        InitRenderBufferManager();
        GetRenderTargetHooks().currentCameraPixelSize = &CameraOf64;
        s_Runs.clear();
    }
    // The body runs before the members are destroyed. The pool therefore gives up its textures
    // while the device still exists, and the script-mapper slot is emptied before m_Objects
    // destroys the mapper it may point to.
    ~ImageFiltersTest() override
    {
        CleanupRenderBufferManager();
        GetRenderTargetHooks() = RenderTargetHooks();
        SetManagerInContext(ManagerContext::kScriptMapper, nullptr);
    }
    // The shader belongs to m_Objects, so callers must not destroy it.
    Shader* MakeShader(const char* text)
    {
        Shader* shader = m_Objects.Make<Shader>();
        shader->SetScript(text);
        return shader;
    }
    RenderTargetDevice& Device() { return m_Device.Device(); }

    // Members are destroyed in reverse order: the objects go first, then the device they may have
    // surfaces on, then the caps.
    ScopedRenderCaps m_Caps;
    ScopedRenderTargetDevice m_Device;
    TestObjectScope m_Objects;
};

TEST_F(ImageFiltersTest, BlitDrawsEveryPassOrTheChosenOne)
{
    Shader* shader = MakeShader("Shader \"Test/Three\" { Properties { _MainTex (\"T\", 2D) = \"white\" {} }"
                                " SubShader { Pass { } Pass { } Pass { } } }");
    // This material is not made through m_Objects, so the test has to unregister it itself at the
    // end.
    Material* material = Material::CreateMaterial(shader, 13);
    m_Objects.Make<RenderTexture>(); // keeps the instance list realistic
    RenderTexture* dest = m_Objects.Make<RenderTexture>();
    RenderTexture* source = m_Objects.Make<RenderTexture>();

    struct Case
    {
        int pass, quads;
        bool error;
    };
    // With three passes the valid indices are 0 to 2. -1 means all of them and gives three quads,
    // 3 is one past the end, and -2 shows that other negative numbers are errors and not another
    // way to ask for all.
    const Case cases[] = {{-1, 3, false}, {1, 1, false}, {3, 0, true}, {-2, 0, true}};
    for (const Case& c : cases)
    {
        Device().ClearCalls();
        LogCapture log;
        BlitMaterial(source, dest, material, c.pass, true);
        // Each pass draws one quad, so the number of begin calls equals the number of passes
        // drawn.
        EXPECT_EQ(c.quads, Device().CountCalls("ImmediateBegin 2")) << c.pass;
        EXPECT_EQ(c.error, log.Contains("Invalid pass number for Graphics.Blit")) << c.pass;
        // The frame is opened and closed once per blit, whatever the number of passes, and stays
        // balanced when the pass number is refused.
        EXPECT_EQ(1, Device().CountCalls("BeginFrame")) << c.pass;
        EXPECT_EQ(1, Device().CountCalls("EndFrame")) << c.pass;
    }
    // The blit leaves its destination active and the source bound to the material's _MainTex;
    // neither is put back.
    EXPECT_EQ(dest, RenderTexture::GetActive());
    EXPECT_EQ(source, material->GetTexture(PropertyNameToID("_MainTex")));
    Object::UnregisterObject(material);
}

TEST_F(ImageFiltersTest, FlippedAndPartialSourcesChangeTheTextureCoordinates)
{
    Shader* shader = MakeShader("Shader \"Test/One\" { SubShader { Pass { } } }");
    Material* material = Material::CreateMaterial(shader, 13);
    Device().SetOpenGLClipSpace(false);
    RenderTexture* source = m_Objects.Make<RenderTexture>();
    source->UpdateTexelSize();
    // With the vertical texel size corrected this way, the blit must turn the image over. The
    // first corner is then (0, 1) where an upright quad would have (0, 0).
    source->CorrectVerticalTexelSize(false);
    BlitMaterial(source, nullptr, material, 0, true);
    std::vector<std::string> coords;
    // Keeps the coordinates in call order, because the flip shows in the order of the corners and
    // not in the set of values.
    for (const std::string& call : Device().Calls())
        if (call.rfind("ImmediateTexCoordAll", 0) == 0)
            coords.push_back(call);
    EXPECT_EQ((std::vector<std::string>{"ImmediateTexCoordAll 0 1 0", "ImmediateTexCoordAll 0 0 0",
                                        "ImmediateTexCoordAll 1 0 0", "ImmediateTexCoordAll 1 1 0"}),
              coords);

    Device().ClearCalls();
    PartialTexture partial;
    BlitMaterial(&partial, nullptr, material, 0, true);
    // The far corner is 64 / 128 = 0.5 across and 32 / 128 = 0.25 up, and exactly one vertex
    // carries it.
    EXPECT_EQ(1, Device().CountCalls("ImmediateTexCoordAll 0.5 0.25 0"));
    Object::UnregisterObject(material);
}

TEST_F(ImageFiltersTest, CopyBlitUsesTheBuiltinShaderAndForcedIntermediatesCopy)
{
    RenderTexture* dest = m_Objects.Make<RenderTexture>();
    {
        LogCapture log;
        // No script mapper is registered yet, so the copy shader cannot be found: the log names it
        // and nothing is drawn.
        Blit(nullptr, dest);
        EXPECT_TRUE(log.Contains("Hidden/BlitCopy"));
        EXPECT_EQ(0, Device().CountCalls("ImmediateBegin"));
    }
    ScriptMapper* mapper = m_Objects.Make<ScriptMapper>();
    SetManagerInContext(ManagerContext::kScriptMapper, mapper);
    Shader* copy = MakeShader("Shader \"Hidden/BlitCopy\" { SubShader { Pass { } } }");
    mapper->AddShader("Hidden/BlitCopy", copy->GetInstanceID());
    // The same call now succeeds, so the earlier failed lookup must not have been remembered. The
    // call log was not cleared, but the first attempt drew nothing and the total is still one
    // quad.
    Blit(nullptr, dest);
    EXPECT_EQ(1, Device().CountCalls("ImmediateBegin 2"));

    // No filters, but the camera forces the intermediate texture: the final stage copies.
    ImageFilters filters;
    filters.Prepare(true, false, 1);
    ASSERT_NE(nullptr, filters.GetFirstTempTexture());
    RenderTexture* target = m_Objects.Make<RenderTexture>();
    // Drops the earlier copy from the log, so the one quad counted below comes from the final
    // stage.
    Device().ClearCalls();
    filters.DoRender(target, true, false, false, false);
    EXPECT_EQ(1, Device().CountCalls("ImmediateBegin 2"));
    EXPECT_EQ(target, filters.GetFinalTarget());
    // After the final stage the chain forgets its texture as well as returning it, so a stale
    // pointer cannot be used after the pool hands the buffer out again.
    EXPECT_EQ(nullptr, filters.GetFirstTempTexture());
    EXPECT_EQ(0, GetRenderBufferManager().GetTakenCount());
}

TEST_F(ImageFiltersTest, FiltersRunInComponentOrderThroughPingPongTextures)
{
    Zozez::GameObject* go = m_Objects.Make<Zozez::GameObject>();
    Zozez::Component* first = m_Objects.Make<Transform>();
    Zozez::Component* second = m_Objects.Make<Transform>();
    Zozez::Component* third = m_Objects.Make<Transform>();
    // The order of attachment defines the component order: first, second, third. The filters are
    // added as third, first, second, so keeping the order of addition would fail.
    go->AttachComponentEntry(*first);
    go->AttachComponentEntry(*second);
    go->AttachComponentEntry(*third);

    ImageFilters filters;
    filters.AddImageFilter({third, &RecordFilter, false, false});
    filters.AddImageFilter({first, &RecordFilter, false, false});
    filters.AddImageFilter({second, &RecordFilter, false, false});
    ASSERT_EQ(3u, filters.GetFinalFilters().size());
    EXPECT_EQ(first, filters.GetFinalFilters()[0].component);
    EXPECT_EQ(second, filters.GetFinalFilters()[1].component);
    EXPECT_EQ(third, filters.GetFinalFilters()[2].component);

    filters.Prepare(false, false, 1);
    // Fetched before DoRender, because the final stage clears the chain's own pointer to it.
    RenderTexture* rendered = filters.GetFirstTempTexture();
    ASSERT_NE(nullptr, rendered);
    filters.DoRender(nullptr, false, false, false, false);
    ASSERT_EQ(3u, s_Runs.size());
    // Each filter reads what the one before it wrote, starting from the texture the camera
    // rendered into. The last one writes to the null target passed to DoRender.
    EXPECT_EQ(rendered, s_Runs[0].source);
    EXPECT_EQ(s_Runs[0].dest, s_Runs[1].source);
    EXPECT_EQ(s_Runs[1].dest, s_Runs[2].source);
    EXPECT_EQ(nullptr, s_Runs[2].dest);
    // The second filter reads the first one's output, so it must be given a different texture to
    // write.
    EXPECT_NE(s_Runs[0].dest, s_Runs[1].dest);
    // Every texture the chain borrowed is back in the pool.
    EXPECT_EQ(0, GetRenderBufferManager().GetTakenCount());

    // The argument is a new temporary with the same values, so removal has to match by content.
    filters.RemoveImageFilter({second, &RecordFilter, false, false});
    EXPECT_EQ(2u, filters.GetFinalFilters().size());
}

TEST_F(ImageFiltersTest, AnLDRFilterTurnsTheRestOfAnHDRChainLDR)
{
    Zozez::GameObject* go = m_Objects.Make<Zozez::GameObject>();
    std::vector<Zozez::Component*> components;
    // Four filters are needed so that the third, which comes after the switch to LDR, still writes
    // an intermediate texture whose format can be checked.
    for (int i = 0; i < 4; ++i)
    {
        components.push_back(m_Objects.Make<Transform>());
        go->AttachComponentEntry(*components.back());
    }
    ImageFilters filters;
    filters.AddImageFilter({components[0], &RecordFilter, false, false});
    // The third field marks the filter that switches to LDR. Its own output is the first texture
    // without the HDR format; the filter before it still writes HDR.
    filters.AddImageFilter({components[1], &RecordFilter, true, false});
    filters.AddImageFilter({components[2], &RecordFilter, false, false});
    filters.AddImageFilter({components[3], &RecordFilter, false, false});
    filters.Prepare(false, true, 1);
    const int hdrFormat = GetGfxDevice().GetDefaultHDRRTFormat();
    EXPECT_EQ(hdrFormat, filters.GetFirstTempTexture()->GetColorFormat());
    filters.DoRender(nullptr, false, false, false, true);
    ASSERT_EQ(4u, s_Runs.size());
    EXPECT_EQ(hdrFormat, s_Runs[0].dest->GetColorFormat());
    EXPECT_NE(hdrFormat, s_Runs[1].dest->GetColorFormat());
    EXPECT_NE(hdrFormat, s_Runs[2].dest->GetColorFormat());
    EXPECT_EQ(0, GetRenderBufferManager().GetTakenCount());
}

TEST_F(ImageFiltersTest, OpaqueChainWritesTheSecondTextureWhenFinalFiltersFollow)
{
    Zozez::GameObject* go = m_Objects.Make<Zozez::GameObject>();
    Zozez::Component* opaque = m_Objects.Make<Transform>();
    Zozez::Component* last = m_Objects.Make<Transform>();
    go->AttachComponentEntry(*opaque);
    go->AttachComponentEntry(*last);
    ImageFilters filters;
    // The fourth field puts this filter in the opaque stage; the other one is left for the final
    // stage.
    filters.AddImageFilter({opaque, &RecordFilter, false, true});
    filters.AddImageFilter({last, &RecordFilter, false, false});
    filters.Prepare(false, false, 1);
    // Both pointers are saved now because the final DoRender returns the textures to the pool.
    RenderTexture* firstTemp = filters.GetFirstTempTexture();
    RenderTexture* secondTemp = filters.GetSecondTempTexture();
    // With an opaque filter present, rendering continues in the second texture, where that filter
    // leaves its result.
    EXPECT_EQ(secondTemp, filters.GetTargetAfterOpaque(false, false));
    // The opaque stage has to run before the final one: it copies nothing back, so the final
    // filter finds its input in the second texture.
    filters.DoRender(nullptr, false, true, false, false);
    filters.DoRender(nullptr, false, false, false, false);
    ASSERT_EQ(2u, s_Runs.size());
    EXPECT_EQ(firstTemp, s_Runs[0].source);
    EXPECT_EQ(secondTemp, s_Runs[0].dest);
    EXPECT_EQ(secondTemp, s_Runs[1].source);
    EXPECT_EQ(nullptr, s_Runs[1].dest);
    EXPECT_EQ(0, GetRenderBufferManager().GetTakenCount());
}
