// The sound manager on the null audio sink: the limit of followed one-shots, the repeat
// guard of random lists in real time, the self-destroying copy, looping groups and the
// noise emitter's loudness, and the game data's joint-break sound on each joint-break notice.

#include "tests/game/hud/HudTestScripts.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameBehaviour.h"
#include "game/core/GameData.h"
#include "game/hud/SoundManager.h"
#include "managed/engine/ScriptableObject.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

#include <cmath>

namespace SoundManagerTests
{
using namespace ZozezEngine;
using Object = ZozezEngine::Object;

// The manager sits on an object of its own, and sources used as prefabs are ordinary live objects
// in the same scene. Where a test wants a clip to end, it either stops the source or lets enough
// frame time pass; the manager then tidies up in a later frame.
class SoundManagerTest : public GameTest
{
protected:
    void SetUp() override
    {
        HudTests::StartHudPlayer();
        m_Manager = Make("sound")->AddComponent<SoundManager>();
    }

    ZozezEngine::AudioClip* MakeClip(const char* name, double seconds) { return MakeSilentClip(name, seconds); }

    AudioSource* MakePrefab(const char* name, ZozezEngine::AudioClip* clip)
    {
        auto* source = Make(name)->AddComponent<AudioSource>();
        // Keeps the prefab itself silent, so a source found playing later is one the manager
        // started.
        source->set_playOnAwake(false);
        source->set_clip(clip);
        return source;
    }

    SoundManager* m_Manager = nullptr;
};

// The limit counts placed and attached one-shots together: with 20 placed sources in the list, the
// next placed one and the next attached one are both refused with null. No frame runs while the
// list is filled, so none of them can drop out early.
TEST_F(SoundManagerTest, TheTwentyFirstFollowedSourceIsRefusedUntilOneEnds)
{
    AudioSource* longPrefab = MakePrefab("long", MakeClip("long", 5.0));
    for (int i = 0; i < SoundManager::kMaxPlaying; ++i)
        ASSERT_NE(nullptr, m_Manager->PlayClipAt(longPrefab, Vector3(float(i), 0.0F, 0.0F))) << i;
    EXPECT_EQ(nullptr, m_Manager->PlayClipAt(longPrefab, Vector3()));
    EXPECT_EQ(nullptr, m_Manager->PlayClipAttached(longPrefab->get_clip(), m_Manager->get_transform()));
    EXPECT_EQ(20, m_Manager->playingSources->get_Count());

    // A short one ends and leaves the list; its clone is destroyed.
    m_Manager->playingSources->get_Item(0)->Stop();
    // Stopping a source doesn't take it off the list; the manager notices it during a frame. Only
    // then does the count go from 20 to 19 and a slot become free.
    RunGameFrame();
    EXPECT_EQ(19, m_Manager->playingSources->get_Count());
    // Set after the earlier sources were made and before the new one, so the check below shows
    // that a fresh clone takes over the current flag.
    m_Manager->set_Muted(true);
    AudioSource* placed = m_Manager->PlayClipAt(longPrefab, Vector3(2.0F, 3.0F, 0.0F));
    ASSERT_NE(nullptr, placed);
    EXPECT_TRUE(placed->get_isPlaying());
    EXPECT_TRUE(placed->get_mute()) << "the manager's mute flag";
    EXPECT_FALSE(longPrefab->get_mute()) << "on the clone only";
    EXPECT_FLOAT_EQ(3.0F, placed->get_transform()->get_position().y);
    EXPECT_EQ(m_Manager->get_transform(), placed->get_transform()->get_parent());
    m_Manager->get_gameObject()->SetActive(false);
    // Empties the list so that the limit can't be the reason for the refusal that follows; what
    // remains is the inactive object.
    m_Manager->playingSources->Clear();
    EXPECT_EQ(nullptr, m_Manager->PlayClipAt(longPrefab, Vector3())) << "an inactive manager plays nothing";
}

// The guard belongs to the list that was played, not to the clip that chance picked from it, which
// is why the test never depends on which of the two sounds.
TEST_F(SoundManagerTest, ARandomListIsGuardedForFifteenHundredthsOfASecondOfRealTime)
{
    auto* list = SoundManager::SourceArray::New(2);
    (*list)[0] = MakePrefab("a", MakeClip("a", 1.0));
    (*list)[1] = MakePrefab("b", MakeClip("b", 1.0));
    ASSERT_NE(nullptr, m_Manager->PlayRandomClip(list, Vector3()));
    // 0.149 s is just inside the guard and 0.002 s more makes 0.151 s, just outside. The refused
    // call in between must not restart the guard, or the play at 0.151 s would come only 0.002 s
    // after it and be refused too.
    AdvanceGameClock(0.149);
    EXPECT_EQ(nullptr, m_Manager->PlayRandomClip(list, Vector3()));
    AdvanceGameClock(0.002);
    EXPECT_NE(nullptr, m_Manager->PlayRandomClip(list, Vector3())) << "0.151 s after the last play";
    EXPECT_EQ(nullptr, m_Manager->PlayRandomClipAttached(list, m_Manager->get_transform())) << "the same list";
    // An empty list has nothing to pick from and must give null instead of indexing into it.
    EXPECT_EQ(nullptr, m_Manager->PlayRandomClip(SoundManager::SourceArray::New(0), Vector3()));

    auto* other = SoundManager::SourceArray::New(1);
    (*other)[0] = MakePrefab("c", MakeClip("c", 1.0));
    (*list)[0]->get_transform()->set_position(Vector3(5.0F, 1.0F, 0.0F));
    // The parent was moved to (5, 1, 0) beforehand. A local position of zero therefore means that
    // the clone really sits on the parent and wasn't left at the world origin.
    AudioSource* attached = m_Manager->PlayRandomClipAttached(other, (*list)[0]->get_transform());
    ASSERT_NE(nullptr, attached) << "another list is not guarded";
    EXPECT_EQ((*list)[0]->get_transform(), attached->get_transform()->get_parent());
    EXPECT_EQ(Vector3(0.0F, 0.0F, 0.0F), attached->get_transform()->get_localPosition());
}

TEST_F(SoundManagerTest, AOneShotCopyEqualsNullAfterItsClip)
{
    // This call gives back a whole object of its own, whereas PlayClip further down uses sources
    // that live on the manager and stay there.
    GameObject* copy = m_Manager->PlayClipOverload(MakeClip("blip", 0.3));
    ASSERT_TRUE(IsAlive(copy));
    EXPECT_TRUE(copy->GetComponent<AudioSource>()->get_isPlaying());
    RunGameFrame(0.2);
    EXPECT_TRUE(IsAlive(copy));
    // The clip lasts 0.3 s: after one frame of 0.2 s the copy must still exist, after two, at 0.4
    // s, its time is over. One more frame leaves room for the removal before the check.
    RunGameFrame(0.2);
    RunGameFrame(0.1);
    // The pointer itself keeps its value. What changes is that the engine object behind it is
    // gone, so the test asks IsNull instead of comparing with nullptr.
    EXPECT_TRUE(IsNull(copy));

    AudioSource* pooled = m_Manager->PlayClip(MakeClip("tick", 0.3));
    EXPECT_TRUE(pooled->get_isPlaying());
    EXPECT_EQ(m_Manager->get_gameObject(), pooled->get_gameObject()) << "the pool's sources are the manager's";
    EXPECT_NE(pooled, m_Manager->PlayClip(MakeClip("tock", 0.3))) << "a busy pooled source is not taken";
}

// An attached one-shot is a clone of the source prefab under the parent at its origin; it
// plays once and goes when its clip ends, leaving the prefab as it was. A bare clip played
// at a position goes the same way.
TEST_F(SoundManagerTest, AnAttachedCloneSitsAtTheParentsOriginAndGoesWhenItsClipEnds)
{
    AudioSource* prefab = MakePrefab("thud prefab", MakeClip("thud", 0.3));
    Transform* parent = Make("crate")->get_transform();
    // Away from the origin, so that a clone left at the world origin would not pass for one placed
    // on its parent.
    parent->set_position(Vector3(4.0F, -1.0F, 0.0F));
    AudioSource* attached = m_Manager->PlayAttached(prefab, parent);
    ASSERT_NE(nullptr, attached);
    EXPECT_NE(prefab, attached);
    EXPECT_EQ(parent, attached->get_transform()->get_parent());
    EXPECT_EQ(Vector3(0.0F, 0.0F, 0.0F), attached->get_transform()->get_localPosition());
    EXPECT_TRUE(attached->get_isPlaying());
    EXPECT_FALSE(prefab->get_isPlaying());
    EXPECT_TRUE(m_Manager->playingSources->Contains(attached));

    attached->Stop(); // the clip has ended
    RunGameFrame();
    EXPECT_TRUE(IsNull(attached)) << "removed when it ends";
    // The ended source must leave the list as well as the scene, since a dead entry would go on
    // using up one of the slots.
    EXPECT_FALSE(m_Manager->playingSources->Contains(attached));
    EXPECT_TRUE(IsAlive(prefab));

    // A bare clip gets a source of its own at the world position, followed the same way.
    ZozezEngine::AudioClip* clip = MakeClip("knock", 0.3);
    // The manager is moved so that world and local positions differ. If (-2, 5, 0) were taken as
    // an offset from the manager, the source would end up at (-1, 6, 0).
    m_Manager->get_transform()->set_position(Vector3(1.0F, 1.0F, 0.0F));
    AudioSource* placed = m_Manager->PlayClipAt(clip, Vector3(-2.0F, 5.0F, 0.0F));
    ASSERT_NE(nullptr, placed);
    EXPECT_EQ(clip, placed->get_clip());
    EXPECT_TRUE(placed->get_isPlaying());
    EXPECT_EQ(Vector3(-2.0F, 5.0F, 0.0F), placed->get_transform()->get_position());
    placed->Stop();
    RunGameFrame();
    EXPECT_TRUE(IsNull(placed));
}

// Loops of one clip form a group in the order they were started. Both have a source of their own,
// but only the oldest is unmuted, so the same hum is not heard twice at once. When that one stops,
// the next in line is unmuted.
TEST_F(SoundManagerTest, OnlyTheOldestLoopOfAClipSoundsAndTheNextTakesOver)
{
    AudioSource* hum = MakePrefab("hum prefab", MakeClip("hum", 1.0));
    Transform* left = Make("left")->get_transform();
    Transform* right = Make("right")->get_transform();
    GameObject* first = m_Manager->PlayLooped(hum, left);
    GameObject* second = m_Manager->PlayLooped(hum, right);
    AudioSource* firstSource = first->GetComponent<AudioSource>();
    AudioSource* secondSource = second->GetComponent<AudioSource>();
    EXPECT_TRUE(firstSource->get_loop());
    EXPECT_TRUE(firstSource->get_isPlaying());
    // The object is called after the clip, not after the prefab "hum prefab". The reuse further
    // down relies on this name to find the loop under its parent.
    EXPECT_EQ("hum", Managed::ToUtf8(first->get_name()));
    EXPECT_EQ(left, first->get_transform()->get_parent());
    EXPECT_FALSE(firstSource->get_mute());
    EXPECT_TRUE(secondSource->get_mute());

    // The hand-over happens within the call: the second loop is unmuted before any frame runs.
    // That the first object is gone is checked only after a frame.
    m_Manager->StopLooped(hum, first);
    EXPECT_FALSE(secondSource->get_mute()) << "the next loop takes over";
    RunGameFrame();
    EXPECT_TRUE(IsNull(first));
    EXPECT_EQ(1, m_Manager->loopingSources->get_Count());

    // A child named after the clip is reused.
    GameObject* again = m_Manager->SpawnLoopingSource(hum, right);
    EXPECT_EQ(second, again);
    // A second variable, because StopLoopingSource sets the reference it is given to null and the
    // object is still needed afterwards. The call silences the source but keeps the object alive,
    // as the last check confirms.
    GameObject* reference = second;
    m_Manager->StopLoopingSource(reference);
    EXPECT_EQ(nullptr, reference);
    EXPECT_FALSE(secondSource->get_isPlaying());

    m_Manager->StopLooped(MakePrefab("silent", MakeClip("never looped", 1.0)), second); // no group: nothing
    EXPECT_TRUE(IsAlive(second));
}

// Given a clip instead of a source prefab, the manager makes a new object on each call, even with
// the same clip and the same parent. The caller therefore has to keep the returned object if it
// wants to stop that loop later.
TEST_F(SoundManagerTest, ALoopingSourceOfAClipIsAlwaysANewOneUnderTheParent)
{
    ZozezEngine::AudioClip* tick = MakeClip("tick", 0.5);
    Transform* counter = Make("counter")->get_transform();
    // Muted beforehand, to show that a source built from a bare clip takes the manager's flag just
    // as a cloned one does.
    m_Manager->set_Muted(true);
    GameObject* first = m_Manager->SpawnLoopingSource(tick, counter);
    GameObject* second = m_Manager->SpawnLoopingSource(tick, counter);
    ASSERT_TRUE(IsAlive(first));
    EXPECT_NE(first, second) << "no reuse of the child named after the clip";
    AudioSource* source = first->GetComponent<AudioSource>();
    EXPECT_EQ(tick, source->get_clip());
    EXPECT_TRUE(source->get_loop());
    EXPECT_TRUE(source->get_isPlaying());
    EXPECT_TRUE(source->get_mute());
    EXPECT_EQ(counter, first->get_transform()->get_parent());
    EXPECT_EQ(Vector3(0.0F, 0.0F, 0.0F), first->get_transform()->get_localPosition());
    EXPECT_TRUE(m_Manager->loopingSources->Contains(source));
}

TEST_F(SoundManagerTest, NoiseFollowsTheSourcesVolumeAgainstItsVolumeAtStart)
{
    AudioSource* source = MakePrefab("engine", MakeClip("engine", 1.0));
    // Set before the first frame, as the emitter takes the volume it finds at its start as the
    // reference for full loudness.
    source->set_volume(0.5F);
    auto* noise = source->get_gameObject()->AddComponent<NoiseEmitter>();
    EXPECT_EQ(0.0F, noise->loudness);
    noise->loudness = 2.0F;
    RunGameFrame(); // start
    EXPECT_FLOAT_EQ(2.0F, noise->get_Loudness());
    // Half the volume at start gives half the loudness: 2 * 0.25 / 0.5 = 1.
    source->set_volume(0.25F);
    EXPECT_FLOAT_EQ(1.0F, noise->get_Loudness());
}
// No frame runs in this test, so the first sound stays in the list and the count can only grow. A
// count that stays at 1 after the second and third notice means that nothing new was played.
TEST_F(SoundManagerTest, AJointBreakNoticePlaysTheGameDatasSoundWhileEnabled)
{
    auto* data = static_cast<GameData*>(ScriptableObject::CreateInstance(TypeOf<GameData>()));
    m_Made.push_back(data->GetInstanceID());
    data->jointBreakSound = MakePrefab("snap", MakeClip("snap", 1.0));
    GameBehaviour::gameData = data;
    // The notice is handled within Send: the new source is in the list as soon as the call
    // returns.
    EventDispatcher<JointBreakNoticeEvent>::Send(JointBreakNoticeEvent(3));
    ASSERT_EQ(1, m_Manager->playingSources->get_Count());
    EXPECT_EQ(data->jointBreakSound->get_clip(), m_Manager->playingSources->get_Item(0)->get_clip());
    m_Manager->set_enabled(false);
    EventDispatcher<JointBreakNoticeEvent>::Send(JointBreakNoticeEvent(3));
    EXPECT_EQ(1, m_Manager->playingSources->get_Count()) << "a disabled manager does not hear it";
    // Enabled again before the sound is taken away, so the silence after the third notice comes
    // from the missing sound and not from the disabled manager.
    m_Manager->set_enabled(true);
    data->jointBreakSound = nullptr;
    EventDispatcher<JointBreakNoticeEvent>::Send(JointBreakNoticeEvent(3));
    EXPECT_EQ(1, m_Manager->playingSources->get_Count()) << "no sound in the data, nothing played";
    // The game data is a static pointer shared by all behaviours and would otherwise still point
    // at this test's object afterwards.
    GameBehaviour::gameData = nullptr;
}
} // namespace SoundManagerTests

