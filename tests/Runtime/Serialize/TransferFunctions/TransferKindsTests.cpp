// The read, write and reference-remapping transfers on plain structures: byte layout,
// round trips, untrusted counts, meta-flag stacks and resource-image arrays.

#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Serialize/TransferFunctions/MemoryCacheReader.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectBytes.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
// A reference field as the object model writes one: the remapping kind asks its functor.
struct TestRef
{
    int32_t id = 0;
    static const char* GetTypeString() { return "PPtr<Thing>"; }
    template <class T>
    void Transfer(T& transfer)
    {
        // The branch is chosen at compile time, so only remapping transfers need VisitReference,
        // and only the others need to accept the two integer fields.
        if constexpr (T::kIsRemapping)
        {
            // The functor is asked in both modes; its answer replaces the id only when the
            // transfer writes back.
            const int32_t answer = transfer.VisitReference(id);
            if (transfer.WritesBack())
                id = answer;
        }
        else
        {
            // A reference takes two 32-bit fields in the stream. The second is written as zero,
            // and on reading its value lands in this local and is dropped.
            int32_t zero = 0;
            transfer.Transfer(id, "m_FileID");
            transfer.Transfer(zero, "m_PathID");
        }
    }
};

struct Inner
{
    TestRef ref;
    std::string label;
    static const char* GetTypeString() { return "Inner"; }
    template <class T>
    void Transfer(T& transfer)
    {
        // This flag is combined with those of the enclosing container: 0x40 there and 0x10 here
        // reach the functor as 0x50.
        transfer.Transfer(ref, "ref", 0x10);
        transfer.Transfer(label, "label");
    }
};

struct Sample
{
    int32_t number = 0;
    std::string text;
    uint8_t flag = 0;
    std::vector<int16_t> shorts;
    bool boolean = false;
    std::map<std::string, TestRef> refsByName;
    std::set<int32_t> keys;
    std::vector<Inner> inners;
    TestRef strong;
    double real = 0;

    template <class T>
    void Transfer(T& transfer)
    {
        // Reading, writing and remapping all run through this one method, so the order of the
        // calls is both the byte layout and the order in which references are visited.
        transfer.Transfer(number, "number");
        transfer.Transfer(text, "text");
        transfer.Transfer(flag, "flag");
        // The flag is a single byte; without the padding the count of the next vector would start
        // off a 4-byte boundary. No such call follows the text, because a string field pads
        // itself.
        transfer.Align();
        transfer.Transfer(shorts, "shorts");
        transfer.Align();
        transfer.Transfer(boolean, "boolean");
        transfer.Align();
        transfer.Transfer(refsByName, "refsByName", 0x800);
        transfer.Transfer(keys, "keys");
        transfer.Transfer(inners, "inners", 0x40);
        transfer.Transfer(strong, "strong", 0x40);
        transfer.Transfer(real, "real");
    }
};

struct Visit
{
    int32_t id;
    uint32_t metaFlags;
};

class RecordingFunctor : public GenerateIDFunctor
{
public:
    int32_t VisitReference(int32_t instanceID, uint32_t metaFlags) override
    {
        // Ids and flags are recorded in call order, so tests can check which reference was visited
        // when. Adding 1000 makes a written-back id easy to tell from an untouched one.
        visits.push_back({instanceID, metaFlags});
        return instanceID + 1000;
    }
    std::vector<Visit> visits;
};

struct Small
{
    int32_t a = 5;
    std::string s = "ab";
    uint8_t b = 1;
    std::vector<int16_t> v{1, 2};
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(a, "a");
        transfer.Transfer(s, "s");
        transfer.Transfer(b, "b");
        // Needed after the single byte so that the vector's count starts at offset 16.
        transfer.Align();
        transfer.Transfer(v, "v");
    }
};

struct Holder
{
    std::vector<uint64_t> values;
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(values, "values");
    }
};

struct Strings
{
    std::vector<std::string> names;
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(names, "names");
    }
};

struct Raw
{
    // A non-zero start shows that a rejected length is set to zero and not merely left unread.
    uint32_t length = 99;
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.TransferRawLength(length, "raw");
    }
};

// Three bytes without a type, then a byte.
struct Block
{
    uint32_t count = 3;
    uint8_t bytes[3] = {7, 8, 9};
    bool skip = false;
    uint8_t after = 5;
    template <class T>
    void Transfer(T& transfer)
    {
        // A null pointer stands for having no destination: the count is still transferred and the
        // stream still moves past the bytes and their padding.
        TransferTypelessData(transfer, count, "data", skip ? nullptr : bytes);
        transfer.Transfer(after, "after");
    }
};

struct Flag
{
    bool value = false;
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(value, "value");
    }
};

Sample MakeSample()
{
    Sample sample;
    sample.number = -7;
    sample.text = "hello";
    sample.flag = 3;
    sample.shorts = {1, -2, 3};
    sample.boolean = true;
    // The ids 4, 6, 8 and 10 are distinct and rise in visiting order, since the map is walked by
    // key and comes before the other references.
    sample.refsByName = {{"a", TestRef{4}}, {"b", TestRef{6}}};
    sample.keys = {9, 2};
    sample.inners = {Inner{TestRef{8}, "x"}};
    sample.strong.id = 10;
    sample.real = 2.5;
    return sample;
}
} // namespace

TEST(StreamedBinaryWrite, WritesFieldsInOrderWithCountsAndAlignment)
{
    Small small;
    // 24 bytes, low byte first: 4 for the integer, a count of 2 with two characters and two zeros,
    // the byte with three zeros, then a count of 2 and two 16-bit values.
    const std::vector<uint8_t> expected = {5, 0, 0, 0, 2, 0, 0, 0, 'a', 'b', 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 2, 0};
    EXPECT_EQ(expected, WriteValueBytes(small));
}

// A typeless block: the count, the bytes, padding to 4; reading with no destination skips
// the bytes. A string written on its own is not padded: the caller aligns.
TEST(StreamedBinaryWrite, TypelessDataIsPaddedAndAStringOnItsOwnIsNot)
{
    Block block;
    const std::vector<uint8_t> bytes = WriteValueBytes(block);
    // 4 for the count, 3 bytes, 1 of padding and the final byte make 9. Nothing pads the end of
    // the stream.
    EXPECT_EQ((std::vector<uint8_t>{3, 0, 0, 0, 7, 8, 9, 0, 5}), bytes);

    Block into;
    // The defaults equal the written values, so they are cleared first; otherwise a read that did
    // nothing would pass.
    into.bytes[0] = into.bytes[1] = into.bytes[2] = 0;
    into.after = 0;
    EXPECT_EQ(bytes.size(), ReadValueBytes(into, bytes));
    EXPECT_EQ(9, into.bytes[2]);
    EXPECT_EQ(5, into.after);
    Block skipped;
    skipped.skip = true;
    skipped.after = 0;
    // Consuming all 9 bytes shows that the skip included the padding, so the last field is found
    // at offset 8.
    EXPECT_EQ(bytes.size(), ReadValueBytes(skipped, bytes));
    EXPECT_EQ(5, skipped.after);

    const std::string text = "ab";
    uint8_t tail = 1;
    const std::vector<uint8_t> written = WriteTransferBytes([&](StreamedBinaryWrite& transfer) {
        // The tail lands at offset 6, directly after the characters. Sent through Transfer, the
        // same string would be padded and the tail would start at 8.
        transfer.TransferString(text);
        transfer.Transfer(tail, "tail");
    });
    EXPECT_EQ((std::vector<uint8_t>{2, 0, 0, 0, 'a', 'b', 1}), written);
}

TEST(StreamedBinaryRead, RoundTripsEveryFieldKindAndEndsAtTheEnd)
{
    Sample sample = MakeSample();
    const std::vector<uint8_t> bytes = WriteValueBytes(sample);
    Sample back;
    EXPECT_EQ(bytes.size(), ReadValueBytes(back, bytes));
    // Writing the copy again and comparing the bytes covers each transferred field at once,
    // including those not checked singly below.
    EXPECT_EQ(WriteValueBytes(back), bytes);
    EXPECT_EQ("hello", back.text);
    EXPECT_EQ((std::set<int32_t>{2, 9}), back.keys);
    EXPECT_EQ(6, back.refsByName["b"].id);
}

TEST(StreamedBinaryRead, UntrustedCountsReadAsEmptyWithoutAllocating)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // The first count is 0x7FFFFFFF elements of 8 bytes with 4 bytes left in the stream; the
    // second is -2 as a signed integer. Both have to be refused before the vector is sized.
    const Case cases[] = {
        {"huge vector count", {0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3, 4}},
        {"negative vector count", {0xFE, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4}},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        Holder holder;
        // The vector starts with an element, so finding it empty proves that a refused count
        // clears the old content.
        holder.values = {1};
        ReadValueBytes(holder, c.bytes);
        EXPECT_TRUE(holder.values.empty()) << c.what;
        EXPECT_TRUE(log.Contains("The file 'MemoryStream' is corrupted!")) << c.what;
    }
    {
        Strings strings;
        // Two strings announced, the second claims 1 GiB.
        const std::vector<uint8_t> bytes = {2, 0, 0, 0, 1, 0, 0, 0, 'z', 0, 0, 0, 0, 0, 0, 0x40};
        LogCapture log;
        ReadValueBytes(strings, bytes);
        // The count of two is plausible and is accepted; only the string with the impossible
        // length comes out empty, and the one before it is kept.
        ASSERT_EQ(2u, strings.names.size());
        EXPECT_EQ("z", strings.names[0]);
        EXPECT_TRUE(strings.names[1].empty());
    }
    {
        Raw raw;
        LogCapture log;
        // The four bytes are the length 0x10000000 with no data behind it, so the length is
        // brought down to zero.
        ReadValueBytes(raw, {0x00, 0x00, 0x00, 0x10});
        EXPECT_EQ(0u, raw.length);
    }
}

TEST(StreamedBinaryRead, StoredBooleanBytesReadAsTrueOrFalse)
{
    Flag flag;
    ReadValueBytes(flag, {7});
    uint8_t stored;
    // The byte itself is inspected, since a bool holding 7 could still compare as true. Reading
    // has to store exactly 0 or 1.
    std::memcpy(&stored, &flag.value, 1);
    EXPECT_EQ(1, stored);
}

TEST(RemapPPtrTransfer, VisitsReferencesWithInheritedMetaFlagsAndWritesBackOnlyWhenAsked)
{
    for (bool writeBack : {false, true})
    {
        Sample sample = MakeSample();
        RecordingFunctor functor;
        RemapPPtrTransfer transfer(0, writeBack);
        transfer.SetGenerateIDFunctor(&functor);
        sample.Transfer(transfer);
        // Two references in the map, one in the nested structure and the direct one.
        ASSERT_EQ(4u, functor.visits.size());
        EXPECT_EQ(4, functor.visits[0].id);
        EXPECT_EQ(0x800u, functor.visits[0].metaFlags);
        EXPECT_EQ(8, functor.visits[2].id);
        EXPECT_EQ(0x50u, functor.visits[2].metaFlags); // container 0x40 | field 0x10
        // The direct field has its own 0x40. The nested 0x10 is gone, so flags were removed again
        // on leaving the container.
        EXPECT_EQ(0x40u, functor.visits[3].metaFlags);
        // After the walk the flag stack is back at its starting value; an unbalanced push or pop
        // would show here.
        EXPECT_EQ(0u, transfer.GetMetaFlags());
        EXPECT_EQ(writeBack ? 1010 : 10, sample.strong.id);
        EXPECT_EQ(writeBack ? 1006 : 6, sample.refsByName["b"].id);
        EXPECT_EQ(writeBack ? 1008 : 8, sample.inners[0].ref.id);
    }
}

TEST(StreamedBinaryRead, ContainerTakesItsElementsFromTheActiveResourceImage)
{
    const std::string dir = MakeTestTempDir("resimage");
    const std::vector<uint8_t> image = {10, 11, 12, 13, 14, 15, 16, 17};
    ASSERT_TRUE(WriteBytesToFile(image.data(), image.size(), dir + "/file.res"));
    ResourceImage resource(dir + "/file.res", false);
    ASSERT_EQ(8u, resource.GetSize());

    struct Case
    {
        uint32_t count;
        uint32_t offset;
        std::vector<uint8_t> expected;
        bool logsError;
    };
    // With 3 and 2 the elements are image bytes 2..4. With 3 and 6 the end would be 9 in an image
    // of 8. In the last case 0xFFFFFFFF + 2 is 1 in 32-bit arithmetic, so a check on a wrapped sum
    // would let it through.
    const Case cases[] = {
        {3, 2, {12, 13, 14}, false},
        {3, 6, {}, true},          // runs past the image's end
        {2, 0xFFFFFFFF, {}, true}, // offset outside the image
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> stream(8);
        // The stream holds only a count and an offset; the elements themselves lie in the image.
        std::memcpy(stream.data(), &c.count, 4);
        std::memcpy(stream.data() + 4, &c.offset, 4);
        MemoryCacheReader source(stream);
        StreamedBinaryRead transfer(0);
        CachedReader& cache = transfer.GetCachedReader();
        cache.InitRead(source, 0, 8);
        ResourceImageGroup group;
        group.images[kResourceImageDefault] = &resource;
        cache.SetResourceImageGroup(group);
        cache.SetActiveResourceImage(kResourceImageDefault);
        LogCapture log;
        // The old element must disappear in the failing cases too, where the expected result is
        // empty.
        std::vector<uint8_t> data{99};
        transfer.Transfer(data, "data");
        EXPECT_EQ(c.expected, data);
        EXPECT_EQ(c.logsError, log.Contains("is too small for the data asked"));
        // An active image serves one container and is then reset, on failure as well, so a later
        // field reads from the stream unless an image is activated again.
        EXPECT_EQ(nullptr, cache.GetActiveResourceImage());
        EXPECT_EQ(8u, cache.EndRead());
    }
}

TEST(StreamedBinaryRead, ResourceImageWithoutBytesIsReported)
{
    std::vector<uint8_t> stream(8, 0);
    // A count of 1 at offset 0: one element has to be asked for, so that the missing bytes matter.
    stream[0] = 1;
    MemoryCacheReader source(stream);
    StreamedBinaryRead transfer(0);
    CachedReader& cache = transfer.GetCachedReader();
    cache.InitRead(source, 0, 8);
    ResourceImage streamed("/nonexistent/file.resS", true);
    ResourceImageGroup group;
    group.images[kResourceImageStreamed] = &streamed;
    cache.SetResourceImageGroup(group);
    cache.SetActiveResourceImage(kResourceImageStreamed);
    LogCapture log;
    std::vector<uint8_t> data;
    transfer.Transfer(data, "data");
    EXPECT_TRUE(data.empty());
    // The message names the stream being read, not the path of the image.
    EXPECT_TRUE(log.Contains("Resource image for 'MemoryStream' couldn't be loaded!"));
}
