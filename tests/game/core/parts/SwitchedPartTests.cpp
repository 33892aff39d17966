// Release, effect switch and scaling parts: the release part's rotation picks its visual
// without turning it, and its first activation in a running level drops the joints that
// hold it, once, with one release clip; the effect switch flips its visuals and effect and
// fails without a visual; the scaling part grows its child threefold and shrinks it to
// 0.001, and its indicators show its joinable neighbours.

#include "tests/game/core/parts/PartTestSupport.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Physics/Rigidbody.h"

#include "game/core/AssetReference.h"
#include "game/core/GameData.h"
#include "game/core/parts/PartNames.h"
#include "game/core/parts/ReleaseParts.h"
#include "game/core/parts/ScalingPart.h"
#include "game/core/parts/ShakingPart.h"
#include "game/meshes/effects/MeshEffect.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Transform.h"
#include "tests/game/FieldOf.h"
#include "tests/game/screens/ShippedData.h"
#include "tests/managed/engine/RaisedBy.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace SwitchedPartTests
{
using ZozezEngine::GameObject;
using ZozezEngine::IsAlive;
using ZozezEngine::Vector3;

class SwitchedPartTest : public PartFamilyTest
{
protected:
    // A release part with its four visuals, but for the one named missing.
    SwapVisualPart* Release(const char* missing = nullptr)
    {
        GameObject* object = InactivePartObject({});
        for (const char* name : PartNames::kReleaseVisuals)
            if (missing == nullptr || std::string(name) != missing)
                AddChild(object->get_transform(), name)->AddComponent<ZozezEngine::MeshRenderer>();
        auto* part = object->AddComponent<SwapVisualPart>();
        part->partType = 34;
        part->connectionKind = 1;
        object->SetActive(true);
        return part;
    }
    // A scaling part with its mesh effect, placed at the contraption's first cell.
    ScalingPart* PlacedScalingPart(Contraption* built)
    {
        GameObject* object = InactivePartObject({});
        object->AddComponent<MeshEffect>();
        auto* part = object->AddComponent<ScalingPart>();
        part->partType = 46;
        object->SetActive(true);
        built->PlacePart(0, 0, part, false);
        return part;
    }
    static SwapVisualPart::JointArray* Joints(SwapVisualPart* part)
    {
        return FieldOf<SwapVisualPart::JointArray*>(part, "joints");
    }
    // The game data's release clip: an entry of its asset set resolved to the asset.
    AssetReference* ReleaseClip(ZozezEngine::Object* asset)
    {
        m_Data->assetSet = AssetReferenceSet::New();
        m_Data->assetSet->releaseClip = AssetReference::New(Managed::NewString(""), Managed::NewString("sounds/release"));
        FieldOf<ZozezEngine::Object*>(m_Data->assetSet->releaseClip, "asset") = asset;
        return m_Data->assetSet->releaseClip;
    }
    // The sound manager's sources whose names begin with the prefix.
    int32_t Playing(const char* prefix)
    {
        int32_t count = 0;
        ZozezEngine::Transform* under = m_Sounds->get_transform();
        for (int32_t i = 0; i < under->get_childCount(); ++i)
            if (Managed::ToUtf8(under->GetChild(i)->get_gameObject()->get_name()).rfind(prefix, 0) == 0)
                ++count;
        return count;
    }
    static bool Shown(SwapVisualPart* part, int32_t i)
    {
        return (*FieldOf<SwapVisualPart::VisualArray*>(part, "visuals"))[i]->GetComponent<ZozezEngine::Renderer>()->get_enabled();
    }
};

TEST_F(SwitchedPartTest, TheReleasePartsRotationPicksItsVisualWithoutTurningIt)
{
    SwapVisualPart* part = Release();
    for (int32_t rotation : {2, 0, 3, 5})
    {
        part->SetRotation(rotation);
        for (int32_t i = 0; i < 4; ++i)
            EXPECT_EQ(i == rotation, Shown(part, i)) << rotation << " " << i;
        EXPECT_EQ(rotation % 4, part->GetFacing());
        EXPECT_FLOAT_EQ(1.0F, part->get_transform()->get_rotation().w);
    }

    // A missing visual child leaves its rotation without a visual; a visual without its
    // renderer raises.
    SwapVisualPart* lacking = Release(PartNames::kReleaseVisuals[3]);
    EXPECT_EQ(nullptr, (*FieldOf<SwapVisualPart::VisualArray*>(lacking, "visuals"))[3]);
    EXPECT_EQ("", RaisedBy([&] { lacking->SetRotation(3); }));
    EXPECT_FALSE(Shown(lacking, 0));
    ZozezEngine::Object::DestroyImmediate((*FieldOf<SwapVisualPart::VisualArray*>(part, "visuals"))[1]
                                              ->GetComponent<ZozezEngine::Renderer>());
    EXPECT_EQ(0u, RaisedBy([&] { part->SetRotation(0); }).rfind("System.NullReferenceException", 0));
}

TEST_F(SwitchedPartTest, AReleaseDropsItsJointsOnceInARunningLevel)
{
    LevelManager* level = MakeLevel(8, 8);
    Contraption* built = MakeContraption("dropper");
    built->get_transform()->set_position(Vector3(0.0F, 20.0F, 0.0F));
    built->PlacePart(0, 1, Part(10), false);
    built->PlacePart(0, 0, Release(), false);
    built->PlacePart(0, -1, Part(5), false);
    Contraption* run = RunInLevel(built, level);
    run->get_CentralPart()->get_Body()->set_isKinematic(true);
    auto* release = At<SwapVisualPart>(run, 0, 0);
    ContraptionPart* hanging = run->FindPartAt(0, -1);
    ASSERT_NE(nullptr, (*Joints(release))[0]);
    ASSERT_NE(nullptr, (*Joints(release))[1]);
    EXPECT_EQ(nullptr, (*Joints(release))[2]) << "its two welds, then the end marker";
    EXPECT_EQ(1, AttachCount(run, 34, 0));

    ReleaseClip(LoopPrefab("let go"));
    const auto letGoSounds = [this]
    {
        std::vector<Vector3> at;
        ZozezEngine::Transform* under = m_Sounds->get_transform();
        for (int32_t i = 0; i < under->get_childCount(); ++i)
            if (Managed::ToUtf8(under->GetChild(i)->get_gameObject()->get_name()).rfind("let go", 0) == 0)
                at.push_back(under->GetChild(i)->get_position());
        return at;
    };
    const Vector3 releasedAt = release->get_transform()->get_position();
    release->Activate();
    EXPECT_TRUE(release->released);
    EXPECT_EQ(0, AttachCount(run, 34, 0));
    release->Activate();
    EXPECT_EQ(0, AttachCount(run, 34, 0)) << "released once";
    EXPECT_EQ(std::vector<Vector3>{releasedAt}, letGoSounds()) << "one release clip, at the part";
    Frames(30, 0.02);
    for (const JointRecord& record : *run->get_Joints())
        EXPECT_TRUE(record.partA != release && record.partB != release);
    EXPECT_LT(hanging->get_transform()->get_position().y, 18.0F) << "the part below fell away";
    EXPECT_LT(release->get_transform()->get_position().y, 19.5F) << "and the release part too";
    level->contraptionRunning = nullptr;
}

// The release clip is the game data's asset set's entry, as a source or as the prefab that
// carries one; without a set, an entry or a resolved asset the release is silent.
TEST_F(SwitchedPartTest, TheReleaseClipComesFromTheGameDatasAssetSet)
{
    struct Case
    {
        const char* what;
        std::function<void()> setUp;
        int32_t played;
    };
    const Case cases[] = {
        {"a resolved source", [this] { ReleaseClip(LoopPrefab("clip source")); }, 1},
        {"a resolved prefab", [this] { ReleaseClip(LoopPrefab("clip prefab")->get_gameObject()); }, 1},
        {"an unresolved entry", [this] { ReleaseClip(nullptr); }, 0},
        {"an empty entry", [this] { ReleaseClip(nullptr); m_Data->assetSet->releaseClip = nullptr; }, 0},
        {"no asset set", [this] { m_Data->assetSet = nullptr; }, 0},
    };
    Contraption* built = MakeContraption("releases");
    int32_t x = 0;
    for (const Case& c : cases)
    {
        const int32_t before = Playing("clip");
        c.setUp();
        SwapVisualPart* part = Release();
        built->PlacePart(x++, 0, part, false);
        part->BeginActivation();
        EXPECT_TRUE(part->released) << c.what;
        EXPECT_EQ(c.played, Playing("clip") - before) << c.what;
    }
}

// The shipped game datas' release clip is a path the resource manager lists (in any case, as
// the resources look it up) for a one-shot source of the part sounds.
TEST(ShippedReleaseTest, TheGameDatasReleaseClipIsAListedOneShotSource)
{
    std::map<std::string, std::string> resources;
    const JsonKit::Value managers = ScreenTests::ReadShippedJson("managers/ResourceManager.json");
    for (const JsonKit::Value& entry : managers.Find("objects")->items.at(0).Find("fields")->Find("m_Container")->items)
        resources.emplace(entry.Find("first")->text, entry.Find("second")->text);
    const JsonKit::Value sounds = ScreenTests::ReadShippedJson("assets/parts/PartSounds.json");
    const auto isOneShot = [&](const std::string& reference)
    {
        const std::string id = reference.substr(0, reference.find('/'));
        for (const JsonKit::Value& object : sounds.Find("objects")->items)
            if (object.Find("id")->text == id && reference == id + "/AudioSource")
                for (const JsonKit::Value& component : object.Find("components")->items)
                    if (component.Find("class")->text == "AudioSource")
                        return component.Find("fields")->Find("m_Loop")->integer == 0;
        return false;
    };
    const std::pair<const char*, const char*> datas[] = {{"scenes/StartScene.json", "StartGameData"},
                                                         {"scenes/ContraptionScene.json", "ContraptionGameData"}};
    for (const auto& [file, id] : datas)
    {
        SCOPED_TRACE(file);
        const JsonKit::Value scene = ScreenTests::ReadShippedJson(file);
        const JsonKit::Value* clip = nullptr;
        for (const JsonKit::Value& object : scene.Find("objects")->items)
            if (const JsonKit::Value* objectId = object.Find("id"); objectId != nullptr && objectId->text == id)
                if (const JsonKit::Value* set = object.Find("fields")->Find("assetSet"); set != nullptr)
                    clip = set->Find("releaseClip");
        ASSERT_NE(nullptr, clip);
        EXPECT_EQ("", clip->Find("bundleName")->text);
        std::string path = clip->Find("assetPath")->text;
        std::transform(path.begin(), path.end(), path.begin(), [](unsigned char c) { return std::tolower(c); });
        const auto listed = resources.find(path);
        ASSERT_TRUE(listed != resources.end()) << path << " is not listed";
        EXPECT_TRUE(isOneShot(listed->second)) << listed->second;
    }
}

TEST_F(SwitchedPartTest, AReleasePartCollectsNothingWithoutARunningContraption)
{
    Contraption* built = MakeContraption("building");
    built->PlacePart(0, 1, Part(10), false);
    built->PlacePart(0, 0, Release(), false);
    Contraption* run = Run(built);
    auto* release = At<SwapVisualPart>(run, 0, 0);
    EXPECT_EQ(nullptr, (*Joints(release))[0]);
    EXPECT_EQ(0, AttachCount(run, 34, 0));
}

TEST_F(SwitchedPartTest, TheEffectSwitchFlipsItsVisualsAndEffect)
{
    GameObject* object = InactivePartObject({});
    GameObject* on = AddChild(object->get_transform(), "on");
    GameObject* off = AddChild(object->get_transform(), "off");
    auto* effect = object->AddComponent<MeshEffect>();
    auto* part = object->AddComponent<EffectSwitchPart>();
    part->onVisual = on;
    part->offVisual = off;
    object->SetActive(true);
    EXPECT_EQ(effect, FieldOf<MeshEffect*>(part, "effect"));
    EXPECT_FALSE(on->get_activeSelf());
    EXPECT_TRUE(off->get_activeSelf());
    EXPECT_FALSE(part->IsPowered());
    EXPECT_TRUE(part->CanBeHeld());

    part->Activate();
    EXPECT_TRUE(part->IsEnabled());
    EXPECT_TRUE(on->get_activeSelf());
    EXPECT_FALSE(off->get_activeSelf());
    EXPECT_TRUE(effect->get_Enabled());
    part->Activate();
    EXPECT_FALSE(part->IsEnabled());
    EXPECT_FALSE(on->get_activeSelf());
    EXPECT_TRUE(off->get_activeSelf());
    EXPECT_FALSE(effect->get_Enabled());

    // A flip wakes the part's body.
    part->PrepareBody();
    auto* body = static_cast<::Rigidbody*>(::Object::IDToPointer(part->get_Body()->GetInstanceID()));
    part->get_Body()->Sleep();
    ASSERT_TRUE(body->IsSleeping());
    part->Activate();
    EXPECT_FALSE(body->IsSleeping());

    // The prefab provides both visuals and the effect: a flip without one fails.
    FieldOf<MeshEffect*>(part, "effect") = nullptr;
    EXPECT_EQ(0U, RaisedBy([&] { part->Activate(); }).rfind("System.NullReferenceException", 0)) << "no effect";
    part->offVisual = nullptr;
    EXPECT_EQ(0U, RaisedBy([&] { part->Activate(); }).rfind("System.NullReferenceException", 0)) << "no visual";
}

TEST_F(SwitchedPartTest, ScalingIndicatorsShowTheJoinableNeighbours)
{
    // Neighbours by world side around the part at (0, 0); a rotation r looks at them through
    // AddDirections, so rotation 1 (and 5) takes the part below as its left, the one above as
    // its right, the left one as up and the right one as down.
    struct Case
    {
        int32_t rotation;
        bool left, right, up, down; // neighbours in the world
        int32_t shown;              // indicators 0 .. 7 as bits
    };
    const Case cases[] = {
        {0, true, false, true, false, 0b00000101},  // straight: left and up
        {0, false, false, false, false, 0b00001000}, // none: down shows anyway
        {5, false, false, false, false, 0b00001000}, // also in a diagonal rotation
        {1, true, false, true, true, 0b00000111},    // its left, right and up
        {5, true, false, true, true, 0b11010000},    // the same neighbours, diagonal indicators
        {4, false, false, true, false, 0b01000000},  // up, as rotation 0 sees it
    };
    for (const Case& c : cases)
    {
        GameObject* object = InactivePartObject({PartNames::kArmIndicators[0], PartNames::kArmIndicators[1],
                                                 PartNames::kArmIndicators[2], PartNames::kArmIndicators[3],
                                                 PartNames::kArmIndicators[4], PartNames::kArmIndicators[5],
                                                 PartNames::kArmIndicators[6], PartNames::kArmIndicators[7]});
        object->AddComponent<MeshEffect>();
        auto* part = object->AddComponent<ScalingPart>();
        part->partType = 46;
        part->connectionKind = 1;
        object->SetActive(true);
        Contraption* built = MakeContraption("stretcher");
        built->PlacePart(0, 0, part, false);
        const struct
        {
            bool there;
            int32_t x, y;
        } sides[] = {{c.left, -1, 0}, {c.right, 1, 0}, {c.up, 0, 1}, {c.down, 0, -1}};
        for (const auto& side : sides)
            if (side.there)
                built->PlacePart(side.x, side.y, Part(5), false);
        part->rotation = c.rotation;
        part->OrientationHook();

        GameObject* const indicators[8] = {part->armIndicator0, part->armIndicator1, part->armIndicator2,
                                           part->armIndicator3, part->armIndicator4, part->armIndicator5,
                                           part->armIndicator6, part->armIndicator7};
        int32_t shown = 0;
        for (int32_t i = 0; i < 8; ++i)
            if (indicators[i]->get_activeSelf())
                shown |= 1 << i;
        EXPECT_EQ(c.shown, shown) << "rotation " << c.rotation << " left " << c.left << " right " << c.right
                                  << " up " << c.up << " down " << c.down;
    }
}

// Whatever sides it joins on, the part turns its lower side only towards the side codes 1 to
// 3, by that code; code 4 and the codes of several sides leave it unturned.
TEST_F(SwitchedPartTest, AScalingPartTurnsOnlyForTheSideCodesOneToThree)
{
    Contraption* built = MakeContraption("stretcher");
    ContraptionPart* part = PlacedScalingPart(built);
    part->connectionSides = 15;
    const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 0}, {5, 0}, {8, 0}, {15, 0}};
    for (const auto& [code, rotation] : cases)
        EXPECT_EQ(rotation, part->GetRotationToward(code)) << "code " << code;
}

TEST_F(SwitchedPartTest, TheScalingPartGrowsItsChildThreefoldAndShrinksItTo0001)
{
    std::initializer_list<const char*> names = {PartNames::kArmIndicators[0], PartNames::kArmIndicators[1],
                                                PartNames::kArmIndicators[2], PartNames::kArmIndicators[3],
                                                PartNames::kArmIndicators[4], PartNames::kArmIndicators[5],
                                                PartNames::kArmIndicators[6], PartNames::kArmIndicators[7]};
    GameObject* object = InactivePartObject(names);
    GameObject* child = AddChild(object->get_transform(), "stretched");
    auto* effect = object->AddComponent<MeshEffect>();
    auto* part = object->AddComponent<ScalingPart>();
    part->partType = 46;
    part->connectionKind = 1;
    part->scalingChild = child;
    part->targetScale = 0.001F;
    object->SetActive(true);
    EXPECT_FLOAT_EQ(0.001F, child->get_transform()->get_localScale().y) << "awake scales all three axes";
    for (GameObject* indicator : {part->armIndicator0, part->armIndicator1, part->armIndicator2, part->armIndicator3,
                                  part->armIndicator4, part->armIndicator5, part->armIndicator6, part->armIndicator7})
        EXPECT_FALSE(indicator->get_activeSelf());

    Contraption* built = MakeContraption("stretcher");
    built->PlacePart(0, 1, Part(10), false);
    built->PlacePart(0, 0, part, false);
    Frames(20, 0.02);
    EXPECT_NEAR(1.0F, child->get_transform()->get_localScale().y, 1e-4F) << "y and z settle at 1";
    EXPECT_NEAR(1.0F, child->get_transform()->get_localScale().z, 1e-4F);
    EXPECT_NEAR(0.001F, child->get_transform()->get_localScale().x, 1e-6F);

    part->SetEnabled(true);
    EXPECT_TRUE(effect->get_Enabled());
    EXPECT_FLOAT_EQ(3.0F, part->targetScale);
    Frames(1, 0.02); // 60% of the way at 50 frames per second
    EXPECT_NEAR(0.001F + 0.6F * (3.0F - 0.001F), child->get_transform()->get_localScale().x, 1e-4F);
    Frames(1, 1.0 / 30.0); // at 30 frames per second or fewer: there in one frame
    EXPECT_NEAR(3.0F, child->get_transform()->get_localScale().x, 1e-4F);

    part->SetEnabled(false);
    EXPECT_FALSE(effect->get_Enabled());
    Frames(20, 0.02);
    EXPECT_NEAR(0.001F, child->get_transform()->get_localScale().x, 1e-5F);
    EXPECT_GT(child->get_transform()->get_localScale().x, 0.0F);
}
TEST_F(SwitchedPartTest, AScalingPartWithoutItsEffectOrOwnerRaisesBeforeItsTargetChanges)
{
    // Switching sets the state, then the effect, then asks the owner: each missing one
    // raises there, and the target scale never moves.
    for (const bool withEffect : {false, true})
    {
        GameObject* object = InactivePartObject({});
        auto* effect = withEffect ? object->AddComponent<MeshEffect>() : nullptr;
        auto* part = object->AddComponent<ScalingPart>();
        part->partType = 46;
        part->targetScale = 0.001F;
        object->SetActive(true);

        EXPECT_EQ(0U, RaisedBy([&] { part->SetEnabled(true); }).rfind("System.NullReferenceException", 0))
            << withEffect;
        EXPECT_TRUE(part->extended) << withEffect;
        if (withEffect)
        {
            EXPECT_TRUE(effect->get_Enabled()) << "the effect switches before the owner is asked";
        }
        EXPECT_FLOAT_EQ(0.001F, part->targetScale) << withEffect;
    }
}

// A switch recomputes its group's power at once: an engine of its group that is left off
// while another of the group runs comes on with it; another group's engines stay as they are.
TEST_F(SwitchedPartTest, SwitchingAScalingPartRecomputesItsGroupsEngines)
{
    Contraption* built = MakeContraption("stretcher");
    ScalingPart* part = PlacedScalingPart(built);
    part->set_GroupIndex(0);
    // Running and idle engines of the part's group (0) and of another (1).
    ShakingPart* engines[2][2] = {};
    for (int32_t group = 0; group < 2; ++group)
        for (int32_t i = 0; i < 2; ++i)
        {
            ShakingPart* engine = Family<ShakingPart>(16, 2, {"shaker"});
            built->PlacePart(2 + 2 * (2 * group + i), 0, engine, false);
            engine->set_GroupIndex(group);
            engine->power = 1.0F;
            engines[group][i] = engine;
        }
    for (const bool on : {true, false})
    {
        SCOPED_TRACE(on);
        for (ShakingPart* const* group : engines)
        {
            group[0]->SetEnabled(true);
            group[1]->SetEnabled(false);
        }
        part->SetEnabled(on);
        EXPECT_TRUE(engines[0][0]->IsEnabled());
        EXPECT_TRUE(engines[0][1]->IsEnabled()) << "its group runs: every engine of it is on";
        EXPECT_FALSE(engines[1][1]->IsEnabled()) << "another group";
    }
}

TEST_F(SwitchedPartTest, EveryActivationOfAScalingPartClicksAndToggles)
{
    m_PartSounds->switchClick = (*MakeSoundList("click"))[0];
    Contraption* built = MakeContraption("stretcher");
    ScalingPart* part = PlacedScalingPart(built);
    for (const bool extended : {true, false, true})
    {
        const int32_t before = m_Sounds->get_transform()->get_childCount();
        part->BeginActivation();
        EXPECT_EQ(extended, part->extended);
        ASSERT_EQ(before + 1, m_Sounds->get_transform()->get_childCount()) << "switching to " << extended;
        ZozezEngine::Transform* played = m_Sounds->get_transform()->GetChild(before);
        EXPECT_EQ("click", Managed::ToUtf8(played->GetComponent<ZozezEngine::AudioSource>()->get_clip()->get_name()));
        EXPECT_EQ(part->get_transform()->get_position(), played->get_position());
    }
}
} // namespace SwitchedPartTests
