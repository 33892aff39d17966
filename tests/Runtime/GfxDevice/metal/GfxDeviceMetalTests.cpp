// The Metal device's creation, frames and render passes on the recording layer: load and
// store actions, clears as load actions, targets, viewport and scissor, read-back and grabs.
#include "tests/Runtime/GfxDevice/metal/MetalTestSupport.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Image/HalfConversion.h"
#include "Runtime/Image/TextureFormat.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
const float kRed[4] = {1, 0, 0, 1};

const MTLRenderPassDescriptor& Pass(MTLRenderCommandEncoder* encoder)
{
    // Callers pass the current encoder, which is null between passes, so a Clear or
    // EnsurePassBegun has to open a pass first.
    return encoder->passDescriptor();
}

// The order of the start-up steps shows in what was reached: the hooks give the screen size and
// the window rectangle is set, then the missing device ends creation before the capabilities are
// touched.
TEST(GfxDeviceMetalCreation, WithoutAMetalDeviceThereIsNoDevice)
{
    MTLSetRecordingDeviceEnabled(false);
    ASSERT_EQ(MTLCreateSystemDefaultDevice(), nullptr);
    // Static storage lets the lambdas below use the array without capturing it.
    static int s_Rect[4];
    MetalPlatformHooks hooks;
    hooks.getMetalDevice = []() { return MTLCreateSystemDefaultDevice(); };
    hooks.initRenderingAndGetScreenSize = [](int* w, int* h)
    {
        *w = 320;
        *h = 480;
    };
    hooks.setWindowRect = [](int x, int y, int w, int h)
    { s_Rect[0] = x, s_Rect[1] = y, s_Rect[2] = w, s_Rect[3] = h; };
    SetMetalPlatformHooks(hooks);
    LogCapture log;
    EXPECT_EQ(CreateMetalGfxDevice(), nullptr);
    EXPECT_TRUE(log.Contains("Init: screen size 320x480"));
    EXPECT_FALSE(log.Contains("Initializing Metal device caps"));
    EXPECT_EQ(s_Rect[2], 320);
    EXPECT_EQ(s_Rect[3], 480);
    // The hooks are global, so they are put back to empty for the tests that follow.
    SetMetalPlatformHooks(MetalPlatformHooks());
}

using MetalFrameTest = MetalDeviceTest;

// The capabilities are global and are read after the fixture has created the device. The formats
// expected to be unsupported matter as much as the others: a table simply filled with true would
// pass without them.
TEST_F(MetalFrameTest, CreationFillsTheCapabilitiesAndTheDeviceFields)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    EXPECT_EQ(caps.vendorString, "Apple");
    EXPECT_EQ(caps.driverVersionString, "Metal");
    EXPECT_EQ(caps.shaderCaps, 30);
    EXPECT_EQ(caps.maxTextureSize, 4096);
    EXPECT_EQ(caps.maxMRTs, 4);
    EXPECT_TRUE(caps.supportsTextureFormat[BGRA32]);
    EXPECT_TRUE(caps.supportsTextureFormat[ETC2_RGBA8]);
    EXPECT_FALSE(caps.supportsTextureFormat[LumAlpha16]);
    EXPECT_FALSE(caps.supportsRenderTextureFormat[7]);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[16]);
    EXPECT_EQ(Device().GetRenderer(), kGfxRendererMetal);
    EXPECT_FALSE(Device().UsesOpenGLClipSpace());
    EXPECT_TRUE(Device().IsThreadable());
    EXPECT_EQ(Device().GetBackBufferDepthFormat(), 2);
    EXPECT_EQ(Device().GetFogBuffer()->length(), 32768u);
    EXPECT_EQ(Device().GetFogBuffer()->label(), "FogConstantBuffer");
}

// With no encoder open, Clear itself begins the pass and hands its values over as load actions,
// which costs no draw. The flags decide per attachment, and here colour, depth and stencil are all
// cleared.
TEST_F(MetalFrameTest, AClearRightAfterTheTargetsIsThePassLoadAction)
{
    Device().Clear(kClearAll, kRed, 0.5f, 3);
    ASSERT_NE(Encoder(), nullptr);
    const MTLRenderPassDescriptor& pass = Pass(Encoder());
    ASSERT_TRUE(pass.colorAttachments[0]);
    EXPECT_EQ(pass.colorAttachments[0]->texture, m_Color.texture);
    EXPECT_EQ(pass.colorAttachments[0]->loadAction, MTLLoadActionClear);
    EXPECT_EQ(pass.colorAttachments[0]->storeAction, MTLStoreActionStore);
    EXPECT_EQ(pass.colorAttachments[0]->clearColor.red, 1.0);
    EXPECT_EQ(pass.depthAttachment->loadAction, MTLLoadActionClear);
    EXPECT_EQ(pass.depthAttachment->clearDepth, 0.5);
    EXPECT_EQ(pass.stencilAttachment->loadAction, MTLLoadActionClear);
    EXPECT_EQ(pass.stencilAttachment->clearStencil, 3u);
    EXPECT_EQ(s_ClearDraws, 0);

    // Inside the open pass the clear is drawn instead.
    Device().Clear(kClearColor, kRed, 1.0f, 0);
    EXPECT_EQ(s_ClearDraws, 1);
    // The count of one shows that the second clear did not end the pass and open another.
    EXPECT_EQ(CountCalls("commandBuffer.renderCommandEncoderWithDescriptor"), 1);
}

// The load action depends on three things: whether the clear covers the attachment, whether its
// contents were discarded, and whether it is the frame's fresh back buffer, whose old contents are
// not wanted.
TEST_F(MetalFrameTest, LoadActionsFollowClearFlagsAndDiscards)
{
    // The frame's back buffer is never loaded; a partial clear loads the rest.
    Device().Clear(kClearDepth, kRed, 1.0f, 0);
    const MTLRenderPassDescriptor& first = Pass(Encoder());
    EXPECT_EQ(first.colorAttachments[0]->loadAction, MTLLoadActionDontCare);
    EXPECT_EQ(first.depthAttachment->loadAction, MTLLoadActionClear);
    EXPECT_EQ(first.stencilAttachment->loadAction, MTLLoadActionDontCare);

    RenderSurfaceMetal* target = MakeColor(16, 16);
    RenderSurfaceHandle colors[1] = {target};
    RenderSurfaceHandle handle = target;
    // The discard is noted on the surface before it becomes a target and is used up when its pass
    // begins.
    Device().DiscardContents(handle);
    Device().SetRenderTargets(1, colors, nullptr, 0, 0);
    Device().EnsurePassBegun();
    EXPECT_EQ(Pass(Encoder()).colorAttachments[0]->loadAction, MTLLoadActionDontCare);
    // No depth surface was given, so the pass has no depth attachment at all.
    EXPECT_FALSE(Pass(Encoder()).depthAttachment);

    // The discard lasts one pass.
    RenderSurfaceHandle back[1] = {Device().GetBackBufferColorSurface()};
    // Going through the back buffer is what ends the first pass. Setting the same target again
    // directly would keep that pass open, and no new load action would be chosen.
    Device().SetRenderTargets(1, back, nullptr, 0, 0);
    Device().SetRenderTargets(1, colors, nullptr, 0, 0);
    Device().EnsurePassBegun();
    EXPECT_EQ(Pass(Encoder()).colorAttachments[0]->loadAction, MTLLoadActionLoad);
}

// Setting equal targets must be free: ending a pass and starting it again would store and reload
// the attachments. A real change ends the encoder at once, and the next one is not opened until
// something needs it.
TEST_F(MetalFrameTest, SettingTheSameTargetsAgainKeepsThePass)
{
    Device().EnsurePassBegun();
    MTLRenderCommandEncoder* encoder = Encoder();
    const int changes = Device().GetTargetChangeCount();
    RenderSurfaceHandle colors[1] = {&GetMetalContext().backBufferColor};
    Device().SetRenderTargets(1, colors, &GetMetalContext().backBufferDepth, 0, 0);
    EXPECT_EQ(Encoder(), encoder);
    EXPECT_EQ(Device().GetTargetChangeCount(), changes);
    EXPECT_EQ(CountCalls("encoder.endEncoding"), 0);

    RenderSurfaceMetal* target = MakeColor(8, 8);
    RenderSurfaceHandle other[1] = {target};
    Device().SetRenderTargets(1, other, nullptr, 0, 0);
    EXPECT_EQ(Encoder(), nullptr);
    EXPECT_EQ(Device().GetTargetChangeCount(), changes + 1);
    EXPECT_EQ(CountCalls("encoder.endEncoding"), 1);
}

// A multisample colour surface owns two textures: the one with four samples that is drawn into and
// a single-sample one that receives the resolve. The pass stores the resolved result, while depth
// and stencil samples are dropped when it ends.
TEST_F(MetalFrameTest, MultisampleSurfacesResolveColourAndDropDepth)
{
    RenderSurfaceMetal* color = MakeColor(32, 32, 4);
    RenderSurfaceMetal* depth = MakeDepth(32, 32, 4);
    ASSERT_TRUE(color->texture && color->secondTexture);
    EXPECT_EQ(color->texture->sampleCount(), 4);
    EXPECT_EQ(color->texture->descriptor().textureType, MTLTextureType2DMultisample);
    EXPECT_EQ(color->secondTexture->sampleCount(), 1);
    RenderSurfaceHandle colors[1] = {color};
    Device().SetRenderTargets(1, colors, depth, 0, 0);
    Device().EnsurePassBegun();
    const MTLRenderPassDescriptor& pass = Pass(Encoder());
    EXPECT_EQ(pass.colorAttachments[0]->storeAction, MTLStoreActionMultisampleResolve);
    EXPECT_EQ(pass.colorAttachments[0]->resolveTexture, color->secondTexture);
    EXPECT_EQ(pass.depthAttachment->storeAction, MTLStoreActionDontCare);
    EXPECT_EQ(pass.stencilAttachment->storeAction, MTLStoreActionDontCare);

    // The resolved texture is what a resolve hands on.
    RenderSurfaceMetal* resolved = MakeColor(32, 32);
    // The resolve hands over the texture itself and makes no copy: afterwards both surfaces refer
    // to the same object, and the destination's texture id leads to it as well.
    Device().ResolveColorSurface(color, resolved);
    EXPECT_EQ(resolved->texture, color->secondTexture);
    EXPECT_EQ(Device().GetNativeTexturePointer(resolved->textureID), color->secondTexture.get());
}

TEST_F(MetalFrameTest, ViewportAndScissorFollowTargetsAndPasses)
{
    RenderSurfaceMetal* target = MakeColor(64, 64, 1, 0, kSurfaceCreateMipmap);
    RenderSurfaceHandle colors[1] = {target};
    // The viewport is reset to the size of the chosen mip level: 64 >> 2 = 16. The last argument,
    // 9, reaches the pass as slice 5.
    Device().SetRenderTargets(1, colors, nullptr, 2, 9);
    int32_t viewport[4];
    Device().GetViewport(viewport);
    EXPECT_EQ(viewport[2], 16);
    EXPECT_EQ(viewport[3], 16);

    // Viewport and scissor are remembered while no encoder exists and applied when the pass
    // begins. Inside an open pass, as further down, they go to the encoder straight away.
    Device().SetViewport(1, 2, 3, 4);
    Device().SetScissorRect(5, 6, 7, 8);
    EXPECT_EQ(CountCalls("encoder."), 0); // no pass yet
    Device().EnsurePassBegun();
    EXPECT_EQ(Encoder()->viewport().originX, 1.0);
    EXPECT_EQ(Encoder()->viewport().zfar, 1.0);
    EXPECT_EQ(Encoder()->scissorRect().width, 7);
    EXPECT_EQ(Pass(Encoder()).colorAttachments[0]->level, 2);
    EXPECT_EQ(Pass(Encoder()).colorAttachments[0]->slice, 5);

    Device().SetViewport(0, 0, 10, 10);
    EXPECT_EQ(Encoder()->viewport().width, 10.0);
    Device().DisableScissor();
    EXPECT_EQ(Encoder()->scissorRect().width, 64);
    EXPECT_FALSE(Device().IsScissorEnabled());
}

// Six levels come from halving 32 down to 1. Metal allows one open encoder per command buffer, so
// the blit that fills the smaller levels has to wait until the render encoder has ended.
TEST_F(MetalFrameTest, ATargetWithAutomaticMipsGetsThemWhenThePassEnds)
{
    RenderSurfaceMetal* target = MakeColor(32, 32, 1, 0, kSurfaceCreateMipmap | kSurfaceCreateAutoGenMips);
    EXPECT_EQ(target->texture->descriptor().mipmapLevelCount, 6);
    RenderSurfaceHandle colors[1] = {target};
    Device().SetRenderTargets(1, colors, nullptr, 0, 0);
    Device().EnsurePassBegun();
    // Cleared here so that the count covers just what the change of target causes.
    ClearLog();
    RenderSurfaceHandle back[1] = {Device().GetBackBufferColorSurface()};
    Device().SetRenderTargets(1, back, nullptr, 0, 0);
    EXPECT_EQ(CountCalls("blit.generateMipmapsForTexture " + target->texture->Name()), 1);
}

// After the frame has finished there is no command buffer, and drawing needs BeginFrame first,
// which creates one and moves the state from ended to needed.
TEST_F(MetalFrameTest, PresentEndsThePassAndTheCommittedFrameCompletes)
{
    Device().EnsurePassBegun();
    FinishFrame();
    EXPECT_EQ(Encoder(), nullptr);
    EXPECT_EQ(GetMetalContext().passState, kMetalPassEnded);
    EXPECT_EQ(GetMetalContext().completedFrame.load(), 1);
    EXPECT_EQ(GetMetalContext().commandBuffer, nullptr);
    BeginFrame(2);
    EXPECT_NE(GetMetalContext().commandBuffer, nullptr);
    EXPECT_EQ(GetMetalContext().passState, kMetalPassNeeded);
}

// Writes a distinct byte pattern into a texture: pixel (x, y) = (x, y, 7, 255).
void FillPattern(MTLTexture& texture)
{
    // Four bytes per pixel with tightly packed rows, so this suits 8-bit four-channel textures.
    // Coordinates above 255 would wrap in the byte casts; the targets used here are smaller.
    std::vector<uint8_t> bytes(size_t(texture.width()) * size_t(texture.height()) * 4);
    for (int y = 0; y < texture.height(); ++y)
        for (int x = 0; x < texture.width(); ++x)
        {
            uint8_t* p = &bytes[(size_t(y) * size_t(texture.width()) + size_t(x)) * 4];
            p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = 7, p[3] = 255;
        }
    texture.replaceRegion({{0, 0, 0}, {texture.width(), texture.height(), 1}}, 0, bytes.data(), texture.width() * 4);
}

TEST_F(MetalFrameTest, ReadbackReadsTheResolvedTargetWithRowsFlipped)
{
    RenderSurfaceMetal* color = MakeColor(8, 8, 4);
    // The pattern goes into the resolve texture, since that is where the read of a multisample
    // target takes its pixels.
    FillPattern(*color->secondTexture);
    RenderSurfaceHandle colors[1] = {color};
    Device().SetRenderTargets(1, colors, nullptr, 0, 0);
    Device().EnsurePassBegun();
    std::vector<uint8_t> pixels(4 * 2 * 4, 0);
    GfxReadbackImage image;
    image.format = BGRA32;
    image.width = 4;
    image.height = 2;
    image.rowBytes = 16;
    image.data = pixels.data();
    // Engine rows count from the bottom: bottom 1 of an 8-row target is texture rows 5 and 6.
    EXPECT_TRUE(Device().ReadbackImage(image, 2, 1, 4, 2, 0, 0));
    EXPECT_EQ(pixels[0], 2);      // x
    EXPECT_EQ(pixels[1], 6);      // first image row is the bottom one: texture row 6
    EXPECT_EQ(pixels[16 + 1], 5); // next row up
    // The copy cannot run inside a render pass, so the read ended it and left a new one to be
    // begun on demand.
    EXPECT_EQ(GetMetalContext().passState, kMetalPassNeeded);
    // The read kept the target: the next pass renders into it again.
    Device().EnsurePassBegun();
    EXPECT_EQ(Pass(Encoder()).colorAttachments[0]->texture, color->texture);
}

// The capture must ignore the current target, an 8 by 8 surface without the pattern. Bottom row 0
// is the last texture row, 31, and x starts at 3, so red and blue also show that the channels were
// swapped.
TEST_F(MetalFrameTest, ScreenshotsReadTheBackBufferWhileATextureIsTheTarget)
{
    FillPattern(*m_Color.texture);
    BeginFrame(2);
    RenderSurfaceMetal* other = MakeColor(8, 8);
    RenderSurfaceHandle colors[1] = {other};
    Device().SetRenderTargets(1, colors, nullptr, 0, 0);
    std::vector<uint8_t> rgba(4 * 1 * 4, 0);
    EXPECT_TRUE(Device().CaptureScreenshot(3, 0, 4, 1, rgba.data()));
    // BGRA bytes (x, 31, 7, 255) read as blue x, green 31, red 7 and land as RGBA.
    EXPECT_EQ(rgba[0], 7);
    EXPECT_EQ(rgba[1], 31);
    EXPECT_EQ(rgba[2], 3);
    EXPECT_EQ(rgba[3], 255);
}

// Equal formats go through a GPU blit in texture rows, without a flip. Different formats go
// through the CPU: the pixels are read, converted and uploaded with replaceRegion.
TEST_F(MetalFrameTest, GrabsCopyBetweenEqualFormatsAndConvertOtherwise)
{
    RenderSurfaceMetal* source = MakeColor(8, 8);
    FillPattern(*source->texture);
    RenderSurfaceHandle colors[1] = {source};
    Device().SetRenderTargets(1, colors, nullptr, 0, 0);
    Device().EnsurePassBegun();
    RenderSurfaceMetal* same = MakeColor(4, 4);
    Device().GrabIntoRenderTexture(same, nullptr, 2, 1, 4, 4);
    EXPECT_EQ(CountCalls("blit.copyFromTexture " + source->texture->Name() + " 0 0 2 1 4x4"), 1);
    EXPECT_EQ(same->texture->LevelBytes(0)[0], 2); // no flip: row 0 is source row 1
    EXPECT_EQ(same->texture->LevelBytes(0)[1], 1);

    // The first grab ended the pass, so one is opened again to show that the converting path copes
    // with an open pass too.
    Device().EnsurePassBegun();
    RenderSurfaceMetal* half = MakeColor(4, 4, 1, 2);
    ASSERT_EQ(half->texture->pixelFormat(), MTLPixelFormatRGBA16Float);
    ClearLog();
    Device().GrabIntoRenderTexture(half, nullptr, 0, 0, 4, 4);
    EXPECT_EQ(CountCalls("blit.copyFromTexture"), 0);
    // Four pixels of four 16-bit floats make 4 * 8 = 32 bytes per row.
    EXPECT_EQ(CountCalls(half->texture->Name() + ".replaceRegion 0 0 0 4x4x1 level=0 slice=0 rowBytes=32"), 1);
    // The rectangle is flipped: engine rows 0 to 3 are texture rows 4 to 7, green y / 255.
    uint16_t greenHalf = 0;
    // Green is the second half-float of a pixel, hence the offset of 2 bytes. The first row is
    // texture row 8 - 0 - 4 = 4, which the pattern stored as the byte 4.
    std::memcpy(&greenHalf, half->texture->LevelBytes(0).data() + 2, 2);
    EXPECT_EQ(greenHalf, ConvertFloatToHalf(4.0f / 255.0f));
    EXPECT_EQ(GetMetalContext().passState, kMetalPassNeeded);
}
} // namespace
