// The part reveal box: its two looks, the copies Build places, the opening and the effect
// on their delays, and the opening animation going on after the box was switched off.

#include "game/core/contraption/ContraptionPart.h"
#include "game/hud/SoundManager.h"
#include "game/screens/LevelResultNames.h"
#include "game/screens/MaterialLibrary.h"
#include "game/screens/PartRevealBox.h"
#include "managed/engine/Animation.h"
#include "managed/engine/AnimationClip.h"
#include "managed/engine/AnimationState.h"
#include "managed/engine/Collider.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/ParticleSystem.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"
#include "tests/game/screens/ScreenTestSupport.h"
#include "tests/game/screens/TestAnimationClip.h"

#include <string>

namespace ScreenTests
{
namespace RevealBox
{
using namespace ZozezEngine;
namespace Names = LevelResultNames;

// Each test calls MakeBox, which leaves the objects it built in the fixture's fields, then drives
// the box through its own methods and through frames run by hand, and checks renderers, colliders,
// the animation and the particle system. The fields describe only the latest box, because another
// MakeBox call overwrites them. The material library is static state shared beyond one test, so
// the fixture saves it before replacing it and puts it back when destroyed.
class PartRevealBoxTest : public ScreenTest
{
protected:
    GameObject* Child(GameObject* parent, const std::string& name)
    {
        GameObject* object = Make(name.c_str());
        object->get_transform()->set_parent(parent->get_transform());
        return object;
    }

    // The renderer and the collider give the box something to switch on each look, so a test can
    // read its visibility back.
    GameObject* Shown(GameObject* parent, const std::string& name)
    {
        GameObject* object = Child(parent, name);
        object->AddComponent<MeshRenderer>();
        object->AddComponent<BoxCollider>();
        return object;
    }

    // The object must carry a renderer, since the result of GetComponent is used unchecked. The
    // container and the effect get none in MakeBox, so they can't be passed here.
    static bool RendererOn(GameObject* object) { return object->GetComponent<ZozezEngine::Renderer>()->get_enabled(); }

    // The box: an optional first look, and the second with the container (its opening
    // animation), the cover and the effect.
    PartRevealBox* MakeBox(bool withFirst)
    {
        m_Box = Make("reveal box");
        // Without a first look m_First is left as it was, so after an earlier MakeBox(true) it
        // still points into the previous box.
        if (withFirst)
            m_First = Shown(m_Box, Names::kFirstState);
        m_Second = Shown(m_Box, Names::kSecondState);
        GameObject* box = Child(m_Second, "Box");
        m_Container = Child(box, "Content");
        ZozezEngine::AnimationClip* clip = MakeMoveClip("open", m_Made);
        auto* animation = m_Container->AddComponent<ZozezEngine::Animation>();
        animation->AddClip(clip, clip->get_name());
        animation->set_clip(clip);
        // The opening must be started by the box; a clip that played by itself would spoil the
        // check that nothing plays before the delay ends.
        animation->set_playAutomatically(false);
        m_Cover = Shown(box, "Cover");
        m_Effect = Child(box, "Effect");
        m_Particles = m_Effect->AddComponent<ZozezEngine::ParticleSystem>();
        m_Backdrop = Make("backdrop");
        m_Backdrop->AddComponent<MeshRenderer>();
        InstallLibraryAndPart();
        // Added last, when the whole hierarchy stands: the first test expects both looks to be off
        // straight after this, with no frame run. The backdrop is assigned afterwards, so it is
        // only available from Build onwards.
        auto* reveal = m_Box->AddComponent<PartRevealBox>();
        reveal->backdropPrefab = m_Backdrop;
        return reveal;
    }

    // The looks' library and a part 5 with its own icon, unless the test set its own.
    void InstallLibraryAndPart()
    {
        // Saved once per fixture. A second MakeBox would otherwise record the test's own library
        // as the one to restore.
        if (!m_LibrarySaved)
        {
            m_LoadedBefore = MaterialLibrary::loaded;
            m_TriedBefore = MaterialLibrary::tried;
            m_LibrarySaved = true;
        }
        // A library installed by an earlier MakeBox differs from the saved one and is kept while
        // alive; the one found at the start is replaced.
        if (!IsAlive(MaterialLibrary::loaded) || MaterialLibrary::loaded == m_LoadedBefore)
        {
            auto* library = Make("library")->AddComponent<MaterialLibrary>();
            library->sharedLook = MakePlainMaterial("shared look");
            library->ownLook = MakePlainMaterial("own look");
            MaterialLibrary::loaded = library;
            MaterialLibrary::tried = true;
        }
        if (m_Data->partPrefabs == nullptr)
            m_Data->partPrefabs = GameData::PrefabList::New();
        // A test that wants its own part 5 must put it in the list before MakeBox; it is then
        // found here and left alone.
        if (!IsAlive(m_Data->GetPart(5)))
        {
            GameObject* icon = Make("part icon");
            icon->AddComponent<MeshRenderer>();
            GameObject* prefab = Make("part prefab");
            auto* part = prefab->AddComponent<ContraptionPart>();
            part->partType = 5;
            part->iconPrefab = icon;
            m_Data->partPrefabs->Add(prefab);
        }
    }

    ~PartRevealBoxTest() override
    {
        // If MakeBox never ran, nothing was saved, and restoring would overwrite the statics with
        // the fields' defaults.
        if (m_LibrarySaved)
        {
            MaterialLibrary::loaded = m_LoadedBefore;
            MaterialLibrary::tried = m_TriedBefore;
        }
    }

    bool m_LibrarySaved = false;
    MaterialLibrary* m_LoadedBefore = nullptr;
    bool m_TriedBefore = false;
    GameObject* m_Box = nullptr;
    GameObject* m_First = nullptr;
    GameObject* m_Second = nullptr;
    GameObject* m_Container = nullptr;
    GameObject* m_Cover = nullptr;
    GameObject* m_Effect = nullptr;
    GameObject* m_Backdrop = nullptr;
    ZozezEngine::ParticleSystem* m_Particles = nullptr;
};

TEST_F(PartRevealBoxTest, TheTwoLooksSwitchAndWorkWithoutAFirstState)
{
    PartRevealBox* box = MakeBox(true);
    EXPECT_FALSE(RendererOn(m_First));
    EXPECT_FALSE(RendererOn(m_Second));
    // The cover sits two levels below the second look, so this shows that switching reaches past
    // direct children, and covers colliders as well as renderers.
    EXPECT_FALSE(m_Cover->GetComponent<ZozezEngine::Collider>()->get_enabled()) << "descendants too";
    box->ShowFirstState();
    EXPECT_TRUE(RendererOn(m_First));
    EXPECT_FALSE(RendererOn(m_Second));
    box->ShowSecondState();
    EXPECT_FALSE(RendererOn(m_First));
    EXPECT_TRUE(RendererOn(m_Second));
    EXPECT_TRUE(RendererOn(m_Cover));
    box->HideAll();
    EXPECT_FALSE(RendererOn(m_Second));

    // From here m_Second and m_Cover belong to the new box, so the checks below no longer look at
    // the first one.
    PartRevealBox* single = MakeBox(false);
    EXPECT_FALSE(single->HasFirstState());
    single->ShowSecondState();
    EXPECT_TRUE(RendererOn(m_Second));
    single->HideAll();
    EXPECT_FALSE(RendererOn(m_Second));
    EXPECT_FALSE(RendererOn(m_Cover));
}

TEST_F(PartRevealBoxTest, BuildPlacesTheCopiesThenOpensAndStartsTheEffectOnTheirDelays)
{
    PartRevealBox* box = MakeBox(true);
    box->Build(5);
    box->ShowSecondState();
    Transform* container = m_Container->get_transform();
    ASSERT_EQ(4, container->get_childCount()) << "three backdrops and the part";
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(Vector3(0.0F, 0.0F, 0.1F) == container->GetChild(i)->get_localPosition());
        EXPECT_TRUE(Vector3(3.0F, 3.0F, 3.0F) == container->GetChild(i)->get_localScale());
    }

    auto* animation = m_Container->GetComponent<ZozezEngine::Animation>();
    // Stopped by hand so that a later playing state can only come from the box starting the
    // effect.
    m_Particles->Stop();
    double clock = 0.0;
    auto runTo = [&clock](double until) {
        // The clock is captured by reference and carries on between calls, so the argument is a
        // total time, not a duration: runTo(2.7) runs 54 frames and runTo(2.85) three more. The
        // small tolerance keeps rounding in the repeated 0.05 sums from dropping the last frame.
        while (clock + 0.05 <= until + 1e-9)
        {
            RunGameFrame(0.05);
            clock += 0.05;
        }
    };
    runTo(2.7);
    EXPECT_TRUE(RendererOn(m_Cover));
    EXPECT_FALSE(animation->get_isPlaying());
    runTo(2.85);
    EXPECT_FALSE(RendererOn(m_Cover)) << "opened at 2.8 s";
    EXPECT_TRUE(animation->get_isPlaying());
    EXPECT_FALSE(m_Particles->get_isPlaying());
    runTo(3.75);
    EXPECT_FALSE(m_Particles->get_isPlaying());
    runTo(3.85);
    EXPECT_TRUE(m_Particles->get_isPlaying()) << "the effect follows the opening by 1 s";

    // Switched off about one second into the opening, on again later: it goes on from there.
    const float reached = box->animationTime;
    // The opening began at about 2.8 s and the clock is at 3.85 s, so roughly 1.05 s have played;
    // the tolerance absorbs a frame either way.
    EXPECT_NEAR(1.0F, reached, 0.1F);
    m_Box->SetActive(false);
    // One second passes while the box is off, enough to expose an animation that kept advancing.
    RunGameFrame(0.5);
    RunGameFrame(0.5);
    m_Box->SetActive(true);
    EXPECT_TRUE(animation->get_isPlaying());
    // No frame runs after switching on, so the time must match exactly where it stopped; a restart
    // would give zero.
    EXPECT_FLOAT_EQ(reached, animation->get_Item(Managed::NewString("open"))->get_time());
}
TEST_F(PartRevealBoxTest, ThePartsIconJoinsTheBackdropsInTheLibrarysLooksAndTheOpeningPlaysTheRevealClip)
{
    Make("sound")->AddComponent<SoundManager>();
    GameObject* icon = Make("part icon");
    icon->AddComponent<MeshRenderer>()->set_sharedMaterial(MakePlainMaterial(Names::kSharedLookMaterial));
    GameObject* prefab = Make("part prefab");
    auto* part = prefab->AddComponent<ContraptionPart>();
    part->partType = 5;
    part->iconPrefab = icon;
    m_Data->partPrefabs = GameData::PrefabList::New();
    m_Data->partPrefabs->Add(prefab);
    m_Data->unlockClip = MakeSilentClip("reveal clip", 1.0);

    PartRevealBox* box = MakeBox(false);
    // This has to follow MakeBox, which creates the backdrop, and precede Build, which copies it.
    // The name differs from the shared look's, so the copies are expected in the own look.
    m_Backdrop->GetComponent<MeshRenderer>()->set_sharedMaterial(MakePlainMaterial("backdrop material"));
    box->Build(5);
    Transform* container = m_Container->get_transform();
    ASSERT_EQ(4, container->get_childCount()) << "three backdrops and the part";
    auto look = [&](int32_t i) {
        return Managed::ToUtf8(container->GetChild(i)->GetComponent<MeshRenderer>()->get_sharedMaterial()->get_name());
    };
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ("own look", look(i)) << "backdrop " << i;
    // Child 3 is the part, placed after the three backdrops.
    EXPECT_EQ("shared look", look(3)) << "the icon's material has the shared look's name";
    EXPECT_TRUE(Vector3::get_zero() == container->GetChild(3)->get_localPosition());
    EXPECT_TRUE(Vector3(2.75F, 2.75F, 2.75F) == container->GetChild(3)->get_localScale());

    // Sixty frames make 3 s. At i == 54, 55 frames or 2.75 s have passed, just short of the
    // opening; the last check comes about 0.2 s after it. ShowSecondState is never called here, so
    // the opening doesn't depend on it.
    for (int i = 0; i < 60; ++i)
    {
        RunGameFrame(0.05);
        if (i == 54)
        {
            EXPECT_FALSE(IsAlive(GameObject::Find(Managed::NewString("reveal clip")))) << "not before 2.8 s";
        }
    }
    EXPECT_TRUE(IsAlive(GameObject::Find(Managed::NewString("reveal clip")))) << "the opening's clip";
}
} // namespace RevealBox
} // namespace ScreenTests
