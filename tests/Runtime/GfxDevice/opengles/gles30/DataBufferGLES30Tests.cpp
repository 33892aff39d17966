// The OpenGL ES 3 buffer pool: which free buffer a request gets, how long released
// buffers wait before reuse, when idle buffers are deleted, invalid usages, and writes
// into buffers that have no storage yet. Each test drives a pool of its own.
#include "tests/Runtime/GfxDevice/opengles/gles30/GLES30TestContext.h"

#include "tests/support/LogCapture.h"
#include "tests/support/RenderingRequired.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
class DataBufferGLES30Test : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string whyNot;
        if (!m_Gles.Start(8, 8, MakeTestTempDir("gles30-buffers"), whyNot))
            ZZ_SKIP_WITHOUT_RENDERING() << "EGL could not start: " << whyNot;
    }
    void TearDown() override
    {
        // The pool goes first, while the context is still current, because deleting buffer names
        // is a GL call.
        m_Pool.reset();
        m_Gles.Stop();
    }

    DataBufferPoolGLES30& Pool() { return *m_Pool; }
    // Steps one frame at a time, so the pool does its per-frame work for each frame in between. A
    // target at or behind the current frame does nothing.
    void AdvanceTo(uint32_t frame)
    {
        while (m_Pool->GetFrame() < frame)
            m_Pool->AdvanceFrame();
    }
    // A free buffer of that capacity (with storage), idle since frame 0.
    DataBufferGLES30* MakeFree(int capacity, int usage)
    {
        // The buffer is not marked as rendered, so at frame 3, where this is called, ReleaseBuffer
        // makes it free without a wait. The pool owns it from then on.
        DataBufferGLES30* buffer = new DataBufferGLES30(*m_Pool, capacity, usage);
        buffer->RecreateStorage(capacity);
        m_Pool->ReleaseBuffer(buffer);
        return buffer;
    }

    GLES30TestContext m_Gles;
    std::unique_ptr<DataBufferPoolGLES30> m_Pool = std::make_unique<DataBufferPoolGLES30>();
};

TEST_F(DataBufferGLES30Test, AcquireReusesOnlyBuffersBelowTwiceTheSize)
{
    struct Case
    {
        std::vector<int> free;
        int request;
        int reusedCapacity; // 0: a new buffer
    };
    // A free buffer fits when its capacity is at least the request and below twice the request.
    // For 100 bytes that admits 150 and 199, but not 99, 200 or 250.
    const Case cases[] = {{{150, 250}, 100, 150}, {{200}, 100, 0}, {{199}, 100, 199}, {{99}, 100, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.request);
        DataBufferPoolGLES30 pool;
        // Two frames pass before anything is released, so a buffer that was not rendered is free
        // at once: the acquire below expects it with no further AdvanceFrame.
        pool.AdvanceFrame();
        pool.AdvanceFrame();
        std::vector<DataBufferGLES30*> made;
        for (int capacity : c.free)
        {
            DataBufferGLES30* buffer = new DataBufferGLES30(pool, capacity, kDataBufferStaticVertex);
            buffer->RecreateStorage(capacity);
            pool.ReleaseBuffer(buffer);
            made.push_back(buffer);
        }
        DataBufferGLES30* got = pool.AcquireBuffer(c.request, kDataBufferStaticVertex);
        if (c.reusedCapacity != 0)
        {
            EXPECT_NE(std::find(made.begin(), made.end(), got), made.end());
            EXPECT_EQ(got->GetCapacity(), c.reusedCapacity);
            EXPECT_TRUE(got->IsAllocated()) << "a reused buffer keeps its storage";
        }
        else
        {
            EXPECT_EQ(std::find(made.begin(), made.end(), got), made.end());
            EXPECT_EQ(got->GetCapacity(), c.request);
            EXPECT_FALSE(got->IsAllocated());
        }
        DataBufferGLES30* otherUsage = pool.AcquireBuffer(c.request, kDataBufferDynamicVertex);
        EXPECT_EQ(std::find(made.begin(), made.end(), otherUsage), made.end()) << "free lists are per usage";
        // An acquired buffer belongs to the caller, which may delete it instead of releasing it;
        // buffers still free are left to the local pool.
        delete otherUsage;
        delete got;
    }
}

TEST_F(DataBufferGLES30Test, BufferDrawnThisFrameWaitsTwoFramesBeforeReuse)
{
    // Rendered in frame 5, the buffer is still pending in frame 6 and becomes free in frame 7.
    AdvanceTo(5);
    DataBufferGLES30* buffer = Pool().AcquireBuffer(64, kDataBufferDynamicIndex);
    buffer->RecreateStorage(64);
    buffer->RecordRender();
    EXPECT_TRUE(buffer->IsInUseByGpu());
    buffer->Release();
    EXPECT_EQ(Pool().GetPendingCount(), 1);
    // Same size and usage as the pending buffer, so only the wait keeps that one from being handed
    // out. Deleting this one rather than releasing it keeps the free count below at 1.
    DataBufferGLES30* meanwhile = Pool().AcquireBuffer(64, kDataBufferDynamicIndex);
    EXPECT_NE(meanwhile, buffer);
    delete meanwhile;
    Pool().AdvanceFrame();
    EXPECT_EQ(Pool().GetPendingCount(), 1);
    Pool().AdvanceFrame();
    EXPECT_EQ(Pool().GetPendingCount(), 0);
    EXPECT_EQ(Pool().GetFreeCount(kDataBufferDynamicIndex), 1);
    EXPECT_EQ(Pool().AcquireBuffer(64, kDataBufferDynamicIndex), buffer);
    delete buffer;
}

TEST_F(DataBufferGLES30Test, IdleBuffersAreDeletedSoonerTheLargerTheyAre)
{
    struct Case
    {
        int capacity;
        uint32_t keptAt;    // a sweep that keeps it
        uint32_t deletedAt; // the first sweep that deletes it
    };
    // Rendered at frame 100: 3,000 bytes score 0.5 + idle frames, 300,000 bytes 50 + idle.
    const Case cases[] = {{3000, 150, 160}, {300000, 100, 110}};
    // The limit lies above 50.5 and at most at 60: the small buffer is kept at frame 150 with 0.5
    // + 50 = 50.5 and gone by 160 with 60.5, the large one is kept at 100 with 50 and gone by 110
    // with 50 + 10 = 60.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.capacity);
        m_Pool = std::make_unique<DataBufferPoolGLES30>();
        AdvanceTo(100);
        DataBufferGLES30* buffer = Pool().AcquireBuffer(c.capacity, kDataBufferStaticIndex);
        buffer->RecreateStorage(c.capacity);
        // Read now, because the sweep deletes the object and leaves the pointer dangling.
        const GLuint name = buffer->GetName();
        buffer->RecordRender();
        buffer->Release();
        AdvanceTo(c.keptAt);
        // The sum covers both places: the large buffer is checked in the frame it was drawn, while
        // it is still pending, the small one 50 frames later, when it is free.
        EXPECT_EQ(Pool().GetFreeCount(kDataBufferStaticIndex) + Pool().GetPendingCount(), 1);
        AdvanceTo(c.deletedAt);
        EXPECT_EQ(Pool().GetFreeCount(kDataBufferStaticIndex), 0);
        EXPECT_FALSE(glIsBuffer(name));
    }
}

TEST_F(DataBufferGLES30Test, InvalidUsageIsReportedAndFallsBackToCopyWriteTarget)
{
    LogCapture log;
    // Both messages come from the constructor, so the capture has to be open before it. The buffer
    // is a local and dies before the fixture's pool does.
    DataBufferGLES30 buffer(Pool(), 32, 7);
    EXPECT_TRUE(log.Contains("ERROR: Invalid DataBufferGLES30 binding: 7")) << log.Text();
    EXPECT_TRUE(log.Contains("ERROR: Invalid DataBufferGLES30 usage: 7")) << log.Text();
    EXPECT_EQ(buffer.GetTarget(), GLenum(GL_COPY_WRITE_BUFFER));
    EXPECT_EQ(buffer.GetUsageHint(), GLenum(GL_DYNAMIC_DRAW));
    const uint8_t bytes[32] = {1, 2, 3};
    buffer.UploadSubData(0, 32, bytes);
    EXPECT_TRUE(buffer.IsAllocated());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(DataBufferGLES30Test, WritesIntoBuffersWithoutStorageCreateIt)
{
    std::vector<uint8_t> bytes(64);
    // Values run from 0 to 189 without wrapping, so no two bytes are equal and data read from a
    // wrong offset cannot match.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 3);
    struct Case
    {
        int offset;
        int size;
    };
    // The second case writes only bytes 16 to 31, yet storage for the full 64 has to appear.
    for (const Case c : {Case{0, 64}, Case{16, 16}})
    {
        SCOPED_TRACE(c.offset);
        AdvanceTo(Pool().GetFrame() + 1);
        DataBufferGLES30* buffer = Pool().AcquireBuffer(64, kDataBufferStaticVertex);
        ASSERT_FALSE(buffer->IsAllocated());
        buffer->UploadSubData(c.offset, c.size, bytes.data() + c.offset);
        EXPECT_TRUE(buffer->IsAllocated());
        EXPECT_EQ(buffer->GetCapacity(), 64);
        EXPECT_EQ(buffer->GetLastWriteFrame(), Pool().GetFrame());
        glBindBuffer(GL_ARRAY_BUFFER, buffer->GetName());
        const uint8_t* mapped =
            static_cast<const uint8_t*>(glMapBufferRange(GL_ARRAY_BUFFER, c.offset, c.size, GL_MAP_READ_BIT));
        ASSERT_NE(mapped, nullptr);
        EXPECT_EQ(std::memcmp(mapped, bytes.data() + c.offset, size_t(c.size)), 0);
        glUnmapBuffer(GL_ARRAY_BUFFER);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        delete buffer;
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(DataBufferGLES30Test, ForgetAllDropsBuffersWithoutDeletingTheirNames)
{
    AdvanceTo(3);
    DataBufferGLES30* free = MakeFree(32, kDataBufferStaticVertex);
    DataBufferGLES30* pending = Pool().AcquireBuffer(32, kDataBufferDynamicVertex);
    pending->RecreateStorage(32);
    pending->RecordRender();
    pending->Release();
    const GLuint names[2] = {free->GetName(), pending->GetName()};
    const uint32_t frame = Pool().GetFrame();
    Pool().ForgetAll();
    EXPECT_EQ(Pool().GetPendingCount(), 0);
    EXPECT_EQ(Pool().GetFreeCount(kDataBufferStaticVertex), 0);
    EXPECT_EQ(Pool().GetFrame(), frame);
    for (GLuint name : names)
    {
        // The names still exist in GL, so the test has to delete them itself.
        EXPECT_TRUE(glIsBuffer(name));
        glDeleteBuffers(1, &name);
    }
}
} // namespace
