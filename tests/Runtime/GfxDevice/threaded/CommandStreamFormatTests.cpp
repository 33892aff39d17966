// The bytes the client writes into its command stream, read back on one thread by a
// worker without a render thread: bulk data in one piece or in marked chunks, the
// present flags, strings, and the handling of ids no writer produces.

#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/Threads/CommandStreamBuffer.h"
#include "tests/Runtime/GfxDevice/threaded/ThreadedDeviceTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Half of this, 8192 bytes, is the largest upload written in one piece; the first test sits on
// that limit and one byte past it.
constexpr int32_t kRingSize = 16384;

// Copies from the very start of the buffer, so it shows a command only while the stream has not
// wrapped. The caller must ask for no more words than were written.
std::vector<int32_t> Words(const CommandStreamBuffer& stream, size_t count)
{
    std::vector<int32_t> words(count);
    std::memcpy(words.data(), stream.GetBuffer(), count * 4);
    return words;
}

// The i / 251 term keeps the 4096-byte chunks distinct. i * 7 alone repeats after 256 bytes, so
// every chunk would hold the same bytes and swapped chunks would pass the comparison.
std::vector<uint8_t> Pattern(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(i * 7 + i / 251);
    return bytes;
}

} // namespace

class CommandStreamFormatTest : public ThreadedDeviceTest
{
protected:
    // A client that writes into its ring with nobody reading: what it wrote stays in place.
    GfxDeviceClient m_Writer{true, kRingSize};
};

TEST_F(CommandStreamFormatTest, UploadsUpToHalfTheRingGoInOnePieceAndLargerOnesInMarkedChunks)
{
    struct Case
    {
        int32_t size;
        bool streamed;
    };
    for (const Case c : {Case{kRingSize / 2, false}, Case{kRingSize / 2 + 1, true}})
    {
        SCOPED_TRACE(c.size);
        // A fresh client for each case puts the upload at offset 0 of its buffer, where Words and
        // the fixed 48-byte offset expect it.
        GfxDeviceClient writer(true, kRingSize);
        const std::vector<uint8_t> data = Pattern(size_t(c.size));
        writer.UploadTexture2D(42, kTexDim2D, data.data(), c.size, 64, 32, 4, 1, 0, 0, 0, 0);
        CommandStreamBuffer& stream = writer.GetMainStream();
        const std::vector<int32_t> header = Words(stream, 12);
        EXPECT_EQ(kGfxCmd_UploadTexture2D, header[0]);
        EXPECT_EQ(42, header[1]);
        EXPECT_EQ(c.size, header[3]);
        // The data or the length word follows the twelve header words, 12 * 4 = 48 bytes.
        const uint8_t* after = static_cast<const uint8_t*>(stream.GetBuffer()) + 48;
        if (!c.streamed)
        {
            EXPECT_EQ(0, std::memcmp(after, data.data(), data.size()));
        }
        else
        {
            // Length word, then 4096-byte chunks each followed by the marker.
            int32_t length = 0;
            std::memcpy(&length, after, 4);
            EXPECT_EQ(c.size, length);
            size_t offset = 4;
            for (size_t done = 0; done < data.size();)
            {
                const size_t chunk = std::min<size_t>(4096, data.size() - done);
                EXPECT_EQ(0, std::memcmp(after + offset, data.data() + done, chunk)) << done;
                // The marker is word-aligned, so a short chunk is padded first. With 8193 bytes
                // the chunks are 4096, 4096 and 1; the last takes (1 + 3) & ~3 = 4 bytes before
                // its marker.
                offset += (chunk + 3) & ~size_t(3);
                uint32_t marker = 0;
                std::memcpy(&marker, after + offset, 4);
                EXPECT_EQ(kGfxStreamedChunkMarker, marker) << done;
                offset += 4;
                done += chunk;
            }
        }

        // The worker reads both forms back and hands the device the same bytes.
        GfxDeviceWorker worker(kGfxDisplayListCapacity, &stream);
        ASSERT_NE(nullptr, worker.Startup(kTestRenderer, false, false));
        // Runs the single upload on this thread. For the streamed case the whole stream was
        // written before, so the reader does not have to wait for a chunk.
        worker.RunCommand(stream);
        auto& device = static_cast<ThreadedTestDevice&>(*worker.GetRealDevice());
        ASSERT_EQ(1u, device.Calls().size());
        EXPECT_EQ("UploadTexture2D 42 " + std::to_string(c.size) + " 64x32 4 sum " +
                      std::to_string(Checksum(data.data(), data.size())),
                  device.Calls()[0]);
    }
}

TEST_F(CommandStreamFormatTest, APresentAsksForTheDoneSignalOnlyWhenNoneIsPending)
{
    m_Writer.PresentFrame();
    m_Writer.PresentFrame();
    // Each present is three words: the id, the request for the signal and the running count.
    // Nobody reads this ring, so the signal asked for by the first present is still pending at the
    // second, which writes 0.
    EXPECT_EQ((std::vector<int32_t>{kGfxCmd_PresentFrame, 1, 1, kGfxCmd_PresentFrame, 0, 2}),
              Words(m_Writer.GetMainStream(), 6));
}

TEST_F(CommandStreamFormatTest, StringsCarryTheirLengthWithTheTerminatingZero)
{
    m_Writer.SetTextureName(12, "");
    m_Writer.SetTextureName(13, "abcd");
    // Nine words cover both commands: 3 + 1 for the empty string, then 3 + 2 for "abcd", whose
    // five bytes spill into a second word.
    const std::vector<int32_t> words = Words(m_Writer.GetMainStream(), 9);
    EXPECT_EQ(kGfxCmd_SetTextureName, words[0]);
    EXPECT_EQ(12, words[1]);
    EXPECT_EQ(1, words[2]);
    EXPECT_EQ(0, words[3] & 0xFF); // the zero; the next command starts at the next word
    EXPECT_EQ(kGfxCmd_SetTextureName, words[4]);
    EXPECT_EQ(13, words[5]);
    EXPECT_EQ(5, words[6]);
    // Comparing five bytes takes in the terminating zero at the start of the ninth word.
    EXPECT_EQ(0, std::memcmp(&words[7], "abcd", 5));
}

TEST_F(CommandStreamFormatTest, ABoolIsFollowedByAValueAtTheNextWord)
{
    m_Writer.SetTextureParams(5, kTexDim2D, 1, 0, 2, true, 7);
    const std::vector<int32_t> words = Words(m_Writer.GetMainStream(), 8);
    // The bool fills one byte, so just the low byte is compared; the padding up to the next word
    // carries no value.
    EXPECT_EQ(1, words[6] & 0xFF);
    EXPECT_EQ(7, words[7]);
}

TEST_F(CommandStreamFormatTest, AnUnknownIdIsLoggedAndTheNextCommandFollowsTheIdWord)
{
    CommandStreamBuffer& stream = m_Writer.GetMainStream();
    m_Writer.BeginFrame();
    // Written straight into the stream between two ordinary commands, with no payload behind it.
    // SubmitWrite below makes it and its neighbours readable.
    stream.WriteValueType<int32_t>(10002);
    m_Writer.EndFrame();
    stream.SubmitWrite();

    GfxDeviceWorker worker(kGfxDisplayListCapacity, &stream);
    ASSERT_NE(nullptr, worker.Startup(kTestRenderer, false, false));
    LogCapture log;
    // One round each for BeginFrame, the unknown id and EndFrame. If the unknown id took more than
    // its own word, EndFrame would be misread and missing from the calls.
    for (int i = 0; i < 3; ++i)
        worker.RunCommand(stream);
    EXPECT_TRUE(log.Contains("Gfx command not handled: 10002 (Last command: 10073)")) << log.Text();
    auto& device = static_cast<ThreadedTestDevice&>(*worker.GetRealDevice());
    EXPECT_EQ((std::vector<std::string>{"BeginFrame", "EndFrame"}), device.Calls());
}
