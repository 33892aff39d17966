// The run start and the running contraption with real physics: the clone and its active
// states, the preparation (cells by banker's rounding, holders' cells, joints, groups), the
// car rolling down a slope, breaking off on impact and by an overloaded joint, freezing,
// the stillness timer, touches, and a deterministic 300-step run.

#include "tests/game/core/contraption/ContraptionTestSupport.h"
#include "tests/game/FieldOf.h"
#include "tests/managed/engine/RaisedBy.h"
#include "tests/game/screens/ShippedData.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Serialize/ResourceManager.h"
#include "game/core/EventDispatcher.h"
#include "game/core/contraption/ContraptionNames.h"
#include "game/core/contraption/EjectedPiece.h"
#include "game/core/contraption/JointLock.h"
#include "game/hud/SoundManager.h"
#include "game/meshes/ground/SurfaceDefaults.h"
#include "managed/engine/AudioSource.h"
#include "managed/engine/Camera.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/LayerMask.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

#include <algorithm>
#include <cstring>
#include <tuple>
#include <vector>

namespace ContraptionRunTests
{
using ZozezEngine::Vector3;

class RunTest : public ContraptionTest
{
protected:
    // A part put under the root at a local position, the way a clone finds it.
    template <class T = ContraptionPart> T* Child(Contraption* root, int32_t type, Vector3 local)
    {
        T* part = MakePart<T>(type);
        part->get_transform()->set_parent(root->get_transform());
        part->get_transform()->set_localPosition(local);
        return part;
    }

    // A car: a row of frames with the central part on top and two wheels (spheres on their
    // own hinges).
    // Placed frames first, then the central part and the wheels, or in the reverse order.
    Contraption* BuildCar(Vector3 at, int32_t length = 3, bool reversed = false)
    {
        Contraption* car = MakeContraption("car");
        car->get_transform()->set_position(at);
        struct Placing
        {
            int32_t x;
            int32_t y;
            ContraptionPart* part;
        };
        std::vector<Placing> placings;
        for (int32_t x = 0; x < length; ++x)
            placings.push_back({x, 1, Part(5)});
        placings.push_back({1, 2, Part(10)});
        for (int32_t x : {0, length - 1})
        {
            ContraptionPart* wheel = MakePart<HingedPart>(7);
            wheel->customJointSide = 2; // its hinge faces up
            ZozezEngine::GameObject* object = wheel->get_gameObject();
            ZozezEngine::Object::DestroyImmediate(object->GetComponent<ZozezEngine::BoxCollider>());
            object->AddComponent<ZozezEngine::SphereCollider>()->set_radius(0.5F);
            placings.push_back({x, 0, wheel});
        }
        if (reversed)
            std::reverse(placings.begin(), placings.end());
        for (const Placing& placing : placings)
            car->PlacePart(placing.x, placing.y, placing.part, false);
        return car;
    }

    static uint64_t Mix(uint64_t hash, float value)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof(bits));
        return (hash ^ bits) * 1099511628211ull;
    }

    // Gives the object's collider a material of its own with that bounciness, and that
    // friction unless it is negative (then the default's).
    ZozezEngine::PhysicMaterial* GiveMaterial(ZozezEngine::GameObject* object, float bounciness, float friction = -1.0F)
    {
        auto* material = static_cast<PhysicMaterial*>(Produce(kClassIDPhysicMaterial, 0, kMemBaseObject, kCreateObjectDefault));
        material->Reset();
        material->SetBounciness(bounciness);
        if (friction >= 0.0F)
        {
            material->SetDynamicFriction(friction);
            material->SetStaticFriction(friction);
        }
        material->AwakeFromLoad(kAwakeCreatedFromCode);
        m_Made.push_back(material->GetInstanceID());
        ZozezEngine::Collider* collider = object->GetComponent<ZozezEngine::Collider>();
        static_cast<::Collider*>(::Object::IDToPointer(collider->GetInstanceID()))->SetMaterial(PPtr<PhysicMaterial>(material));
        return collider->get_sharedMaterial();
    }

    // Gives the object's collider a fully bouncy material: a part thrown at it rebounds,
    // and its velocity after the impact is what the break test reads.
    void Bouncy(ZozezEngine::GameObject* object) { GiveMaterial(object, 1.0F); }

    // The simulated poses of the parts' bodies. Their transforms are not hashed: running
    // parts interpolate, and the factor follows how far fixed time has drifted from frame
    // time since the process started, so the shown poses differ from run to run by rounding.
    // Taken in cell order, so that two lists of the same parts hash alike.
    uint64_t PoseHash(Contraption* contraption)
    {
        std::vector<ContraptionPart*> byCell(contraption->get_Parts()->begin(), contraption->get_Parts()->end());
        std::sort(byCell.begin(), byCell.end(), [](ContraptionPart* a, ContraptionPart* b) {
            return std::tie(a->gridY, a->gridX, a->partType) < std::tie(b->gridY, b->gridX, b->partType);
        });
        uint64_t hash = 1469598103934665603ull;
        for (ContraptionPart* part : byCell)
        {
            auto* body = static_cast<::Rigidbody*>(::Object::IDToPointer(part->get_Body()->GetInstanceID()));
            const Vector3f p = body->GetPosition();
            const Quaternionf q = body->GetRotation();
            for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w})
                hash = Mix(hash, v);
        }
        return hash;
    }
};

TEST_F(RunTest, PreparationRoundsCellsToEvenAndGivesHoldersTheirCells)
{
    Contraption* root = MakeContraption();
    ContraptionPart* a = Child(root, 5, Vector3(2.5F, 1.5F, 0.0F));
    ContraptionPart* b = Child(root, 5, Vector3(3.5F, -0.5F, 0.0F));
    ContraptionPart* holder = Child<HolderPart>(root, 5, Vector3(-1.0F, 0.0F, 0.0F));
    ContraptionPart* held = Child<HeldPart>(root, 10, Vector3(-1.2F, 0.1F, 0.0F));
    holder->SetEnclosedPart(held);
    ZozezEngine::GameObject* look = Make("look");
    look->get_transform()->set_parent(a->get_transform());
    ZozezEngine::GameObject* lookDetail = Make("look detail");
    lookDetail->get_transform()->set_parent(look->get_transform());
    ZozezEngine::Rigidbody* rootBody = root->get_gameObject()->GetComponent<ZozezEngine::Rigidbody>();
    rootBody->set_useGravity(true);
    rootBody->set_interpolation(ZozezEngine::RigidbodyInterpolation::None);
    root->CreateDataset();
    const auto* nativeRoot = static_cast<::Rigidbody*>(::Object::IDToPointer(rootBody->GetInstanceID()));
    EXPECT_FALSE(nativeRoot->GetIsKinematic()) << "the root body is simulated";
    EXPECT_FALSE(nativeRoot->GetUseGravity());
    EXPECT_EQ(RigidbodyInterpolation::Interpolate, nativeRoot->GetInterpolation());
    EXPECT_EQ(2, a->gridX);
    EXPECT_EQ(2, a->gridY);
    EXPECT_EQ(4, b->gridX);
    EXPECT_EQ(0, b->gridY);
    EXPECT_EQ(holder, root->FindPartAt(-1, 0));
    EXPECT_EQ(-1, held->gridX);
    EXPECT_EQ(0, held->gridY);
    EXPECT_TRUE(root->get_IsRunning());
    EXPECT_EQ(held, root->get_CentralPart());
    EXPECT_EQ(4, root->get_Dataset()->Units->Count());
    EXPECT_EQ(4, root->get_CountedPartCount());
    EXPECT_EQ(3, root->get_Groups()->Count()) << "holder and held are one group";
    System::String* runningTag = Managed::NewString(ContraptionNames::kRunningPartTag);
    EXPECT_TRUE(held->get_gameObject()->CompareTag(runningTag));
    EXPECT_TRUE(look->CompareTag(runningTag)) << "a part's direct child";
    EXPECT_FALSE(lookDetail->CompareTag(runningTag)) << "not the children's children";
    EXPECT_EQ(ContraptionTests::kPlayLayer, a->get_gameObject()->get_layer());
    ASSERT_NE(nullptr, a->get_ColliderCopies());
    EXPECT_EQ(1, a->get_ColliderCopies()->Count());
    EXPECT_EQ(ContraptionTests::kCopyLayer, a->get_ColliderCopies()->Get(0)->get_gameObject()->get_layer());
    EXPECT_EQ(nullptr, held->get_ColliderCopies()) << "a held part makes no copies";
}

// The preparation goes in its order: a part starts enabled, on its contraption, with its
// body prepared and its joints made but before any group is searched; it is ready only after
// the groups are found and its parts have heard so.
TEST_F(RunTest, APartStartsJoinedBeforeTheGroupsAndIsReadyAfterThem)
{
    Contraption* root = MakeContraption("staged");
    root->PlacePart(0, 0, Part(10), false);
    auto* staged = MakePart<StagedPart>(5);
    root->PlacePart(1, 0, staged, false);
    staged->set_enabled(false);
    root->CreateDataset();
    EXPECT_TRUE(staged->startEnabled);
    EXPECT_TRUE(staged->startKnewContraption);
    EXPECT_TRUE(staged->startHadBody);
    EXPECT_EQ(1, staged->startJoints) << "joined to the central part before it starts";
    EXPECT_EQ(-1, staged->startGroup) << "started before the search";
    EXPECT_EQ(0, staged->readyGroup) << "ready after the search";
    EXPECT_EQ(1, staged->readyAfterGroupsReady) << "and after the parts heard that the groups are ready";
}

TEST_F(RunTest, TheCloneKeepsActiveStatesAndHoldingPairsAndStartsEmpty)
{
    Contraption* built = BuildCar(Vector3());
    ContraptionPart* holder = MakePart<HolderPart>(5);
    built->PlacePart(5, 1, holder, false);
    built->PlacePart(5, 1, MakePart<HeldPart>(36), false);
    built->get_Parts()->Get(0)->get_gameObject()->SetActive(false);
    built->powerMultiplier = 3.0F;

    Contraption* copy = built->Clone();
    m_Made.push_back(copy->get_gameObject()->GetInstanceID());
    ASSERT_NE(built, copy);
    ZozezEngine::Transform* from = built->get_transform();
    ZozezEngine::Transform* to = copy->get_transform();
    ASSERT_EQ(from->get_childCount(), to->get_childCount());
    for (int32_t i = 0; i < from->get_childCount(); ++i)
        EXPECT_EQ(from->GetChild(i)->get_gameObject()->get_activeSelf(), to->GetChild(i)->get_gameObject()->get_activeSelf());
    EXPECT_EQ(0, copy->get_Parts()->Count()) << "its own lists";
    EXPECT_FLOAT_EQ(3.0F, copy->powerMultiplier);
    ContraptionPart* copiedHolder = nullptr;
    for (int32_t i = 0; i < to->get_childCount(); ++i)
        if (from->GetChild(i)->GetComponent<ContraptionPart>() == holder)
            copiedHolder = to->GetChild(i)->GetComponent<ContraptionPart>();
    ASSERT_NE(nullptr, copiedHolder);
    ASSERT_NE(nullptr, copiedHolder->enclosedPart);
    EXPECT_EQ(copy->get_transform(), copiedHolder->enclosedPart->get_transform()->get_parent())
        << "the copy's holder holds the copy's part";

    built->SetHierarchyActive(false);
    EXPECT_FALSE(built->get_gameObject()->get_activeSelf());
    built->get_Parts()->Get(0)->get_gameObject()->SetActive(true);
    built->SetHierarchyActive(true);
    for (int32_t i = 0; i < from->get_childCount(); ++i)
        EXPECT_TRUE(from->GetChild(i)->get_gameObject()->get_activeSelf());
}

// A part's children kept hidden (a switch's "On", a hook's cable) stay hidden when the
// built contraption is shown again after a run, in the order the level goes through: a run
// start (show, clone, hide), back to building (show), a restart from a run (show, clone,
// hide) and a hide repeated before the show.
TEST_F(RunTest, ShowingTheHierarchyAgainKeepsHiddenChildrenHidden)
{
    Contraption* built = BuildCar(Vector3());
    ZozezEngine::Transform* part = built->get_Parts()->Get(0)->get_transform();
    ZozezEngine::GameObject* shown = Make("Off");
    ZozezEngine::GameObject* hidden = Make("On");
    ZozezEngine::GameObject* underHidden = Make("Look");
    shown->get_transform()->set_parent(part);
    hidden->get_transform()->set_parent(part);
    underHidden->get_transform()->set_parent(hidden->get_transform());
    hidden->SetActive(false);

    const auto expectBuildLooks = [&](const char* when) {
        EXPECT_TRUE(built->get_gameObject()->get_activeSelf()) << when;
        EXPECT_TRUE(part->get_gameObject()->get_activeSelf()) << when;
        EXPECT_TRUE(shown->get_activeSelf()) << when;
        EXPECT_FALSE(hidden->get_activeSelf()) << when;
        EXPECT_TRUE(underHidden->get_activeSelf()) << when << ": the child of a hidden object keeps its own flag";
    };
    for (const char* when : {"first run", "restart"})
    {
        built->SetHierarchyActive(true);
        expectBuildLooks(when);
        Contraption* copy = built->Clone();
        m_Made.push_back(copy->get_gameObject()->GetInstanceID());
        ZozezEngine::Transform* copied = nullptr;
        for (int32_t i = 0; i < built->get_transform()->get_childCount(); ++i)
            if (built->get_transform()->GetChild(i) == part)
                copied = copy->get_transform()->GetChild(i);
        ASSERT_NE(nullptr, copied) << when;
        EXPECT_FALSE(copied->GetChild(1)->get_gameObject()->get_activeSelf()) << when << ": the copy's hidden child";
        EXPECT_TRUE(copied->GetChild(0)->get_gameObject()->get_activeSelf()) << when;
        built->SetHierarchyActive(false);
        EXPECT_FALSE(shown->get_activeSelf()) << when;
        EXPECT_FALSE(underHidden->get_activeSelf()) << when;
    }
    built->SetHierarchyActive(false);
    built->SetHierarchyActive(true);
    expectBuildLooks("back to building after a repeated hide");
}

TEST_F(RunTest, TheRunningCarRollsDownTheSlopeAndComesToRest)
{
    MakeGround(Vector3(0.0F, -2.0F, 0.0F), Vector3(60.0F, 1.0F, 4.0F), -12.0F);
    Contraption* built = BuildCar(Vector3(-4.0F, 0.5F, 0.0F));
    Contraption* car = built->Clone();
    m_Made.push_back(car->get_gameObject()->GetInstanceID());
    built->SetHierarchyActive(false);
    car->CreateDataset();
    ASSERT_EQ(5, car->get_Joints()->Count()) << "frames in a row, the central part and the wheels";
    EXPECT_EQ(2, [&] { int hinges = 0; for (const JointRecord& r : *car->get_Joints()) hinges += Managed::IsInstance<ZozezEngine::HingeJoint>(r.joint); return hinges; }());
    EXPECT_EQ(1, car->get_Groups()->Count());
    ContraptionPart* central = car->get_CentralPart();
    const Vector3 start = central->get_transform()->get_position();
    Frames(100, 0.02);
    const Vector3 moved = central->get_transform()->get_position();
    EXPECT_GT(moved.x - start.x, 1.0F) << "downhill to the right";
    EXPECT_LT(moved.y, start.y);
    EXPECT_NEAR(start.z, moved.z, 1e-3F) << "frozen in depth";
    EXPECT_FALSE(car->get_JointBroken());
    EXPECT_EQ(1, car->get_Groups()->Count());
}

TEST_F(RunTest, APartAboveItsImpactSpeedBreaksOffOnAWall)
{
    MakeGround(Vector3(0.0F, -1.0F, 0.0F), Vector3(40.0F, 1.0F, 4.0F), 0.0F);
    ZozezEngine::GameObject* wall = MakeGround(Vector3(4.0F, 3.0F, 0.0F), Vector3(1.0F, 8.0F, 4.0F), 0.0F);
    wall->set_tag(Managed::NewString(ContraptionNames::kImpactTag));
    Bouncy(wall);
    // Joints no impact can overload: the break by impact itself frees the nose.
    m_Data->jointStrength0 = m_Data->jointStrength1 = 1.0e9F;
    Contraption* built = MakeContraption("flyer");
    built->PlacePart(0, 0, Part(10), false);
    ContraptionPart* nose = Part(5);
    nose->breakImpactSpeed = 3.0F;
    built->PlacePart(1, 0, nose, false);
    built->get_transform()->set_position(Vector3(0.0F, 0.5F, 0.0F));
    Contraption* run = built->Clone();
    m_Made.push_back(run->get_gameObject()->GetInstanceID());
    built->SetHierarchyActive(false);
    run->CreateDataset();
    ASSERT_EQ(1, run->get_Joints()->Count());
    ContraptionPart* runNose = run->FindPartAt(1, 0);
    // Thrown against the wall well above the nose's break speed.
    for (ContraptionPart* part : *run->get_Parts())
        part->get_Body()->set_velocity(Vector3(12.0F, 0.0F, 0.0F));
    bool brokeAt = false;
    EXPECT_TRUE(run->get_StateFlagA()) << "the screens' running flag";
    EXPECT_FALSE(run->get_StateFlagB());
    for (int i = 0; i < 60 && !run->get_JointBroken(); ++i)
        RunGameFrame(0.02);
    brokeAt = run->get_JointBroken();
    ASSERT_TRUE(brokeAt) << "the impact broke the nose off";
    EXPECT_TRUE(run->get_StateFlagB()) << "the screens' broken-joint flag";
    EXPECT_TRUE(runNose->get_Broken());
    Frames(5, 0.02);
    for (const JointRecord& record : *run->get_Joints())
        EXPECT_NE(runNose, record.partA);
    EXPECT_EQ(0, run->get_Joints()->Count());
    EXPECT_EQ(2, run->get_Groups()->Count()) << "the groups split";
    EXPECT_NE(runNose->get_GroupIndex(), run->get_CentralPart()->get_GroupIndex());
}

// A part wakes with its own collider and look and that collider's material, and with the copy
// material of the resources, which its collider copies wear; its per-frame work puts its own
// material back once no surface has touched it for 0.15 s, and its copies back on their layer.
TEST_F(RunTest, APartWakesWithItsColliderItsMaterialAndTheCopyMaterialItsCopiesWear)
{
    RunGameFrame(0.2);
    ZozezEngine::GameObject* holder = Make("copy material");
    holder->get_transform()->set_position(Vector3(0.0F, -300.0F, 0.0F));
    holder->AddComponent<ZozezEngine::BoxCollider>();
    ZozezEngine::PhysicMaterial* copyMaterial = GiveMaterial(holder, 0.0F, 0.1F);
    // Resource paths are stored with capitals folded.
    GetResourceManager()->AddResource("physics/collidercopy", copyMaterial->GetInstanceID());

    ZozezEngine::GameObject* object = Make("part");
    auto* collider = object->AddComponent<ZozezEngine::BoxCollider>();
    ZozezEngine::PhysicMaterial* own = GiveMaterial(object, 0.5F);
    auto* look = static_cast<ZozezEngine::Renderer*>(object->AddComponent<ZozezEngine::MeshRenderer>());
    ContraptionPart* part = object->AddComponent<ContraptionPart>();
    part->partType = 8;
    EXPECT_EQ(collider, part->get_MainCollider());
    EXPECT_EQ(look, FieldOf<ZozezEngine::Renderer*>(part, "appearance"));
    EXPECT_TRUE(part->get_PlacementValid());
    EXPECT_EQ(own, FieldOf<ZozezEngine::PhysicMaterial*>(part, "initialMaterial"));
    EXPECT_EQ(copyMaterial, FieldOf<ZozezEngine::PhysicMaterial*>(part, "copyMaterial"));

    MakeContraption()->PlacePart(0, 0, part, false);
    part->BuildColliderCopies(false);
    ASSERT_EQ(1, part->get_ColliderCopies()->Count());
    EXPECT_EQ(copyMaterial,
              part->get_ColliderCopies()->Get(0)->GetComponent<ZozezEngine::Collider>()->get_sharedMaterial());

    collider->set_sharedMaterial(copyMaterial); // as a slide surface leaves it
    ZozezEngine::GameObject* copy = part->get_ColliderCopies()->Get(0)->get_gameObject();
    copy->set_layer(0);
    part->Update();
    EXPECT_EQ(own, collider->get_sharedMaterial());
    EXPECT_EQ(ContraptionTests::kCopyLayer, copy->get_layer()) << "every frame puts the copies back on their layer";
}

// b02's ice ledge as the data ships it: its collider child on the surface layer, tagged a
// slide. A part sliding over it takes the ice's material on the first touch and keeps it while
// it touches the ice (each contact there renews its surface time); 0.15 s after it slid off
// onto plain ground its own material is back. On the ground layer the ice's material would go
// 0.15 s after the first touch.
TEST_F(RunTest, APartOnTheShippedIceLedgeKeepsTheIcesMaterialUntilItSlidesOff)
{
    using ScreenTests::ReadShippedJson;
    const JsonKit::Value manager = ReadShippedJson("managers/TagManager.json");
    const JsonKit::Value& names = *manager.Find("objects")->items.at(0).Find("fields");
    const JsonKit::Value prefabs = ReadShippedJson("assets/levels/LevelPrefabs.json");
    const JsonKit::Value* colliderChild = nullptr;
    for (const JsonKit::Value& object : prefabs.Find("objects")->items)
        if (const JsonKit::Value* id = object.Find("id"); id != nullptr && id->text == "SlideGroundPrefab")
            for (const JsonKit::Value& child : object.Find("children")->items)
                if (child.Find("fields")->Find("m_Name")->text == SurfaceDefaults::colliderChildName)
                    colliderChild = child.Find("fields");
    ASSERT_NE(nullptr, colliderChild);
    const JsonKit::Value* layer = names.Find("User Layer " + std::to_string(colliderChild->Find("m_Layer")->integer));
    ASSERT_NE(nullptr, layer);
    EXPECT_EQ(ContraptionNames::kSurfaceLayer, layer->text);
    const std::string tag = names.Find("tags")->items.at(size_t(colliderChild->Find("m_Tag")->integer - kFirstUserTag)).text;
    EXPECT_EQ(ContraptionNames::kSlideTag, tag);

    ZozezEngine::GameObject* ice = MakeGround(Vector3(0.0F, -0.5F, 0.0F), Vector3(8.0F, 1.0F, 4.0F), 0.0F);
    ice->set_layer(ZozezEngine::LayerMask::NameToLayer(Managed::NewString(layer->text.c_str())));
    ice->set_tag(Managed::NewString(tag.c_str()));
    ZozezEngine::PhysicMaterial* iceMaterial = GiveMaterial(ice, 0.0F, 0.0F);
    MakeGround(Vector3(14.0F, -0.5F, 0.0F), Vector3(20.0F, 1.0F, 4.0F), 0.0F);

    Contraption* built = MakeContraption("sled");
    built->PlacePart(0, 0, Part(10), false);
    built->get_transform()->set_position(Vector3(-3.0F, 0.5F, 0.0F));
    Contraption* run = built->Clone();
    m_Made.push_back(run->get_gameObject()->GetInstanceID());
    built->SetHierarchyActive(false);
    run->CreateDataset();
    ContraptionPart* sled = run->get_CentralPart();
    ZozezEngine::Collider* main = sled->GetComponent<ZozezEngine::Collider>();
    // The part's own material, made on a collider out of the way.
    ZozezEngine::GameObject* holder = Make("own material");
    holder->get_transform()->set_position(Vector3(0.0F, -300.0F, 0.0F));
    holder->AddComponent<ZozezEngine::BoxCollider>();
    ZozezEngine::PhysicMaterial* own = GiveMaterial(holder, 0.0F);
    FieldOf<ZozezEngine::PhysicMaterial*>(sled, "initialMaterial") = own;
    sled->get_Body()->set_velocity(Vector3(10.0F, 0.0F, 0.0F));

    Frames(15, 0.02);
    ASSERT_LT(sled->get_transform()->get_position().x, 3.0F) << "still on the ice";
    EXPECT_EQ(iceMaterial, main->get_sharedMaterial()) << "0.3 s on the ice";
    for (int i = 0; i < 200 && sled->get_transform()->get_position().x < 5.0F; ++i)
        RunGameFrame(0.02);
    ASSERT_GE(sled->get_transform()->get_position().x, 5.0F) << "slid off onto the ground";
    Frames(10, 0.02);
    EXPECT_EQ(own, main->get_sharedMaterial()) << "its own material back";
}

TEST_F(RunTest, AJointOverloadedByAWeightBreaksAndTheGroupsSplit)
{
    Contraption* built = MakeContraption("hanger");
    built->get_transform()->set_position(Vector3(0.0F, 0.5F, 0.0F));
    ContraptionPart* base = Part(10);
    built->PlacePart(0, 0, base, false);
    ContraptionPart* arm = Part(5);
    arm->jointStrength = 0;
    built->PlacePart(1, 0, arm, false);
    ContraptionPart* weight = Part(5);
    weight->mass = 200.0F;
    weight->jointStrength = 0;
    built->PlacePart(2, 0, weight, false);
    Contraption* run = built->Clone();
    m_Made.push_back(run->get_gameObject()->GetInstanceID());
    built->SetHierarchyActive(false);
    run->CreateDataset();
    ASSERT_EQ(2, run->get_Joints()->Count());
    // The base is held in place; the arm and the weight hang out from it.
    run->get_CentralPart()->get_Body()->set_isKinematic(true);
    ContraptionPart* runWeight = run->FindPartAt(2, 0);
    for (int i = 0; i < 100 && run->get_Joints()->Count() == 2; ++i)
        RunGameFrame(0.02);
    EXPECT_TRUE(run->get_JointBroken());
    Frames(5, 0.02);
    EXPECT_LT(run->get_Joints()->Count(), 2);
    for (const JointRecord& record : *run->get_Joints())
        EXPECT_TRUE(ZozezEngine::IsAlive(record.joint));
    EXPECT_GE(run->get_Groups()->Count(), 2);
    EXPECT_NE(runWeight->get_GroupIndex(), run->get_CentralPart()->get_GroupIndex());
}

TEST_F(RunTest, FreezingKeepsVelocitiesAndTheStillTimerFollowsTheCentralPart)
{
    MakeGround(Vector3(0.0F, -1.0F, 0.0F), Vector3(40.0F, 1.0F, 4.0F), 0.0F);
    Contraption* built = MakeContraption("box");
    built->PlacePart(0, 3, Part(10), false);
    Contraption* run = built->Clone();
    m_Made.push_back(run->get_gameObject()->GetInstanceID());
    built->SetHierarchyActive(false);
    run->CreateDataset();
    Frames(10, 0.02);
    ZozezEngine::Rigidbody* body = run->get_CentralPart()->get_Body();
    const Vector3 falling = body->get_velocity();
    ASSERT_LT(falling.y, -1.0F);
    // A body on an inactive object is outside the walk: it keeps its own settings.
    ZozezEngine::GameObject* stowed = Make("stowed");
    stowed->get_transform()->set_parent(run->get_transform());
    auto* stowedBody = stowed->AddComponent<ZozezEngine::Rigidbody>();
    stowedBody->set_isKinematic(true);
    stowed->SetActive(false);
    run->Freeze();
    EXPECT_FALSE(run->get_IsRunning());
    EXPECT_TRUE(body->get_isKinematic());
    run->Unfreeze();
    EXPECT_TRUE(run->get_IsRunning());
    EXPECT_FALSE(body->get_isKinematic());
    EXPECT_FLOAT_EQ(falling.y, body->get_velocity().y);
    EXPECT_TRUE(stowedBody->get_isKinematic()) << "the inactive body is neither frozen nor released";

    for (int i = 0; i < 200 && !run->IsStill(); ++i)
        RunGameFrame(0.02);
    EXPECT_TRUE(run->IsStill()) << "resting on the ground";
    body->set_velocity(Vector3(0.0F, 3.0F, 0.0F));
    RunGameFrame(0.02);
    EXPECT_FALSE(run->IsStill());
}

// A running contraption takes one step of a pending group search a frame and, once the
// search is done, tells its parts that the groups are ready; frozen, it takes none.
TEST_F(RunTest, ARunningContraptionStepsAPendingSearchOnceAFrameAndFrozenNotAtAll)
{
    Contraption* run = MakeContraption("searching");
    run->get_transform()->set_position(Vector3(0.0F, 50.0F, 0.0F));
    run->PlacePart(0, 0, Part(10), false);
    for (int32_t x = 1; x < 10; ++x)
        run->PlacePart(x, 0, Part(5), false);
    auto* listener = MakePart<SwitchablePart>(17);
    run->PlacePart(12, 0, listener, false);
    run->CreateDataset();
    ASSERT_EQ(nullptr, run->search) << "the preparation searches to the end";
    const int32_t heard = listener->groupsReady;

    run->ResetSearch();
    PartSearch* pending = run->search;
    ASSERT_NE(nullptr, pending);
    RunGameFrame(0.02);
    EXPECT_EQ(1, pending->stepCount);
    EXPECT_EQ(pending, run->search);
    EXPECT_EQ(heard, listener->groupsReady) << "not before the search is done";
    int frames = 1;
    while (run->search != nullptr && frames < 20)
    {
        RunGameFrame(0.02);
        ++frames;
    }
    ASSERT_EQ(nullptr, run->search);
    EXPECT_GE(frames, 2) << "eleven parts take more than one step";
    EXPECT_EQ(frames, pending->stepCount) << "one step a frame";
    EXPECT_EQ(heard + 1, listener->groupsReady);
    EXPECT_EQ(2, run->get_Groups()->Count());

    run->Freeze();
    run->ResetSearch();
    pending = run->search;
    Frames(3, 0.02);
    EXPECT_EQ(0, pending->stepCount) << "frozen";
    EXPECT_EQ(heard + 1, listener->groupsReady);
    run->Unfreeze();
    RunGameFrame(0.02);
    EXPECT_EQ(1, pending->stepCount);
}

TEST_F(RunTest, ATouchActivatesTheFirstHitPartOnly)
{
    ZozezEngine::GameObject* cameraObject = Make("world camera");
    cameraObject->set_tag(Managed::NewString(ContraptionNames::kCameraTag));
    cameraObject->get_transform()->set_position(Vector3(0.0F, 0.0F, -10.0F));
    auto* camera = cameraObject->AddComponent<ZozezEngine::Camera>();
    camera->set_orthographic(true);
    camera->set_orthographicSize(5.0F);

    Contraption* run = MakeContraption("touched");
    auto* holder = MakePart<HolderPart>(5);
    run->PlacePart(0, 0, holder, false);
    auto* inside = MakePart<SwitchablePart>(36);
    inside->get_transform()->set_parent(run->get_transform());
    inside->get_transform()->set_localPosition(Vector3());
    holder->SetEnclosedPart(inside);
    auto* hidden = MakePart<SwitchablePart>(17);
    hidden->get_gameObject()->set_layer(ContraptionTests::kNoTouchLayer);
    auto* first = MakePart<SwitchablePart>(17);
    auto* second = MakePart<SwitchablePart>(17);
    for (ContraptionPart* part : {static_cast<ContraptionPart*>(hidden), static_cast<ContraptionPart*>(first),
                                  static_cast<ContraptionPart*>(second)})
    {
        part->touchRadius = 0.6F;
        part->get_transform()->set_parent(run->get_transform());
        part->get_transform()->set_localPosition(Vector3(2.0F, 0.0F, 0.0F));
    }
    run->get_transform()->set_position(Vector3(0.0F, 0.0F, 0.0F));
    run->CreateDataset();
    for (ContraptionPart* part : *run->get_Parts())
        part->get_Body()->set_isKinematic(true);

    // View points of a world point: origin top-left on the 768-point high view.
    auto viewPoint = [&](Vector3 world)
    {
        const Vector3 screen = camera->WorldToScreenPoint(world);
        return std::pair<float, float>(screen.x, 768.0F - screen.y);
    };
    const auto [partX, partY] = viewPoint(Vector3(2.0F, 0.0F, 0.0F));
    const auto [holderX, holderY] = viewPoint(Vector3(0.0F, 0.0F, 0.0F));
    const auto [missX, missY] = viewPoint(Vector3(-3.0F, 2.0F, 0.0F));
    // Each activating touch announces that it was handled; a touch on no part does not.
    auto* recorder = Make("touch recorder")->AddComponent<TouchRecorder>();
    auto* handler = EventDispatcher<TouchHandledEvent>::MakeHandler(recorder, "OnTouch");
    EventDispatcher<TouchHandledEvent>::Subscribe(handler);
    TouchRecorder::count = 0;
    InjectGameTouch(0, 1, partX, partY);
    RunGameFrame(0.02);
    EXPECT_EQ(0, hidden->activations) << "on the no-touch layer";
    EXPECT_EQ(1, first->activations);
    EXPECT_EQ(0, second->activations) << "one part per touch";
    EXPECT_EQ(1, TouchRecorder::count);
    InjectGameTouch(3, 1, partX, partY);
    RunGameFrame(0.02);
    EXPECT_EQ(1, first->activations) << "only a touch that began";
    InjectGameTouch(0, 3, missX, missY);
    RunGameFrame(0.02);
    InjectGameTouch(3, 3, missX, missY);
    RunGameFrame(0.02);
    EXPECT_EQ(1, TouchRecorder::count) << "a touch that activated nothing";
    InjectGameTouch(0, 2, holderX, holderY);
    RunGameFrame(0.02);
    InjectGameTouch(3, 2, holderX, holderY);
    RunGameFrame(0.02);
    EXPECT_EQ(1, first->activations);
    EXPECT_EQ(1, inside->activations) << "the holder is passed over for the next part it covers";
    EXPECT_EQ(2, TouchRecorder::count);
    EventDispatcher<TouchHandledEvent>::Unsubscribe(handler);
}

TEST_F(RunTest, AFixedRunOfThreeHundredStepsIsDeterministic)
{
    auto run = [&](bool reversed = false)
    {
        ZozezEngine::GameObject* ground = MakeGround(Vector3(0.0F, -2.0F, 0.0F), Vector3(60.0F, 1.0F, 4.0F), -10.0F);
        Contraption* built = BuildCar(Vector3(-3.0F, 0.5F, 0.0F), 4, reversed);
        Contraption* car = built->Clone();
        built->SetHierarchyActive(false);
        car->CreateDataset();
        for (int i = 0; i < 300; ++i)
            RunGameFrame(0.02);
        const uint64_t hash = PoseHash(car);
        ZozezEngine::Object::DestroyImmediate(car->get_gameObject());
        ZozezEngine::Object::DestroyImmediate(built->get_gameObject());
        ZozezEngine::Object::DestroyImmediate(ground);
        RunGameFrame(0.02);
        return hash;
    };
    // The stored value of this run, the same for debug and optimised builds.
    const uint64_t hash = run();
    EXPECT_EQ(0xb865ae1c13199e50ull, hash) << std::hex << hash;
    // What the physics world went through before (bodies made and destroyed, others still
    // about far away) does not change the run.
    for (int i = 0; i < 6; ++i)
    {
        ZozezEngine::GameObject* box = Make("bystander");
        box->AddComponent<ZozezEngine::BoxCollider>();
        box->AddComponent<ZozezEngine::Rigidbody>();
        box->get_transform()->set_position(Vector3(300.0F + 3.0F * static_cast<float>(i), 50.0F, 0.0F));
        if (i % 2 == 0)
            ZozezEngine::Object::DestroyImmediate(box);
        RunGameFrame(0.02);
    }
    const uint64_t again = run();
    EXPECT_EQ(hash, again) << std::hex << again;
    // Nor does the order the parts were placed in: the copy lists them by cell.
    const uint64_t reversed = run(true);
    EXPECT_EQ(hash, reversed) << std::hex << reversed;
}

// Nothing is caught: a contraption without its body, a counted type-1 part that is no tethered
// part, or a save without the level manager raise the null reference, and the run is left
// not running.
TEST_F(RunTest, AMissingBodyTetherOrLevelManagerRaisesTheNullReference)
{
    const std::string kNull = "System.NullReferenceException";

    Contraption* bodiless = MakeContraption("bodiless");
    ZozezEngine::Object::DestroyImmediate(bodiless->get_gameObject()->GetComponent<ZozezEngine::Rigidbody>());
    bodiless->PlacePart(0, 0, Part(10), false);
    EXPECT_EQ(0u, RaisedBy([&] { bodiless->CreateDataset(); }).find(kNull));
    EXPECT_FALSE(bodiless->get_IsRunning());

    Contraption* untethered = MakeContraption("untethered");
    untethered->PlacePart(0, 0, Part(10), false);
    untethered->PlacePart(1, 0, Part(ContraptionPart::kTypeTethered), false);
    untethered->AddAttachCount(ContraptionPart::kTypeTethered, 0, 1);
    EXPECT_EQ(0u, RaisedBy([&] { untethered->CreateDataset(); }).find(kNull));
    EXPECT_FALSE(untethered->get_IsRunning());

    Contraption* run = MakeContraption("unsaved");
    run->PlacePart(0, 0, Part(10), false);
    run->CreateDataset();
    ASSERT_TRUE(run->get_IsRunning());
    EXPECT_EQ(0u, RaisedBy([&] { run->Save(); }).find(kNull)) << "no level manager";
}
} // namespace ContraptionRunTests

namespace ContraptionRunTests
{
TEST_F(RunTest, TheJointLockDecoratesFramesWithTheirNeighbours)
{
    Contraption* built = MakeContraption("locked");
    ContraptionPart* frame = Part(5);
    built->PlacePart(0, 0, frame, false);
    ContraptionPart* right = Part(18);
    built->PlacePart(1, 0, right, false);
    built->PlacePart(0, 1, Part(10), false);
    built->PlacePart(1, -1, Part(18), false);
    EXPECT_FALSE(built->HasJointLock());
    built->AddJointLock();
    ASSERT_TRUE(built->HasJointLock());
    auto* decoration = frame->get_gameObject()->GetComponent<JointLockDecoration>();
    ASSERT_NE(nullptr, decoration);
    EXPECT_EQ(JointLockDecoration::kRight | JointLockDecoration::kUp, decoration->sides);
    auto* rightDecoration = right->get_gameObject()->GetComponent<JointLockDecoration>();
    ASSERT_NE(nullptr, rightDecoration);
    EXPECT_EQ(JointLockDecoration::kLeft | JointLockDecoration::kDown, rightDecoration->sides);
    EXPECT_EQ(nullptr, built->FindPartAt(0, 1)->get_gameObject()->GetComponent<JointLockDecoration>())
        << "only types 5 and 18";
    built->PlacePartAndNotify(-1, 0, Part(7));
    EXPECT_EQ(JointLockDecoration::kLeft | JointLockDecoration::kRight | JointLockDecoration::kUp, decoration->sides)
        << "a grid change decorates again";
    decoration->sides = 0;
    built->OnPartTurned(-1, 0);
    EXPECT_EQ(JointLockDecoration::kLeft | JointLockDecoration::kRight | JointLockDecoration::kUp, decoration->sides)
        << "so does a turn";
}

TEST_F(RunTest, AnEjectedPieceFliesUnderGravitySpinsAndExpires)
{
    Make("sound")->AddComponent<SoundManager>();
    auto* ejectPrefab = Make("eject sound")->AddComponent<ZozezEngine::AudioSource>();
    ejectPrefab->set_playOnAwake(false);
    ejectPrefab->set_clip(MakeSilentClip("eject", 5.0));
    m_Data->ejectSound = ejectPrefab;
    // Where the game data's eject clip plays.
    const auto ejectsPlaying = [ejectPrefab]
    {
        std::vector<Vector3> at;
        auto* sources = ZozezEngine::Object::FindObjectsOfType(ZozezEngine::TypeOf<ZozezEngine::AudioSource>());
        for (int32_t i = 0; sources != nullptr && i < sources->Length(); ++i)
        {
            auto* source = static_cast<ZozezEngine::AudioSource*>((*sources)[i]);
            if (source != ejectPrefab && source->get_isPlaying() && source->get_clip() == ejectPrefab->get_clip())
                at.push_back(source->get_transform()->get_position());
        }
        return at;
    };

    const Vector3 start(3.0F, 4.0F, 0.0F);
    ZozezEngine::GameObject* lid = Make("lid");
    lid->get_transform()->set_position(start);
    auto* piece = lid->AddComponent<EjectedPiece>();
    RunGameFrame(0.1);
    EXPECT_FLOAT_EQ(start.x, lid->get_transform()->get_position().x) << "nothing before Init";
    EXPECT_TRUE(ejectsPlaying().empty());
    piece->Init(Vector3(2.0F, 5.0F, 0.0F), 90.0F, 0.25F);
    EXPECT_EQ(std::vector<Vector3>{start}, ejectsPlaying()) << "the eject clip, where the piece is launched";
    RunGameFrame(0.1);
    const Vector3 at = lid->get_transform()->get_position();
    EXPECT_NEAR(start.x + 0.2F, at.x, 1e-4F);
    EXPECT_NEAR(start.y + (5.0F - 9.81F * 0.1F) * 0.1F, at.y, 1e-4F);
    EXPECT_NEAR(9.0F, lid->get_transform()->get_eulerAngles().z, 1e-3F);
    EXPECT_FLOAT_EQ(5.0F, piece->velocity.y) << "the stored velocity stays";
    RunGameFrame(0.1);
    EXPECT_TRUE(ZozezEngine::IsAlive(piece));
    RunGameFrame(0.1);
    RunGameFrame(0.1);
    EXPECT_FALSE(ZozezEngine::IsAlive(lid)) << "destroyed when its lifetime ran out";
}
} // namespace ContraptionRunTests
