// The stored form of animation clips: byte-exact round trips, plain and compressed
// rotation curves, the type tree, and counts bounded by the bytes present.
#include "Runtime/Animation/AnimationClip.h"
#include "tests/Runtime/Animation/AnimationTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace
{
uint32_t U32(const std::vector<uint8_t>& bytes, size_t offset)
{
    uint32_t v = 0;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

// Offset of the rotation-curve count of a clip named "clip".
constexpr size_t kRotationCount = 16;
} // namespace

class AnimationClipTransferTest : public testing::Test
{
protected:
    AnimationClip* NewClip()
    {
        AnimationClip* clip = objects.Make<AnimationClip>();
        clip->SetName("clip");
        return clip;
    }

    // Every curve kind, two events and bounds.
    AnimationClip* FullClip()
    {
        AnimationClip* clip = NewClip();
        clip->GetRotationCurves().push_back(MakeRotationCurve("Arm", {{0.0F, 0.0F}, {0.5F, 1.0F}, {1.25F, 2.0F}}));
        clip->GetRotationCurves().push_back(MakeRotationCurve("Arm/Hand", {{0.0F, 0.5F}, {1.0F, -0.5F}}));
        clip->GetPositionCurves().push_back(MakeVector3Curve("", {{0.0F, Vector3f(1, 2, 3)}, {1.0F, Vector3f(4, 5, 6)}}));
        clip->GetScaleCurves().push_back(MakeVector3Curve("Arm", {{0.0F, Vector3f::one}, {1.0F, Vector3f(2, 2, 2)}}));
        clip->GetFloatCurves().push_back(MakeFloatCurve("", "material._Color.a", 21, {{0.0F, 0.0F}, {1.0F, 1.0F}}));
        PPtrCurve pptr;
        pptr.path = "Sprite";
        pptr.attribute = "m_Sprite";
        pptr.classID = 212;
        pptr.curve.PushBack({0.0F, {}});
        pptr.curve.PushBack({0.5F, {}});
        clip->GetPPtrCurves().push_back(pptr);
        GenericBinding binding;
        binding.path = 0x1234u;
        binding.attribute = 7u;
        binding.classID = 137;
        binding.customType = 20;
        clip->GetGenericBindings().PushBack(binding);
        clip->GetPPtrCurveMapping().PushBack(PPtr<Object>());
        AnimationEvent a;
        a.time = 0.25F;
        a.functionName = "Step";
        a.data = "left";
        a.intParameter = 3;
        AnimationEvent b = a;
        b.time = 0.75F;
        b.floatParameter = 1.5F;
        clip->AddEvent(a);
        clip->AddEvent(b);
        clip->SetWrapMode(2);
        clip->SetSampleRate(30.0F);
        clip->SetBounds(AABB(Vector3f(1, 1, 1), Vector3f(2, 2, 2)));
        return clip;
    }

    TestObjectScope objects;
};

TEST_F(AnimationClipTransferTest, PlainClipRoundTripsByteForByte)
{
    AnimationClip* clip = FullClip();
    const std::vector<uint8_t> bytes = WriteObjectBytes(*clip);
    EXPECT_EQ(U32(bytes, kRotationCount), 2u);
    // The compressed list follows the two rotation records, empty.
    AnimationClip* back = NewClip();
    EXPECT_EQ(ReadObjectBytes(*back, bytes), bytes.size());
    EXPECT_EQ(WriteObjectBytes(*back), bytes);

    ASSERT_EQ(back->GetRotationCurves().size(), 2u);
    EXPECT_EQ(back->GetRotationCurves()[1].path, "Arm/Hand");
    EXPECT_EQ(back->GetRotationCurves()[0].curve.GetKey(2).value.y,
              clip->GetRotationCurves()[0].curve.GetKey(2).value.y);
    EXPECT_EQ(back->GetPositionCurves()[0].curve.GetKey(1).value.z, 6.0F);
    EXPECT_EQ(back->GetFloatCurves()[0].attribute, "material._Color.a");
    EXPECT_EQ(back->GetFloatCurves()[0].classID, 21);
    EXPECT_EQ(back->GetPPtrCurves()[0].curve.Size(), 2u);
    ASSERT_EQ(back->GetGenericBindings().Size(), 1u);
    EXPECT_EQ(back->GetGenericBindings()[0].path, 0x1234u);
    EXPECT_EQ(back->GetGenericBindings()[0].customType, 20);
    EXPECT_EQ(back->GetPPtrCurveMapping().Size(), 1u);
    ASSERT_EQ(back->GetEvents().size(), 2u);
    EXPECT_EQ(back->GetEvents()[1].floatParameter, 1.5F);
    EXPECT_EQ(back->GetEvents()[0].data, "left");
    EXPECT_EQ(back->GetWrapMode(), 2);
    EXPECT_EQ(back->GetBounds().m_Extent.y, 2.0F);
    EXPECT_EQ(back->GetRange(), clip->GetRange());
}

TEST_F(AnimationClipTransferTest, CompressedClipStoresPackedRotationsOnly)
{
    AnimationClip* clip = FullClip();
    clip->SetCompressed(true);
    const std::vector<uint8_t> bytes = WriteObjectBytes(*clip);
    EXPECT_EQ(U32(bytes, kRotationCount), 0u);
    EXPECT_EQ(U32(bytes, kRotationCount + 4), 2u);

    AnimationClip* back = NewClip();
    ReadObjectBytes(*back, bytes);
    ASSERT_EQ(back->GetRotationCurves().size(), 2u);
    const auto& keys = back->GetRotationCurves()[0].curve;
    ASSERT_EQ(keys.GetKeyCount(), 3);
    EXPECT_EQ(keys.GetKey(2).time, 1.25F);
    EXPECT_NEAR(keys.GetKey(2).value.y, clip->GetRotationCurves()[0].curve.GetKey(2).value.y, 0.002F);
    EXPECT_EQ(back->GetRotationCurves()[0].path, "Arm");
    // Packing what was unpacked gives the same bytes again.
    EXPECT_EQ(WriteObjectBytes(*back), bytes);
}

TEST_F(AnimationClipTransferTest, NegativeKeyTimesLogOnceAndShiftToZero)
{
    AnimationClip* clip = NewClip();
    clip->SetCompressed(true);
    clip->GetRotationCurves().push_back(MakeRotationCurve("A", {{-0.5F, 0.0F}, {0.5F, 1.0F}}));
    clip->GetRotationCurves().push_back(MakeRotationCurve("B", {{-1.0F, 0.0F}, {0.5F, 1.0F}}));
    LogCapture log;
    const std::vector<uint8_t> bytes = WriteObjectBytes(*clip);
    EXPECT_EQ(log.Count("Animation Clip clip contains negative time keys."), 1);
    AnimationClip* back = NewClip();
    ReadObjectBytes(*back, bytes);
    EXPECT_EQ(back->GetRotationCurves()[0].curve.GetKey(0).time, 0.0F);
    EXPECT_EQ(back->GetRotationCurves()[0].curve.GetKey(1).time, 1.0F);
}

TEST_F(AnimationClipTransferTest, TypeTreeNamesTheFieldsInOrder)
{
    AnimationClip* clip = NewClip();
    const std::string tree = DescribeTypeTree(*clip);
    const std::vector<std::string> top = DescribeTypeTreeNodes(*clip);
    std::vector<std::string> fields;
    for (const std::string& line : top)
        if (line.rfind("  ", 0) != 0)
            fields.push_back(line);
    const std::vector<std::string> expected = {
        "m_Name:string", "m_AnimationType:int", "m_Compressed:bool", "m_UseHighQualityCurve:bool",
        "m_RotationCurves:vector", "m_CompressedRotationCurves:vector", "m_PositionCurves:vector",
        "m_ScaleCurves:vector", "m_FloatCurves:vector", "m_PPtrCurves:vector", "m_SampleRate:float",
        "m_WrapMode:int", "m_Bounds:AABB", "m_MuscleClipSize:unsigned int", "m_MuscleClip:ClipMuscleConstant",
        "m_ClipBindingConstant:AnimationClipBindingConstant", "m_Events:vector"};
    EXPECT_EQ(fields, expected);
    for (const char* fragment : {"curve:AnimationCurve", "data:Keyframe", "value:Quaternionf", "value:Vector3f",
                                 "m_Clip:OffsetPtr", "m_Binding:OffsetPtr", "m_IndexArray:staticvector",
                                 "data:GenericBinding", "customType:UInt8", "isPPtrCurve:UInt8",
                                 "classID:UInt16", "script:PPtr<MonoScript>", "data:AnimationEvent"})
        EXPECT_NE(tree.find(fragment), std::string::npos) << fragment;
}

TEST_F(AnimationClipTransferTest, CountsBeyondTheBytesReadAsEmpty)
{
    AnimationClip* clip = FullClip();
    std::vector<uint8_t> bytes = WriteObjectBytes(*clip);
    // The rotation count claims a billion records; the position list is cut off.
    const uint32_t lie = 1000000000u;
    std::memcpy(bytes.data() + kRotationCount, &lie, 4);
    AnimationClip* back = NewClip();
    ReadObjectBytes(*back, bytes);
    EXPECT_TRUE(back->GetRotationCurves().empty());

    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + 40);
    AnimationClip* truncated = NewClip();
    ReadObjectBytes(*truncated, cut);
    EXPECT_TRUE(truncated->GetPositionCurves().empty());
}
