// The Animation component: states by name, curves written to transforms at sampled
// times, wrap modes, blending and cross-fades, queued clips, events and the network
// records.
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/AnimationStateNetworkProvider.h"
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Transform.h"
#include "tests/Runtime/Animation/AnimationTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
// RecordComponentEvent appends to this in firing order, and SetUp empties it, so a test can
// compare the whole list with what it expects.
std::vector<std::string> g_ComponentEvents;
int RecordComponentEvent(AnimationEvent& event, AnimationState* state, Object&)
{
    // The "!" ending appears when an event comes without a state, so an expected entry such as
    // "Start:" also checks that a state was passed along.
    g_ComponentEvents.push_back(event.functionName + ":" + event.data + (state != nullptr ? "" : "!"));
    // A handler that turns play round.
    if (event.functionName == "Turn" && state != nullptr)
        state->SetSpeed(-state->GetSpeed());
    return 1;
}
} // namespace

class AnimationComponentTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The dispatch hook is global. It is set before any clip plays and cleared in TearDown, so
        // this recorder doesn't stay installed for other tests.
        SetAnimationEventDispatch(&RecordComponentEvent);
        g_ComponentEvents.clear();
        root = CreateGameObject("Root", "Transform", "Animation", nullptr);
        child = CreateGameObject("Child", "Transform", nullptr);
        objects.Keep(child);
        objects.Keep(root);
        // The scale and rotation curves of MoveClip use the path "Child", so the child has to sit
        // below the root before a clip is bound.
        Child().SetParent(&Root(), kLocalPositionStays);
        animation = root->QueryComponent<Animation>();
    }
    void TearDown() override { SetAnimationEventDispatch(nullptr); }

    Transform& Root() { return *root->QueryComponent<Transform>(); }
    Transform& Child() { return *child->QueryComponent<Transform>(); }

    // x of the root's position goes 0 -> 10 over one second; the child turns about y.
    AnimationClip* MoveClip(const char* name, int wrapMode = 0, float scale = 10.0F)
    {
        AnimationClip* clip = objects.Make<AnimationClip>();
        clip->SetName(name);
        clip->SetWrapMode(wrapMode);
        Vector3Curve move = MakeVector3Curve("", {{0.0F, Vector3f::zero}, {1.0F, Vector3f(scale, 0, 0)}});
        // Linear in time: slopes equal to the rise.
        for (auto& key : move.curve.m_Curve)
            key.inSlope = key.outSlope = Vector3f(scale, 0, 0);
        // The slopes were written straight into the key array, so Init runs again before the curve
        // is copied into the clip. Changes to the local curve after the push_back no longer reach
        // the clip.
        move.curve.Init();
        clip->GetPositionCurves().push_back(move);
        clip->GetRotationCurves().push_back(MakeRotationCurve("Child", {{0.0F, 0.0F}, {1.0F, 1.0F}}));
        clip->GetScaleCurves().push_back(
            MakeVector3Curve("Child", {{0.0F, Vector3f::one}, {1.0F, Vector3f(2, 2, 2)}}));
        // The three curve lists were filled through references, so the clip has to be told that
        // its contents changed before it is added to a component.
        clip->ClipWasModified();
        return clip;
    }

    float X() { return Root().GetLocalPosition().x; }

    TestObjectScope objects;
    Zozez::GameObject* root = nullptr;
    Zozez::GameObject* child = nullptr;
    Animation* animation = nullptr;
};

TEST_F(AnimationComponentTest, PlayingMovesTransformsAlongTheCurves)
{
    AnimationClip* clip = MoveClip("move");
    animation->AddClip(*clip, "move");
    ASSERT_EQ(animation->GetStateCount(), 1);
    EXPECT_TRUE(animation->Play("move", Animation::kStopSameLayer));
    EXPECT_TRUE(animation->IsPlaying());
    for (float t : {0.25F, 0.5F, 0.75F})
    {
        // The argument is the clock's absolute time, not a step: 0.25, 0.5 and 0.75 give x = 2.5,
        // 5 and 7.5. Read as steps, they would add up to 1.5 by the last pass.
        animation->UpdateAnimation(t);
        EXPECT_NEAR(X(), 10.0F * t, 1e-4F) << t;
        // Only the position curve was given linear slopes, so the expected scale and rotation are
        // taken from the clip's own curves instead of a formula in t.
        EXPECT_NEAR(Child().GetLocalScale().y, clip->GetScaleCurves()[0].curve.EvaluateClamp(t).y, 1e-5F);
        const Quaternionf q = clip->GetRotationCurves()[0].curve.EvaluateClamp(t);
        // Interpolating quaternion components doesn't keep unit length, so the curve's raw value
        // is normalised before it is compared with the rotation on the transform.
        const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        EXPECT_NEAR(Child().GetLocalRotation().y, q.y / length, 1e-5F);
    }
}

TEST_F(AnimationComponentTest, WrapModesMapTimeIntoTheClip)
{
    struct Case
    {
        int wrapMode;
        float time;
        float x;
        bool playing;
    };
    // The clip is one second long with x = 10t. Loop takes 1.25 to 0.25 (x 2.5), ping-pong folds
    // it to 2 - 1.25 = 0.75 (x 7.5), and clamp-forever holds 3.0 at the end while still counting
    // as playing. Once also ends at x 10 but stops.
    const Case cases[] = {
        {kWrapLoop, 1.25F, 2.5F, true},         {kWrapPingPong, 1.25F, 7.5F, true},
        {kWrapClampForever, 3.0F, 10.0F, true}, {kWrapOnce, 1.5F, 10.0F, false}, // last pose stays
        {kWrapDefault, 0.5F, 5.0F, true},
    };
    for (const Case& c : cases)
    {
        AnimationClip* clip = MoveClip("wrap", c.wrapMode);
        // Each case adds its clip under the same name, so the expected values hold only if
        // Play("wrap") reaches the clip added last, with its own wrap mode.
        animation->AddClip(*clip, "wrap");
        // No case expects -1, so a pose that was never written shows up. Without this, the two
        // neighbouring cases that both expect 10 could pass on a leftover value.
        Root().SetLocalPosition(Vector3f(-1, 0, 0));
        animation->Play("wrap", Animation::kStopAll);
        animation->UpdateAnimation(0.0); // restart the clock for this case
        // With the clock at 0 and the state rewound, c.time in the next update equals the time
        // played.
        animation->Rewind();
        animation->UpdateAnimation(c.time);
        EXPECT_NEAR(X(), c.x, 1e-4F) << c.wrapMode;
        EXPECT_EQ(animation->IsPlaying(), c.playing) << c.wrapMode;
        // Stopping first and then setting the clock back to 0 keeps this case's play from running
        // into the next one, which starts again from an earlier time.
        animation->Stop();
        animation->UpdateAnimation(0.0);
    }
}

TEST_F(AnimationComponentTest, WeightsNormaliseWithinALayer)
{
    animation->AddClip(*MoveClip("a", kWrapLoop, 10.0F), "a");
    animation->AddClip(*MoveClip("b", kWrapLoop, 20.0F), "b");
    for (const char* name : {"a", "b"})
    {
        AnimationState* state = animation->GetState(name);
        // Enabling the states directly keeps both active together. Playing them in turn with
        // kStopSameLayer would stop the first.
        state->SetEnabled(true, 0.0);
        state->SetWeight(0.2F);
    }
    // The weights 0.2 and 0.2 add up to 0.4, so each clip counts for one half: 0.5 * 5 + 0.5 * 10
    // = 7.5. Unnormalised weights would give 0.2 * 5 + 0.2 * 10 = 3.
    animation->UpdateAnimation(0.5);
    EXPECT_NEAR(X(), 0.5F * 5.0F + 0.5F * 10.0F, 1e-4F);

    // A single state at 0.5 drives its curves fully.
    animation->GetState("b")->SetEnabled(false);
    animation->GetState("a")->SetWeight(0.5F);
    // Sample poses from the states as they stand, without a new clock time. State "a" is still at
    // 0.5, and its lone weight of 0.5 is scaled up to 1, so x is 5 rather than 2.5.
    animation->Sample();
    EXPECT_NEAR(X(), 5.0F, 1e-4F);
}

TEST_F(AnimationComponentTest, StatesSortByLayerThenNameBothDescending)
{
    const struct
    {
        const char* name;
        int layer;
    } added[] = {{"a", 0}, {"d", 1}, {"c", 0}, {"b", 2}, {"e", 0}};
    for (const auto& state : added)
    {
        animation->AddClip(*MoveClip(state.name), state.name);
        // The layer changes after the state was added, so an order fixed at insertion would be
        // wrong by the time GetStates is read.
        animation->GetState(state.name)->SetLayer(state.layer);
    }
    animation->GetState("a")->SetEnabled(true, 0.0);
    animation->GetState("a")->SetWeight(1.0F);
    animation->UpdateAnimation(0.5);
    std::vector<std::string> order;
    for (AnimationState* state : animation->GetStates())
        order.push_back(state->GetName());
    // Layer 2 holds "b" and layer 1 holds "d"; the three states on layer 0 follow with their names
    // descending, "e", "c", "a".
    EXPECT_EQ(order, (std::vector<std::string>{"b", "d", "e", "c", "a"}));
}

TEST_F(AnimationComponentTest, MoreStatesThanTheMaskHoldsBlendAsTheMaskedBlendDoes)
{
    // 32 active states take the masked blend, 33 the general one; both average the clips.
    for (int count : {32, 33})
    {
        // Each count gets its own game object, destroyed at the end of the pass, so the 32 states
        // of the first run don't mix with the 33 of the second.
        TestObjectScope scope;
        Zozez::GameObject* go = CreateGameObject("Many", "Transform", "Animation", nullptr);
        scope.Keep(go);
        Animation& many = *go->QueryComponent<Animation>();
        float sum = 0.0F;
        for (int i = 0; i < count; ++i)
        {
            const std::string name = "s" + std::to_string(i);
            // Every clip has a different scale, so a state that is dropped or counted twice shifts
            // the average and can't go unnoticed.
            many.AddClip(*MoveClip(name.c_str(), kWrapLoop, float(i + 1)), name);
            sum += float(i + 1);
        }
        for (int i = 0; i < count; ++i)
        {
            AnimationState* state = many.GetState("s" + std::to_string(i));
            state->SetEnabled(true, 0.0);
            state->SetWeight(1.0F);
        }
        many.UpdateAnimation(0.5);
        // For 32 states the scales add up to 528, the average is 16.5 and x at half time is 8.25.
        // For 33 they add up to 561, the average is 17 and x is 8.5.
        EXPECT_NEAR(go->QueryComponent<Transform>()->GetLocalPosition().x, 0.5F * sum / float(count), 1e-3F) << count;
    }
}

TEST_F(AnimationComponentTest, CrossFadeMovesWeightOverTheFadeLength)
{
    animation->AddClip(*MoveClip("a", kWrapLoop), "a");
    animation->AddClip(*MoveClip("b", kWrapLoop), "b");
    animation->Play("a", Animation::kStopSameLayer);
    animation->CrossFade("b", 0.4F, Animation::kStopSameLayer);
    animation->UpdateAnimation(0.2); // half way through the fade
    EXPECT_NEAR(animation->GetState("b")->GetWeight(), 0.5F, 1e-4F);
    EXPECT_NEAR(animation->GetState("a")->GetWeight(), 0.5F, 1e-4F);
    // The clock is now past the 0.4 second fade, so the weight of "b" must stop at exactly 1
    // instead of running on to 1.5.
    animation->UpdateAnimation(0.6);
    EXPECT_EQ(animation->GetState("b")->GetWeight(), 1.0F);
    EXPECT_FALSE(animation->GetState("a")->GetEnabled()); // faded out and stopped
}

TEST_F(AnimationComponentTest, QueuedClipStartsWhenTheOthersEnd)
{
    animation->AddClip(*MoveClip("first", kWrapOnce), "first");
    // The negative scale tells the clips apart: "first" leaves x at 10 when it ends, while "next"
    // moves x below zero.
    animation->AddClip(*MoveClip("next", kWrapOnce, -10.0F), "next");
    animation->Play("first", Animation::kStopSameLayer);
    // The queued play runs on a separate state with its own name. While it waits it exists but is
    // disabled, and IsPlayingState("next") stays false. Once it starts, the same question about
    // "next" answers true.
    AnimationState* clone = animation->QueueCrossFade("next", 0.0F, Animation::kCompleteOthers, 0);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetName(), "next - Queued Clone");
    EXPECT_FALSE(animation->IsPlayingState("next"));
    animation->UpdateAnimation(0.5);
    EXPECT_FALSE(clone->GetEnabled());
    animation->UpdateAnimation(1.2); // first runs out
    EXPECT_TRUE(animation->IsPlayingState("next"));
    // The clone starts at the update that finds "first" finished, at 1.2, not at the clip's exact
    // end at 1.0. At 1.7 it is therefore 0.5 in and x is -5; counted from 1.0 it would be -7.
    animation->UpdateAnimation(1.7);
    EXPECT_NEAR(X(), -5.0F, 1e-3F);
    animation->UpdateAnimation(3.0); // the finished clone is removed
    // The two states left are those made by AddClip, "first" and "next".
    EXPECT_EQ(animation->GetStateCount(), 2);
}

TEST_F(AnimationComponentTest, MissingStatesLogAndPlayAnswersFalse)
{
    LogCapture log;
    EXPECT_FALSE(animation->Play("nothing", Animation::kStopSameLayer));
    EXPECT_TRUE(log.Contains("The animation state nothing could not be played because it couldn't be found!"));
    // The clip is made the default but never added with AddClip, so there is no state for it and
    // the default play has to fail.
    animation->SetClip(MoveClip("orphan"));
    EXPECT_FALSE(animation->PlayDefaultAnimation(Animation::kStopAll));
    EXPECT_TRUE(log.Contains("Default clip could not be found in attached animations list."));
}

TEST_F(AnimationComponentTest, EventsFireOnceEachAcrossLoops)
{
    AnimationClip* clip = MoveClip("events", kWrapLoop);
    AnimationEvent a;
    a.time = 0.0F;
    a.functionName = "Start";
    AnimationEvent b;
    b.time = 0.5F;
    b.functionName = "Middle";
    b.data = "p";
    clip->AddEvent(a);
    clip->AddEvent(b);
    animation->AddClip(*clip, "events");
    animation->Play("events", Animation::kStopSameLayer);
    // In order, the updates fire "Start" (0.3), "Middle" (0.6), nothing (0.9), "Start" after the
    // wrap (1.2), "Middle" (1.55) and "Start" again (2.05). The first entry also shows that an
    // event at time 0 fires when play begins there.
    const double times[] = {0.3, 0.6, 0.9, 1.2, 1.55, 2.05};
    for (double t : times)
        animation->UpdateAnimation(t);
    const std::vector<std::string> expected = {"Start:", "Middle:p", "Start:", "Middle:p", "Start:"};
    EXPECT_EQ(g_ComponentEvents, expected);
}

TEST_F(AnimationComponentTest, LoopEventsBehindThePlayheadFireAfterTheWrap)
{
    AnimationClip* clip = MoveClip("early", kWrapLoop);
    AnimationEvent early;
    early.time = 0.1F;
    early.functionName = "Early";
    clip->AddEvent(early);
    animation->AddClip(*clip, "early");
    animation->Play("early", Animation::kStopSameLayer);
    animation->GetState("early")->SetTime(0.5F); // no event ahead until the wrap
    // Setting the time jumps over the event at 0.1 without firing it, and this update only moves
    // the playhead from 0.5 to 0.8.
    animation->UpdateAnimation(0.3);
    EXPECT_TRUE(g_ComponentEvents.empty());
    animation->UpdateAnimation(0.7); // 0.5 + 0.7 wraps to 0.2, past the event at 0.1
    EXPECT_EQ(g_ComponentEvents, std::vector<std::string>{"Early:"});
}

TEST_F(AnimationComponentTest, AnEventThatReversesTheSpeedTurnsPlayAtItsTime)
{
    AnimationClip* clip = MoveClip("turn", kWrapLoop);
    AnimationEvent turn;
    turn.time = 0.5F;
    turn.functionName = "Turn";
    clip->AddEvent(turn);
    animation->AddClip(*clip, "turn");
    animation->Play("turn", Animation::kStopSameLayer);
    AnimationState* state = animation->GetState("turn");
    // The step from 0 to 0.7 crosses the event at 0.5, where the handler flips the speed to -1.
    // The remaining 0.2 of the step isn't played in either direction, so the time stays at 0.5.
    animation->UpdateAnimation(0.7);
    EXPECT_EQ(state->GetSpeed(), -1.0F);
    EXPECT_NEAR(state->GetTime(), 0.5, 1e-6); // play turned at the event
    animation->UpdateAnimation(0.9);          // back from the event without firing it again
    // The clock moved on by 0.2 at speed -1, so the time is 0.5 - 0.2 = 0.3 and x is 3.
    EXPECT_NEAR(state->GetTime(), 0.3, 1e-5);
    EXPECT_NEAR(X(), 3.0F, 1e-4F);
    EXPECT_EQ(g_ComponentEvents, std::vector<std::string>{"Turn:"});
}

TEST_F(AnimationComponentTest, PingPongFiresTheEventAtItsTurningEndOnTheWayUpAndBack)
{
    AnimationClip* clip = MoveClip("bounce", kWrapPingPong);
    AnimationEvent end;
    end.time = 1.0F;
    end.functionName = "End";
    clip->AddEvent(end);
    animation->AddClip(*clip, "bounce");
    animation->Play("bounce", Animation::kStopSameLayer);
    animation->UpdateAnimation(0.8);
    animation->UpdateAnimation(1.3); // turns at 1: to the end, then back from its event
    EXPECT_EQ(g_ComponentEvents, (std::vector<std::string>{"End:", "End:"}));
    // The time 1.3 folds back to 2 - 1.3 = 0.7, so x is 7 on the way down.
    EXPECT_NEAR(X(), 7.0F, 1e-4F);
}

TEST_F(AnimationComponentTest, CrossFadeToAForeignStateFadesTheLayerAndLogs)
{
    animation->AddClip(*MoveClip("a", kWrapLoop), "a");
    animation->Play("a", Animation::kStopSameLayer);
    // This state lives on the stack and is never added to the component. It has no clip, which
    // doesn't matter here because it must be refused before it plays.
    AnimationState foreign;
    foreign.Init("stranger", nullptr, 0.0, kWrapLoop, false);
    LogCapture log;
    animation->CrossFadeState(foreign, 0.0F, Animation::kStopSameLayer, true);
    EXPECT_TRUE(log.Contains("The animation state stranger could not be played because it is not attached"));
    EXPECT_FALSE(animation->GetState("a")->GetEnabled()); // its layer was stopped all the same
    EXPECT_EQ(nullptr, animation->QueueCrossFade(foreign, 0.0F, Animation::kCompleteOthers, 0));
}

TEST_F(AnimationComponentTest, CulledByRenderersItLeavesItsListAndPosesAtOnceWhenSeen)
{
    animation->SetCullingType(Animation::kCullBasedOnRenderers);
    animation->AddClip(*MoveClip("move", kWrapLoop), "move");
    ASSERT_EQ(animation->GetStateCount(), 1); // built: no renderer below, so not visible
    EXPECT_FALSE(animation->IsVisible());
    animation->Play("move", Animation::kStopSameLayer);
    // Playing alone doesn't put the component on the update list while it isn't visible.
    EXPECT_FALSE(animation->m_ListNode.IsLinked());
    animation->GetState("move")->SetTime(0.5F);
    // The test makes no UpdateAnimation call here, so the pose at 0.5 can only come from becoming
    // visible.
    animation->SetVisible(true);
    EXPECT_TRUE(animation->m_ListNode.IsLinked());
    EXPECT_NEAR(X(), 5.0F, 1e-4F); // updated when it joined the list
}

TEST_F(AnimationComponentTest, KeysSharingOneTimeSampleAsClampWithoutNaN)
{
    AnimationClip* clip = objects.Make<AnimationClip>();
    clip->SetName("step");
    Vector3Curve step;
    step.path = "";
    KeyframeTpl<Vector3f> a(0.5F, Vector3f(1, 0, 0));
    KeyframeTpl<Vector3f> b(0.5F, Vector3f(3, 0, 0));
    // Both keys go straight into the array and keep the time 0.5. The segment between them has
    // length zero, and dividing by that length would yield NaN.
    step.curve.m_Curve.PushBack(a);
    step.curve.m_Curve.PushBack(b);
    step.curve.Init();
    clip->GetPositionCurves().push_back(step);
    clip->ClipWasModified();
    animation->AddClip(*clip, "step");
    animation->Play("step", Animation::kStopSameLayer);
    // The samples lie before, on and after the shared time. For the first two only the absence of
    // NaN is required; the value is checked after the last one.
    for (double t : {0.25, 0.5, 0.75})
    {
        animation->UpdateAnimation(t);
        EXPECT_FALSE(std::isnan(X())) << t;
    }
    EXPECT_EQ(X(), 3.0F); // past the keys: the last key's value
}

TEST_F(AnimationComponentTest, DestroyedChildIsUnboundBeforeTheNextSample)
{
    animation->AddClip(*MoveClip("move", kWrapLoop), "move");
    animation->Play("move", Animation::kStopSameLayer);
    animation->UpdateAnimation(0.25);
    // The test scope must drop the child before it is destroyed here, or it would still hold an
    // object that is gone. The instance ID has to be read while the child exists, and Child()
    // can't be used afterwards.
    objects.Forget(child->GetInstanceID());
    DestroyObjectHighLevel(child);
    animation->UpdateAnimation(0.5); // rebinds instead of writing to the destroyed child
    EXPECT_NEAR(X(), 5.0F, 1e-4F);
}

TEST_F(AnimationComponentTest, NetworkRecordsRoundTripAndRefuseNonFiniteValues)
{
    animation->AddClip(*MoveClip("a", kWrapLoop), "a");
    AnimationState* state = animation->GetState("a");
    state->SetEnabled(true, 0.0);
    state->SetWeight(0.75F);
    state->SetTime(0.5F);
    AnimationStateNetworkProvider provider;
    ASSERT_EQ(provider.GetStateCount(*animation), 1);
    // The buffer holds exactly one record, which is why the state count is asserted to be 1 first.
    uint8_t record[IAnimationStateNetworkProvider::kRecordSize] = {};
    provider.GetStates(*animation, record, 1);
    EXPECT_EQ(record[0], 1);

    // The enabled flag and the weight are changed after the record is taken, so their old values
    // can only come back from the record.
    state->SetEnabled(false);
    state->SetWeight(0.0F);
    provider.SetStates(*animation, record, 1);
    EXPECT_TRUE(state->GetEnabled());
    EXPECT_EQ(state->GetWeight(), 0.75F);
    EXPECT_EQ(state->GetTime(), 0.5);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::memcpy(record + 4, &nan, 4);
    // The NaN sits in the weight's four bytes at offset 4, and the state keeps its 0.75. The count
    // of 5 has to be cut to the one existing state, because the buffer ends after one record.
    provider.SetStates(*animation, record, 5); // more than there are: clamped
    EXPECT_EQ(state->GetWeight(), 0.75F);
}
