/*
 * Builds the scene objects and the running contraption that part tests act on, and hands
 * collisions to them without simulating any physics. SetUp fills the sound table first; tests then
 * make parts or wheels, assemble a contraption, and start a clone of it through Run or RunInLevel.
 * Instance IDs of objects created directly here, rather than through Make, are added to m_Made.
 * Materials are built on the native engine object, while most other code works through the managed
 * wrappers, and the instance ID links the two.
 */
#include "tests/game/core/parts/PartTestSupport.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "game/core/parts/PartNames.h"
#include "game/hud/SoundManager.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/ScriptableObject.h"
#include "managed/engine/Transform.h"

void PartFamilyTest::SetUp()
{
    // Has to come first: the last line of this method writes through m_Data, which nothing here
    // creates.
    ContraptionTest::SetUp();
    m_Sounds = Make("sound")->AddComponent<SoundManager>();
    m_PartSounds =
        static_cast<PartSounds*>(ZozezEngine::ScriptableObject::CreateInstance(ZozezEngine::TypeOf<PartSounds>()));
    m_Made.push_back(m_PartSounds->GetInstanceID());
    m_PartSounds->rollingSmall = LoopPrefab("rolling");
    m_PartSounds->rollingLarge = LoopPrefab("rolling large");
    m_PartSounds->motorLoop = LoopPrefab("motor");
    m_PartSounds->engine = LoopPrefab("engine");
    m_PartSounds->propeller = LoopPrefab("propeller");
    m_PartSounds->propellerFast = LoopPrefab("propeller fast");
    m_PartSounds->propellerOther = LoopPrefab("propeller other");
    m_PartSounds->scrape = LoopPrefab("scrape");
    m_Data->partSounds = m_PartSounds;
}

ZozezEngine::AudioSource* PartFamilyTest::LoopPrefab(const char* name)
{
    auto* source = Make(name)->AddComponent<ZozezEngine::AudioSource>();
    source->set_playOnAwake(false);
    source->set_clip(MakeSilentClip(name, 0.1));
    return source;
}

void PartFamilyTest::ExpectItsFrameKeepsATouchedMaterial(ZozezEngine::GameObject* object,
                                                         const std::function<void()>& addPart)
{
    // Set before the part exists, so the part already finds a material on the collider when it
    // wakes.
    Slippery(object, 0.5F);
    auto* collider = object->GetComponent<ZozezEngine::Collider>();
    ZozezEngine::PhysicMaterial* initial = collider->get_sharedMaterial();
    addPart();
    object->SetActive(true);
    // Applied after waking, so nothing the part does on waking can replace it. Each call produces
    // a new material, so the pointers differ; the assertion below confirms that, as otherwise the
    // final check would prove nothing.
    Slippery(object, 0.1F); // a surface's material, left from a contact
    ZozezEngine::PhysicMaterial* touched = collider->get_sharedMaterial();
    ASSERT_NE(initial, touched);
    // Runs the part's Update at once, without waiting for a player frame; RequireReceiver reports
    // an error if no component has that method.
    object->SendMessage(Managed::NewString("Update"), nullptr, ZozezEngine::SendMessageOptions::RequireReceiver);
    EXPECT_EQ(touched, collider->get_sharedMaterial());
}

void PartFamilyTest::Slippery(ZozezEngine::GameObject* object, float friction)
{
    auto* material =
        static_cast<PhysicMaterial*>(Produce(kClassIDPhysicMaterial, 0, kMemBaseObject, kCreateObjectDefault));
    material->Reset();
    material->SetDynamicFriction(friction);
    material->SetStaticFriction(friction);
    material->SetFrictionCombine(1); // the lower of the two
    material->AwakeFromLoad(kAwakeCreatedFromCode);
    m_Made.push_back(material->GetInstanceID());
    // The object must already have a collider, since the result is used without a null check.
    auto* collider =
        static_cast<::Collider*>(::Object::IDToPointer(object->GetComponent<ZozezEngine::Collider>()->GetInstanceID()));
    collider->SetMaterial(PPtr<PhysicMaterial>(material));
}

ZozezEngine::GameObject* PartFamilyTest::AddChild(ZozezEngine::Component* parent, const char* name)
{
    ZozezEngine::GameObject* child = Make(name);
    child->set_layer(ContraptionTests::kPartLayer);
    // Parent first: localPosition is relative to the parent, and changing parent keeps the world
    // position, so the reverse order could leave the child offset.
    child->get_transform()->set_parent(parent->get_transform());
    child->get_transform()->set_localPosition(ZozezEngine::Vector3());
    return child;
}

ZozezEngine::GameObject* PartFamilyTest::InactivePartObject(std::initializer_list<const char*> children)
{
    ZozezEngine::GameObject* object = Make("family part");
    // Inactive before any part is added, so the part's Awake waits until the caller has set its
    // fields and activates the object, as Family does.
    object->SetActive(false);
    object->AddComponent<ZozezEngine::BoxCollider>();
    object->set_layer(ContraptionTests::kPartLayer);
    for (const char* child : children)
        AddChild(object->get_transform(), child);
    return object;
}

void PartFamilyTest::MakeWheelShape(ContraptionPart* wheel, bool onHub)
{
    ZozezEngine::GameObject* object = wheel->get_gameObject();
    // Immediate, because an ordinary Destroy waits until the end of the frame and the box would
    // still be there beside the sphere.
    ZozezEngine::Object::DestroyImmediate(object->GetComponent<ZozezEngine::BoxCollider>());
    ZozezEngine::GameObject* hub = AddChild(wheel, PartNames::kWheelVisual);
    (onHub ? hub : object)->AddComponent<ZozezEngine::SphereCollider>()->set_radius(0.5F);
}

Contraption* PartFamilyTest::Run(Contraption* built)
{
    return RunInLevel(built, nullptr);
}

Contraption* PartFamilyTest::RunInLevel(Contraption* built, LevelManager* level)
{
    // Cloned before the original is switched off, so the copy is not taken from an inactive
    // hierarchy.
    Contraption* copy = built->Clone();
    m_Made.push_back(copy->get_gameObject()->GetInstanceID());
    built->SetHierarchyActive(false);
    // The level is updated before CreateDataset, so code run by that call already sees this copy
    // and state. Run passes null and skips this.
    if (level != nullptr)
    {
        level->contraptionRunning = copy;
        level->gameState = 6;
    }
    copy->CreateDataset();
    return copy;
}

int32_t PartFamilyTest::AttachCount(Contraption* run, int32_t type, int32_t facing)
{
    // A type with no entry and a type with a null array both count as 0; facing indexes the array
    // directly, so it must lie within its length.
    Managed::Array<int32_t>* counts = nullptr;
    if (!run->get_AttachCounters()->TryGetValue(type, counts) || counts == nullptr)
        return 0;
    return (*counts)[facing];
}

ZozezEngine::Collision* PartFamilyTest::Hit(ZozezEngine::GameObject* other, float speed)
{
    auto* collision = Managed::New<ZozezEngine::Collision>();
    // The speed is all along y: 3 gives (0, 3, 0), and -3 has the same magnitude in the opposite
    // direction.
    collision->m_RelativeVelocity = ZozezEngine::Vector3(0.0F, speed, 0.0F);
    collision->m_Collider = other->GetComponent<ZozezEngine::Collider>();
    // An empty array rather than null, so a loop over the contacts simply runs zero times.
    collision->m_Contacts = Managed::Array<ZozezEngine::ContactPoint>::New(0);
    return collision;
}
