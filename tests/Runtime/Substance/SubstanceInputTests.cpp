// Writing values into procedural graph inputs: rounding, clamping, enumerations, change
// detection, and the animation timing rule.

#include "Runtime/Substance/SubstanceInput.h"

#include <gtest/gtest.h>

namespace
{
// Sets the first two components; the others keep the defaults of SubstanceValue, which the change
// test relies on being zero.
SubstanceValue Scalar(float x, float y = 0.0f)
{
    SubstanceValue value;
    value.scalar[0] = x;
    value.scalar[1] = y;
    return value;
}

// Unless a case names its own limits, the range is the whole float span, so the clamp flag can be
// tested with limits far outside what an int32 holds.
SubstanceInput Input(int32_t internalType, uint32_t flags, float minimum = -FLT_MAX, float maximum = FLT_MAX)
{
    SubstanceInput input;
    input.internalType = internalType;
    input.flags = flags;
    input.minimum = minimum;
    input.maximum = maximum;
    return input;
}
} // namespace

TEST(SubstanceInput, ValuesAreRoundedClampedAndSnappedByKind)
{
    SubstanceInput enumeration = Input(4, 0);
    enumeration.type = kSubstanceInputTypeEnumeration;
    enumeration.enumValues = {{0, "a"}, {2, "b"}, {5, "c"}};
    // Starts at 2 so that both enumeration cases, which store 0 and 5.2, differ from the old value
    // and report a change.
    enumeration.value.scalar[0] = 2.0f;

    struct Case
    {
        const char* what;
        SubstanceInput input;
        float given;
        float stored;
    };
    // Integer kinds add 0.5 and truncate: 2.5 becomes 3, while -1.7 becomes -1.2 and then -1,
    // where rounding to nearest would give -2. Results beyond the int32 range stop at its ends.
    // For the enumeration, 5.2 matches item 5 and is stored as given, but 3.9 matches none of 0, 2
    // and 5 and falls back to the first item.
    const Case cases[] = {
        {"clamped int rounds up", Input(4, kSubstanceInputClamp, -10, 10), 2.5f, 3.0f},
        {"clamped int truncates toward zero after +0.5", Input(4, kSubstanceInputClamp, -10, 10), -1.7f, -1.0f},
        {"clamped int stops at the maximum", Input(4, kSubstanceInputClamp, -10, 10), 12.0f, 10.0f},
        {"clamped int stops at the minimum", Input(9, kSubstanceInputClamp, -10, 10), -40.0f, -10.0f},
        {"unclamped int rounds", Input(4, 0), 1.49f, 1.0f},
        {"unclamped int with huge value saturates", Input(4, 0), 1e30f, 2147483647.0f},
        {"clamped int with the default range", Input(4, kSubstanceInputClamp), -3e9f, -2147483648.0f},
        {"clamped float with the default range", Input(0, kSubstanceInputClamp), -123456.75f, -123456.75f},
        {"clamped float", Input(1, kSubstanceInputClamp, 0, 1), 1.5f, 1.0f},
        {"unclamped float", Input(0, 0, 0, 1), 7.25f, 7.25f},
        {"enumeration value not listed takes the first item", enumeration, 3.9f, 0.0f},
        {"listed enumeration value is kept unrounded", enumeration, 5.2f, 5.2f},
    };
    for (const Case& c : cases)
    {
        // The table is const and applying writes value and flags, so each case works on a copy.
        SubstanceInput input = c.input;
        EXPECT_TRUE(ApplySubstanceValue(input, Scalar(c.given))) << c.what;
        EXPECT_FLOAT_EQ(c.stored, input.value.scalar[0]) << c.what;
        EXPECT_NE(0u, input.flags & kSubstanceInputChanged) << c.what;
    }
}

TEST(SubstanceInput, OnlyDifferingComponentsCountAsAChange)
{
    SubstanceInput pair = Input(1, kSubstanceInputMustSend);
    pair.value = Scalar(1.0f, 2.0f);
    SubstanceValue same = Scalar(1.0f, 2.0f);
    same.scalar[2] = 9.0f; // beyond the two components of type 1
    // Type 1 compares two components, so the differing third one neither counts as a change nor
    // gets copied, and the flags stay exactly as they were.
    EXPECT_FALSE(ApplySubstanceValue(pair, same));
    EXPECT_EQ(kSubstanceInputMustSend, pair.flags);
    EXPECT_FLOAT_EQ(0.0f, pair.value.scalar[2]);

    EXPECT_TRUE(ApplySubstanceValue(pair, Scalar(1.0f, 3.0f)));
    EXPECT_FLOAT_EQ(3.0f, pair.value.scalar[1]);

    SubstanceInput image = Input(kSubstanceInternalTypeImage, 0);
    EXPECT_FALSE(ApplySubstanceValue(image, Scalar(4.0f))) << "no components to compare";

    SubstanceInput texture = Input(kSubstanceInternalTypeImage, 0);
    texture.type = kSubstanceInputTypeTexture;
    SubstanceValue sameTexture;
    // Both sides hold the same instance id, so the reported change cannot come from a differing
    // texture.
    sameTexture.texture.SetInstanceID(texture.value.texture.GetInstanceID());
    EXPECT_TRUE(ApplySubstanceValue(texture, sameTexture)) << "a texture input always changes";
}

TEST(SubstanceInput, FindIsExactAndAnimationFollowsItsRate)
{
    // The name "tint" appears twice to pin down that the first match wins.
    std::vector<SubstanceInput> inputs(3);
    inputs[0].name = "$time";
    inputs[1].name = "tint";
    inputs[2].name = "tint";
    EXPECT_EQ(&inputs[1], FindSubstanceInput(inputs, "tint"));
    EXPECT_EQ(nullptr, FindSubstanceInput(inputs, "Tint"));
    EXPECT_EQ(nullptr, FindSubstanceInput(inputs, "tin"));

    struct Case
    {
        int32_t rate;
        float last;
        float time;
        bool due;
    };
    // The rows for rate 42 fit an interval of 42 milliseconds: 0.03 s is too early, 0.05 s is due.
    // A clock that ran backwards, from 1.0 to 0.5, is due at once, but a zero or negative rate is
    // never due, even then.
    const Case cases[] = {{42, 0.0f, 0.03f, false},
                          {42, 0.0f, 0.05f, true},
                          {42, 1.0f, 0.5f, true},
                          {0, 1.0f, 0.5f, false},
                          {-5, 0.0f, 9.0f, false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.due, IsSubstanceAnimationDue(c.rate, c.last, c.time)) << c.rate << " " << c.last << " " << c.time;
}
