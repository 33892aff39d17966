// Render textures: creation against the device's limits, the refused setters, switching
// targets and the active record, release, the memory estimate and the serialized form.
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Rendering/RenderTexture.h"
#include "tests/Runtime/Rendering/RenderingTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

// Drives render textures against a recording device and compares the texture's own state with what
// reached that device. Each test sizes a texture through MakeTexture, adjusts the capabilities or
// the device, then creates, activates or releases it and reads back the surfaces, the call log and
// the captured messages. Capabilities are set before Create or SetActive because that is where
// limits apply and surfaces are made. Creation also happens on demand, so several tests bind or
// grab without calling Create first. The active texture and the list of loaded textures are static
// state of RenderTexture, which is why some tests unbind before they go on.
class RenderTextureTest : public testing::Test
{
protected:
    // Only describes the texture: no surface exists until Create, SetActive or GrabPixels runs.
    // The size has to be given here, before creation, because the size setters refuse afterwards.
    // The object is made by m_Objects, so tests never delete it.
    RenderTexture* MakeTexture(int width, int height)
    {
        RenderTexture* rt = m_Objects.Make<RenderTexture>();
        rt->SetWidth(width);
        rt->SetHeight(height);
        return rt;
    }
    RenderTargetDevice& Device() { return m_Device.Device(); }

    // Members are destroyed in reverse order, so the textures in m_Objects go first, while the
    // device and the capabilities they were created under still exist. Keep this order.
    ScopedRenderCaps m_Caps;
    ScopedRenderTargetDevice m_Device;
    TestObjectScope m_Objects;
};

TEST_F(RenderTextureTest, CreateRefusesWhatTheDeviceCannotMake)
{
    struct Case
    {
        const char* what;
        // By the rows below, dimension 2 is a flat texture, 3 a volume and 4 a cube map.
        int width, height, dimension, format;
        // Null means that the row fails on its own size or format, with no capability changed.
        std::function<void(GraphicsCaps&)> limit;
        const char* message;
    };
    // Each row breaks one rule and names the message of that rule. 3000 is over the 2048 limit and
    // not a power of two, so it is refused outright, whereas the 4096 x 1024 texture of the next
    // test is shrunk instead.
    const Case cases[] = {
        {"empty", 0, 256, 2, 0, nullptr, "RenderTexture.Create failed: width & height must be larger than 0"},
        {"cube not square", 256, 128, 4, 0, nullptr,
         "RenderTexture.Create failed: cube maps must be power of two and width must match height"},
        {"npot too large", 3000, 3000, 2, 0, [](GraphicsCaps& c) { c.maxRenderTextureSize = 2048; },
         "RenderTexture.Create failed: requested size is too large."},
        {"tiny limit", 64, 64, 2, 0, [](GraphicsCaps& c) { c.maxRenderTextureSize = 3; },
         "RenderTexture.Create failed: maxRenderTextureSize is too small"},
        {"format", 64, 64, 2, 5, [](GraphicsCaps& c) { c.supportsRenderTextureFormat[5] = false; },
         "RenderTexture.Create failed: format unsupported."},
        {"npot", 300, 200, 2, 0, [](GraphicsCaps& c) { c.npotRT = kNPOTNone; },
         "RenderTexture.Create failed: non-power-of-two sizes not supported."},
        {"cube", 64, 64, 4, 0, [](GraphicsCaps& c) { c.hasRenderToCubemap = false; },
         "RenderTexture.Create failed: cubemap not supported."},
        {"depth cube", 64, 64, 4, 1, nullptr, "RenderTexture.Create failed: cubemap not supported."},
        {"volume", 64, 64, 3, 0, [](GraphicsCaps& c) { c.hasRenderTo3D = false; },
         "RenderTexture.Create failed: volume texture not supported."},
    };
    for (const Case& c : cases)
    {
        // One scope per row keeps a limit from reaching the next row. The limit of 3, for example,
        // would otherwise also meet the 64 x 64 rows after it and hide their own messages.
        ScopedRenderCaps caps;
        if (c.limit)
            c.limit(GetGraphicsCaps());
        RenderTexture* rt = MakeTexture(c.width, c.height);
        rt->SetDimension(c.dimension);
        rt->SetColorFormat(c.format);
        // Opened after the setters, so the text holds only what Create reports.
        LogCapture log;
        EXPECT_FALSE(rt->Create()) << c.what;
        EXPECT_TRUE(log.Contains(c.message)) << c.what << ": " << log.Text();
        EXPECT_FALSE(rt->IsCreated()) << c.what;
        // A refused Create must leave nothing behind on the device, not even a surface made before
        // the failure.
        EXPECT_EQ(0, Device().liveSurfaces) << c.what;
    }
}

TEST_F(RenderTextureTest, OversizedPowerOfTwoTextureIsHalvedUntilTheDeviceAcceptsIt)
{
    m_Caps->maxRenderTextureSize = 2048;
    // Width alone is over the limit, but both sides are halved together: 4096 x 1024 becomes 2048
    // x 512 in one step, which keeps the 4:1 shape.
    RenderTexture* rt = MakeTexture(4096, 1024);
    ASSERT_TRUE(rt->Create());
    // The shrunk size is written back to the texture, so callers must read the size again after
    // Create rather than rely on what they set.
    EXPECT_EQ(2048, rt->GetWidth());
    EXPECT_EQ(512, rt->GetHeight());
    ASSERT_FALSE(Device().surfaces.empty());
    EXPECT_EQ(2048, Device().surfaces[0].width);
    EXPECT_EQ(512, Device().surfaces[0].height);
}

TEST_F(RenderTextureTest, HalvingStopsWhenTheSizeNoLongerChanges)
{
    // A device that refuses every size must not keep the halving loop going forever.
    Device().refuseAllSizes = true;
    // The sides are unequal on purpose. 16 reaches 4 after two halvings and 64 only after four, so
    // the height has to stay at 4 while the width goes on shrinking.
    RenderTexture* rt = MakeTexture(64, 16);
    LogCapture log;
    EXPECT_FALSE(rt->Create());
    // One message for the whole loop: the sizes tried on the way down are not reported one by one.
    EXPECT_EQ(1, log.Count("RenderTexture.Create failed: requested size is too large."));
    // The texture keeps the last size tried although creation failed.
    EXPECT_EQ(4, rt->GetWidth());
    EXPECT_EQ(4, rt->GetHeight());
    EXPECT_FALSE(rt->IsCreated());
}

TEST_F(RenderTextureTest, SurfacesGetTextureNamesAndFlagsByKind)
{
    // Native depth texture without a depth buffer: warned about and given a 16-bit one.
    m_Caps->hasNativeDepthTexture = true;
    RenderTexture* depth = MakeTexture(64, 64);
    depth->SetColorFormat(kRTFormatDepth);
    depth->SetDepthFormat(0);
    {
        LogCapture log;
        ASSERT_TRUE(depth->Create());
        EXPECT_TRUE(log.Contains("RenderTexture.Create: Depth|ShadowMap RenderTexture requested without a depth "
                                 "buffer. Changing to a 16 bit depth buffer."));
    }
    EXPECT_EQ(RenderTexture::kDepthFormat16, depth->GetDepthFormat());
    // Index 0 is the colour surface and index 1 the depth surface. Here the texture name belongs
    // to the depth side, so the colour surface has name 0.
    ASSERT_EQ(2u, Device().surfaces.size());
    EXPECT_EQ(0u, Device().surfaces[0].texture);
    // Masked so that only this one bit is compared and other flags may vary.
    EXPECT_EQ(0x40u, Device().surfaces[0].flags & 0x40u);
    EXPECT_EQ(depth->GetTextureID(), Device().surfaces[1].texture);

    // Multisampled without automatic resolve: a renderbuffer plus a resolve surface on the texture.
    Device().surfaces.clear();
    m_Caps->hasMultiSample = true;
    // The capability switched on for the first texture stays on here; this one differs by its
    // sample count.
    RenderTexture* msaa = MakeTexture(64, 64);
    msaa->SetAntiAliasing(4);
    ASSERT_TRUE(msaa->Create());
    // The list was cleared, so indexes start again at 0. The four-sample surface has no texture
    // name, and the single-sample surface at index 1 is the one shaders can read through the
    // texture's name.
    ASSERT_EQ(3u, Device().surfaces.size());
    EXPECT_EQ(0u, Device().surfaces[0].texture);
    EXPECT_EQ(4, Device().surfaces[0].samples);
    EXPECT_EQ(msaa->GetTextureID(), Device().surfaces[1].texture);
    EXPECT_EQ(1, Device().surfaces[1].samples);
    EXPECT_NE(nullptr, msaa->GetResolvedColorSurface());

    // Sampleable depth goes on the secondary name; the discard hint marks both surfaces.
    Device().surfaces.clear();
    Device().ClearCalls();
    m_Caps->canSampleRenderTargetDepth = true;
    // Multisampling is still supported by the device, but this texture keeps the default of one
    // sample, so its colour surface sits directly on the texture name.
    RenderTexture* plain = MakeTexture(64, 64);
    plain->SetDiscardHint(true);
    plain->SetGenerateMips(false);
    ASSERT_TRUE(plain->Create());
    EXPECT_TRUE(plain->IsDepthSampleable());
    EXPECT_EQ(plain->GetTextureID(), Device().surfaces[0].texture);
    EXPECT_EQ(0u, Device().surfaces[0].flags);
    EXPECT_EQ(plain->GetSecondaryTextureID(), Device().surfaces[1].texture);
    // 4294967292 is 0xFFFFFFFC, every bit except the lowest two, and 2 is bit 1 alone. Two calls
    // are expected, one for each surface; the log was cleared above so that the earlier textures
    // do not count.
    EXPECT_EQ(2, Device().CountCalls("SetSurfaceFlags 2 4294967292"));
}

TEST_F(RenderTextureTest, SettersRefuseOnceCreated)
{
    RenderTexture* rt = MakeTexture(64, 64);
    {
        LogCapture log;
        // The value is checked even before creation: 3 is reported and the old value of 1 stays.
        rt->SetAntiAliasing(3);
        EXPECT_TRUE(log.Contains("Invalid antiAliasing value (must be 1, 2, 4 or 8)"));
        EXPECT_EQ(1, rt->GetAntiAliasing());
    }
    // The default format is resolved when it is set, not in Create: the getter already returns the
    // device's RGB565 before any surface exists. The device default must therefore be chosen
    // first.
    Device().defaultRTFormat = kRTFormatRGB565;
    rt->SetColorFormat(kRTFormatDefault);
    EXPECT_EQ(kRTFormatRGB565, rt->GetColorFormat());
    ASSERT_TRUE(rt->Create());

    struct Case
    {
        std::function<void()> change;
        const char* message;
    };
    // The dimension and sample values differ from the current ones, because setting an equal value
    // there is silent. A sample count of 3 still gets the message about the value, not the one
    // about the created texture.
    const Case cases[] = {
        {[rt] { rt->SetWidth(32); }, "Resizing of render texture that is loaded not supported!"},
        {[rt] { rt->SetHeight(32); }, "Resizing of render texture that is loaded not supported!"},
        {[rt] { rt->SetDepthFormat(0); }, "Setting depth of render texture that is loaded not supported!"},
        {[rt] { rt->SetColorFormat(0); }, "Changing format of render texture that is loaded not supported!"},
        {[rt] { rt->SetDimension(4); }, "Setting dimension of already created render texture is not supported!"},
        {[rt] { rt->SetAntiAliasing(2); },
         "Setting anti-aliasing of already created render texture is not supported!"},
        {[rt] { rt->SetAntiAliasing(3); }, "Invalid antiAliasing value (must be 1, 2, 4 or 8)"},
        {[rt] { rt->SetSRGBReadWrite(true); }, "Changing srgb mode of render texture that is loaded not supported!"},
    };
    for (const Case& c : cases)
    {
        // A capture per row, so that a message from an earlier setter cannot satisfy a later one;
        // the two size rows even share the same text.
        LogCapture log;
        c.change();
        EXPECT_TRUE(log.Contains(c.message)) << c.message << " / " << log.Text();
    }
    // Reporting is not enough: a refused setter must also leave the description as it was, or it
    // would no longer match the surfaces on the device.
    EXPECT_EQ(64, rt->GetWidth());
    EXPECT_EQ(kRTFormatRGB565, rt->GetColorFormat());
    EXPECT_EQ(2, rt->GetDimension());
    EXPECT_EQ(1, rt->GetAntiAliasing());

    // Unchanged values are no change at all.
    LogCapture log;
    rt->SetDimension(2);
    rt->SetAntiAliasing(1);
    EXPECT_EQ("", log.Text());
}

TEST_F(RenderTextureTest, SetActiveBindsOnceAndRecordsTheActiveTexture)
{
    RenderTexture* rt = MakeTexture(128, 64);
    // Create is never called here. Activating a texture creates it on demand, and the result is
    // true because the target changed.
    ASSERT_TRUE(RenderTexture::SetActive(rt));
    EXPECT_EQ(rt, RenderTexture::GetActive());
    EXPECT_TRUE(rt->IsCreated());
    EXPECT_EQ(1, Device().CountCalls("SetViewport 0 0 128 64"));

    // The same target again: nothing changes, the viewport stays alone.
    Device().ClearCalls();
    // False means that nothing was bound, not that the call failed.
    EXPECT_FALSE(RenderTexture::SetActive(rt));
    EXPECT_EQ(0, Device().CountCalls("SetViewport"));

    // Flags: bit 1 goes to device bit 3, bits 2-3 to bits 0-1; the mip level needs mipmaps.
    ASSERT_TRUE(RenderTexture::SetActive(nullptr, 3, -1, 2 | 4));
    EXPECT_EQ(nullptr, RenderTexture::GetActive());
    // Worked through: 2 | 4 is 6. Bit 1 becomes 8, bits 2-3 hold 1 and become 1, and 8 | 1 is 9.
    EXPECT_EQ(9u, Device().lastTargetFlags);
    // Level 3 was asked for, but the target has no mipmaps, so level 0 is used.
    EXPECT_EQ(0, Device().lastTargetMip);
    // Still 1 with no render texture active, so this is not the number of textures bound right
    // now.
    EXPECT_EQ(1, GetGfxDevice().GetActiveRenderTextureCount());
}

TEST_F(RenderTextureTest, LeavingAMultisampledTargetResolvesIt)
{
    m_Caps->hasMultiSample = true;
    RenderTexture* msaa = MakeTexture(64, 64);
    msaa->SetAntiAliasing(2);
    ASSERT_TRUE(RenderTexture::SetActive(msaa));
    // While the texture is the target its samples are still being drawn to, so no resolve may
    // happen yet.
    EXPECT_EQ(0, Device().CountCalls("ResolveColorSurface"));
    // Switching away is what triggers the resolve. It copies the samples to the surface that
    // carries the texture name; without it, reading the texture would miss what was drawn.
    RenderTexture::SetActive(nullptr);
    EXPECT_EQ(1, Device().CountCalls("ResolveColorSurface 1 1"));
}

TEST_F(RenderTextureTest, BackfaceFlipOnlyForTextureTargetsOnTopDownDevices)
{
    // Must come before the first activation, since the flip is decided when a target is bound.
    Device().SetOpenGLClipSpace(false);
    RenderTexture* rt = MakeTexture(64, 64);
    RenderTexture::SetActive(rt);
    RenderTexture::SetActive(nullptr);
    const std::vector<std::string> calls = Device().Calls();
    // The backface calls are collected in order instead of counted, because on for the texture and
    // then off for the back buffer is the point.
    std::vector<std::string> backface;
    for (const std::string& call : calls)
        if (call.rfind("SetUserBackfaceMode", 0) == 0)
            backface.push_back(call);
    EXPECT_EQ((std::vector<std::string>{"SetUserBackfaceMode 1", "SetUserBackfaceMode 0"}), backface);

    // Texel size y follows the requested sign there; GL-style devices keep it.
    rt->CorrectVerticalTexelSize(false);
    EXPECT_LT(rt->GetTexelSizeY(), 0.0F);
    Device().SetOpenGLClipSpace(true);
    // The value is still negative from the call above. Passing true would turn it positive on a
    // top-down device, so a negative result shows that the GL-style device left it alone.
    rt->CorrectVerticalTexelSize(true);
    EXPECT_LT(rt->GetTexelSizeY(), 0.0F);
}

TEST_F(RenderTextureTest, ReleasingTheActiveTextureUnbindsItFirst)
{
    RenderTexture* rt = MakeTexture(64, 64);
    ASSERT_TRUE(RenderTexture::SetActive(rt));
    // This is the only texture created, so the device's total must equal the texture's own
    // estimate.
    const int64_t bytes = GetGfxDevice().GetRenderTextureBytes();
    EXPECT_EQ(int64_t(rt->GetRuntimeMemorySize()), bytes);
    {
        LogCapture log;
        rt->Release();
        EXPECT_EQ(1, log.Count("Releasing render texture that is set to be RenderTexture.active!"));
    }
    EXPECT_EQ(nullptr, RenderTexture::GetActive());
    EXPECT_EQ(1, GetGfxDevice().GetActiveRenderTextureCount());
    EXPECT_FALSE(rt->IsCreated());
    // Release gives back exactly what creation added; a difference would pile up over repeated
    // create and release cycles.
    EXPECT_EQ(0, GetGfxDevice().GetRenderTextureBytes());
    EXPECT_EQ(0, Device().liveSurfaces);

    // A texture that is not active is released silently; the next activation recreates it.
    LogCapture log;
    // Activation creates the surfaces again, so a released texture stays usable.
    ASSERT_TRUE(RenderTexture::SetActive(rt));
    // Unbinding before Release is what keeps the log empty.
    RenderTexture::SetActive(nullptr);
    rt->Release();
    EXPECT_EQ("", log.Text());
}

TEST_F(RenderTextureTest, ReleaseAllReleasesEveryListedTextureAndBindsTheBackBuffer)
{
    RenderTexture* a = MakeTexture(64, 64);
    RenderTexture* b = MakeTexture(32, 32);
    // Waking puts a texture into the list that the reload walks, so both have to be woken before
    // they can be found there.
    a->AwakeFromLoad(kAwakeCreatedFromCode);
    b->AwakeFromLoad(kAwakeCreatedFromCode);
    // One texture is active and the other merely created, so both states are covered.
    ASSERT_TRUE(RenderTexture::SetActive(a));
    ASSERT_TRUE(b->Create());
    LogCapture log;
    ReloadGraphicsResources(kReloadRenderTextures);
    EXPECT_FALSE(a->IsCreated());
    EXPECT_FALSE(b->IsCreated());
    EXPECT_EQ(nullptr, RenderTexture::GetActive());
    // No warning, although one texture was active: the back buffer is bound before the textures
    // are released.
    EXPECT_FALSE(log.Contains("Releasing render texture"));
}

TEST_F(RenderTextureTest, MemoryEstimate)
{
    struct Case
    {
        int width, height, volume, format, depth, dimension;
        bool mip;
        int64_t bytes;
    };
    // Row one: 256 * 256 * 4 is 262144 for colour, and depth code 2 adds the same again. A cube
    // counts six faces. The volume pays 16 bytes a texel for 8 slices, but its 2-byte depth only
    // once. Mipmaps add a third: 65536 + 21845 = 87381. The last row is itself a depth texture, so
    // its 2 bytes a pixel are counted once.
    const Case cases[] = {
        {256, 256, 1, 0, 2, 2, false, 524288},
        {256, 256, 1, 0, 0, 4, false, 256 * 256 * 4 * 6},
        {64, 64, 8, 11, 1, 3, false, 64 * 64 * 16 * 8 + 64 * 64 * 2},
        {256, 256, 1, 16, 0, 2, true, 65536 + 65536 / 3},
        {128, 128, 1, 1, 1, 2, false, 128 * 128 * 2},
    };
    // Mipmaps and native depth textures are switched on for the rows that use them.
    m_Caps->hasAutoMipMapGeneration = true;
    m_Caps->hasNativeDepthTexture = true;
    for (const Case& c : cases)
        EXPECT_EQ(c.bytes, GetRenderTextureMemorySize(c.width, c.height, c.volume, c.format, c.depth, c.dimension, c.mip))
            << c.format << " " << c.dimension;

    RenderTexture* rt = MakeTexture(256, 256);
    rt->SetAntiAliasing(4);
    // Samples multiply colour and depth alike: four times the first row's 524288 is 2097152.
    EXPECT_EQ(size_t(524288 * 4), rt->GetRuntimeMemorySize());
}

TEST_F(RenderTextureTest, AwakeFromLoadNormalizesTheDescription)
{
    RenderTexture* cube = MakeTexture(256, 128);
    // A cube needs equal sides; loading repairs this by taking the width, so 256 x 128 becomes 256
    // x 256. Create, by contrast, refuses such a size.
    cube->SetDimension(4);
    cube->AwakeFromLoad(kAwakeLoadedFromDisk);
    EXPECT_EQ(256, cube->GetHeight());
    EXPECT_EQ(cube, RenderTexture::GetFirstInList());

    // A negative width is raised to 1, the smallest usable size, while the height of 300 is kept.
    RenderTexture* odd = MakeTexture(-5, 300);
    odd->GetSettings().m_WrapMode = kTexWrapRepeat;
    odd->SetColorFormat(kRTFormatARGBHalf);
    odd->AwakeFromLoad(kAwakeLoadedFromDisk);
    EXPECT_EQ(1, odd->GetWidth());
    // The repeat mode set above does not survive loading, and the filter comes out as nearest.
    EXPECT_EQ(kTexWrapClamp, odd->GetWrapMode());
    EXPECT_EQ(kTexFilterNearest, odd->GetFilterMode());
    // New textures go to the front of the list, so the cube woken earlier is now second.
    EXPECT_EQ(odd, RenderTexture::GetFirstInList());
    EXPECT_EQ(cube, odd->GetNextInList());
    EXPECT_FLOAT_EQ(1.0F / 300.0F, odd->GetTexelSizeY());
}

TEST_F(RenderTextureTest, SerializedFormRoundTrips)
{
    RenderTexture* rt = MakeTexture(320, 200);
    rt->SetName("Target");
    rt->SetAntiAliasing(4);
    rt->SetDepthFormat(1);
    rt->SetColorFormat(kRTFormatARGBHalf);
    rt->GetSettings().m_FilterMode = kTexFilterTrilinear;
    // Volume depth is not part of the stored form: the copy below reads 1, not 7.
    rt->SetVolumeDepth(7);
    const std::vector<uint8_t> bytes = WriteObjectBytes(*rt);
    // Name (4 + 8 bytes), five ints, three bools padded to 4, the four sampler words.
    ASSERT_EQ(12u + 20u + 4u + 16u, bytes.size());
    // The ints start at byte 12: a 4-byte length, then the six letters of the name padded to 8.
    int32_t ints[5];
    std::memcpy(ints, bytes.data() + 12, sizeof(ints));
    EXPECT_EQ(320, ints[0]);
    EXPECT_EQ(200, ints[1]);
    EXPECT_EQ(4, ints[2]);
    EXPECT_EQ(1, ints[3]);
    EXPECT_EQ(kRTFormatARGBHalf, ints[4]);
    // Byte 32 is 12 + 20, the first of the three bools. In field order it is the mipmap flag, and
    // byte 33 is the flag for generating them.
    EXPECT_EQ(0, bytes[32]);
    EXPECT_EQ(1, bytes[33]);

    RenderTexture* copy = m_Objects.Make<RenderTexture>();
    ReadObjectBytes(*copy, bytes);
    EXPECT_STREQ("Target", copy->GetName());
    EXPECT_EQ(320, copy->GetWidth());
    EXPECT_EQ(4, copy->GetAntiAliasing());
    EXPECT_EQ(kRTFormatARGBHalf, copy->GetColorFormat());
    EXPECT_EQ(kTexFilterTrilinear, copy->GetFilterMode());
    EXPECT_EQ(1, copy->GetVolumeDepth());
    // Writing the copy again also covers the fields not compared one by one above.
    EXPECT_EQ(bytes, WriteObjectBytes(*copy));

    const std::vector<std::string> expected = {
        "m_Name:string", "m_Width:int", "m_Height:int", "m_AntiAliasing:int", "m_DepthFormat:int",
        "m_ColorFormat:int", "m_MipMap:bool", "m_GenerateMips:bool", "m_SRGB:bool",
        "m_TextureSettings:GLTextureSettings"};
    std::vector<std::string> topLevel;
    // Nested nodes are indented with spaces, so a line that starts with anything else is a field
    // of the object itself.
    for (const std::string& line : DescribeTypeTreeNodes(*rt))
        if (line[0] != ' ')
            topLevel.push_back(line);
    EXPECT_EQ(expected, topLevel);
}

TEST_F(RenderTextureTest, GrabPixelsClampsTheRectangle)
{
    RenderTexture* rt = MakeTexture(64, 32);
    // The rectangle would run from -10 to 90 and from -5 to 95; cut to the texture it is 0 0 64
    // 32.
    rt->GrabPixels(-10, -5, 100, 100);
    // Grabbing creates the texture on demand, as activation does.
    EXPECT_TRUE(rt->IsCreated());
    EXPECT_EQ(1, Device().CountCalls("GrabIntoRenderTexture 0 0 64 32"));
    // The grab is counted as a draw call in the frame statistics.
    EXPECT_EQ(1, GetGfxDevice().GetFrameStats().draw.calls);
}
