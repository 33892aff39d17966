// Channel binding checks, recording and merging.
#include "Runtime/Shaders/ShaderLang/ChannelBindings.h"
#include "Runtime/Shaders/ShaderLang/ShaderErrors.h"
#include "tests/Runtime/Shaders/ShaderLang/ShaderTextFixture.h"

#include <gtest/gtest.h>

namespace
{
using namespace ShaderLang;

// Exercises the channel binding code from name lookup to merging. A source name becomes a number,
// IsValidChannelBinding decides whether that source may feed a given input, and Add records the
// pair in the sources array and the two bit masks. Merge then lays one set of bindings over
// another. Source -1 stands for an unknown name throughout.
TEST(ChannelBindings, SourceNamesIgnoreCase)
{
    EXPECT_EQ(0, ShaderChannelFromName("VERTEX"));
    EXPECT_EQ(0, ShaderChannelFromName("vertex"));
    EXPECT_EQ(4, ShaderChannelFromName("TexCoord1"));
    EXPECT_EQ(5, ShaderChannelFromName("tangent"));
    EXPECT_EQ(-1, ShaderChannelFromName("texcoord2"));
    EXPECT_EQ(-1, ShaderChannelFromName(nullptr));
}

TEST(ChannelBindings, ValidityTable)
{
    struct Case
    {
        int source, input;
        bool valid;
    };
    const Case cases[] = {
        {0, 1, true},  {1, 3, true},  {2, 2, true},   {3, 4, true},   {4, 12, true}, {5, 7, true},
        {0, 16, true}, {1, 28, true}, {-1, 13, true}, {-1, 0, true},  {5, 3, false}, {0, 2, false},
        {1, 1, false}, {2, 4, false}, {3, 3, false},  {-1, 1, false},
    };
    for (const Case& c : cases)
    {
        ShaderErrors errors;
        EXPECT_EQ(c.valid, IsValidChannelBinding(c.source, c.input, &errors)) << c.source << " to " << c.input;
        // A fresh error list per row shows that a refused pair reports an error and an accepted
        // one stays silent.
        EXPECT_EQ(!c.valid, errors.HasErrors());
    }
    ShaderErrors errors;
    IsValidChannelBinding(5, 3, &errors);
    EXPECT_EQ("E:Invalid channel binding (5 to 3)@0", ShaderLangTest::DescribeErrors(errors));
}

TEST(ChannelBindings, AddRecordsInputsAndSourceBits)
{
    ChannelBindings bindings;
    ShaderErrors errors;
    bindings.Add(5, 3, true, &errors); // tangent to normal: refused
    EXPECT_EQ(0u, bindings.targetMask);
    EXPECT_EQ(0u, bindings.sourceMask);

    bindings.Add(5, 7, true, &errors);
    bindings.Add(-1, 16, true, &errors); // unknown source to attr3: input marked, no source bit
    bindings.Add(2, 0, true, &errors);   // input 0 only marks the source
    EXPECT_EQ(5, bindings.sources[7]);
    EXPECT_EQ(-1, bindings.sources[16]);
    EXPECT_EQ((1u << 7) | (1u << 16), bindings.targetMask);
    EXPECT_EQ((1u << 5) | (1u << 2), bindings.sourceMask);

    bindings.Add(5, 3, false, &errors); // without the check anything goes
    EXPECT_EQ(5, bindings.sources[3]);
    bindings.Add(0, 29, false, &errors); // out of range input is refused, not written
    // Two calls were refused, 5 to 3 with the check on and 0 to 29 without it, yet the list holds
    // one entry.
    EXPECT_EQ(1u, errors.Size());
}

TEST(ChannelBindings, MergeKeepsUnnamedBindingsAndSkipsUnknownSources)
{
    ChannelBindings destination;
    destination.Add(0, 1, true, nullptr);
    destination.Add(3, 5, true, nullptr);
    ChannelBindings source;
    source.Add(4, 5, true, nullptr);
    source.Add(-1, 20, true, nullptr);
    destination.Merge(source);
    EXPECT_EQ(0, destination.sources[1]);
    // Input 5 moves from source 3 to source 4, but bit 3 stays in sourceMask: the masks are
    // combined, not rebuilt, giving bits 0, 3 and 4. Input 20 had no known source, so it is not
    // merged.
    EXPECT_EQ(4, destination.sources[5]);
    EXPECT_EQ(-1, destination.sources[20]);
    EXPECT_EQ((1u << 1) | (1u << 5), destination.targetMask);
    EXPECT_EQ((1u << 0) | (1u << 3) | (1u << 4), destination.sourceMask);
}
} // namespace
