/*
 * Starts and stops the physics kit and keeps one manager's settings in step with it. The SDK and
 * its scenes sit in a process-wide record, s_PhysicsKit, while a manager object holds gravity,
 * layers, default material and report records and copies them into the main scene. InitializeClass
 * must run before a manager is constructed, or the constructor finds no SDK and attaches nothing.
 * When an unload leaves the main scene empty, RecreateScene saves the materials, drops handlers
 * and scenes, builds new ones and applies the settings again. A failed kit load leaves the SDK and
 * main scene null, and the code that applies settings tests for that.
 */
#include "Runtime/Physics/PhysicsManager.h"

#include "foundation/Allocator/KeptFreeList.h"
#include "foundation/Allocator/MemoryManager.h"
#include "foundation/Allocator/ThreadKept.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysXRaycast.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/detail/PhysicsKitState.h"
#include "Runtime/Platform/ModuleCallbackTable.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Serialize/TransferFunctions/AllowNameConversionTable.h"

#include <algorithm>
#include <thread>

namespace
{
// Every kit allocation goes to the labelled allocator under the physics label. Bullet keeps
// the hooks for the rest of the process, so the object is never destroyed.
class NovodexAllocator final : public KitAllocator
{
public:
    void* Malloc(size_t size) override { return MallocWithLabel(size, 16, kMemPhysics, 0, __FILE__, __LINE__); }
    void* Realloc(void* memory, size_t size) override
    {
        // Alignment and label have to match those in Malloc, since the kit may grow any block it
        // got there.
        return ReallocWithLabel(memory, size, 16, kMemPhysics, 0, __FILE__, __LINE__);
    }
    void Free(void* memory) override { FreeWithLabel(memory, kMemPhysics); }
};

// Kit errors become engine errors with the kit's file and line; kit warnings are dropped;
// kit asserts become engine asserts and the kit goes on.
class ErrorStream final : public KitOutputStream
{
public:
    void ReportError(KitErrorCode code, const char* message, const char* file, int line) override
    {
        if (code == KitErrorCode::Warning)
            return;
        // The kit may give no file name, so a null one becomes an empty string before it reaches
        // the log.
        LogToConsole(message, 0, file ? file : "", line, kLogError);
    }
    Kit::AssertResponse ReportAssertViolation(const char* message, const char* file, int line) override
    {
        LogToConsole(message, 0, file ? file : "", line, kLogAssert);
        return Kit::AssertResponse::Continue;
    }
    void Print(const char* message) override { LogToConsole(message, 0, "", 0, kLogLog); }
};

NovodexAllocator& GetPhysicsKitAllocator()
{
    static NovodexAllocator* allocator = new NovodexAllocator;
    return *allocator;
}

ErrorStream& GetKitErrorStreamInstance()
{
    // Allocated once on first use and kept for good, so the pointer given to the kit and to the
    // cooking code stays valid until the process ends.
    static ErrorStream* stream = new ErrorStream;
    return *stream;
}

// Shared by every manager object and by the static class callbacks. A null sdk means that the kit
// isn't running, and mainScene changes whenever RecreateScene runs, so the pointer shouldn't be
// kept across a level unload.
PhysicsKitState s_PhysicsKit;
// Read once, in InitializeClass, so setting it later has no effect on a kit that is already
// loaded.
bool s_FailKitLoadForTesting = false;

// Contact notifications each actor group asks for; a pair gets the union of its groups'.
constexpr uint32_t kActorGroupNotifications[] = {
    0,
    Kit::kNotifyOnStartTouch | Kit::kNotifyOnEndTouch,
    Kit::kNotifyOnStartTouch | Kit::kNotifyOnEndTouch | Kit::kNotifyOnTouch,
};

constexpr float kDefaultGravityY = -9.81F;
// Reports of one step that fit the record lists from the start.
constexpr size_t kReadyRecords = 64;
// Contact points of one step whose nodes wait from the start (four a record).
constexpr size_t kReadyContactPoints = 4 * kReadyRecords;

// Needs a live SDK. Runs at start-up and again from RecreateScene, so whatever is set up here is
// what each new main scene starts with, before a manager's own settings go on top.
void CreatePhysicsScenes()
{
    KitSdk* sdk = s_PhysicsKit.sdk;
    const KitSceneDesc description;
    // The inactive scene survives RecreateScene, so it is made only the first time; a second one
    // would leak the first.
    if (s_PhysicsKit.inactiveScene == nullptr)
        s_PhysicsKit.inactiveScene = sdk->CreateScene(description);
    KitScene* scene = sdk->CreateScene(description);
    s_PhysicsKit.mainScene = scene;
    scene->SetGravity(KitVec3(0.0F, kDefaultGravityY, 0.0F));
    scene->SetTiming(1.0F, 8, Kit::TimeStepMethod::Variable);

    // hardware_concurrency may answer 0 when the count is unknown, which is taken as one
    // processor.
    const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
    // One processor gets a single cloth scene, others four each up to 32: 2 processors give 8, 8
    // give 32, and 16 would give 64 but are held at 32.
    const size_t poolSize = processors == 1 ? 1 : std::min<size_t>(4u * processors, 32u);
    // Only empty entries are made here. The assignment overwrites old pointers without releasing
    // them, so ReleaseClothAndMainScenes has to come first when a pool already exists.
    s_PhysicsKit.clothScenes.assign(poolSize, nullptr);

    // All nine ordered pairs are set. Groups 0 and 0 report nothing, 0 and 1 report start and end,
    // and 1 and 2 also report ongoing touch, because group 2 asks for it.
    for (uint16_t i = 0; i < 3; ++i)
        for (uint16_t j = 0; j < 3; ++j)
            scene->SetActorGroupPairFlags(i, j, kActorGroupNotifications[i] | kActorGroupNotifications[j]);
    // The layer matrix overwrites this once a manager applies its settings.
    scene->SetGroupCollisionFlag(3, 3, false);

    // These two materials are created before those of any PhysicMaterial, so they take the same
    // places in each new main scene. Neither is kept in a variable; the scene owns them.
    KitMaterialDesc zero;
    zero.dynamicFriction = zero.staticFriction = zero.restitution = 0.0F;
    zero.dirOfAnisotropy = KitVec3(1.0F, 0.0F, 0.0F);
    scene->CreateMaterial(zero);
    KitMaterialDesc frictionless = zero;
    frictionless.flags = Kit::kMaterialDisableFriction;
    scene->CreateMaterial(frictionless);
}

void ReleaseClothAndMainScenes()
{
    // Taken by reference so that each entry is nulled in place; the pool keeps its length and no
    // released scene stays reachable through it.
    for (KitScene*& scene : s_PhysicsKit.clothScenes)
    {
        if (scene)
            s_PhysicsKit.sdk->ReleaseScene(*scene);
        scene = nullptr;
    }
    if (s_PhysicsKit.mainScene)
        s_PhysicsKit.sdk->ReleaseScene(*s_PhysicsKit.mainScene);
    s_PhysicsKit.mainScene = nullptr;
}

// Carries one material across a change of scene: the engine object lives on, while its kit
// material is released and later rebuilt from the description.
struct SavedMaterial
{
    PhysicMaterial* material;
    KitMaterialDesc description;
};

// Saves and releases the kit material of every live PhysicMaterial.
std::vector<SavedMaterial> CollectMaterials()
{
    std::vector<Object*> objects;
    Object::FindAllDerivedObjects(kClassIDPhysicMaterial, &objects, true);
    std::vector<SavedMaterial> saved;
    for (Object* object : objects)
    {
        PhysicMaterial* material = static_cast<PhysicMaterial*>(object);
        KitMaterial* kitMaterial = material->GetKitMaterial();
        // A material without a kit counterpart has nothing to save, so it isn't in the result and
        // RecreateScene won't build one for it.
        if (kitMaterial == nullptr)
            continue;
        SavedMaterial entry{material, {}};
        // The description must be read before the release two steps down, after which the kit
        // material is gone.
        kitMaterial->SaveToDesc(entry.description);
        saved.push_back(entry);
        kitMaterial->GetScene().ReleaseMaterial(*kitMaterial);
        // Clears the pointer at once, so that the PhysicMaterial doesn't refer to a released kit
        // material until a new one is set.
        material->SetKitMaterial(nullptr, -1);
    }
    return saved;
}

// Freed interpolation nodes of this thread, for the next bodies that interpolate (a run start
// gives every part's body one, and the level change frees them): at most 256 a thread, none
// in address sanitizer builds.
constexpr size_t kMostKeptInterpolationNodes = kKeepFreedBlocks ? 256 : 0;

struct KeptInterpolationNodes : KeptFreeList
{
    // The kept blocks are raw memory whose nodes were already destroyed, so they are only freed
    // here, with the label they were allocated under.
    ~KeptInterpolationNodes()
    {
        while (void* node = Pop())
            FreeWithLabel(node, kMemPhysics);
    }
};

// Unlinks and destroys the node, then keeps its memory for reuse. The block goes back to the
// allocator when the thread has no kept list or the list won't take it, as with a limit of 0.
void DestroyInterpolationNode(InterpolationNode* node)
{
    node->link.Unlink();
    node->~InterpolationNode();
    if (KeptInterpolationNodes* kept = ThreadKept<KeptInterpolationNodes>())
        if (kept->Push(node, kMostKeptInterpolationNodes))
            return;
    FreeWithLabel(node, kMemPhysics);
}
} // namespace

ZZ_IMPLEMENT_OBJECT_CLASS(PhysicsManager, false)

PhysicsKitState& GetPhysicsKitState()
{
    return s_PhysicsKit;
}

void SetPhysicsKitLoadFailsForTesting(bool fails)
{
    s_FailKitLoadForTesting = fails;
}

KitOutputStream& GetPhysicsErrorStream()
{
    return GetKitErrorStreamInstance();
}

PhysicsManager& GetPhysicsManager()
{
    // Needs a manager in the context, since the pointer is dereferenced unchecked. Code that may
    // run without one should call GetPhysicsManagerPtr.
    return *GetPhysicsManagerPtr();
}

PhysicsManager* GetPhysicsManagerPtr()
{
    Object* manager = GetManagerPtrFromContext(ManagerContext::kPhysicsManager);
    // The slot holds a plain Object, so its class is checked before the cast; an object of another
    // class counts as no manager.
    if (manager == nullptr || !manager->IsDerivedFromClass(kClassIDPhysicsManager))
        return nullptr;
    return static_cast<PhysicsManager*>(manager);
}

KitSdk* PhysicsManager::GetSdk()
{
    return s_PhysicsKit.sdk;
}

KitScene* PhysicsManager::GetMainScene()
{
    return s_PhysicsKit.mainScene;
}

KitScene* PhysicsManager::GetInactiveScene()
{
    return s_PhysicsKit.inactiveScene;
}

// --- Kit start-up and shut-down ---

namespace
{
// The player loop's physics slots; each does nothing without a physics manager.
template <void (PhysicsManager::*Step)()> void PhysicsLoopSlot()
{
    // The manager is looked up on every call, so the slots stay correct when one manager object
    // replaces another.
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        (manager->*Step)();
}

void InstallPlayerLoopSlots()
{
    // Simulate, Interpolate and SimulateCloth also have overloads that take times, so the casts
    // pick the forms without parameters that a slot can call.
    ModuleCallbackTable& modules = GetModuleCallbackTable();
    modules.slots[kModulePhysicsFixedStep] =
        &PhysicsLoopSlot<static_cast<void (PhysicsManager::*)()>(&PhysicsManager::Simulate)>;
    modules.slots[kModulePhysicsInterpolate] =
        &PhysicsLoopSlot<static_cast<void (PhysicsManager::*)()>(&PhysicsManager::Interpolate)>;
    modules.slots[kModulePhysicsZeroTimeStep] = &PhysicsLoopSlot<&PhysicsManager::SimulateZeroTime>;
    modules.slots[kModulePhysicsResetInterpolation] = &PhysicsLoopSlot<&PhysicsManager::ResetInterpolations>;
    modules.slots[kModuleClothUpdate] =
        &PhysicsLoopSlot<static_cast<void (PhysicsManager::*)()>(&PhysicsManager::SimulateCloth)>;
}
// After a level's objects are gone, an emptied scene is made anew.
void RecreateSceneAfterUnload()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->RecreateScene();
}

void ResetPendingStateAfterLoad()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->ResetPendingState();
}
} // namespace

void PhysicsManager::InitializeClass()
{
    // The old spellings are registered before the kit is loaded, so files that use them can be
    // read even if the kit fails.
    RegisterAllowNameConversion("PhysicsManager", "m_BounceTreshold", "m_BounceThreshold");
    RegisterAllowNameConversion("PhysicMaterial", "bouncyness", "bounciness");
    CreateRaycastModule();
    CreatePhysicsModule();

    Kit::SdkDesc description;
    description.allocator = &GetPhysicsKitAllocator();
    description.outputStream = &GetKitErrorStreamInstance();
    s_PhysicsKit.sdk = s_FailKitLoadForTesting ? nullptr : KitSdk::Create(description);
    if (s_PhysicsKit.sdk == nullptr)
    {
        ZZ_LOG_ERROR("Couldn't load physics");
        // Leaving here means no scenes, no controller manager, no loop slots and no callbacks, so
        // nothing later drives a kit that doesn't exist.
        return;
    }
    // A cooking failure is only logged; the simulation is still set up.
    if (!Kit::InitCooking(&GetPhysicsKitAllocator(), &GetKitErrorStreamInstance()))
        ZZ_LOG_ERROR("Couldn't load physics ");
    s_PhysicsKit.sdk->SetParameter(KitParameter::ImprovedSpringSolver, 0.0F);
    CreatePhysicsScenes();
    CreateControllerManager();
    InstallPlayerLoopSlots();
    GetGlobalCallbacks()[kGlobalCallbackDidUnloadScene].Register(&RecreateSceneAfterUnload);
    GetPlayerServices().resetPhysicsPendingState = &ResetPendingStateAfterLoad;
}

void PhysicsManager::CleanupClass()
{
    // Cleared only if it still holds this file's function, so a hook that something else has put
    // there since is left alone.
    if (GetPlayerServices().resetPhysicsPendingState == &ResetPendingStateAfterLoad)
        GetPlayerServices().resetPhysicsPendingState = nullptr;
    GetGlobalCallbacks()[kGlobalCallbackDidUnloadScene].Unregister(&RecreateSceneAfterUnload);
    DestroyPhysicsModule();
    DestroyControllerManager();
    DestroyRaycastModule();
    if (s_PhysicsKit.sdk == nullptr)
        return;
    // Called for its side effect, the saved descriptions being dropped. Kit materials belong to a
    // scene, so they have to be released while the main scene still exists.
    CollectMaterials();
    // The handlers come off before the main scene is released, since taking them off means asking
    // that scene which ones it holds.
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->DetachReportHandlers();
    ReleaseClothAndMainScenes();
    if (s_PhysicsKit.inactiveScene)
        s_PhysicsKit.sdk->ReleaseScene(*s_PhysicsKit.inactiveScene);
    s_PhysicsKit.inactiveScene = nullptr;
    s_PhysicsKit.clothScenes.clear();
    s_PhysicsKit.sdk->Release();
    s_PhysicsKit.sdk = nullptr;
    Kit::CloseCooking();
}

// --- Manager object ---

PhysicsManager::PhysicsManager(MemoryLabel label)
    : GlobalGameManager(label)
    , m_Gravity(0.0F, kDefaultGravityY, 0.0F)
    , m_RaycastsHitTriggers(true)
    , m_TransformMessagesEnabled(true)
    , m_CachedDefaultMaterial(nullptr)
    , m_SolverIterationCount(6)
    , m_SmoothedFrameTime(0.0F)
    , m_ClothJobGroup(-1)
    , m_LayerCollisionMatrix(kLayerCount, 0xFFFFFFFFu)
    , m_TriggerHandler(nullptr)
    , m_ContactHandler(nullptr)
    , m_JointHandler(nullptr)
{
    // Without a kit the object still has valid settings, but its handlers stay null and its
    // collider class list stays empty.
    KitSdk* sdk = GetSdk();
    if (sdk == nullptr)
        return;
    sdk->SetParameter(KitParameter::SkinWidth, 0.01F);
    sdk->SetParameter(KitParameter::ContinuousCd, 1.0F);
    sdk->SetParameter(KitParameter::CcdEpsilon, 0.01F);
    ApplyDefaultMaterial();
    AttachReportHandlers();
    FindAllDerivedClasses(kClassIDCollider, m_ColliderClassList, true);
}

PhysicsManager::~PhysicsManager()
{
    // The handlers were built on this object's record vectors, so they must leave the scene and be
    // deleted before those members go.
    DetachReportHandlers();
    for (ContactRecord& record : m_ContactRecords)
        FreeContactPoints(record);
    ReleaseSpareContactPoints();
    while (!m_InterpolationList.Empty())
    {
        // Destroying a node also unlinks it, so Front gives a new node each time and the loop
        // ends. The body is told to forget its node first, or it would keep a pointer to freed
        // memory.
        InterpolationNode* node = m_InterpolationList.Front();
        if (node->body)
            node->body->ClearInterpolationNode();
        DestroyInterpolationNode(node);
    }
    for (IntrusiveList<Rigidbody>& list : m_DepthLists)
        list.Clear();
}

void PhysicsManager::Reset()
{
    Super::Reset();
    KitSdk* sdk = GetSdk();
    if (sdk == nullptr)
        return;
    // Gravity and layers change only in the manager here; the scene gets them at the next
    // AwakeFromLoad. The skin width has no member to hold it, so it goes straight to the SDK.
    m_Gravity = Vector3f(0.0F, kDefaultGravityY, 0.0F);
    m_SolverIterationCount = 6;
    m_LayerCollisionMatrix.assign(kLayerCount, 0xFFFFFFFFu);
    sdk->SetParameter(KitParameter::SkinWidth, 0.01F);
}

void PhysicsManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    KitScene* scene = GetMainScene();
    if (scene == nullptr)
        return;
    // Loading fills the members without touching the kit, so gravity, layers and default material
    // are passed on here. RecreateScene relies on the same path to set up a new scene.
    scene->SetGravity(ToKit(m_Gravity));
    ApplyLayerMatrixToKit();
    if (GetPhysicsManagerPtr() != nullptr)
        ApplyDefaultMaterial();
}

void PhysicsManager::SetGravity(const Vector3f& gravity)
{
    m_Gravity = gravity;
    if (KitScene* scene = GetMainScene())
        scene->SetGravity(ToKit(gravity));
}

void PhysicsManager::SetSolverIterationCount(int32_t count)
{
    // Both ends are allowed, so 1 and 100 are accepted; 0 or 101 logs an error and keeps the old
    // count.
    ZZ_FAIL_COND(count < 1 || count > 100, "The solver iteration count must be between 1 and 100");
    m_SolverIterationCount = count;
}

bool PhysicsManager::GetLayerCollision(int layerA, int layerB) const
{
    ZZ_FAIL_COND_V(layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount, false,
                   "Layer numbers must be between 0 and 31");
    // The lower layer picks the row and the higher one the bit, so the argument order doesn't
    // matter: layers 9 and 4 read bit 9 of row 4, as ApplyLayerMatrixToKit does.
    const int low = std::min(layerA, layerB);
    const int high = std::max(layerA, layerB);
    return (m_LayerCollisionMatrix[low] >> high) & 1u;
}

void PhysicsManager::SetLayerCollision(int layerA, int layerB, bool collide)
{
    ZZ_FAIL_COND(layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount,
                 "Layer numbers must be between 0 and 31");
    // Each layer's bit goes into the other's row, so for layers 4 and 9 row 4 changes by 512 and
    // row 9 by 16. Only the lower row is read back, but writing both keeps the pair consistent in
    // the stored matrix.
    const uint32_t bitB = 1u << layerB;
    const uint32_t bitA = 1u << layerA;
    m_LayerCollisionMatrix[layerA] = collide ? (m_LayerCollisionMatrix[layerA] | bitB) : (m_LayerCollisionMatrix[layerA] & ~bitB);
    m_LayerCollisionMatrix[layerB] = collide ? (m_LayerCollisionMatrix[layerB] | bitA) : (m_LayerCollisionMatrix[layerB] & ~bitA);
    if (KitScene* scene = GetMainScene())
        scene->SetGroupCollisionFlag(static_cast<uint16_t>(layerA), static_cast<uint16_t>(layerB), collide);
}

void PhysicsManager::SetLayerCollisionMatrix(const std::vector<uint32_t>& rows)
{
    m_LayerCollisionMatrix = rows;
    ApplyLayerMatrixToKit();
}

void PhysicsManager::ApplyLayerMatrixToKit()
{
    // Resizing also drops rows beyond 32. The loops then visit each pair once, 528 in all with
    // each layer against itself: a row 2 of 0xFFFFFFFB stops layer 2 from hitting itself, while
    // bit 4 of row 9 is never read.
    KitScene* scene = GetMainScene();
    if (scene == nullptr)
        return;
    // Files may hold fewer rows; missing ones collide with everything.
    m_LayerCollisionMatrix.resize(kLayerCount, 0xFFFFFFFFu);
    // The row of the lower layer decides for a pair; the kit's flag is symmetric.
    for (int i = 0; i < kLayerCount; ++i)
        for (int j = i; j < kLayerCount; ++j)
            scene->SetGroupCollisionFlag(static_cast<uint16_t>(i), static_cast<uint16_t>(j),
                                         ((m_LayerCollisionMatrix[i] >> j) & 1u) != 0);
}

void PhysicsManager::SetDefaultMaterial(PhysicMaterial* material)
{
    m_DefaultMaterial = material;
    ApplyDefaultMaterial();
}

void PhysicsManager::ApplyDefaultMaterial()
{
    // The cached pointer is refreshed even when there is no scene, so GetCachedDefaultMaterial
    // follows the setting without a kit too.
    m_CachedDefaultMaterial = m_DefaultMaterial.Get();
    KitScene* scene = GetMainScene();
    if (scene == nullptr)
        return;
    // Values are copied into the existing material 0 rather than putting another in its place, so
    // whatever refers to index 0 keeps a valid material. Being a copy, it has to be applied again
    // after the chosen material changes.
    KitMaterial* target = scene->GetMaterialFromIndex(0);
    if (target == nullptr)
        return;
    if (m_CachedDefaultMaterial && m_CachedDefaultMaterial->GetKitMaterial())
    {
        KitMaterialDesc description;
        m_CachedDefaultMaterial->GetKitMaterial()->SaveToDesc(description);
        target->LoadFromDesc(description);
        return;
    }
    // Reached when no default is set or when it has no kit material yet: friction 0.6, no bounce.
    KitMaterialDesc description;
    description.dynamicFriction = 0.6F;
    description.staticFriction = 0.6F;
    description.restitution = 0.0F;
    description.dirOfAnisotropy = KitVec3(1.0F, 0.0F, 0.0F);
    description.frictionCombineMode = KitCombineMode::Average;
    description.restitutionCombineMode = KitCombineMode::Average;
    target->LoadFromDesc(description);
}

void PhysicsManager::AttachReportHandlers()
{
    KitScene* scene = GetMainScene();
    // The three handlers are created and deleted together, so testing one is enough. An existing
    // set makes this a no-op, which is why RecreateScene detaches before it attaches.
    if (scene == nullptr || m_TriggerHandler != nullptr)
        return;
    // The records are emptied after each step's delivery; room for a busy step is made here,
    // not in the step that first needs it.
    m_TriggerRecords.reserve(kReadyRecords);
    m_ContactRecords.reserve(kReadyRecords);
    // Joint breaks get a quarter of the room, 16 records against 64; the vector still grows if a
    // step needs more.
    m_JointBreakRecords.reserve(kReadyRecords / 4);
    ReadySpareContactPoints(kReadyContactPoints);
    m_TriggerHandler = new TriggerMessage(m_TriggerRecords);
    m_ContactHandler = new ContactMessage(m_ContactRecords);
    m_JointHandler = new BrokenJointMessage(m_JointBreakRecords);
    scene->SetTriggerReport(m_TriggerHandler);
    scene->SetContactReport(m_ContactHandler);
    scene->SetUserNotify(m_JointHandler);
}

void PhysicsManager::DetachReportHandlers()
{
    // Only this manager's own handlers are taken off the scene: another manager's stay.
    if (KitScene* scene = GetMainScene())
    {
        if (scene->GetTriggerReport() == m_TriggerHandler)
            scene->SetTriggerReport(nullptr);
        if (scene->GetContactReport() == m_ContactHandler)
            scene->SetContactReport(nullptr);
        if (scene->GetUserNotify() == m_JointHandler)
            scene->SetUserNotify(nullptr);
    }
    // Deleted only after the scene has let go of them. Deleting null does nothing, so a second
    // call, such as the destructor's after CleanupClass, is harmless.
    delete m_TriggerHandler;
    delete m_ContactHandler;
    delete m_JointHandler;
    m_TriggerHandler = nullptr;
    m_ContactHandler = nullptr;
    m_JointHandler = nullptr;
}

void PhysicsManager::RecreateScene()
{
    KitScene* scene = GetMainScene();
    if (scene == nullptr)
        return;
    // One remaining actor, static shape or joint keeps the old scene, since releasing it would
    // pull the scene from under objects still in use.
    if (scene->GetNbActors() != 0 || scene->GetNbStaticShapes() != 0 || scene->GetNbJoints() != 0)
        return;

    // The order matters: materials are saved while their scene exists, handlers come off before it
    // is released, and new handlers need the new scene.
    std::vector<SavedMaterial> materials = CollectMaterials();
    DetachReportHandlers();
    ReleaseClothAndMainScenes();
    CreatePhysicsScenes();
    AttachReportHandlers();

    for (SavedMaterial& entry : materials)
    {
        // The new scene may number its materials differently, so each PhysicMaterial is given the
        // new index along with the new pointer.
        KitMaterial* kitMaterial = GetMainScene()->CreateMaterial(entry.description);
        if (kitMaterial == nullptr)
        {
            ZZ_LOG_ERROR_OBJECT(entry.material->GetInstanceID(), "Invalid physics material %s", entry.material->GetName());
            // Index 0 falls back to the scene's default material when the kit refuses the
            // description.
            entry.material->SetKitMaterial(nullptr, 0);
        }
        else
        {
            entry.material->SetKitMaterial(kitMaterial, kitMaterial->GetMaterialIndex());
        }
        entry.material->AwakeFromLoad(kAwakeCreatedFromCode);
    }
    // Has to follow the loop: the default material needs its kit material back, or
    // ApplyDefaultMaterial would use the built-in values. This also replaces the start-up gravity
    // and layer flags with the manager's own.
    AwakeFromLoad(kAwakeCreatedFromCode);
}

// --- Lists ---

void PhysicsManager::SetRigidbodyDepth(int depth, Rigidbody& body)
{
    // Depth 62 is the last to get a list of its own. Depths 63 and 80 both log the error and share
    // list 63, where their order no longer follows the nesting; negative depths go to list 0.
    if (depth > kDepthListCount - 2)
    {
        ZZ_LOG_ERROR_OBJECT(body.GetInstanceID(),
                            "Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange");
        depth = kDepthListCount - 1;
    }
    if (depth < 0)
        depth = 0;
    m_DepthLists[depth].PushBack(body.GetDepthHook());
}

InterpolationNode* PhysicsManager::AddInterpolatedBody(Rigidbody& body)
{
    KeptInterpolationNodes* kept = ThreadKept<KeptInterpolationNodes>();
    void* memory = kept != nullptr ? kept->Pop() : nullptr;
    if (memory == nullptr)
        memory = MallocWithLabel(sizeof(InterpolationNode), alignof(InterpolationNode), kMemPhysics, 0, __FILE__,
                                 __LINE__);
    // A reused block still holds the old node's bytes, so the node is constructed afresh; that
    // resets its link and leaves it suspended. The caller hands the pointer back through
    // RemoveInterpolatedBody.
    InterpolationNode* node = new (memory) InterpolationNode;
    node->body = &body;
    m_InterpolationList.PushFront(node->link);
    return node;
}

void PhysicsManager::RemoveInterpolatedBody(InterpolationNode* node)
{
    if (node)
        DestroyInterpolationNode(node);
}

void PhysicsManager::ResetPendingState()
{
    m_TriggerRecords.clear();
    // The points are freed record by record first, because clearing the vector would lose the only
    // way to reach them.
    for (ContactRecord& record : m_ContactRecords)
        FreeContactPoints(record);
    m_ContactRecords.clear();
    m_JointBreakRecords.clear();
    // The nodes stay linked and are only marked, so bodies needn't register for interpolation
    // again after a load.
    m_InterpolationList.ForEach([](InterpolationNode& node) { node.interpolationSuspended = 1; });
}

void PhysicsManager::SetTransformMessagesEnabled(bool enabled)
{
    if (GetSdk() == nullptr)
        return;
    // Without a registry only the flag below changes. The switch works per class, so it affects
    // every collider of these classes, not just those with a rigid body.
    if (MessageRegistry* registry = GetMessageRegistryPtr())
        for (int32_t classID : m_ColliderClassList)
            registry->SetClassMessageEnabled(classID, kOnTransformChanged.messageID, enabled);
    m_TransformMessagesEnabled = enabled;
}
