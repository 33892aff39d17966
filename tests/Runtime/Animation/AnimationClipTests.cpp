// Animation clips: time range and length, event order and firing, change notification
// and the Motive data's life.
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Motive/MuscleClip.h"
#include "tests/Runtime/Animation/AnimationTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> g_Fired;

int RecordEvent(AnimationEvent& event, AnimationState*, Object&)
{
    g_Fired.push_back(event.functionName);
    return 1;
}

AnimationEvent Event(float time, const char* name)
{
    AnimationEvent e;
    e.time = time;
    e.functionName = name;
    return e;
}

int g_HookCalls = 0;
AnimationClip* g_HookClip = nullptr;
void CountHook(AnimationClip* clip, AnimationClipUserList&)
{
    ++g_HookCalls;
    g_HookClip = clip;
}
} // namespace

class AnimationClipTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_ModuleHook = AnimationClip::GetDidModifyClipCallback();
        SetAnimationEventDispatch(&RecordEvent);
    }
    void TearDown() override
    {
        objects.DestroyAll();
        SetAnimationEventDispatch(nullptr);
        AnimationClip::SetDidModifyClipCallback(m_ModuleHook); // the animation module's
        g_Fired.clear();
    }
    AnimationClip::DidModifyClipCallback m_ModuleHook = nullptr;
    AnimationClip* NewClip() { return objects.Make<AnimationClip>(); }
    TestObjectScope objects;
};

TEST_F(AnimationClipTest, RangeCoversCurvesObjectKeysAndEvents)
{
    AnimationClip* empty = NewClip();
    empty->ClipWasModified();
    EXPECT_EQ(empty->GetRange(), std::make_pair(0.0F, 1.0F));
    EXPECT_EQ(empty->GetLength(), 1.0F);

    AnimationClip* objectsOnly = NewClip();
    objectsOnly->SetSampleRate(30.0F);
    PPtrCurve pptr;
    pptr.curve.PushBack({0.0F, {}});
    pptr.curve.PushBack({2.0F, {}});
    objectsOnly->GetPPtrCurves().push_back(pptr);
    objectsOnly->ClipWasModified();
    EXPECT_FLOAT_EQ(objectsOnly->GetRange().second, 2.0F + 1.0F / 30.0F);
    EXPECT_EQ(objectsOnly->GetRange().first, 0.0F);

    AnimationClip* legacy = NewClip();
    legacy->GetPositionCurves().push_back(MakeVector3Curve("", {{0.5F, Vector3f::zero}, {2.0F, Vector3f::one}}));
    legacy->ClipWasModified();
    EXPECT_EQ(legacy->GetRange(), std::make_pair(0.5F, 2.0F));
    EXPECT_EQ(legacy->GetLength(), 2.0F); // the stop, not stop - start
    legacy->AddEvent(Event(3.0F, "Late"));
    EXPECT_EQ(legacy->GetRange().second, 3.0F);
}

TEST_F(AnimationClipTest, AnimatorClipLengthComesFromItsMuscleClip)
{
    AnimationClip* clip = NewClip();
    clip->SetName("");
    clip->SetAnimationType(AnimationClip::kGeneric);
    std::vector<uint8_t> bytes = WriteObjectBytes(*clip);
    // An unnamed clip without curves: the muscle size at 68, the muscle clip from 72, its
    // start and stop times 1108 and 1112 bytes into it.
    const uint32_t size = 4096;
    const float start = 0.25F, stop = 1.25F;
    std::memcpy(bytes.data() + 68, &size, 4);
    std::memcpy(bytes.data() + 72 + 1108, &start, 4);
    std::memcpy(bytes.data() + 72 + 1112, &stop, 4);
    AnimationClip* loaded = NewClip();
    ReadObjectBytes(*loaded, bytes);
    ASSERT_NE(loaded->GetMuscleClip(), nullptr);
    loaded->GetPositionCurves().push_back(MakeVector3Curve("", {{0.0F, Vector3f::zero}, {5.0F, Vector3f::one}}));
    loaded->ClipWasModified();
    EXPECT_FLOAT_EQ(loaded->GetLength(), 1.0F);
    loaded->SetAnimationType(AnimationClip::kLegacy);
    EXPECT_EQ(loaded->GetLength(), 5.0F);
    EXPECT_EQ(WriteObjectBytes(*loaded).size(), bytes.size() + 4 + 2 * 40 + 8 + 4); // a record of 40-byte keys

    // Without a muscle size there is no muscle clip, even after a read made the record.
    AnimationClip* plain = NewClip();
    ReadObjectBytes(*plain, WriteObjectBytes(*clip));
    EXPECT_EQ(plain->GetMuscleClip(), nullptr);
}

TEST_F(AnimationClipTest, MuscleDataWhoseCurveSlotsPassItsCurvesIsRefusedAtLoad)
{
    AnimationClip* clip = NewClip();
    clip->SetName("");
    clip->SetAnimationType(AnimationClip::kGeneric);
    std::vector<uint8_t> bytes = WriteObjectBytes(*clip);
    const uint32_t size = 4096;
    std::memcpy(bytes.data() + 68, &size, 4);
    AnimationClip* loaded = NewClip();
    ReadObjectBytes(*loaded, bytes);
    ASSERT_NE(loaded->GetMuscleClip(), nullptr);
    loaded->GetMuscleClip()->m_IndexArray[42] = 3;  // the clip has no curves
    const std::vector<uint8_t> bad = WriteObjectBytes(*loaded);
    LogCapture log;
    AnimationClip* refused = NewClip();
    ReadObjectBytes(*refused, bad);
    EXPECT_EQ(refused->GetMuscleClip(), nullptr);
    EXPECT_TRUE(log.Contains("The animation clip's muscle data is invalid and was not loaded: curve slots: entry 42 is 3 of 0"))
        << log.Text();
}

TEST_F(AnimationClipTest, EventsStaySortedWithNewEventsFirstAmongEqualTimes)
{
    AnimationClip* clip = NewClip();
    clip->AddEvent(Event(2.0F, "B"));
    clip->AddEvent(Event(1.0F, "A"));
    clip->AddEvent(Event(1.0F, "New"));
    ASSERT_EQ(clip->GetEvents().size(), 3u);
    EXPECT_EQ(clip->GetEvents()[0].functionName, "New");
    EXPECT_EQ(clip->GetEvents()[1].functionName, "A");
    EXPECT_EQ(clip->GetEvents()[2].functionName, "B");
}

TEST_F(AnimationClipTest, FiringCoversTheCrossedTimesOnce)
{
    AnimationClip* clip = NewClip();
    for (const AnimationEvent& e : {Event(0.0F, "Zero"), Event(0.2F, "Fifth"), Event(0.95F, "End")})
        clip->AddEvent(e);
    struct Case
    {
        float from, to;
        std::vector<std::string> fired;
    };
    const Case cases[] = {
        {0.0F, 0.5F, {"Zero", "Fifth"}},
        {0.1F, 0.5F, {"Fifth"}},
        {0.1F, 0.2F, {"Fifth"}},
        {0.9F, 0.2F, {"End", "Zero"}}, // wrapped: above 0.9, then strictly below 0.2
        {0.5F, 0.5F, {}},
    };
    for (const Case& c : cases)
    {
        g_Fired.clear();
        clip->FireAnimationEvents(c.from, c.to, *clip);
        EXPECT_EQ(g_Fired, c.fired) << c.from << " -> " << c.to;
    }
}

TEST_F(AnimationClipTest, ChangesReachTheHookAndClearCurvesKeepsEvents)
{
    g_HookCalls = 0;
    AnimationClip::SetDidModifyClipCallback(&CountHook);
    AnimationClip* clip = NewClip();
    clip->GetRotationCurves().push_back(MakeRotationCurve("", {{0.0F, 0.0F}, {1.0F, 1.0F}}));
    clip->AddEvent(Event(0.5F, "Keep"));
    EXPECT_EQ(g_HookCalls, 1);
    EXPECT_EQ(g_HookClip, clip);

    clip->ClearCurves();
    EXPECT_EQ(g_HookCalls, 2);
    EXPECT_TRUE(clip->GetRotationCurves().empty());
    EXPECT_TRUE(clip->HasEvents());
    EXPECT_EQ(clip->GetRange(), std::make_pair(0.5F, 0.5F));

    const int id = clip->GetInstanceID();
    objects.DestroyAll();
    EXPECT_EQ(g_HookCalls, 3);
    EXPECT_EQ(g_HookClip, nullptr); // the dying clip reports null
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
}

TEST_F(AnimationClipTest, LoadedClipWithUnknownTypeBecomesLegacyWithoutMotiveData)
{
    AnimationClip* source = NewClip();
    source->SetAnimationType(7);
    std::vector<uint8_t> bytes = WriteObjectBytes(*source);
    AnimationClip* loaded = NewClip();
    ReadObjectBytes(*loaded, bytes);
    EXPECT_EQ(loaded->GetAnimationType(), 7);
    loaded->CheckConsistency();
    EXPECT_EQ(loaded->GetAnimationType(), int32_t(AnimationClip::kLegacy));
    EXPECT_EQ(loaded->GetMuscleClip(), nullptr);
    EXPECT_EQ(loaded->GetMuscleClipSize(), 0u);
}
