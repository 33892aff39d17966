// Render surfaces and the framebuffer cache of the OpenGL ES 3 device: one framebuffer
// per distinct set of surfaces and face, what each creation request becomes, destroying
// surfaces of the active target, dummies, discards, and the format tables.
#include "tests/Runtime/GfxDevice/opengles/gles30/GLES30TestContext.h"

#include "tests/support/RenderingRequired.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
// Each test runs against its own 16x16 context, started in SetUp and stopped in TearDown. Counts
// of framebuffers and target changes are still compared with a baseline taken inside the test, so
// the tests don't depend on what the device has already set up for itself.
class RenderSurfaceGLES30Test : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string whyNot;
        if (!m_Gles.Start(16, 16, MakeTestTempDir("gles30-surfaces"), whyNot))
            ZZ_SKIP_WITHOUT_RENDERING() << "EGL could not start: " << whyNot;
    }
    void TearDown() override { m_Gles.Stop(); }

    GfxDeviceGLES30& Device() { return m_Gles.Device(); }
    // Asks GL instead of the device, so a test can compare what is really bound with what the
    // framebuffer cache reports.
    GLint BoundFramebuffer()
    {
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        return bound;
    }
    // Reads the framebuffer bound at the time of the call, so SetRenderTargets has to come first.
    GLint AttachmentParameter(GLenum attachment, GLenum name)
    {
        GLint value = 0;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, name, &value);
        return value;
    }

    GLES30TestContext m_Gles;
};

TEST_F(RenderSurfaceGLES30Test, SameSurfacesShareOneFramebufferAndAnotherFaceGetsAnother)
{
    GfxDeviceGLES30& device = Device();
    RenderSurfaceHandle cube = device.CreateRenderColorSurface(device.CreateTextureID(), 8, 8, 1, 0, kTexDimCUBE,
                                                               kRTFormatARGB32, 0);
    ASSERT_NE(cube, nullptr);
    // Both baselines are taken after the surface exists and before its first bind, so later
    // differences come from SetRenderTargets alone.
    const int before = device.GetFramebufferCache().GetFramebufferCount();
    const int switches = device.GetFrameStats().state.renderTargetChanges;
    device.SetRenderTargets(1, &cube, nullptr, 0, 0);
    const GLint face0 = BoundFramebuffer();
    device.SetRenderTargets(1, &cube, nullptr, 0, 0);
    EXPECT_EQ(BoundFramebuffer(), face0);
    EXPECT_EQ(device.GetFrameStats().state.renderTargetChanges, switches + 1) << "a repeat is not a switch";
    // The face is part of what identifies a framebuffer: the same surface with face 1 needs a
    // second one, which together with face 0 gives before + 2.
    device.SetRenderTargets(1, &cube, nullptr, 0, 1);
    EXPECT_NE(BoundFramebuffer(), face0);
    EXPECT_EQ(device.GetFramebufferCache().GetFramebufferCount(), before + 2);
    // Getting the first GL name back shows that going back to face 0 finds the cached framebuffer
    // and doesn't build a third.
    device.SetRenderTargets(1, &cube, nullptr, 0, 0);
    EXPECT_EQ(BoundFramebuffer(), face0);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    // Face 0 is still bound here. Destroying the surface has to remove both framebuffers that
    // refer to it, which brings the count back to the baseline.
    device.DestroyRenderSurface(cube);
    EXPECT_EQ(device.GetFramebufferCache().GetFramebufferCount(), before);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(RenderSurfaceGLES30Test, DestroyingAnActiveSurfaceRebindsTheDefaultAndDropsItsFramebuffers)
{
    GfxDeviceGLES30& device = Device();
    RenderSurfaceHandle color = device.CreateRenderColorSurface(device.CreateTextureID(), 8, 8, 1, 0, kTexDim2D,
                                                                kRTFormatARGB32, 0);
    RenderSurfaceHandle depth = device.CreateRenderDepthSurface(0, 8, 8, 1, kTexDim2D, 2, 0);
    const int before = device.GetFramebufferCache().GetFramebufferCount();
    device.SetRenderTargets(1, &color, nullptr, 0, -1);
    // The GL names are kept so that GL can be asked about them after the surface is gone.
    const GLuint colorOnly = GLuint(BoundFramebuffer());
    device.SetRenderTargets(1, &color, depth, 0, -1);
    const GLuint withDepth = GLuint(BoundFramebuffer());
    EXPECT_EQ(device.GetFramebufferCache().GetFramebufferCount(), before + 2);
    // The target with depth is the active one. GL falls back to framebuffer 0 when a bound
    // framebuffer is deleted, whereas the checks below want the context's own framebuffer bound
    // and the device's active pointer in step with it.
    device.DestroyRenderSurface(color);
    EXPECT_EQ(GLuint(BoundFramebuffer()), m_Gles.Framebuffer());
    EXPECT_EQ(device.GetActiveFramebuffer(), device.GetDefaultFramebuffer());
    EXPECT_EQ(device.GetFramebufferCache().GetFramebufferCount(), before);
    // Both setups contained the colour surface, so both framebuffers must be deleted, including
    // the one that was not active.
    EXPECT_FALSE(glIsFramebuffer(colorOnly));
    EXPECT_FALSE(glIsFramebuffer(withDepth));
    // The depth surface outlives the framebuffers that used it and is still destroyed separately,
    // without a GL error.
    device.DestroyRenderSurface(depth);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(RenderSurfaceGLES30Test, CreationRequestsBecomeTheRightKindOfSurface)
{
    GfxDeviceGLES30& device = Device();
    // Four samples with a texture: a multisampled renderbuffer, not a texture.
    RenderSurfaceHandle msaa = device.CreateRenderColorSurface(device.CreateTextureID(), 8, 8, 4, 0, kTexDim2D,
                                                               kRTFormatARGB32, 0);
    ASSERT_NE(msaa, nullptr);
    auto* renderbuffer = static_cast<RenderBufferGLES30*>(RenderSurfaceGLES30::FromHandle(msaa));
    EXPECT_EQ(renderbuffer->GetKind(), RenderSurfaceKind::kRenderBuffer);
    // The sample query reads whichever renderbuffer is bound to this target, so the surface's own
    // one is bound first.
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer->GetRenderBuffer());
    GLint samples = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &samples);
    // The request is capped by the device limit: 4 samples stay 4 when maxSamples is 8, and become
    // 2 when it is 2.
    EXPECT_EQ(samples, std::min(4, GetGraphicsCaps().gles.maxSamples));

    // A shadow map: a 24-bit depth texture that compares.
    RenderSurfaceHandle shadow = device.CreateRenderDepthSurface(device.CreateTextureID(), 8, 8, 1, kTexDim2D, 2,
                                                                 kSurfaceCreateShadowmap);
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(RenderSurfaceGLES30::FromHandle(shadow)->GetKind(), RenderSurfaceKind::kTexture2D);
    EXPECT_EQ(RenderSurfaceGLES30::FromHandle(shadow)->GetInternalFormat(), GLenum(GL_DEPTH_COMPONENT24));
    // Texture parameters are read from the texture bound to the active unit, so the shadow map is
    // bound through the device before the queries.
    device.SetTexture(kShaderTypeFragment, 0, 0, shadow->textureID, kTexDim2D, 0.0f);
    GLint compareMode = 0;
    GLint compareFunc = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, &compareMode);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, &compareFunc);
    // With these two settings a shadow lookup passes where the reference depth is less than or
    // equal to the stored depth.
    EXPECT_EQ(compareMode, GL_COMPARE_REF_TO_TEXTURE);
    EXPECT_EQ(compareFunc, GL_LEQUAL);

    // A 16-bit depth request on a renderbuffer is packed depth-stencil, attached to both.
    RenderSurfaceHandle color = device.CreateRenderColorSurface(0, 8, 8, 1, 0, kTexDim2D, kRTFormatARGB32, 0);
    // The same depth format 1 gives GL_DEPTH_COMPONENT16 in the texture table checked further
    // down; only the renderbuffer path widens it to a packed format.
    RenderSurfaceHandle depth = device.CreateRenderDepthSurface(0, 8, 8, 1, kTexDim2D, 1, 0);
    EXPECT_EQ(RenderSurfaceGLES30::FromHandle(depth)->GetInternalFormat(), GLenum(GL_DEPTH24_STENCIL8));
    device.SetRenderTargets(1, &color, depth, 0, -1);
    EXPECT_EQ(AttachmentParameter(GL_STENCIL_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE), GL_RENDERBUFFER);
    EXPECT_EQ(AttachmentParameter(GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE), GL_RENDERBUFFER);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));

    // A 3D colour request is refused with null, so there is no handle to add to the clean-up
    // below.
    EXPECT_EQ(device.CreateRenderColorSurface(0, 8, 8, 1, 0, kTexDim3D, kRTFormatARGB32, 0), nullptr);
    // Looping over pointers passes the test's own handle variables to the destroy call, not
    // copies. The colour and depth surfaces are still the active target at this point.
    for (RenderSurfaceHandle* handle : {&msaa, &shadow, &color, &depth})
        device.DestroyRenderSurface(*handle);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(RenderSurfaceGLES30Test, DummyColourIsADrawBufferWithNothingAttached)
{
    GfxDeviceGLES30& device = Device();
    // Apart from the last argument, 0x40 in place of 0, this is the plain colour request of the
    // previous test; that flag is what makes IsDummy true.
    RenderSurfaceHandle dummy = device.CreateRenderColorSurface(0, 8, 8, 1, 0, kTexDim2D, kRTFormatARGB32, 0x40);
    RenderSurfaceHandle depth = device.CreateRenderDepthSurface(device.CreateTextureID(), 8, 8, 1, kTexDim2D, 2, 0);
    ASSERT_TRUE(RenderSurfaceGLES30::FromHandle(dummy)->IsDummy());
    device.SetRenderTargets(1, &dummy, depth, 0, -1);
    // The draw buffer still names colour attachment 0 although the attachment is empty. GL drops
    // colour writes to a missing attachment, so depth can be rendered without any colour storage.
    GLint drawBuffer = 0;
    glGetIntegerv(GL_DRAW_BUFFER0, &drawBuffer);
    EXPECT_EQ(drawBuffer, GL_COLOR_ATTACHMENT0);
    EXPECT_EQ(AttachmentParameter(GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE), GL_NONE);
    // This depth surface was created with a texture ID, so it is attached as a texture; the one
    // created with ID 0 in the previous test was a renderbuffer.
    EXPECT_EQ(AttachmentParameter(GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE), GL_TEXTURE);
    device.DestroyRenderSurface(dummy);
    device.DestroyRenderSurface(depth);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(RenderSurfaceGLES30Test, DiscardInvalidatesBoundSurfacesNowAndOthersAtTheirNextBind)
{
    GfxDeviceGLES30& device = Device();
    RenderSurfaceHandle a = device.CreateRenderColorSurface(0, 8, 8, 1, 0, kTexDim2D, kRTFormatARGB32, 0);
    RenderSurfaceHandle b = device.CreateRenderColorSurface(0, 8, 8, 1, 0, kTexDim2D, kRTFormatARGB32, 0);
    device.SetRenderTargets(1, &a, nullptr, 0, -1);
    // This surface is attached to the bound framebuffer, so it can be invalidated immediately and
    // no mark is left behind.
    device.DiscardContents(a);
    EXPECT_FALSE(RenderSurfaceGLES30::FromHandle(a)->ShouldDiscard()) << "invalidated at once";
    // GL invalidates attachments of a bound framebuffer, and b is not attached to one yet, so the
    // request can only be remembered on the surface.
    device.DiscardContents(b);
    EXPECT_TRUE(RenderSurfaceGLES30::FromHandle(b)->ShouldDiscard());
    // The bind has to clear the mark. If it stayed set, a later bind would throw away what had
    // been drawn in the meantime.
    device.SetRenderTargets(1, &b, nullptr, 0, -1);
    EXPECT_FALSE(RenderSurfaceGLES30::FromHandle(b)->ShouldDiscard()) << "consumed by the bind";
    device.DestroyRenderSurface(a);
    device.DestroyRenderSurface(b);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(RenderSurfaceTablesGLES30, FormatTablesMatchTheirRows)
{
    // Format 1 has no colour equivalent and gives 0, while 99, far beyond the other rows, falls
    // back to GL_RGBA8.
    const struct
    {
        int format;
        GLenum gl;
    } colors[] = {{0, GL_RGBA8}, {1, 0}, {2, GL_RGBA16F}, {4, GL_RGB565}, {9, GL_R11F_G11F_B10F}, {10, GL_RGBA8},
                  {17, GL_RGBA32I}, {19, GL_R32I}, {20, GL_RGBA8}, {99, GL_RGBA8}};
    for (const auto& c : colors)
        EXPECT_EQ(ColorRenderTextureFormatToGL(c.format), uint32_t(c.gl)) << c.format;
    EXPECT_EQ(DepthFormatToGLTexture(1), uint32_t(GL_DEPTH_COMPONENT16));
    // Zero means that no GL format exists for the request, here for a depth texture of format 3.
    EXPECT_EQ(DepthFormatToGLTexture(3), 0u);
    EXPECT_EQ(DepthFormatToGLRenderbuffer(0), uint32_t(GL_STENCIL_INDEX8));
    EXPECT_EQ(DepthFormatToGLRenderbuffer(2), uint32_t(GL_DEPTH24_STENCIL8));

    const struct
    {
        GLenum internal, format, type;
    } transfers[] = {{GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE},
                     {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
                     {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT},
                     {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8},
                     {GL_RGBA32I, GL_RGBA_INTEGER, GL_INT},
                     {GL_RGB10_A2UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT_2_10_10_10_REV},
                     {GL_COMPRESSED_RGB8_ETC2, 0, 0}};
    for (const auto& t : transfers)
    {
        // Both outputs start at 1 so that the compressed row, which expects 0 and 0, proves the
        // function writes zeros and doesn't just leave its arguments alone.
        uint32_t format = 1;
        uint32_t type = 1;
        GetTransferFormatAndType(t.internal, format, type);
        EXPECT_EQ(format, uint32_t(t.format)) << std::hex << t.internal;
        EXPECT_EQ(type, uint32_t(t.type)) << std::hex << t.internal;
    }
    EXPECT_EQ(BackBufferColorFormatFromBits(8, 8, 8, 8), uint32_t(GL_RGBA8));
    EXPECT_EQ(BackBufferColorFormatFromBits(5, 6, 5, 0), uint32_t(GL_RGB565));
    // A bit layout without a matching format yields 0, not the nearest format.
    EXPECT_EQ(BackBufferColorFormatFromBits(10, 10, 10, 2), 0u);
}

TEST(RenderSurfaceTablesGLES30, SetupsOrderByCountThenDepthThenFaceThenColours)
{
    // These addresses are invented and must not be dereferenced; the comparison may look only at
    // pointer values. The first is the lower one, which fixes the expected colour order.
    RenderSurfaceGLES30* surfaces[2] = {reinterpret_cast<RenderSurfaceGLES30*>(uintptr_t(0x1000)),
                                        reinterpret_cast<RenderSurfaceGLES30*>(uintptr_t(0x2000))};
    FramebufferSetupGLES30 a;
    a.colorCount = 1;
    a.color[0] = surfaces[1];
    FramebufferSetupGLES30 b = a;
    b.colorCount = 2;
    EXPECT_TRUE(CompareFramebufferSetups(a, b));
    // Only the face differs now, and the default face left in a has to sort before face 0.
    b = a;
    b.face = 0;
    EXPECT_TRUE(CompareFramebufferSetups(a, b));
    // With count, depth and face equal, the colours decide: 0x1000 sorts before 0x2000, so b comes
    // first.
    b = a;
    b.color[0] = surfaces[0];
    EXPECT_TRUE(CompareFramebufferSetups(b, a));
    // The lower colour in b would still put it first, but its depth of 0x1000 sorts after the
    // default depth in a, so the order flips.
    b.depth = surfaces[0];
    EXPECT_TRUE(CompareFramebufferSetups(a, b)) << "depth decides before the colours";
    // A setup must not sort before itself, or an ordered container could not recognise an equal
    // key.
    EXPECT_FALSE(CompareFramebufferSetups(a, a));
}
} // namespace
