// The legacy animation script API through the internal-call registry on the headless
// player: curves edited from scripts, events built and received as the managed record,
// and clips played, sampled, blended and cross-faded through the component, with the
// failures scripts see.

#include "managed/engine/Animation.h"
#include "managed/engine/AnimationClip.h"
#include "managed/engine/AnimationCurve.h"
#include "managed/engine/AnimationEvent.h"
#include "managed/engine/AnimationState.h"
#include "tests/managed/engine/ManagedApiTestSupport.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Mono/ScriptingWrapper.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
using ZozezEngine::AnimationCurve;
using ZozezEngine::AnimationEvent;
using ZozezEngine::Keyframe;
using ZozezEngine::PlayMode;
using ZozezEngine::SendMessageOptions;
using ZozezEngine::WrapMode;

// Reads the keys back through get_keys, so the times come in the order a script would see.
// Comparing the whole vector checks order and count together, and an empty curve gives an empty
// vector.
std::vector<float> KeyTimes(AnimationCurve* curve)
{
    std::vector<float> times;
    for (const Keyframe& key : *curve->get_keys())
        times.push_back(key.get_time());
    return times;
}

// MakeAnimated sets m_Root, and X() reads it, so a test must build its animated object before it
// looks at the position. Clips from MakeClip are remembered by ID and destroyed at the end of the
// test, whether or not they were added to a component.
class AnimationApiTest : public ManagedApiTest
{
protected:
    // Clips go first, then the base fixture's own clean-up. An ID is looked up anew here because a
    // test may have destroyed its clip already: the lookup then gives null and the clip is
    // skipped, where a kept pointer would dangle.
    void TearDown() override
    {
        for (int32_t id : m_Clips)
            if (::Object* object = ::Object::IDToPointer(id))
                DestroyObjectHighLevel(object, true);
        ManagedApiTest::TearDown();
    }

    // A clip moving the root's x along the script curve over its keys.
    ZozezEngine::AnimationClip* MakeClip(AnimationCurve* x)
    {
        // The result is cast without a check, so the class ID must be that of the animation clip.
        // The object starts bare, and Reset and AwakeFromLoad run before curves go in.
        auto* clip = static_cast<::AnimationClip*>(Produce(74, 0, kMemBaseObject, kCreateObjectDefault));
        clip->Reset();
        clip->AwakeFromLoad(kAwakeCreatedFromCode);
        m_Clips.push_back(clip->GetInstanceID());
        Vector3Curve move;
        // Time, value and both tangents go into the x part of a vector key. Linear(0, 0, 2, 10),
        // for example, gives x keys 0 and 10 with a slope of 5 between them. Since y and z are
        // zero in every key, playing such a clip also holds the root's y and z at 0.
        for (const Keyframe& key : *x->get_keys())
        {
            KeyframeTpl<Vector3f> k(key.m_Time, Vector3f(key.m_Value, 0, 0));
            k.inSlope = Vector3f(key.m_InTangent, 0, 0);
            k.outSlope = Vector3f(key.m_OutTangent, 0, 0);
            move.curve.AddKey(k);
        }
        // The path stays as constructed, so the curve moves the object that carries the component
        // and not a child.
        clip->GetPositionCurves().push_back(move);
        // The curve was pushed straight into the clip's own list, so the clip has to be told that
        // its content changed.
        clip->ClipWasModified();
        return static_cast<ZozezEngine::AnimationClip*>(ScriptingWrapperFor(clip));
    }

    // Builds an object with an animation component and makes its transform the one X() reads.
    // Automatic playing is off, so nothing moves until the test plays, enables or samples a state
    // itself. A second call in one test would redirect X() to the newer object.
    ZozezEngine::Animation* MakeAnimated(const char* name)
    {
        ZozezEngine::GameObject* gameObject = Make(name);
        m_Root = gameObject->get_transform();
        auto* animation = gameObject->AddComponent<ZozezEngine::Animation>();
        animation->set_playAutomatically(false);
        return animation;
    }

    // Local x of the animated root, the value clips from MakeClip drive. It dereferences m_Root,
    // which is null until MakeAnimated has run.
    float X() { return m_Root->get_localPosition().x; }

    ZozezEngine::Transform* m_Root = nullptr;
    // Instance IDs of the clips to destroy in TearDown. A clip made in any way other than MakeClip
    // has to be added here by hand.
    std::vector<int32_t> m_Clips;
};

TEST_F(AnimationApiTest, CurveKeysSortEditAndWrapThroughTheEngine)
{
    // The keys are given in the order 2, 0, 1 on purpose: the curve must sort them by time, so
    // index 1 is the key at 1.0 with value 5.
    auto* keys = Managed::Array<Keyframe>::New(3);
    (*keys)[0] = Keyframe(2.0F, 20.0F);
    (*keys)[1] = Keyframe(0.0F, 0.0F);
    (*keys)[2] = Keyframe(1.0F, 5.0F);
    AnimationCurve* curve = AnimationCurve::New(keys);
    EXPECT_EQ(KeyTimes(curve), (std::vector<float>{0.0F, 1.0F, 2.0F}));
    EXPECT_EQ(curve->get_length(), 3);
    EXPECT_FLOAT_EQ(curve->get_Item(1).m_Value, 5.0F);

    // AddKey returns the index the key ends up at. The times become 0, 1, 1.5, 2, so the new key
    // is number 2.
    EXPECT_EQ(curve->AddKey(1.5F, 12.0F), 2);
    EXPECT_EQ(curve->AddKey(1.5F, 99.0F), -1); // a key already has that time
    // The overload taking a whole key must carry its tangents too. Time 3 is the latest of five
    // keys, hence index 4.
    EXPECT_EQ(curve->AddKey(Keyframe(3.0F, 1.0F, 0.5F, -0.5F)), 4);
    EXPECT_FLOAT_EQ(curve->get_Item(4).m_InTangent, 0.5F);
    // Moving replaces the key and sorts it in again, so its index can change. Without the key at 0
    // the times are 1, 1.5, 2, 3, and 2.5 lands at index 3. Code that holds on to an index must
    // take the returned one.
    EXPECT_EQ(curve->MoveKey(0, Keyframe(2.5F, 7.0F)), 3);
    EXPECT_EQ(KeyTimes(curve), (std::vector<float>{1.0F, 1.5F, 2.0F, 2.5F, 3.0F}));
    // Index 1 is now the key at 1.5; the indices of the later keys drop by one.
    curve->RemoveKey(1);
    EXPECT_EQ(KeyTimes(curve), (std::vector<float>{1.0F, 2.0F, 2.5F, 3.0F}));
    // The key at 2.0 has kept the value 20 it was built with through the edits around it.
    EXPECT_FLOAT_EQ(curve->Evaluate(2.0F), 20.0F);

    // Index 1 is the key at 2.0. Smoothing gives both sides of a key the same slope; the check
    // pins that equality and not the slope itself.
    curve->SmoothTangents(1, 0.0F);
    const Keyframe smoothed = curve->get_Item(1);
    EXPECT_FLOAT_EQ(smoothed.m_InTangent, smoothed.m_OutTangent);

    // Scripts set Loop, PingPong or anything else; anything else reads back as ClampForever.
    const std::pair<WrapMode, WrapMode> modes[] = {{WrapMode::Loop, WrapMode::Loop},
                                                   {WrapMode::PingPong, WrapMode::PingPong},
                                                   {WrapMode::Clamp, WrapMode::ClampForever},
                                                   {WrapMode::Default, WrapMode::ClampForever}};
    // Both ends get the same mode and are read back separately, so a setter that reached just one
    // end would show. The number printed on failure is the mode that was set.
    for (const auto& [set, read] : modes)
    {
        curve->set_preWrapMode(set);
        curve->set_postWrapMode(set);
        EXPECT_EQ(curve->get_preWrapMode(), read) << int(set);
        EXPECT_EQ(curve->get_postWrapMode(), read) << int(set);
    }
    // The keys run from 1 to 3, so 4.0 lies past the end and wraps back to 2.0.
    curve->set_postWrapMode(WrapMode::Loop);
    EXPECT_FLOAT_EQ(curve->Evaluate(4.0F), curve->Evaluate(2.0F)); // one span (2 s) later

    // A null array empties the curve instead of raising, and get_keys then returns an empty array,
    // not null.
    curve->set_keys(nullptr);
    EXPECT_EQ(curve->get_length(), 0);
    EXPECT_EQ(curve->get_keys()->Length(), 0);
}

TEST_F(AnimationApiTest, CurveFactoriesAndIndexFailures)
{
    AnimationCurve* linear = AnimationCurve::Linear(0.0F, 0.0F, 2.0F, 4.0F);
    const Keyframe first = linear->get_Item(0);
    const Keyframe last = linear->get_Item(1);
    // The inner tangents are the slope (4 - 0) / (2 - 0) = 2. The outer ones, before the first key
    // and after the last, stay 0.
    EXPECT_EQ((std::vector<float>{first.m_Time, first.m_Value, first.m_InTangent, first.m_OutTangent}),
              (std::vector<float>{0, 0, 0, 2}));
    EXPECT_EQ((std::vector<float>{last.m_Time, last.m_Value, last.m_InTangent, last.m_OutTangent}),
              (std::vector<float>{2, 4, 2, 0}));
    // With the slope 2 at both inner ends the segment is a straight line, so time 1 gives 2.
    EXPECT_FLOAT_EQ(linear->Evaluate(1.0F), 2.0F);
    AnimationCurve* ease = AnimationCurve::EaseInOut(0.0F, 0.0F, 1.0F, 1.0F);
    EXPECT_EQ(ease->get_Item(0).m_OutTangent, 0.0F);
    EXPECT_EQ(ease->get_Item(1).m_InTangent, 0.0F);
    // With flat tangents the segment from 0 to 1 follows 3t² - 2t³. At 0.25 that is 0.1875 -
    // 0.03125 = 0.15625, where a straight line would give 0.25.
    EXPECT_NEAR(ease->Evaluate(0.25F), 0.15625F, 1e-5F);

    // The curve has two keys, so 0 and 1 are the valid indices. The text after the exception type
    // names the engine call, which is why get_Item reports GetKey.
    const std::pair<std::function<void()>, const char*> outOfRange[] = {
        {[&] { linear->RemoveKey(2); }, "RemoveKey"},
        {[&] { linear->get_Item(-1); }, "GetKey"},
        {[&] { linear->MoveKey(-1, Keyframe(0, 0)); }, "MoveKey"},
        {[&] { linear->SmoothTangents(5, 0.0F); }, "SmoothTangents"},
    };
    for (const auto& [call, name] : outOfRange)
        EXPECT_EQ(RaisedBy(call), std::string("System.IndexOutOfRangeException: ") + name);
    // The refused calls must leave both keys in place.
    EXPECT_EQ(linear->get_length(), 2);

    // A cleaned-up curve has no native curve left; every call raises instead of reading it.
    linear->Cleanup();
    EXPECT_EQ(linear->m_Ptr, nullptr);
    EXPECT_EQ(RaisedBy([&] { linear->Evaluate(0.0F); }), "System.NullReferenceException: GetRef");
    EXPECT_EQ(RaisedBy([&] { linear->get_Item(0); }), "System.NullReferenceException: GetRef");
    linear->Cleanup(); // twice is harmless
}

TEST_F(AnimationApiTest, EventsHoldTheirParametersAndDestroyedOnesRaise)
{
    AnimationEvent* event = AnimationEvent::New();
    // An event made by a script owns its native record. Its fields start as zero, empty text or
    // null, as the following checks show.
    EXPECT_EQ(event->m_OwnsNative, 1);
    EXPECT_FLOAT_EQ(event->get_time(), 0.0F);
    EXPECT_EQ(Managed::ToUtf8(event->get_functionName()), "");
    EXPECT_EQ(Managed::ToUtf8(event->get_data()), "");
    EXPECT_EQ(event->get_objectReferenceParameter(), nullptr);
    EXPECT_EQ(event->get_intParameter(), 0);
    EXPECT_EQ(event->get_animationState(), nullptr);

    ZozezEngine::GameObject* target = Make("target");
    event->set_time(0.25F);
    event->set_functionName(Text("OnStep"));
    // The text holds a letter outside ASCII, so a conversion that drops or splits its UTF-8 bytes
    // would show.
    event->set_data(Text("héllo"));
    event->set_floatParameter(1.5F);
    event->set_intParameter(-3);
    event->set_messageOptions(SendMessageOptions::DontRequireReceiver);
    event->set_objectReferenceParameter(target);
    EXPECT_FLOAT_EQ(event->get_time(), 0.25F);
    EXPECT_EQ(Managed::ToUtf8(event->get_functionName()), "OnStep");
    // The text was set through set_data: data and stringParameter are two names for one value.
    EXPECT_EQ(Managed::ToUtf8(event->get_stringParameter()), "héllo");
    EXPECT_FLOAT_EQ(event->get_floatParameter(), 1.5F);
    EXPECT_EQ(event->get_intParameter(), -3);
    EXPECT_EQ(event->get_messageOptions(), SendMessageOptions::DontRequireReceiver);
    EXPECT_EQ(event->get_objectReferenceParameter(), target);
    // Null is a valid reference and clears the one set before.
    event->set_objectReferenceParameter(nullptr);
    EXPECT_EQ(event->get_objectReferenceParameter(), nullptr);

    ZozezEngine::AnimationClip* clip = MakeClip(AnimationCurve::Linear(0.0F, 0.0F, 1.0F, 1.0F));
    clip->AddEvent(event);
    // The native clip gives direct access to the engine's event list, so the checks below do not
    // depend on the script API to read it back.
    auto* native = static_cast<::AnimationClip*>(ScriptingObjectToNative<::AnimationClip>(clip));
    ASSERT_EQ(native->GetEvents().size(), 1U);
    EXPECT_EQ(native->GetEvents()[0].data, "héllo"); // a copy, kept after the script's event goes

    event->Destroy();
    EXPECT_EQ(event->m_Ptr, nullptr);
    EXPECT_EQ(RaisedBy([&] { event->get_time(); }), "System.NullReferenceException: Animation Event is out of scope");
    // AddEvent treats a destroyed event like a null one and raises with "(null)", whereas reading
    // a property of the destroyed event says that it is out of scope.
    EXPECT_EQ(RaisedBy([&] { clip->AddEvent(event); }), "System.NullReferenceException: (null)");
    EXPECT_EQ(RaisedBy([&] { clip->AddEvent(nullptr); }), "System.NullReferenceException: (null)");
    event->Destroy(); // twice is harmless
    // Neither the refused adds nor the destroyed script event changed the clip's list.
    EXPECT_EQ(native->GetEvents().size(), 1U);
}

TEST_F(AnimationApiTest, PlaySampleAndStatesThroughTheComponent)
{
    ZozezEngine::Animation* animation = MakeAnimated("mover");
    // Ten units over two seconds: x is 5 times the state's time, which the position checks below
    // rely on.
    ZozezEngine::AnimationClip* clip = MakeClip(AnimationCurve::Linear(0.0F, 0.0F, 2.0F, 10.0F));
    EXPECT_FLOAT_EQ(clip->get_length(), 2.0F);
    animation->AddClip(clip, Text("move"));

    // An unknown name is no error: Play returns false, the lookups return null, and nothing starts
    // to play.
    EXPECT_FALSE(animation->Play(Text("missing")));
    EXPECT_FALSE(animation->get_isPlaying());
    EXPECT_EQ(animation->get_Item(Text("missing")), nullptr);
    EXPECT_EQ(animation->GetClip(Text("missing")), nullptr);

    // Playing counts from the call itself; no frame has run yet when the next two checks look.
    EXPECT_TRUE(animation->Play(Text("move")));
    EXPECT_TRUE(animation->get_isPlaying());
    EXPECT_TRUE(animation->IsPlaying(Text("move")));
    ZozezEngine::AnimationState* state = animation->get_Item(Text("move"));
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(animation->get_Item(Text("move")), state); // one script object per state
    ZozezEngine::AnimationClip* added = state->get_clip(); // the component's own copy of the clip
    ASSERT_NE(added, nullptr);
    EXPECT_FLOAT_EQ(added->get_length(), 2.0F);
    EXPECT_EQ(animation->GetClip(Text("move")), added);
    EXPECT_FLOAT_EQ(state->get_length(), 2.0F);

    // Normalised time is a fraction of the length: 0.5 of 2 seconds is time 1, which puts x at 5.
    state->set_normalizedTime(0.5F);
    EXPECT_FLOAT_EQ(state->get_time(), 1.0F);
    // Sample applies the enabled states at once, without a frame, so the exact times set by hand
    // decide the pose.
    animation->Sample();
    EXPECT_NEAR(X(), 5.0F, 1e-4F);
    state->set_time(1.5F);
    animation->Sample();
    EXPECT_NEAR(X(), 7.5F, 1e-4F);

    // Playing advances the state in game time at its speed.
    state->set_time(0.0F);
    state->set_speed(2.0F);
    const float before = state->get_time();
    RunApiFrame(0.1);
    EXPECT_GT(state->get_time(), before);
    // Compares x with the state's own time instead of an assumed 0.2, so the check holds for
    // whatever time the frame really added.
    EXPECT_NEAR(X(), 5.0F * state->get_time(), 1e-3F);

    // Rewind sets the time back without stopping; Stop is what ends the playing.
    animation->Rewind();
    EXPECT_FLOAT_EQ(state->get_time(), 0.0F);
    animation->Stop();
    EXPECT_FALSE(animation->get_isPlaying());
    // The default clip is set to the component's own copy, so playing without a name must start
    // the state "move".
    animation->set_clip(added);
    EXPECT_EQ(animation->get_clip(), added);
    EXPECT_TRUE(animation->Play(PlayMode::StopAll)); // the default clip
    EXPECT_TRUE(animation->IsPlaying(Text("move")));
}

TEST_F(AnimationApiTest, BlendingNormalisesAndCrossFadesMoveTheWeight)
{
    ZozezEngine::Animation* animation = MakeAnimated("blender");
    // Both clips hold x still, at 10 and at 0, so x is ten times the share that "high" has in the
    // blend, whatever the time.
    animation->AddClip(MakeClip(AnimationCurve::Linear(0.0F, 10.0F, 1.0F, 10.0F)), Text("high"));
    animation->AddClip(MakeClip(AnimationCurve::Linear(0.0F, 0.0F, 1.0F, 0.0F)), Text("low"));
    ZozezEngine::AnimationState* high = animation->get_Item(Text("high"));
    ZozezEngine::AnimationState* low = animation->get_Item(Text("low"));

    // Two states at 0.2 each share the result half and half.
    for (ZozezEngine::AnimationState* state : {high, low})
    {
        // The states are switched on by hand rather than through Play, so the weights are exactly
        // the ones set here and no fade changes them.
        state->set_enabled(true);
        state->set_weight(0.2F);
    }
    animation->Sample();
    EXPECT_NEAR(X(), 5.0F, 1e-4F);
    // Weights that sum to less than 1 are scaled up: 0.6 / (0.6 + 0.2) = 0.75, so x is 7.5.
    high->set_weight(0.6F);
    animation->Sample();
    EXPECT_NEAR(X(), 7.5F, 1e-4F);

}

TEST_F(AnimationApiTest, CrossFadeMovesTheWeightOverTheFadeLength)
{
    ZozezEngine::Animation* animation = MakeAnimated("fader");
    animation->set_wrapMode(WrapMode::Loop); // states made after this loop
    // As in the blending test, constant clips at 10 and 0 make x a direct reading of the weight of
    // "high".
    animation->AddClip(MakeClip(AnimationCurve::Linear(0.0F, 10.0F, 1.0F, 10.0F)), Text("high"));
    animation->AddClip(MakeClip(AnimationCurve::Linear(0.0F, 0.0F, 1.0F, 0.0F)), Text("low"));
    EXPECT_TRUE(animation->Play(Text("low")));
    RunApiFrame(0.1);
    EXPECT_NEAR(X(), 0.0F, 1e-4F);
    animation->CrossFade(Text("high"), 0.4F);
    // The state counts as playing from the start of its fade, before it has gained weight.
    EXPECT_TRUE(animation->IsPlaying(Text("high")));
    RunApiFrame(0.1);
    RunApiFrame(0.1); // half way through the fade
    // Two frames of 0.1 are half of the 0.4 fade: 10 * 0.5 = 5.
    EXPECT_NEAR(X(), 5.0F, 1e-3F);
    // Six frames of 0.1 since the cross-fade began exceed its length of 0.4, so "high" has the
    // full weight.
    for (int i = 0; i < 4; ++i)
        RunApiFrame(0.1); // past the end of the clip: it loops
    EXPECT_NEAR(X(), 10.0F, 1e-3F);
    EXPECT_TRUE(animation->IsPlaying(Text("high")));
    EXPECT_FALSE(animation->IsPlaying(Text("low"))); // faded out and stopped
}

TEST_F(AnimationApiTest, EnumeratingStatesAndOutOfRangeIndices)
{
    ZozezEngine::Animation* animation = MakeAnimated("walker");
    ZozezEngine::AnimationClip* clip = MakeClip(AnimationCurve::Linear(0.0F, 0.0F, 1.0F, 1.0F));
    // One clip under three names gives three separate states, listed in the order they were added.
    for (const char* name : {"a", "b", "c"})
        animation->AddClip(clip, Text(name));
    ZozezEngine::AnimationStateEnumerator* states = animation->GetEnumerator();
    std::vector<System::Object*> seen;
    // The enumerator starts before the first state, so MoveNext has to succeed before get_Current
    // is read.
    while (states->MoveNext())
        seen.push_back(states->get_Current());
    // Stops the test on a wrong count, because the lines below index into the vector.
    ASSERT_EQ(seen.size(), 3U);
    EXPECT_EQ(seen[1], animation->get_Item(Text("b")));
    // States are tracked references: equal by their engine state, live ones true.
    auto* b = static_cast<ZozezEngine::AnimationState*>(seen[1]);
    EXPECT_TRUE(b->Equals(animation->get_Item(Text("b"))));
    EXPECT_FALSE(b->Equals(seen[0]));
    EXPECT_TRUE(ZozezEngine::TrackedReference::op_Implicit(b));
    EXPECT_FALSE(ZozezEngine::TrackedReference::op_Equality(b, nullptr));
    // Reset goes back to before the first state, so another MoveNext is needed. The same script
    // object then comes back, as states keep one each.
    states->Reset();
    ASSERT_TRUE(states->MoveNext());
    EXPECT_EQ(states->get_Current(), seen[0]);

    // Three states make 0 to 2 valid; these are the nearest indices on either side.
    for (int32_t index : {-1, 3})
        EXPECT_EQ(RaisedBy([&] { animation->GetStateAtIndex(index); }),
                  "ZozezEngine.ZozezException: Animation State out of bounds!")
            << index;
}

TEST_F(AnimationApiTest, EventsReachScriptsAsTheManagedRecordWithTheirState)
{
    ZozezEngine::Animation* animation = MakeAnimated("eventful");
    // The receiver sits on the same object as the component, which is where the event looks for
    // its function.
    animation->get_gameObject()->AddComponent<ApiTests::EventTaker>();
    ZozezEngine::AnimationClip* clip = MakeClip(AnimationCurve::Linear(0.0F, 0.0F, 1.0F, 1.0F));
    AnimationEvent* event = AnimationEvent::New();
    event->set_time(0.05F);
    event->set_functionName(Text("OnStep"));
    event->set_stringParameter(Text("step"));
    event->set_intParameter(4);
    // The event goes in before AddClip, because the component plays its own copy of the clip and
    // would miss a later change.
    clip->AddEvent(event);
    animation->AddClip(clip, Text("steps"));
    // The record list is shared, so it is cleared to make the count below cover this playing
    // alone.
    ApiTests::Events().clear();
    EXPECT_TRUE(animation->Play(Text("steps")));
    // Two frames carry the state past 0.05. One record, and not two, shows that the event fires
    // once as its time is passed.
    RunApiFrame(0.1);
    RunApiFrame(0.1);
    ASSERT_EQ(ApiTests::Events().size(), 1U);
    EXPECT_EQ(ApiTests::Events()[0], "step 4 " + std::to_string(1.0F));
}

TEST_F(AnimationApiTest, ScriptsBuildClipsWithSetCurve)
{
    ZozezEngine::Animation* animation = MakeAnimated("built");
    ZozezEngine::GameObject* child = Make("Arm");
    // The curve path "Arm" below is resolved by name from the root, so the child must carry that
    // name and hang under the root.
    child->get_transform()->set_parent(m_Root);
    auto* transformType = static_cast<System::Type*>(Managed::GetTypeObject(Managed::ClassOf<ZozezEngine::Transform>()));

    ZozezEngine::AnimationClip* clip = ZozezEngine::AnimationClip::New();
    // This clip comes from the script API and not from MakeClip, so it is registered by hand for
    // TearDown.
    m_Clips.push_back(clip->GetInstanceID());
    // x and z of the root on different key times, and the child's scale y.
    clip->SetCurve(Text(""), transformType, Text("localPosition.x"), AnimationCurve::Linear(0.0F, 0.0F, 1.0F, 10.0F));
    // z has a key at 0.5 that x lacks, so the two parts of one position are built from curves
    // whose key times differ.
    auto* zKeys = Managed::Array<Keyframe>::New(3);
    (*zKeys)[0] = Keyframe(0.0F, 1.0F);
    (*zKeys)[1] = Keyframe(0.5F, 3.0F);
    (*zKeys)[2] = Keyframe(1.0F, 1.0F);
    AnimationCurve* z = AnimationCurve::New(zKeys);
    clip->SetCurve(Text(""), transformType, Text("localPosition.z"), z);
    clip->SetCurve(Text("Arm"), transformType, Text("localScale.y"), AnimationCurve::Linear(0.0F, 1.0F, 1.0F, 3.0F));
    EXPECT_FLOAT_EQ(clip->get_length(), 1.0F);

    animation->AddClip(clip, Text("built"));
    ASSERT_TRUE(animation->Play(Text("built")));
    ZozezEngine::AnimationState* state = animation->get_Item(Text("built"));
    for (float t : {0.25F, 0.5F, 0.75F})
    {
        state->set_time(t);
        animation->Sample();
        EXPECT_NEAR(X(), 10.0F * t, 1e-3F) << t;
        // The expected z comes from the script curve itself, so the clip must keep its shape
        // between the keys as well as at them.
        EXPECT_NEAR(m_Root->get_localPosition().z, z->Evaluate(t), 1e-3F) << t;
        EXPECT_NEAR(m_Root->get_localPosition().y, 0.0F, 1e-5F) << t;
        // The scale runs from 1 to 3 in one second, so at 0.25 it is 1.5. The y position and the x
        // scale have no curve and stay at 0 and 1.
        EXPECT_NEAR(child->get_transform()->get_localScale().y, 1.0F + 2.0F * t, 1e-3F) << t;
        EXPECT_NEAR(child->get_transform()->get_localScale().x, 1.0F, 1e-5F) << t;
    }

    // Removing a curve takes it out of the clip.
    clip->SetCurve(Text("Arm"), transformType, Text("localScale.y"), nullptr);
    // The state "built" has its own copy that still holds the scale curve. The changed clip is
    // therefore added again under a new name to test the removal.
    animation->AddClip(clip, Text("without scale"));
    // The removed curve would give 2 at time 0.5. A scale of 4 that survives the sampling shows
    // that nothing writes it any more.
    child->get_transform()->set_localScale(ZozezEngine::Vector3(4.0F, 4.0F, 4.0F));
    ASSERT_TRUE(animation->Play(Text("without scale")));
    animation->get_Item(Text("without scale"))->set_time(0.5F);
    animation->Sample();
    EXPECT_NEAR(child->get_transform()->get_localScale().y, 4.0F, 1e-5F);

    // A null type raises, unlike the null curve above, which is a request to remove.
    EXPECT_EQ(RaisedBy([&] { clip->SetCurve(Text(""), nullptr, Text("x"), z); }), "System.NullReferenceException: (null)");
}

TEST_F(AnimationApiTest, DestroyedComponentsAndStatesRaise)
{
    ZozezEngine::Animation* animation = MakeAnimated("doomed");
    ZozezEngine::AnimationClip* clip = MakeClip(AnimationCurve::Linear(0.0F, 0.0F, 1.0F, 1.0F));
    animation->AddClip(clip, Text("move"));
    ZozezEngine::AnimationState* state = animation->get_Item(Text("move"));
    ASSERT_NE(state, nullptr);
    // Destroys the engine component while the script object stays reachable, as when a script
    // keeps a reference too long.
    DestroyObjectHighLevel(ScriptingObjectToNative<::Object>(animation), true);
    EXPECT_EQ(RaisedBy([&] { animation->Play(Text("move")); }), "System.NullReferenceException: ");
    EXPECT_EQ(RaisedBy([&] { animation->Sample(); }), "System.NullReferenceException: ");
    // The state was fetched before the destruction and loses its engine side with the component.
    // It is a tracked reference and no engine object, so its message is "GetRef" where the
    // component's is empty.
    EXPECT_EQ(RaisedBy([&] { state->get_time(); }), "System.NullReferenceException: GetRef");
    EXPECT_EQ(RaisedBy([&] { state->set_weight(1.0F); }), "System.NullReferenceException: GetRef");
    // A state whose engine side is gone compares as null, also against an object of another kind.
    EXPECT_TRUE(ZozezEngine::TrackedReference::op_Equality(state, nullptr));
    EXPECT_FALSE(ZozezEngine::TrackedReference::op_Implicit(state));
    EXPECT_TRUE(state->Equals(Text("not a state")));
    // The clip outlived the component, since that held a copy, and is destroyed separately here.
    // TearDown later finds nothing under its ID.
    DestroyObjectHighLevel(ScriptingObjectToNative<::Object>(clip), true);
    EXPECT_EQ(RaisedBy([&] { clip->get_length(); }), "System.NullReferenceException: ");
}
} // namespace
