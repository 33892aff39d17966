// Command stream layout, wrapping, growth, blocking on full and empty rings, and refusals.
#include "Runtime/Threads/CommandStreamBuffer.h"

#include "Runtime/Threads/Thread.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
// Reads a word straight from the storage without moving the read position. The copy through memcpy
// allows an offset of any alignment.
uint32_t WordAt(const CommandStreamBuffer& buffer, uint32_t offset)
{
    uint32_t value;
    std::memcpy(&value, static_cast<const uint8_t*>(buffer.GetBuffer()) + offset, 4);
    return value;
}

std::vector<uint8_t> Pattern(size_t length)
{
    std::vector<uint8_t> bytes(length);
    // The i / 251 term keeps the pattern from repeating every 256 bytes. Without it bytes 0 and
    // 4096 would both be 0; with it byte 4096 is 16, so a chunk copied from the wrong place shows
    // up.
    for (size_t i = 0; i < length; ++i)
        bytes[i] = uint8_t(i * 7 + i / 251);
    return bytes;
}

TEST(CommandStreamBuffer, ValuesAreFourByteAlignedAndReadBackInOrder)
{
    CommandStreamBuffer buffer;
    buffer.Create(CommandStreamBuffer::Growable, 0);
    buffer.WriteValueType<uint8_t>(0xAB);
    buffer.WriteValueType<uint32_t>(0x11223344);
    buffer.WriteValueType<uint16_t>(0x5566);
    buffer.WriteValueType<double>(2.5);
    buffer.SubmitWrite();
    EXPECT_EQ(buffer.GetCurrentSize(), 20u); // 1 (+3), 4, 2 (+2), 8
    // The single byte at offset 0 is padded to 4. The double later lands at offset 12, so
    // alignment is to four bytes even for an eight-byte type.
    EXPECT_EQ(WordAt(buffer, 4), 0x11223344u);

    CommandStreamBuffer replay;
    replay.CreateReadOnly(buffer.GetBuffer(), buffer.GetCurrentSize());
    EXPECT_EQ(replay.ReadValueType<uint8_t>(), 0xAB);
    EXPECT_EQ(replay.ReadValueType<uint32_t>(), 0x11223344u);
    EXPECT_EQ(replay.ReadValueType<uint16_t>(), 0x5566);
    EXPECT_EQ(replay.ReadValueType<double>(), 2.5);
}

TEST(CommandStreamBuffer, GrowableBufferGrowsByStepOrByReservation)
{
    struct Case
    {
        uint32_t growStep;
        uint32_t firstReservation;
        uint32_t secondReservation; // 0 = none
        uint32_t expectedSize;
    };
    // In the third case 8000 + 400 = 8400 passes the first 8192 bytes, and one more step gives
    // 16384. In the second a single step is too small for 10000, so the reservation itself sets
    // the size.
    const Case cases[] = {
        {8192, 20, 0, 8192},
        {8192, 10000, 0, 10000},
        {8192, 8000, 400, 16384},
        // The second value starts at 10004 after alignment padding: the buffer must reach its end.
        {4, 10001, 4, 10008},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.firstReservation << " then " << c.secondReservation);
        CommandStreamBuffer buffer;
        buffer.Create(CommandStreamBuffer::Growable, 0);
        buffer.SetGrowStep(c.growStep);
        ASSERT_NE(buffer.GetWriteDataPointer(c.firstReservation), nullptr);
        if (c.secondReservation)
        {
            uint8_t* at = static_cast<uint8_t*>(buffer.GetWriteDataPointer(c.secondReservation));
            ASSERT_NE(at, nullptr);
            // Writes the whole reservation, in the last case bytes 10004 to 10007, so the storage
            // has to reach as far as the limit claims.
            std::memset(at, 0x5A, c.secondReservation);
        }
        EXPECT_EQ(buffer.GetWriteRecord().limit, c.expectedSize);
        EXPECT_LE(buffer.GetCurrentSize(), buffer.GetWriteRecord().limit);
    }
}

TEST(CommandStreamBuffer, StreamedBlockIsLengthThenMarkedChunks)
{
    const std::vector<uint8_t> data = Pattern(10000);
    CommandStreamBuffer buffer;
    buffer.Create(CommandStreamBuffer::Growable, 0);
    ASSERT_TRUE(buffer.WriteStreamed(data.data(), 10000, 4, 4096));
    // length word, then 4096 + marker, 4096 + marker, 1808 + marker
    EXPECT_EQ(buffer.GetCurrentSize(), 4u + 4096 + 4 + 4096 + 4 + 1808 + 4);
    EXPECT_EQ(WordAt(buffer, 0), 10000u);
    EXPECT_EQ(WordAt(buffer, 4 + 4096), 1234u);
    EXPECT_EQ(WordAt(buffer, 4 + 4096 + 4 + 4096), 1234u);
    EXPECT_EQ(WordAt(buffer, 4 + 4096 + 4 + 4096 + 4 + 1808), 1234u);
    // The second chunk starts at offset 4104, after the length word, the first chunk and its
    // marker, and must continue the source at byte 4096.
    EXPECT_EQ(std::memcmp(static_cast<const uint8_t*>(buffer.GetBuffer()) + 4 + 4096 + 4, data.data() + 4096, 4096), 0);
    // No SubmitWrite was called: the streamed write publishes its own bytes.
    EXPECT_EQ(buffer.GetWriteRecord().committedPosition.load(), buffer.GetCurrentSize());

    CommandStreamBuffer replay;
    replay.CreateReadOnly(buffer.GetBuffer(), buffer.GetCurrentSize());
    std::vector<uint8_t> out(10000);
    ASSERT_TRUE(replay.ReadStreamed(out.data(), 10000, 4, 4096));
    EXPECT_EQ(out, data);

    buffer.ResetPositions();
    // An empty block is just its length word, with no chunk and no marker, and the data pointer
    // may be null.
    ASSERT_TRUE(buffer.WriteStreamed(nullptr, 0, 4, 4096));
    EXPECT_EQ(buffer.GetCurrentSize(), 4u);
    EXPECT_EQ(buffer.GetWriteRecord().committedPosition.load(), 4u);
}

TEST(CommandStreamBuffer, ReservationPastTheEndWrapsToOffsetZeroOnBothSides)
{
    const uint32_t ringSize = 8388608;
    CommandStreamBuffer ring;
    ring.Create(CommandStreamBuffer::Threaded, ringSize);
    const uint8_t* base = static_cast<const uint8_t*>(ring.GetBuffer());

    // Leaves 8 bytes at the end of the ring, too few for the 12-byte reservation below, which
    // therefore starts over at offset 0 and raises the lap to 1.
    ASSERT_EQ(ring.GetWriteDataPointer(8388600), base);
    ring.SubmitWrite();
    ASSERT_EQ(ring.GetReadDataPointer(8388600), base);
    // One thread plays both sides here, so the space must be released before the next reservation;
    // otherwise the writer would wait for a reader that cannot run.
    ring.ReleaseRead();

    EXPECT_EQ(ring.GetWriteDataPointer(12), base);
    EXPECT_EQ(ring.GetWriteRecord().lap, 1u);
    EXPECT_EQ(ring.GetWriteRecord().position, 12u);
    ring.SubmitWrite();
    EXPECT_EQ(ring.GetReadDataPointer(12), base);
    EXPECT_EQ(ring.GetReadRecord().lap, 1u);
    EXPECT_EQ(ring.GetReadRecord().position, 12u);
}

TEST(CommandStreamBuffer, FullRingBlocksWriterUntilReleaseRead)
{
    CommandStreamBuffer ring;
    ring.Create(CommandStreamBuffer::Threaded, 64);
    // Sixteen words of 4 bytes fill the 64-byte ring exactly. Reading them below does not make
    // room, because the space stays taken until ReleaseRead.
    for (uint32_t i = 0; i < 16; ++i)
        ring.WriteValueType(i);
    ring.SubmitWrite();
    for (uint32_t i = 0; i < 16; ++i)
        ASSERT_EQ(ring.ReadValueType<uint32_t>(), i);

    std::atomic<bool> started{false};
    std::atomic<bool> written{false};
    std::thread writer([&] {
        started = true;
        ring.WriteValueType<uint32_t>(99); // wraps onto bytes the reader has not released
        ring.SubmitWrite();
        written = true;
    });
    while (!started)
        std::this_thread::yield();
    // Gives the writer time to finish if it wrongly does not block. A slow machine can make this
    // check miss such an error, but cannot make a correct ring fail it.
    Thread::Sleep(0.05);
    EXPECT_FALSE(written);
    // Must come before the join, as the writer cannot finish until the space is released.
    ring.ReleaseRead();
    writer.join();
    EXPECT_TRUE(written);
    EXPECT_EQ(ring.ReadValueType<uint32_t>(), 99u);
    // The time the writer slept is kept for the frame statistics (how long depends on when
    // it was scheduled).
    EXPECT_GT(ring.GetWriterWaitSeconds(), 0.0);
    // The reader found its sixteen words already submitted, so it had no reason to wait.
    EXPECT_EQ(0.0, ring.GetReaderWaitSeconds());
    ring.ResetWriterWaitSeconds();
    EXPECT_EQ(0.0, ring.GetWriterWaitSeconds());
}

TEST(CommandStreamBuffer, EmptyRingBlocksReaderUntilSubmitWrite)
{
    CommandStreamBuffer ring;
    ring.Create(CommandStreamBuffer::Threaded, 64);
    std::atomic<bool> started{false};
    std::atomic<bool> read{false};
    // A plain variable is enough: the test looks at it after the join, which orders the reader's
    // write before that.
    uint32_t value = 0;
    std::thread reader([&] {
        started = true;
        value = ring.ReadValueType<uint32_t>();
        ring.ReleaseRead();
        read = true;
    });
    ring.WriteValueType<uint32_t>(42);
    while (!started)
        std::this_thread::yield();
    Thread::Sleep(0.05);
    EXPECT_FALSE(read) << "written but not submitted";
    ring.SubmitWrite();
    reader.join();
    EXPECT_EQ(value, 42u);
    // The reader was waiting for the submit (how long depends on when it was scheduled).
    EXPECT_GT(ring.GetReaderWaitSeconds(), 0.0);
    EXPECT_EQ(0.0, ring.GetWriterWaitSeconds());
}

TEST(CommandStreamBuffer, ValueLargerThanTheRingIsRefusedOnBothSidesInStep)
{
    struct Big
    {
        uint8_t bytes[100];
    };
    LogCapture capture;
    CommandStreamBuffer ring;
    ring.Create(CommandStreamBuffer::Threaded, 64);
    Big big{};
    // Refused at once instead of waiting, since no release could ever make 100 bytes fit into 64.
    EXPECT_FALSE(ring.WriteValueType(big));
    EXPECT_EQ(ring.GetWriteDataPointer(65), nullptr);
    // The length word is written before the chunk is refused, so 4 bytes stay in the stream and
    // the reader has to take them.
    EXPECT_FALSE(ring.WriteStreamed(big.bytes, sizeof(big.bytes), 4, 100));
    ring.WriteValueType<uint32_t>(7);
    ring.SubmitWrite();

    EXPECT_FALSE(ring.ReadValueType(big));
    EXPECT_EQ(ring.GetReadDataPointer(65), nullptr);
    EXPECT_EQ(ring.ReadValueType<uint32_t>(), 100u) << "the streamed length word went through";
    // Finding 7 directly after the length word shows that the other refused writes left no bytes
    // behind and the refused reads consumed none.
    EXPECT_EQ(ring.ReadValueType<uint32_t>(), 7u);
    EXPECT_TRUE(capture.Contains("CommandStreamBuffer: a 100-byte value does not fit in the 64-byte ring"))
        << capture.Text();
    EXPECT_TRUE(capture.Contains("CommandStreamBuffer: a 65-byte value does not fit in the 64-byte ring"));
}

TEST(CommandStreamBuffer, WriterAndReaderWaitingOnEachOtherFailInsteadOfHanging)
{
    LogCapture capture;
    CommandStreamBuffer ring;
    ring.Create(CommandStreamBuffer::Threaded, 64);
    int readsDone = 0;
    std::thread reader([&] {
        uint32_t value;
        while (readsDone < 20 && ring.ReadValueType(value))
            ++readsDone;
    });
    // 80 bytes without SubmitWrite: the reader sees nothing while the writer needs room.
    int writesDone = 0;
    // Stops at the first refused write. Sixteen words fill the ring, and the seventeenth needs
    // room while the reader still waits for a submit, so neither side can go on.
    while (writesDone < 20 && ring.WriteValueType<uint32_t>(writesDone))
        ++writesDone;
    reader.join();
    EXPECT_EQ(writesDone, 16);
    EXPECT_EQ(readsDone, 0);
    // Both sides fail, yet the stall is reported once.
    EXPECT_EQ(capture.Count("CommandStreamBuffer: writer and reader wait on each other"), 1) << capture.Text();
    EXPECT_FALSE(ring.WriteValueType<uint32_t>(1)) << "the stream stays stopped";
}

TEST(CommandStreamBuffer, FixedBuffersRefuseReservationsPastTheirEnd)
{
    LogCapture capture;
    const uint32_t words[2] = {5, 6};
    CommandStreamBuffer view;
    view.CreateReadOnly(words, sizeof(words));
    EXPECT_EQ(view.ReadValueType<uint32_t>(), 5u);
    // After the first word 4 of the 8 bytes are left, so the request is refused whole and the
    // second word can still be read.
    EXPECT_EQ(view.GetReadDataPointer(8), nullptr);
    EXPECT_EQ(view.ReadValueType<uint32_t>(), 6u) << "a refused read consumes nothing";
    EXPECT_FALSE(view.WriteValueType<uint32_t>(1));
    EXPECT_TRUE(capture.Contains("CommandStreamBuffer: reading 8 bytes past the end of the data (4 bytes available)"))
        << capture.Text();
    EXPECT_TRUE(capture.Contains("CommandStreamBuffer: writing 4 bytes past the end of a 8-byte fixed buffer"));

    // External memory: records in the first 40 bytes, data after them, no wrapping.
    alignas(16) uint8_t memory[40 + 16] = {};
    CommandStreamBuffer external;
    external.CreateInMemory(CommandStreamBuffer::ExternalMemory, sizeof(memory), memory);
    EXPECT_EQ(external.GetBuffer(), memory + 40);
    // Nothing has been written yet, so this is the capacity after the 40 bytes of records: 56 - 40
    // = 16.
    EXPECT_EQ(external.GetCurrentSize(), 16u);
    ASSERT_TRUE(external.WriteValueType<uint32_t>(0xCAFE));
    // Unlike the threaded ring, this buffer does not wait for data: the read yields 0 and leaves
    // the position alone, so the same word is read after the submit.
    EXPECT_EQ(external.ReadValueType<uint32_t>(), 0u) << "nothing published yet";
    external.SubmitWrite();
    uint32_t committed;
    // The writer record starts at byte 20 and its committed position 12 bytes in, at byte 32 of
    // the memory.
    std::memcpy(&committed, memory + 20 + 12, 4); // writer record, committed position
    EXPECT_EQ(committed, 4u);
    EXPECT_EQ(external.ReadValueType<uint32_t>(), 0xCAFEu);
    // With the first word these three fill the 16 data bytes. The next write is refused although
    // the reader has already consumed a word, as the space is not reused.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(external.WriteValueType<uint32_t>(i));
    EXPECT_FALSE(external.WriteValueType<uint32_t>(3));
}
} // namespace
