// The time-driven half of PhysicsManager: the fixed step with its pose write-back, the
// interpolation between fixed steps, the zero-time step of a paused game and the
// per-frame cloth bookkeeping.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/detail/PhysicsKitState.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Time/TimeManager.h"

#include <cmath>

namespace
{
// Game-object message-mask bit: a component wants "OnDidVelocityChange".
constexpr uint32_t kVelocityChangeMessageBit = 0x20;

// Gives null for a body without a game object or whose transform component is of another class, so
// the pose writers below skip such bodies before any cast.
Transform* BodyTransform(Rigidbody& body)
{
    Zozez::GameObject* gameObject = body.GetGameObjectPtr();
    if (gameObject == nullptr)
        return nullptr;
    Zozez::Component* transform = gameObject->GetTransform();
    if (transform == nullptr || !transform->IsDerivedFromClass(kClassIDTransform))
        return nullptr;
    return static_cast<Transform*>(transform);
}

// Turns the orientation as far as a constant angular velocity carries it in deltaTime. The delta
// quaternion holds axis times sin(half angle), then cos(half angle): (0, 2, 0) rad/s over 0.01 s
// gives a half angle of 0.01, so about (0, 0.01, 0, 0.99995), a turn of 0.02 rad.
Quaternionf ExtrapolatedRotation(const Vector3f& angularVelocity, float deltaTime, const Quaternionf& orientation)
{
    const float speed = Magnitude(angularVelocity);
    // Guards the division by speed below; a body turning this slowly keeps its orientation.
    if (speed <= 1e-5F)
        return orientation;
    const float halfAngle = deltaTime * speed * 0.5F;
    const Vector3f axis = angularVelocity / speed * std::sin(halfAngle);
    Quaternionf delta(axis.x, axis.y, axis.z, std::cos(halfAngle));
    const float length = Magnitude(delta);
    delta = length < 1e-5F ? Quaternionf::identity() : delta / length;
    // The delta stands on the left, so the turn is applied after the current orientation, about
    // axes that do not rotate with the body.
    return delta * orientation;
}
} // namespace

void PhysicsManager::Simulate()
{
    if (const TimeManager* time = GetTimeManagerPtr())
        Simulate(time->GetFixedDeltaTime());
}

// The gap between the current dynamic time and the current fixed time tells the three-argument
// form how far past the last step this frame lies.
void PhysicsManager::Interpolate()
{
    if (const TimeManager* time = GetTimeManagerPtr())
        Interpolate(time->GetDynamicTime().curFrameTime, time->GetFixedTime().curFrameTime,
                    time->GetFixedDeltaTime());
}

// Cloth advances by the frame's dynamic delta, while rigid bodies advance by the fixed one.
void PhysicsManager::SimulateCloth()
{
    if (const TimeManager* time = GetTimeManagerPtr())
        SimulateCloth(time->GetDynamicTime().deltaTime);
}

// The order matters: poses are saved before the step, since afterwards the start point that
// Interpolate blends from is gone, and results are fetched before WriteBackPoses reads the actors.
void PhysicsManager::Simulate(float fixedDeltaTime)
{
    KitScene* scene = GetMainScene();
    if (scene == nullptr)
        return;

    m_InterpolationList.ForEach([](InterpolationNode& node) {
        // A new step ends a suspension, also for nodes that have no body or use another mode.
        node.interpolationSuspended = 0;
        KitActor* actor = node.body ? node.body->GetActor() : nullptr;
        // Only this mode blends from the previous pose; extrapolation works from the current pose
        // and the velocities.
        if (actor && node.body->GetInterpolation() == RigidbodyInterpolation::Interpolate)
        {
            const KitPose pose = actor->GetGlobalPose();
            node.previousPosition = FromKit(pose.p);
            node.previousRotation = FromKit(pose.q);
        }
    });

    if (KitScene* inactive = GetInactiveScene())
        inactive->FlushCaches();
    scene->Simulate(fixedDeltaTime);
    scene->FlushStream();
    scene->FetchResults(true);

    // WriteBackPoses reads this switch to choose its narrow write, so it has to stay off until
    // that call returns.
    SetTransformMessagesEnabled(false);
    WriteBackPoses();
    SetTransformMessagesEnabled(true);

    // Runs after the write-back and with messages on again, so whatever the reports set off finds
    // the transforms at their new poses.
    ProcessReports();
}

void PhysicsManager::WriteBackPoses()
{
    // Parents before children: a parent's move then never displaces a written child.
    // With this manager writing (messages off), a written body ignores its transform's change
    // exactly when it is not kinematic; another manager leaves the body to decide.
    const bool writing = GetPhysicsManagerPtr() == this && !GetTransformMessagesEnabled();
    for (IntrusiveList<Rigidbody>& list : m_DepthLists)
    {
        list.ForEach([writing](Rigidbody& body) {
            KitActor* actor = body.GetActor();
            // A kinematic body driven by its transform takes its pose from there, so copying the
            // actor's pose back would reverse the flow. Sleeping actors are left out as well, and
            // their transforms stay as they are.
            if (actor == nullptr || actor->IsSleeping() || (actor->IsKinematic() && body.IsDrivenByTransform()))
                return;
            Transform* transform = BodyTransform(body);
            if (transform == nullptr)
                return;
            const KitPose pose = actor->GetGlobalPose();
            const Vector3f position = FromKit(pose.p);
            const Quaternionf rotation = FromKit(pose.q);
            // The message would reach only this body, which ignores its own write-back.
            const bool ignores = writing ? !actor->IsKinematic() : body.IgnoresTransformChange();
            // The narrow write is tried only for a body that ignores the change; if it returns
            // false, the ordinary write takes over.
            if (!ignores || !transform->SetPositionAndRotationHeardOnlyBy(position, rotation, body))
                transform->SetPositionAndRotation(position, rotation);
            Zozez::GameObject* gameObject = body.GetGameObjectPtr();
            // The mask test spares the velocity query and the message when no component on the
            // game object wants them.
            if (gameObject && (gameObject->GetMessageMaskBits() & kVelocityChangeMessageBit) != 0)
            {
                Vector3f velocity = FromKit(actor->GetLinearVelocity());
                MessageData data;
                // The message points at a local variable, so a receiver must not keep the pointer
                // after the send returns.
                data.SetPointer(&velocity, kMessageVelocityChange);
                gameObject->SendMessageAny(kOnDidVelocityChange, data);
            }
        });
    }
}

// Puts the simulated poses back on the transforms, replacing the blended or extrapolated ones that
// Interpolate left there. Sleeping actors are skipped here just as they are in Interpolate.
void PhysicsManager::ResetInterpolations()
{
    if (GetSdk() == nullptr)
        return;
    m_InterpolationList.ForEach([](InterpolationNode& node) {
        KitActor* actor = node.body ? node.body->GetActor() : nullptr;
        if (actor == nullptr || actor->IsSleeping())
            return;
        Transform* transform = BodyTransform(*node.body);
        if (transform == nullptr)
            return;
        const KitPose pose = actor->GetGlobalPose();
        transform->SetPositionAndRotationSilently(FromKit(pose.p), FromKit(pose.q));
        transform->InvalidateTransformCache();
    });
}

// Moves transforms only and leaves the actors alone. With a fixed step of 0.02, the last step at
// 1.00 and the frame at 1.015, deltaTime is 0.015 and t is 0.75; a body that went from x = 2 to x
// = 4 is shown at 3.5.
void PhysicsManager::Interpolate(double frameTime, double lastFixedStepTime, float fixedDeltaTime)
{
    if (GetSdk() == nullptr)
        return;
    SetTransformMessagesEnabled(false);
    MessageRegistry* registry = GetMessageRegistryPtr();
    // Rigidbodies are also cut off as a class, so that they do not take these display poses for
    // real moves of their transforms.
    if (registry != nullptr)
        registry->SetClassMessageEnabled(kClassIDRigidbody, kOnTransformChanged.messageID, false);

    const float deltaTime = static_cast<float>(frameTime - lastFixedStepTime);
    float t = fixedDeltaTime > 0.0F ? deltaTime / fixedDeltaTime : 0.0F;
    // Written as a negation so that NaN, which fails every comparison, also becomes 0, along with
    // the negative gap of a frame time before the step.
    if (!(t > 0.0F))
        t = 0.0F;
    // Interpolation stops at the newest pose. The cap does not touch deltaTime, so extrapolated
    // bodies keep moving when a frame lies more than one step ahead.
    if (t > 1.0F)
        t = 1.0F;

    m_InterpolationList.ForEach([deltaTime, t](InterpolationNode& node) {
        KitActor* actor = node.body ? node.body->GetActor() : nullptr;
        // A suspended node keeps its transform as it is until the next Simulate clears the flag.
        if (node.interpolationSuspended != 0 || actor == nullptr || actor->IsSleeping())
            return;
        Transform* transform = BodyTransform(*node.body);
        if (transform == nullptr)
            return;
        const KitPose pose = actor->GetGlobalPose();
        const Vector3f position = FromKit(pose.p);
        const Quaternionf orientation = FromKit(pose.q);
        if (node.body->GetInterpolation() == RigidbodyInterpolation::Extrapolate)
        {
            // A velocity of 5 along x and a deltaTime of 0.01 shift the shown position by 0.05.
            const Vector3f shown = position + FromKit(actor->GetLinearVelocity()) * deltaTime;
            const Quaternionf rotation = ExtrapolatedRotation(FromKit(actor->GetAngularVelocity()), deltaTime, orientation);
            transform->SetPositionAndRotation(shown, rotation);
        }
        else if (node.body->GetInterpolation() == RigidbodyInterpolation::Interpolate)
        {
            const Vector3f shown = position * t + node.previousPosition * (1.0F - t);
            transform->SetPositionAndRotation(shown, QuaternionSlerp(node.previousRotation, orientation, t));
        }
    });

    // Both switches must come back on at the end; a return between the two halves would leave
    // rigidbodies deaf to later transform changes.
    if (registry != nullptr)
        registry->SetClassMessageEnabled(kClassIDRigidbody, kOnTransformChanged.messageID, true);
    SetTransformMessagesEnabled(true);
}

// Runs the kit with a step of zero and hands out the resulting reports. It neither saves previous
// poses nor writes any back, so the interpolation state is unchanged.
void PhysicsManager::SimulateZeroTime()
{
    KitScene* scene = GetMainScene();
    if (scene == nullptr)
        return;
    scene->Simulate(0.0F);
    scene->FlushCaches();
    scene->FlushStream();
    scene->FetchResults(true);
    ProcessReports();
}

namespace
{
// These hooks are shared by all managers and are skipped while null. The write-back is called from
// the cloth jobs, possibly for several scenes at once, so it must cope with parallel calls for
// different cloths.
PhysicsManager::ClothWriteBack s_ClothWriteBack = nullptr;
PhysicsManager::ClothFrameStep s_ClothBeforeStep = nullptr;
PhysicsManager::ClothFrameStep s_ClothAfterStep = nullptr;
PhysicsManager::ClothSkinnedInput s_ClothSkinnedInput = nullptr;

KitScene* CreateClothScene(KitSdk& sdk)
{
    KitScene* scene = sdk.CreateScene(KitSceneDesc());
    if (scene != nullptr)
    {
        // Holds only until the first usable step, when StepClothScene sets the scaled gravity.
        scene->SetGravity(KitVec3(0.0F, -9.81F, 0.0F));
        scene->SetTiming(1.0F, 8, Kit::TimeStepMethod::Variable);
    }
    return scene;
}

uint32_t ClothParticles(const KitScene& scene)
{
    uint32_t total = 0;
    for (uint32_t i = 0; i < scene.GetNbCloths(); ++i)
        total += scene.GetCloth(i)->GetNumberOfParticles();
    return total;
}
} // namespace

void PhysicsManager::SetClothWriteBack(ClothWriteBack writeBack)
{
    s_ClothWriteBack = writeBack;
}

void PhysicsManager::SetClothFrameSteps(ClothFrameStep before, ClothFrameStep after)
{
    s_ClothBeforeStep = before;
    s_ClothAfterStep = after;
}

void PhysicsManager::SetClothSkinnedInput(ClothSkinnedInput input)
{
    s_ClothSkinnedInput = input;
}

PhysicsManager::ClothSkinnedInput PhysicsManager::GetClothSkinnedInput()
{
    return s_ClothSkinnedInput;
}

// Picks the scene for a new cloth, spreading the load by particle count. The first empty slot or
// idle scene wins at once; otherwise the lightest scene does, and a tie keeps the earlier one:
// counts of 300, 120 and 120 give the second. The pool is not grown here, so an empty pool gives
// null.
KitScene* PhysicsManager::AcquireClothScene()
{
    KitSdk* sdk = GetSdk();
    if (sdk == nullptr)
        return nullptr;
    std::vector<KitScene*>& pool = GetPhysicsKitState().clothScenes;
    KitScene* lightest = nullptr;
    uint32_t fewest = 0;
    for (KitScene*& scene : pool)
    {
        if (scene == nullptr)
        {
            // The loop variable is a reference, so the new scene lands in the pool slot. If
            // creation fails the slot stays null and a later call tries again.
            scene = CreateClothScene(*sdk);
            return scene;
        }
        const uint32_t particles = ClothParticles(*scene);
        if (scene->GetNbCloths() == 0 || particles == 0)
            return scene;
        if (lightest == nullptr || particles < fewest)
        {
            lightest = scene;
            fewest = particles;
        }
    }
    return lightest;
}

namespace
{
// One job of the frame's cloth work: steps one cloth scene and lets its cloths copy their
// results. Touches only its own scene and cloths.
int32_t StepClothScene(void* userData)
{
    const ClothSceneWork& work = *static_cast<const ClothSceneWork*>(userData);
    KitScene& scene = *work.scene;
    // The first test already turns away zero, negative and NaN steps; the second turns away
    // infinity.
    if (work.step > 0.0F && std::isfinite(work.step))
    {
        scene.SetGravity(ToKit(work.gravity));
        for (uint32_t i = 0; i < scene.GetNbCloths(); ++i)
        {
            KitCloth& cloth = *scene.GetCloth(i);
            cloth.SetExternalAcceleration(cloth.GetExternalAcceleration() * work.scale);
        }
        scene.Simulate(work.step);
        scene.FlushStream();
        scene.FetchResults(true);
    }
    // Without a usable frame time the scene is not stepped, but the skinned input still goes
    // back in its renderer's frame.
    if (s_ClothWriteBack != nullptr)
        for (uint32_t i = 0; i < scene.GetNbCloths(); ++i)
            s_ClothWriteBack(scene.GetCloth(i)->userData);
    return 0;
}
} // namespace

// Steps the pooled cloth scenes by a smoothed frame time, in parallel when the scheduler grants a
// job group, and returns only once they are done.
void PhysicsManager::SimulateCloth(float frameDeltaTime)
{
    KitSdk* sdk = GetSdk();
    if (sdk == nullptr)
        return;
    // A stored zero takes the frame's time directly; after that each frame counts for one percent:
    // 0.020 followed by a frame of 0.120 gives 0.0198 + 0.0012 = 0.021. This runs before the pool
    // check, so the average stays current without cloth.
    m_SmoothedFrameTime =
        m_SmoothedFrameTime == 0.0F ? frameDeltaTime : 0.99F * m_SmoothedFrameTime + 0.01F * frameDeltaTime;
    std::vector<KitScene*>& pool = GetPhysicsKitState().clothScenes;
    if (pool.empty())
        return;
    const float step = m_SmoothedFrameTime;
    const TimeManager* time = GetTimeManagerPtr();
    const float fixedStep = time != nullptr ? time->GetFixedDeltaTime() : step;
    // Accelerations grow as the step shrinks: a fixed step of 0.02 and a cloth step of 0.01 give a
    // scale of 2, so gravity of -9.81 becomes -19.62.
    const float scale = step > 0.0F ? fixedStep / step : 1.0F;

    // Scenes without cloths are released; every other one is one job.
    m_ClothWork.clear();
    for (KitScene*& scene : pool)
    {
        if (scene == nullptr)
            continue;
        if (scene->GetNbCloths() == 0)
        {
            sdk->ReleaseScene(*scene);
            // The slot stays in the pool as null, which AcquireClothScene later fills with a new
            // scene.
            scene = nullptr;
            continue;
        }
        m_ClothWork.push_back({scene, step, scale, m_Gravity * scale});
    }
    if (m_ClothWork.empty())
        return;
    // The skinned renderers skin into their CPU buffers before the jobs and upload after them.
    if (s_ClothBeforeStep != nullptr)
        s_ClothBeforeStep();
    JobScheduler* scheduler = GetJobScheduler();
    m_ClothJobGroup = scheduler != nullptr ? scheduler->BeginGroup(static_cast<int>(pool.size())) : -1;
    if (m_ClothJobGroup < 0)
    {
        // Without a scheduler or a group the same work runs here, one scene after another.
        for (ClothSceneWork& work : m_ClothWork)
            StepClothScene(&work);
    }
    else
    {
        // Each job gets a pointer into m_ClothWork, so the vector must not grow or be cleared
        // until the wait below returns.
        for (ClothSceneWork& work : m_ClothWork)
            scheduler->SubmitJob(m_ClothJobGroup, &StepClothScene, &work, nullptr);
        scheduler->WaitForGroup(m_ClothJobGroup);
        m_ClothJobGroup = -1;
    }
    m_ClothWork.clear();
    if (s_ClothAfterStep != nullptr)
        s_ClothAfterStep();
}
