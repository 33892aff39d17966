// Sprite animators: end times, frame meshes built once and swapped, queued and looping
// clips, followers and start notifications, and the meshes an animator leaves behind.

#include "tests/game/meshes/sprites/SpriteTestSupport.h"

#include "game/hud/HudDelegates.h"
#include "game/meshes/sprites/SpriteAnimator.h"
#include "game/meshes/sprites/SpriteAtlas.h"
#include "game/meshes/sprites/SpriteQuad.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Time.h"
#include "platform/runtime/Strings.h"
#include "tests/managed/engine/RaisedBy.h"

#include <initializer_list>
#include <optional>
#include <utility>

namespace SpriteAnimatorTests
{
using namespace ZozezEngine;
// The engine's own classes of these names are also in scope here.
using ZozezEngine::Bounds;
using ZozezEngine::BoxCollider;
using ZozezEngine::GameObject;
using ZozezEngine::HideFlags;
using ZozezEngine::Material;
using ZozezEngine::Mesh;
using ZozezEngine::MeshFilter;
using ZozezEngine::MeshRenderer;
using ZozezEngine::Object;
using ZozezEngine::Rect;
using ZozezEngine::Renderer;
using ZozezEngine::Texture;
using ZozezEngine::Time;
using ZozezEngine::Transform;
using ZozezEngine::Vector2;
using ZozezEngine::Vector3;
using namespace SpriteTests;
// Binary fractions, so that sums of frame steps meet the end times exactly.
constexpr double kStep = 0.125;

// Drives sprite animators frame by frame and compares the mesh on the object's filter with the
// meshes of the clip's frames. Clips are built here from name and duration pairs, and an animator
// must be prepared before it plays, since preparing creates the frame meshes and end times. Play
// starts a clip or queues it behind the current one, while PlayNow cuts in. The tests advance time
// through RunGameFrame with fixed steps, and the last ones count live meshes to check who owns
// them.
SpriteAnimationClip* Clip(const char* name, bool loop, std::initializer_list<std::pair<const char*, float>> frames)
{
    SpriteAnimationClip* clip = SpriteAnimationClip::New(name, loop);
    for (const auto& frame : frames)
        clip->frames->Add(SpriteAnimationFrame::New(frame.first, frame.second));
    return clip;
}

class SpriteAnimatorTest : public SpriteTest
{
protected:
    // The object stays inactive while the components and clips are added, because waking prepares
    // the animator with whatever clips it has at that moment. Clips added after this returns need
    // an explicit Prepare before they can play.
    SpriteAnimator* MakeAnimator(const char* own, std::initializer_list<SpriteAnimationClip*> clips)
    {
        GameObject* object = MakeDrawable("animated");
        object->SetActive(false);
        auto* quad = object->AddComponent<SpriteQuad>();
        quad->spriteName = Managed::NewString(own);
        auto* animator = object->AddComponent<SpriteAnimator>();
        for (SpriteAnimationClip* clip : clips)
            animator->clips->Add(clip);
        object->SetActive(true); // awake prepares
        return animator;
    }
    static Mesh* Shown(SpriteAnimator* animator) { return animator->GetComponent<MeshFilter>()->get_sharedMesh(); }
    // Index of the frame of the clip the animator shows, -1 for none of them.
    static int ShownFrame(SpriteAnimator* animator, SpriteAnimationClip* clip)
    {
        // Frames are told apart by mesh identity, which works because preparing gives each frame a
        // mesh of its own, even when two frames name the same sprite.
        for (int i = 0; i < clip->frames->get_Count(); ++i)
            if (clip->frames->get_Item(i)->frameMesh == Shown(animator))
                return i;
        return -1;
    }
};

TEST_F(SpriteAnimatorTest, PreparingSetsEndTimesPerClipAndShowsTheOwnSpriteAgain)
{
    SpriteAnimationClip* walk = Clip("walk", false, {{"red", 0.2F}, {"green", 0.1F}, {"blue", 0.3F}});
    SpriteAnimationClip* wave = Clip("wave", false, {{"digit0", 0.5F}, {"digit1", 0.25F}});
    SpriteAnimator* animator = MakeAnimator("yellow", {walk, wave});
    ASSERT_TRUE(animator->prepared);
    // An end time is the running sum of the durations in its clip: 0.2, then 0.2 + 0.1 = 0.3, then
    // 0.3 + 0.3 = 0.6.
    const float ends[] = {0.2F, 0.3F, 0.6F};
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(ends[i], walk->frames->get_Item(i)->endTime) << i;
    EXPECT_FLOAT_EQ(0.5F, wave->frames->get_Item(0)->endTime) << "end times restart in every clip";
    EXPECT_FLOAT_EQ(0.75F, wave->frames->get_Item(1)->endTime);

    // Preparing goes through every frame's sprite, so it must finish by putting the quad's own
    // picture back; otherwise the object would show the last frame built before anything plays.
    EXPECT_EQ(-1, ShownFrame(animator, walk));
    EXPECT_EQ(-1, ShownFrame(animator, wave));
    EXPECT_EQ(Vector2(0.75F, 0.0F), (*Shown(animator)->get_uv())[0]) << "the yellow cell";
    EXPECT_EQ("yellow", Managed::ToUtf8(animator->quad->spriteName));
    // Each frame has its own mesh with its own picture and size.
    EXPECT_EQ(Vector2(0.25F, 0.0F), (*walk->frames->get_Item(1)->frameMesh->get_uv())[0]);
    // The mesh name carries the size, which shows that a frame takes the dimensions of its own
    // sprite and not those of the quad's yellow one.
    EXPECT_EQ("SpriteQuad 24x40", Managed::ToUtf8(wave->frames->get_Item(0)->frameMesh->get_name()));
}

TEST_F(SpriteAnimatorTest, AFrameMadeFromARectangleKeepsItsCornersInVertexOrder)
{
    auto* frame = Managed::New<SpriteAnimationFrame>();
    // The rectangle is x, y, width, height, so its far corner is 0.25 + 0.125 = 0.375 and 0.5 +
    // 0.375 = 0.875. The corners run lower left, upper left, upper right, lower right, and a
    // different order would turn or mirror the picture.
    frame->CtorWithRect(Managed::NewString("red"), 0.5F, Rect(0.25F, 0.5F, 0.125F, 0.375F));
    EXPECT_EQ("red", Managed::ToUtf8(frame->spriteId));
    EXPECT_FLOAT_EQ(0.5F, frame->duration);
    ASSERT_NE(nullptr, frame->uvCorners);
    ASSERT_EQ(4, frame->uvCorners->m_Length);
    const Vector2 corners[] = {Vector2(0.25F, 0.5F), Vector2(0.25F, 0.875F), Vector2(0.375F, 0.875F),
                               Vector2(0.375F, 0.5F)};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(corners[i], (*frame->uvCorners)[i]) << i;
    EXPECT_EQ("0.5", Managed::ToUtf8(frame->durationText));

    // The plain constructors must leave usable values: a duration of 0.2, an empty name that is
    // not null, and an existing list that frames can be added to.
    auto* plain = Managed::New<SpriteAnimationFrame>();
    plain->Ctor();
    EXPECT_FLOAT_EQ(0.2F, plain->duration);
    auto* clip = Managed::New<SpriteAnimationClip>();
    clip->Ctor();
    EXPECT_EQ("", Managed::ToUtf8(clip->name));
    ASSERT_NE(nullptr, clip->frames);
    EXPECT_EQ(0, clip->frames->get_Count());
}

TEST_F(SpriteAnimatorTest, FramesAdvanceOnePerEngineFrameAndAQueuedClipWaitsForTheEnd)
{
    SpriteAnimationClip* a = Clip("a", false, {{"red", 0.25F}, {"green", 0.125F}, {"blue", 0.375F}});
    SpriteAnimationClip* b = Clip("b", false, {{"digit0", 1.0F}});
    SpriteAnimator* animator = MakeAnimator("yellow", {a, b});
    // One frame runs before Play, so the animator's start is over and cannot disturb the sequence
    // below.
    RunGameFrame(kStep);
    animator->Play(Managed::NewString("a"));
    EXPECT_EQ(a, animator->current);
    EXPECT_EQ(0, ShownFrame(animator, a));
    // Play does not interrupt a clip that is still running; it stores the request in next until
    // the current clip reaches its end.
    animator->Play(Managed::NewString("b"));
    EXPECT_EQ(a, animator->current) << "b waits";
    EXPECT_EQ(b, animator->next);

    // Elapsed after each frame: 0.125, 0.25 (frame 1), 0.375 (frame 2), 0.5, 0.625, 0.75 (b).
    const int frames[] = {0, 1, 2, 2, 2};
    for (int expected : frames)
    {
        RunGameFrame(kStep);
        // The expected indices hold only if the engine reports exactly this step, so a clamped or
        // rounded delta stops the test here and not at a puzzling frame number.
        ASSERT_FLOAT_EQ(float(kStep), Time::get_deltaTime());
        EXPECT_EQ(expected, ShownFrame(animator, a));
        EXPECT_EQ(a, animator->current);
    }
    // The sixth step brings the elapsed time to 0.75, the end of a; b takes over within the same
    // engine frame and the queue is emptied.
    RunGameFrame(kStep);
    EXPECT_EQ(b, animator->current);
    EXPECT_EQ(0, ShownFrame(animator, b));
    EXPECT_EQ(nullptr, animator->next);
}

TEST_F(SpriteAnimatorTest, ALongEngineFrameStillAdvancesOneFrame)
{
    SpriteAnimationClip* a = Clip("a", false, {{"red", 0.125F}, {"green", 0.125F}, {"blue", 0.125F}});
    SpriteAnimator* animator = MakeAnimator("yellow", {a});
    RunGameFrame(kStep);
    animator->Play(Managed::NewString("a"));
    // 0.3125 is past the end times 0.125 and 0.25 of the first two frames, yet the animator moves
    // on by one frame only. The next step catches up with the time already gone.
    RunGameFrame(0.3125);
    EXPECT_EQ(1, ShownFrame(animator, a));
    RunGameFrame(kStep);
    EXPECT_EQ(2, ShownFrame(animator, a));
    // The elapsed time, 0.5625, is well past the clip's end at 0.375. With no loop and nothing
    // queued, the clip stays current and its last picture stays up.
    RunGameFrame(kStep);
    EXPECT_EQ(2, ShownFrame(animator, a)) << "the last frame of a clip that does not loop stays";
    EXPECT_EQ(a, animator->current);
}

// The start plays the start clip only when asked to and when it names one.
TEST_F(SpriteAnimatorTest, TheStartPlaysTheStartClipOnlyWhenAskedAndNamed)
{
    struct Case
    {
        bool playOnStart;
        const char* startClip;
        bool plays;
    };
    // Both an empty and a null start name must play nothing. This differs from calling Play with
    // an unknown name, which falls back to the first clip.
    for (const Case& c : {Case{true, "wave", true}, Case{false, "wave", false}, Case{true, "", false},
                          Case{true, nullptr, false}})
    {
        SCOPED_TRACE(testing::Message() << c.playOnStart << " " << (c.startClip != nullptr ? c.startClip : "none"));
        SpriteAnimationClip* walk = Clip("walk", false, {{"red", 0.125F}});
        SpriteAnimationClip* wave = Clip("wave", false, {{"green", 0.125F}});
        // The start has not run yet when this returns, as no engine frame has passed, so the start
        // fields can still be set below.
        SpriteAnimator* animator = MakeAnimator("yellow", {walk, wave});
        GameObject* object = animator->get_gameObject();
        object->SetActive(false);
        animator->playOnStart = c.playOnStart;
        animator->startClip = c.startClip != nullptr ? Managed::NewString(c.startClip) : nullptr;
        object->SetActive(true);
        // The clip wave has a single frame and does not loop, so frame 0 is shown even if this
        // step already counts towards its time.
        RunGameFrame(kStep);
        EXPECT_EQ(c.plays ? wave : nullptr, animator->current);
        EXPECT_EQ(c.plays ? 0 : -1, ShownFrame(animator, wave));
        Object::DestroyImmediate(object);
    }
}

// Inside the editor, with debug keys on, releasing number key n plays clip n - 1 (up to the
// clip count); a key held down, a player outside the editor or debug keys off play nothing.
TEST_F(SpriteAnimatorTest, InTheEditorReleasedNumberKeysPlayTheFirstClips)
{
    struct Case
    {
        bool editor;
        bool debugKeys;
        const char* key;
        int plays; // clip index, -1 none
    };
    // Key 3 has no clip behind it, as the animator holds two; the last two cases each take away
    // one of the two conditions, the editor and the debug keys.
    for (const Case& c : {Case{true, true, "1", 0}, Case{true, true, "2", 1}, Case{true, true, "3", -1},
                          Case{false, true, "2", -1}, Case{true, false, "2", -1}})
    {
        SCOPED_TRACE(testing::Message() << c.editor << " " << c.debugKeys << " key " << c.key);
        SpriteAnimationClip* walk = Clip("walk", false, {{"red", 1.0F}});
        SpriteAnimationClip* wave = Clip("wave", false, {{"green", 1.0F}});
        SpriteAnimator* animator = MakeAnimator("yellow", {walk, wave});
        animator->debugKeys = c.debugKeys;
        RunGameFrame(kStep);
        // The optional lets the editor state begin in the middle of the pass, only in the cases
        // that want it, and end by reset before the next case.
        std::optional<InEditor> editor;
        if (c.editor)
            editor.emplace();
        InjectGameKey(c.key, true);
        // The engine frame between press and release lets the animator see the key held. Without
        // it the check below could not tell a reaction to the press from one to the release.
        RunGameFrame(kStep);
        EXPECT_EQ(nullptr, animator->current) << "held down";
        InjectGameKey(c.key, false);
        RunGameFrame(kStep);
        // Keys count from 1 and clips from 0, so key 2 maps to index 1, which is wave.
        SpriteAnimationClip* const clips[] = {walk, wave};
        EXPECT_EQ(c.plays >= 0 ? clips[c.plays] : nullptr, animator->current);
        editor.reset();
        Object::DestroyImmediate(animator->get_gameObject());
    }
}

TEST_F(SpriteAnimatorTest, ALoopingClipRestartsUnlessAClipIsQueued)
{
    SpriteAnimationClip* loop = Clip("loop", true, {{"red", 0.125F}, {"green", 0.125F}});
    SpriteAnimationClip* after = Clip("after", false, {{"blue", 0.125F}});
    SpriteAnimator* animator = MakeAnimator("yellow", {loop, after});
    RunGameFrame(kStep);
    animator->Play(Managed::NewString("unknown name"));
    EXPECT_EQ(loop, animator->current) << "an unknown name plays the first clip";
    // The end times are 0.125 and 0.25. The first step reaches 0.125 and shows frame 1; the second
    // reaches 0.25, the end of the pass, and shows frame 0 again.
    const int frames[] = {1, 0, 1, 0};
    for (int expected : frames)
    {
        RunGameFrame(kStep);
        EXPECT_EQ(expected, ShownFrame(animator, loop));
    }
    // A queued clip has priority over the loop, but only where the pass ends: one step shows frame
    // 1, and the next starts the queued clip where frame 0 would have returned.
    animator->Play(Managed::NewString("after"));
    RunGameFrame(kStep);
    EXPECT_EQ(loop, animator->current) << "the pass ends first";
    EXPECT_EQ(1, ShownFrame(animator, loop));
    RunGameFrame(kStep);
    EXPECT_EQ(after, animator->current);

    // PlayNow ignores both the queue and the running clip, so the change is visible at once, with
    // no engine frame in between.
    animator->PlayNow(Managed::NewString("loop"));
    EXPECT_EQ(loop, animator->current) << "cut short";
    EXPECT_EQ(0, ShownFrame(animator, loop));

    // A pass starts its clock again: a long first frame shows its whole length every pass.
    SpriteAnimationClip* uneven = Clip("uneven", true, {{"red", 0.25F}, {"green", 0.125F}});
    animator->clips->Add(uneven);
    // The clip was added after the wake-up had prepared the others, so it has neither meshes nor
    // end times until the animator is prepared again.
    animator->Prepare(m_Atlas);
    animator->PlayNow(Managed::NewString("uneven"));
    // The end times are 0.25 and 0.375. The third step ends the pass and the fourth must still
    // show frame 0, at 0.125 of the new pass. If the clock ran on, it would stand at 0.5, past
    // frame 0's end, and frame 1 would show.
    const int passes[] = {0, 1, 0, 0, 1, 0};
    for (int expected : passes)
    {
        RunGameFrame(kStep);
        EXPECT_EQ(expected, ShownFrame(animator, uneven));
    }
}

// An animator prepared before its object wakes keeps those frames: the wake-up prepares only
// an unprepared one.
TEST_F(SpriteAnimatorTest, TheWakeUpPreparesOnlyAnUnpreparedAnimator)
{
    GameObject* object = MakeDrawable("animated");
    object->SetActive(false);
    object->AddComponent<SpriteQuad>()->spriteName = Managed::NewString("yellow");
    auto* animator = object->AddComponent<SpriteAnimator>();
    SpriteAnimationClip* a = Clip("a", false, {{"red", 0.125F}});
    animator->clips->Add(a);
    animator->Prepare(m_Atlas);
    // The mesh itself is remembered, as preparing again would replace it with a new one; an equal
    // pointer after the wake-up therefore proves that no second preparation ran.
    Mesh* frame = a->frames->get_Item(0)->frameMesh;
    ASSERT_TRUE(IsAlive(frame));
    object->SetActive(true);
    EXPECT_EQ(frame, a->frames->get_Item(0)->frameMesh);
}

TEST_F(SpriteAnimatorTest, FollowersRestartOnTheClipNameAndListenersHearEveryStart)
{
    SpriteAnimator* leader = MakeAnimator("yellow", {Clip("idle", true, {{"red", 1.0F}}), Clip("jump", false, {{"green", 1.0F}})});
    // The follower has its own clip named jump with another picture. Followers look the name up in
    // their own clips and do not take over the leader's clip object.
    SpriteAnimationClip* followerJump = Clip("jump", false, {{"blue", 1.0F}});
    SpriteAnimator* follower = MakeAnimator("yellow", {Clip("idle", true, {{"red", 1.0F}}), followerJump});
    leader->followers->Add(follower);
    GameObject* listenerObject = Make("listener");
    auto* listener = listenerObject->AddComponent<SpriteTestListener>();
    leader->add_clipStarted(HudEvents::Make<ClipStartedHandler>(listener, "OnText"));
    // The record of heard texts is emptied so that the final comparison covers only the leader's
    // two starts.
    Heard().clear();

    // The follower must be busy with a clip first: only then does the leader's Play show that
    // followers are cut short instead of queueing the new clip.
    follower->Play(Managed::NewString("idle"));
    leader->Play(Managed::NewString("jump"));
    EXPECT_EQ(followerJump, follower->current) << "restarted at once although it was playing";
    EXPECT_EQ(0, ShownFrame(follower, followerJump));
    leader->PlayNow(Managed::NewString("idle"));
    // Both Play and PlayNow notify, in the order of the calls. The follower's own start of idle is
    // absent, since the listener is registered on the leader alone.
    EXPECT_EQ((std::vector<std::string>{"listener: jump", "listener: idle"}), Heard());
}

TEST_F(SpriteAnimatorTest, FailuresStopAtTheStepThatNeedsWhatIsMissing)
{
    GameObject* bare = MakeDrawable("no quad");
    // The object is deactivated before the animator is added, so that the wake-up does not prepare
    // it and the explicit call is the one that raises.
    bare->SetActive(false);
    auto* animator = bare->AddComponent<SpriteAnimator>();
    EXPECT_EQ(0u, RaisedBy([&] { animator->Prepare(m_Atlas); }).find("System.NullReferenceException"));
    EXPECT_FALSE(animator->prepared);

    // With no clips there is no first clip to fall back on, so Play returns without an exception
    // and leaves the current and next clips null.
    SpriteAnimator* empty = MakeAnimator("yellow", {});
    empty->Play(Managed::NewString("any"));
    EXPECT_EQ(nullptr, empty->current);
    EXPECT_EQ(nullptr, empty->next);

    SpriteAnimator* missing = MakeAnimator("yellow", {});
    // The broken clip is added after the wake-up, which prepared an empty list without trouble;
    // the unknown sprite is met only in the explicit Prepare below.
    missing->clips->Add(Clip("broken", false, {{"red", 0.1F}, {"no such sprite", 0.1F}}));
    EXPECT_EQ(0u, RaisedBy([&] { missing->Prepare(m_Atlas); }).find("System.NullReferenceException"));

    // A clip without frames prepares normally and fails only when played, as its first frame is
    // fetched from an empty list.
    SpriteAnimator* frameless = MakeAnimator("yellow", {Clip("nothing", false, {})});
    EXPECT_EQ(0u, RaisedBy([&] { frameless->Play(Managed::NewString("nothing")); })
                      .find("System.ArgumentOutOfRangeException"));
    EXPECT_EQ(frameless->clips->get_Item(0), frameless->current) << "the clip is current before it fails";

    // A mesh filter gone after preparing: the clip is current, then showing its frame fails.
    SpriteAnimator* unfiltered = MakeAnimator("yellow", {Clip("shown", false, {{"red", 0.1F}})});
    Object::DestroyImmediate(unfiltered->GetComponent<MeshFilter>());
    // Confirms that the filter can no longer be found, so the failure below comes from showing the
    // frame.
    ASSERT_FALSE(IsAlive(unfiltered->GetComponent<MeshFilter>()));
    EXPECT_EQ(0u, RaisedBy([&] { unfiltered->Play(Managed::NewString("shown")); })
                      .find("System.NullReferenceException"));
    EXPECT_EQ(unfiltered->clips->get_Item(0), unfiltered->current);

    // No clip at all fails the same way: the old clip and the queued one are gone first.
    SpriteAnimationClip* a = Clip("a", false, {{"red", 0.5F}});
    SpriteAnimator* playing = MakeAnimator("yellow", {a, Clip("b", false, {{"red", 0.5F}})});
    playing->Play(Managed::NewString("a"));
    playing->Play(Managed::NewString("b"));
    ASSERT_EQ(a, playing->current);
    ASSERT_NE(nullptr, playing->next);
    EXPECT_EQ(0u, RaisedBy([&] { playing->PlayClip(nullptr); }).find("System.NullReferenceException"));
    EXPECT_EQ(nullptr, playing->current);
    EXPECT_EQ(nullptr, playing->next);
}

TEST_F(SpriteAnimatorTest, FrameMeshesAreSharedAndGoWithTheAnimator)
{
    // Running a frame first carries out destructions still pending, which would otherwise lower
    // the count during the test.
    RunGameFrame();
    const int before = LiveMeshCount();
    SpriteAnimationClip* a = Clip("a", true, {{"red", 0.125F}, {"green", 0.125F}});
    SpriteAnimator* animator = MakeAnimator("yellow", {a});
    EXPECT_EQ(before + 3, LiveMeshCount()) << "two frames and the own picture";
    animator->Play(Managed::NewString("a"));
    // Six steps of 0.125 make three full passes of this 0.25 long loop, so every frame is shown
    // several times; a mesh built per change would raise the count.
    for (int i = 0; i < 6; ++i)
        RunGameFrame(kStep);
    EXPECT_EQ(before + 3, LiveMeshCount()) << "playing only swaps meshes";
    // The two old frame meshes are destroyed and two new ones made, and the quad builds a fresh
    // own picture. Its earlier one is only dropped, not destroyed, so the count is 2 + 1 + 1 = 4
    // above the start.
    animator->Prepare(m_Atlas);
    RunGameFrame();
    EXPECT_EQ(before + 4, LiveMeshCount())
        << "preparing again replaced the frames; the quad's earlier own picture waits for the collection";
    // Of those four, the two frames and the current own picture are destroyed with the object. The
    // dropped picture has no owner left, so only the collection of unused assets removes it.
    Object::Destroy(animator->get_gameObject());
    RunGameFrame();
    EXPECT_EQ(before + 1, LiveMeshCount()) << "the frames and the own picture went with it";
    CollectUnusedAssets();
    EXPECT_EQ(before, LiveMeshCount());
}

TEST_F(SpriteAnimatorTest, ACopyGoingLeavesTheFramesItsOriginalShows)
{
    SpriteAnimationClip* a = Clip("a", true, {{"red", 0.125F}, {"green", 0.125F}});
    SpriteAnimator* original = MakeAnimator("yellow", {a});
    // The copy starts with no clips of its own, so every frame mesh it could wrongly destroy
    // belongs to the original.
    SpriteAnimator* copy = MakeAnimator("yellow", {});
    copy->CopyFrom(original);
    ASSERT_EQ(original->clips->get_Item(0), copy->clips->get_Item(0)) << "the clips are shared";
    EXPECT_NE(original->clips, copy->clips) << "in a list of its own";
    EXPECT_NE(original->followers, copy->followers);
    // Adding to the copy's list must not reach the original's. Only the clip objects are shared
    // between the two, and with them their frames and meshes.
    copy->clips->Add(Clip("copy only", false, {{"blue", 0.125F}}));
    EXPECT_EQ(1, original->clips->get_Count());
    // The copy refers to the same frame meshes but did not build them, so its end must leave them
    // alive. The engine frame that follows carries out the destruction before the original plays.
    Object::Destroy(copy->get_gameObject());
    RunGameFrame();
    original->Play(Managed::NewString("a"));
    EXPECT_TRUE(IsAlive(Shown(original)));
    // One step moves to the second frame, so both shared meshes are checked and not just the
    // first.
    RunGameFrame(kStep);
    EXPECT_EQ(1, ShownFrame(original, a));
    EXPECT_TRUE(IsAlive(Shown(original)));
}
} // namespace SpriteAnimatorTests
