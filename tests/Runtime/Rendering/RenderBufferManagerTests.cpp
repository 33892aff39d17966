// The temporary render-texture pool: request sizes, reuse, release errors and ageing.
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Rendering/RenderBufferManager.h"
#include "Runtime/Rendering/RenderTexture.h"
#include "Runtime/Utilities/ColorSpace.h"
#include "tests/Runtime/Rendering/RenderingTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
// The tests drive a pool of their own, held by the fixture, through request, release, ageing and
// cleanup. A request takes its relative size from the camera hook and its sRGB flag from the
// colour-space functions, then reuses a free buffer of the same description or makes a new one. A
// release moves a buffer from the taken list to the free list, where it ages until it is
// destroyed. The hooks and this flag outlive a single test, so the fixture sets and resets them.
bool s_HasCamera = true;

bool CameraOf1024x768(int32_t& width, int32_t& height)
{
    if (!s_HasCamera)
        return false;
    width = 1024;
    height = 768;
    return true;
}

bool PoolLinearSpace(int* out)
{
    *out = kColorSpaceLinear;
    return true;
}

bool PoolCapable()
{
    return true;
}
} // namespace

class RenderBufferManagerTest : public testing::Test
{
protected:
    RenderBufferManagerTest()
    {
        // One test switches the camera off, so the flag is set again for each test.
        s_HasCamera = true;
        GetRenderTargetHooks().currentCameraPixelSize = &CameraOf1024x768;
    }
    // The pool is emptied while the test device is still alive, and the process-wide hooks and
    // colour-space functions are reset so that later tests do not call into this file.
    ~RenderBufferManagerTest() override
    {
        m_Pool.Cleanup();
        GetRenderTargetHooks() = RenderTargetHooks();
        SetPlayerSettingsColorSpaceFunc(nullptr);
        SetColorSpaceCapabilityFunc(nullptr);
    }
    // Depth and format are fixed here, so two calls with equal arguments describe the same buffer.
    // Anti-aliasing comes before the read/write mode in this helper but after it in GetTempBuffer.
    RenderTexture* Get(int width, int height, int flags = 0, int antiAliasing = 1, int readWrite = 1)
    {
        return m_Pool.GetTempBuffer(width, height, 2, 0, flags, readWrite, antiAliasing);
    }

    ScopedRenderCaps m_Caps;
    ScopedRenderTargetDevice m_Device;
    RenderBufferManager m_Pool;
};

TEST_F(RenderBufferManagerTest, RelativeSizesFollowTheCurrentCamera)
{
    struct Case
    {
        int width, height, expectedWidth, expectedHeight;
    };
    // A negative size divides the camera's: -2 gives 1024 / 2 = 512 and 768 / 2 = 384, and -4
    // gives 768 / 4 = 192. Zero means full size. In the third row the width of 300 is dropped
    // because the height is relative.
    const Case cases[] = {{-2, -2, 512, 384}, {-1, -1, 1024, 768}, {300, 0, 1024, 768}, {0, -4, 1024, 192}};
    for (const Case& c : cases)
    {
        RenderTexture* rt = Get(c.width, c.height);
        ASSERT_NE(nullptr, rt);
        EXPECT_EQ(c.expectedWidth, rt->GetWidth()) << c.width << "x" << c.height;
        EXPECT_EQ(c.expectedHeight, rt->GetHeight()) << c.width << "x" << c.height;
    }
    // The full camera size of 1024 x 768 is not square, so it cannot become a cube map.
    EXPECT_EQ(nullptr, Get(-1, -1, RenderBufferManager::kRBCubemap));
    // Without a camera a relative size has nothing to refer to and the request fails, while an
    // absolute size still works.
    s_HasCamera = false;
    EXPECT_EQ(nullptr, Get(-1, -1));
    EXPECT_NE(nullptr, Get(64, 64));
}

TEST_F(RenderBufferManagerTest, InvalidRequestsReturnNullSilently)
{
    LogCapture log;
    // The three refusals are a sample count of 3, a cube map that is not square, and a square one
    // whose side of 48 is not a power of two.
    EXPECT_EQ(nullptr, Get(64, 64, 0, 3));
    EXPECT_EQ(nullptr, Get(64, 32, RenderBufferManager::kRBCubemap));
    EXPECT_EQ(nullptr, Get(48, 48, RenderBufferManager::kRBCubemap));
    EXPECT_EQ("", log.Text());
    // The requests are refused before a texture object is made, so a bad call leaves nothing
    // behind in the pool.
    EXPECT_EQ(0, m_Pool.GetCreatedCount());

    RenderTexture* cube = Get(64, 64, RenderBufferManager::kRBCubemap);
    ASSERT_NE(nullptr, cube);
    EXPECT_EQ(4, cube->GetDimension());
}

TEST_F(RenderBufferManagerTest, ReleasedBufferIsHandedOutAgainWithFreshSettings)
{
    RenderTexture* first = Get(64, 64);
    ASSERT_NE(nullptr, first);
    EXPECT_STREQ("TempBuffer 1", first->GetName());
    EXPECT_EQ(4, first->GetHideFlags());
    // A new buffer is only described, not yet allocated. Making it active creates its surfaces,
    // which gives the reuse below something to keep.
    EXPECT_FALSE(first->IsCreated());
    ASSERT_TRUE(RenderTexture::SetActive(first));
    RenderTexture::SetActive(nullptr);
    // These three settings are changed on purpose to show that the next user does not inherit
    // them.
    first->GetSettings().m_WrapMode = kTexWrapRepeat;
    first->GetSettings().m_Aniso = 5;
    first->GetSettings().m_FilterMode = kTexFilterNearest;
    m_Pool.ReleaseTempBuffer(first);

    // Another description makes another buffer; the same one finds the released buffer.
    RenderTexture* other = Get(64, 64, RenderBufferManager::kRBDepthCreationFlag);
    EXPECT_NE(first, other);
    EXPECT_STREQ("TempBuffer 2", other->GetName());
    m_Device.Device().ClearCalls();
    // The discard hint is not part of the description, so a request that differs only by it still
    // finds the first buffer. The depth-creation flag above did count as a difference.
    RenderTexture* again = Get(64, 64, RenderBufferManager::kRBDiscardHint);
    EXPECT_EQ(first, again);
    EXPECT_STREQ("TempBuffer 1", again->GetName());
    EXPECT_EQ(kTexWrapClamp, again->GetWrapMode());
    EXPECT_EQ(0, again->GetAnisoLevel());
    EXPECT_EQ(kTexFilterBilinear, again->GetFilterMode());
    EXPECT_TRUE(again->GetDiscardHint());
    EXPECT_EQ(2, m_Device.Device().CountCalls("DiscardContents"));
    // Reuse keeps the existing surfaces; only their contents are discarded.
    EXPECT_EQ(0, m_Device.Device().destroyedSurfaces);
    EXPECT_EQ(2, m_Pool.GetTakenCount());
    EXPECT_EQ(0, m_Pool.GetFreeCount());
}

TEST_F(RenderBufferManagerTest, DefaultFormatsAndSRGBRequestsMatchTheirReleasedBuffers)
{
    // The default format is resolved when the buffer is requested, so the texture reports the
    // device's real format and not the placeholder.
    m_Device.Device().defaultRTFormat = kRTFormatRGB565;
    RenderTexture* byDefault = m_Pool.GetTempBuffer(32, 32, 0, kRTFormatDefault, 0, 0, 1);
    EXPECT_EQ(kRTFormatRGB565, byDefault->GetColorFormat());
    RenderTexture* hdr = m_Pool.GetTempBuffer(32, 32, 0, kRTFormatDefaultHDR, 0, 0, 1);
    EXPECT_EQ(GetGfxDevice().GetDefaultHDRRTFormat(), hdr->GetColorFormat());

    // Gamma space stores no sRGB flag, so an sRGB request must still find its buffer.
    RenderTexture* srgb = m_Pool.GetTempBuffer(32, 32, 0, 0, 0, RenderBufferManager::kRTReadWriteSRGB, 1);
    EXPECT_FALSE(srgb->GetSRGBReadWrite());
    m_Pool.ReleaseTempBuffer(srgb);
    // Matching on the requested mode instead of the stored flag would miss the released buffer and
    // create a new one with each request.
    EXPECT_EQ(srgb, m_Pool.GetTempBuffer(32, 32, 0, 0, 0, RenderBufferManager::kRTReadWriteSRGB, 1));

    // Linear space: the default read/write mode asks for sRGB, the HDR format never has it.
    SetPlayerSettingsColorSpaceFunc(&PoolLinearSpace);
    SetColorSpaceCapabilityFunc(&PoolCapable);
    RenderTexture* linear = m_Pool.GetTempBuffer(32, 32, 0, 0, 0, 0, 1);
    EXPECT_TRUE(linear->GetSRGBReadWrite());
    RenderTexture* hdrLinear = m_Pool.GetTempBuffer(32, 32, 0, kRTFormatDefaultHDR, 0, 0, 1);
    EXPECT_FALSE(hdrLinear->GetSRGBReadWrite());
}

TEST_F(RenderBufferManagerTest, ReleasingWhatWasNotTakenIsAnError)
{
    RenderTexture* rt = Get(16, 16);
    m_Pool.ReleaseTempBuffer(nullptr);
    m_Pool.ReleaseTempBuffer(rt);
    // Capture starts after the null release and the first valid one, so the counts below cover
    // only the two wrong releases.
    LogCapture log;
    m_Pool.ReleaseTempBuffer(rt);
    EXPECT_EQ(1, log.Count("Attempting to release RenderTexture that were not gotten as a temp buffer"));
    // A second entry in the free list would let two later requests receive the same buffer.
    EXPECT_EQ(1, m_Pool.GetFreeCount());

    TestObjectScope objects;
    // This texture belongs to the object scope. If the pool accepted it, both would try to destroy
    // it.
    RenderTexture* foreign = objects.Make<RenderTexture>();
    m_Pool.ReleaseTempBuffer(foreign);
    EXPECT_EQ(2, log.Count("Attempting to release RenderTexture that were not gotten as a temp buffer"));
    EXPECT_EQ(1, m_Pool.GetFreeCount());
}

TEST_F(RenderBufferManagerTest, FreeBuffersAgeOutAndTakenOnesStay)
{
    RenderTexture* kept = Get(16, 16);
    RenderTexture* released = Get(32, 32);
    // The ID is saved because the pointer must not be used once the pool has destroyed the buffer;
    // looking up the ID then gives null.
    const int32_t releasedID = released->GetInstanceID();
    m_Pool.ReleaseTempBuffer(released);
    // With a limit of 15 the buffer survives 15 collections and goes on the 16th, so its age has
    // to exceed the limit.
    for (int frame = 0; frame < 15; ++frame)
        m_Pool.GarbageCollect(15);
    EXPECT_NE(nullptr, Object::IDToPointer(releasedID));
    m_Pool.GarbageCollect(15);
    EXPECT_EQ(nullptr, Object::IDToPointer(releasedID));
    EXPECT_EQ(0, m_Pool.GetFreeCount());
    EXPECT_EQ(kept, Object::IDToPointer(kept->GetInstanceID()));

    // Age 0 destroys every free buffer at once; names are never reused.
    m_Pool.ReleaseTempBuffer(kept);
    // The size differs from the free 16 x 16 buffer, so this is a new one, the third made by this
    // pool.
    RenderTexture* another = Get(8, 8);
    m_Pool.ReleaseTempBuffer(another);
    m_Pool.GarbageCollect(0);
    EXPECT_EQ(0, m_Pool.GetFreeCount());
    // Size and settings match the first buffer, but that one was destroyed, so a fourth is made
    // and takes the next number.
    EXPECT_STREQ("TempBuffer 4", Get(16, 16)->GetName());
}

TEST_F(RenderBufferManagerTest, CleanupDestroysTakenAndFreeBuffers)
{
    RenderTexture* taken = Get(16, 16);
    RenderTexture* free = Get(32, 32);
    const int32_t ids[] = {taken->GetInstanceID(), free->GetInstanceID()};
    // Creates real surfaces, so the check for zero live surfaces proves that Cleanup released
    // them.
    ASSERT_TRUE(free->Create());
    m_Pool.ReleaseTempBuffer(free);
    // The fixture's destructor calls Cleanup again, so it must also work on an empty pool.
    m_Pool.Cleanup();
    EXPECT_EQ(nullptr, Object::IDToPointer(ids[0]));
    EXPECT_EQ(nullptr, Object::IDToPointer(ids[1]));
    EXPECT_EQ(0, m_Device.Device().liveSurfaces);
    EXPECT_EQ(0, m_Pool.GetTakenCount());
}
