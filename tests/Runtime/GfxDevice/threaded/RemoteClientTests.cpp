// A remote device client: its stream lives in memory the creator gives, and a consumer
// elsewhere in the process answers the capability read-back through reply slots, which
// the client size-checks before copying over the capability record.

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Threads/CommandStreamBuffer.h"
#include "tests/Runtime/GfxDevice/threaded/ThreadedDeviceTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace
{
constexpr int32_t kRemoteStreamSize = 65536;

size_t PlainCapsSize(const GraphicsCaps& caps)
{
    return size_t(reinterpret_cast<const uint8_t*>(&caps) + sizeof(GraphicsCaps) -
                  reinterpret_cast<const uint8_t*>(&caps.shaderCaps));
}

// Answers capability reads found in the stream memory: each answer in turn gives the
// count to report and the bytes to send.
void AnswerReadbacks(uint8_t* memory, const std::vector<std::pair<int32_t, std::vector<uint8_t>>>& answers)
{
    auto* write = reinterpret_cast<CommandStreamBuffer::StreamPosition*>(memory) + 1;
    uint8_t* data = memory + 2 * sizeof(CommandStreamBuffer::StreamPosition);
    uint32_t position = 0;
    for (const auto& [count, bytes] : answers)
    {
        int32_t header[2];
        const uint32_t slotSize = (uint32_t(kGfxMaxReplySize) + 7u) & ~3u;
        while (write->committedPosition.load(std::memory_order_acquire) < position + 8 + slotSize)
            std::this_thread::yield();
        std::memcpy(header, data + position, sizeof(header));
        ASSERT_EQ(kGfxCmd_ReadbackCaps, header[0]);
        ASSERT_EQ(kGfxMaxReplySize, header[1]);
        uint8_t* slot = data + position + 8;
        if (!bytes.empty())
            std::memcpy(slot + 4, bytes.data(), bytes.size());
        reinterpret_cast<std::atomic<int32_t>*>(slot)->store(count, std::memory_order_release);
        position += 8 + slotSize;
    }
}

} // namespace

class RemoteClientTest : public ThreadedDeviceTest
{
protected:
    void SetUp() override
    {
        ThreadedDeviceTest::SetUp();
        m_Saved = GetGraphicsCaps();
    }
    void TearDown() override
    {
        delete m_Remote;
        GetGraphicsCaps() = m_Saved;
        ThreadedDeviceTest::TearDown();
    }

    GraphicsCaps m_Saved;
    GfxDevice* m_Remote = nullptr;
    // The consumer starts after the stream exists in the memory.
    bool ReadBackWithConsumer(const std::vector<std::pair<int32_t, std::vector<uint8_t>>>& answers)
    {
        uint8_t* memory = reinterpret_cast<uint8_t*>(m_Memory.data());
        auto* remote = new GfxDeviceClient(true, kRemoteStreamSize, memory);
        m_Remote = remote;
        std::thread consumer(AnswerReadbacks, memory, answers);
        const bool ok = remote->ReadBackCapabilities();
        consumer.join();
        return ok;
    }
    std::vector<uint32_t> m_Memory = std::vector<uint32_t>(kRemoteStreamSize / 4);
};

TEST_F(RemoteClientTest, TheCapabilitiesComeFromTheConsumersReply)
{
    GraphicsCaps far = GetGraphicsCaps();
    far.maxTextureSize = 8192;
    far.maxRenderTextureSize = 4096;
    std::vector<uint8_t> reply(PlainCapsSize(far));
    std::memcpy(reply.data(), &far.shaderCaps, reply.size());
    ASSERT_TRUE(ReadBackWithConsumer({{int32_t(reply.size()), reply}}));
    EXPECT_EQ(8192, GetGraphicsCaps().maxTextureSize);
    EXPECT_EQ(4096, GetGraphicsCaps().maxRenderTextureSize);
    // The strings of this process are untouched.
    EXPECT_EQ(m_Saved.rendererString, GetGraphicsCaps().rendererString);
}

TEST_F(RemoteClientTest, AReplyLongerThanTheRecordIsCutToItsSize)
{
    // A full slot asks for another; the second ends the reply. Far more than the record.
    std::vector<uint8_t> garbage(size_t(kGfxMaxReplySize), 0x7F);
    LogCapture log;
    ASSERT_TRUE(ReadBackWithConsumer({{kGfxMaxReplySize, garbage}, {0, {}}}));
    EXPECT_TRUE(log.Contains("the capability reply has 16384 bytes")) << log.Text();
    EXPECT_EQ(m_Saved.rendererString, GetGraphicsCaps().rendererString);
}

TEST_F(RemoteClientTest, ARemoteClientNeedsItsStreamMemory)
{
    LogCapture log;
    EXPECT_EQ(nullptr, CreateGfxDevice(kTestRenderer, kGfxCreateThreaded | kGfxCreateRemote, 0, nullptr));
    EXPECT_TRUE(log.Contains("a remote device client needs the stream's memory and size"));
    EXPECT_EQ(kGfxThreadingCreationFailed, GetGfxThreadingMode());
}
