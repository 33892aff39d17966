/*
 * Turns an avatar and a controller asset into per-object evaluation records and moves batches of
 * animators through them, from controller state to transforms, material values and object
 * references. BuildRuntime creates the records from m_Allocator, and ClearRuntime destroys them
 * when an asset changes or the animator is deactivated; EnsureRuntime builds them again on demand.
 * UpdateAnimators runs evaluation as jobs, and between the job groups it fires events, applies
 * root motion and sends messages on the calling thread. Handlers may clear a runtime, so code that
 * follows a message tests the record pointers again. m_DoIK and m_DoWrite in the workspace carry
 * each request to the jobs.
 */
#include "Runtime/Motive/Animator/Animator.h"

#include "Runtime/Animation/AnimationClip.h"
#include "foundation/Allocator/DynamicArray.h"
#include "Runtime/BaseClasses/AnimatorMoveRecord.h"
#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/Transform.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Motive/Animator/AnimatorBindings.h"
#include "Runtime/Motive/Animator/AnimatorManager.h"
#include "Runtime/Motive/Animator/MotiveAnimation.h"
#include "Runtime/Motive/Assets/AnimationSetBindings.h"
#include "Runtime/Motive/Assets/Avatar.h"
#include "Runtime/Motive/Assets/RuntimeAnimatorController.h"
#include "Runtime/Motive/Evaluation/AnimatorEvaluation.h"
#include "Runtime/Motive/Evaluation/Float4Math.h"
#include "Runtime/Motive/Evaluation/HumanSkeleton.h"
#include "Runtime/Motive/Evaluation/HumanoidTables.h"
#include "Runtime/Motive/Evaluation/SkeletonPoseOps.h"
#include "Runtime/Motive/Evaluation/ValueArray.h"
#include "Runtime/Rendering/Renderer.h"
#include "Runtime/Serialize/TransferFunctions/AllowNameConversionTable.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Time/TimeManager.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/ModuleInterfaces.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

ZZ_IMPLEMENT_OBJECT_CLASS(Animator, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(Animator)

// The rest of this file names the animation runtime's records unqualified.
using namespace motive;

namespace
{
// Not a curve target.
constexpr uint32_t kMetaNotAnimatable = 0x800000;

Vector3f ToVector3(const float4& v)
{
    return Vector3f(v.x, v.y, v.z);
}

// Normalises before converting, so (0, 0, 0, 2) comes out as (0, 0, 0, 1) and transforms receive a
// unit rotation.
Quaternionf ToQuaternion(const float4& q)
{
    const math::vec4 n = math::Normalize4(math::Load(q));
    return Quaternionf(n[0], n[1], n[2], n[3]);
}

// Callers pass w as 0 for positions and 1 for scale, which leaves the fourth lane of a scale
// neutral in a lane by lane product.
float4 ToFloat4(const Vector3f& v, float w)
{
    return float4{v.x, v.y, v.z, w};
}

float4 ToFloat4(const Quaternionf& q)
{
    return float4{q.x, q.y, q.z, q.w};
}

// Drops the runtime and builds nothing: the next EnsureRuntime does that from the changed asset,
// so several changes in a row cost one build.
void OnClearRuntime(Object* receiver, int32_t, MessageData&)
{
    static_cast<Animator*>(receiver)->ClearRuntime();
}

// The integer is a mask of what changed; TransformChanged tests its bits.
void OnTransformChangedMessage(Object* receiver, int32_t, MessageData& data)
{
    static_cast<Animator*>(receiver)->TransformChanged(data.GetInt());
}

// A renderer added after SetupCulling ran would not be watched for visibility, so the whole set is
// collected again. Other component types are ignored.
void OnComponentAdded(Object* receiver, int32_t, MessageData& data)
{
    Object* added = data.GetPointer<Object>();
    if (added != nullptr && added->IsDerivedFromClass(kClassIDRenderer))
        static_cast<Animator*>(receiver)->SetupCulling();
}

using AnimatorList = DynamicArray<Animator*>;

// A temporary list of animators reserved for the whole count: up to kInline on the stack,
// a longer one under the temporary label.
class TemporaryAnimatorList
{
public:
    // A count of 64 still fits the stack array, while 65 reserves from the temporary label. After
    // the array is attached the size is set to zero, so that the first PushBack fills m_Inline[0].
    explicit TemporaryAnimatorList(int count) : m_List(kMemTempAlloc)
    {
        if (count <= kInline)
        {
            m_List.AssignExternal(m_Inline, kInline);
            m_List.ResizeUninitialized(0);
        }
        else
            m_List.Reserve(size_t(count));
    }
    // A copy would have a list pointing into the other object's m_Inline, so copying is ruled out.
    TemporaryAnimatorList(const TemporaryAnimatorList&) = delete;
    TemporaryAnimatorList& operator=(const TemporaryAnimatorList&) = delete;
    AnimatorList& operator*() { return m_List; }
    AnimatorList* operator->() { return &m_List; }

private:
    static constexpr int kInline = 64;
    Animator* m_Inline[kInline];
    // Declared after m_Inline, so it is destroyed before the array it may point into.
    AnimatorList m_List;
};

// Runs one job per animator of the list as one group and waits; inline without workers.
void RunJobs(AnimatorList& list, JobFunction job)
{
    JobScheduler* scheduler = GetJobScheduler();
    // The group stays -1 without a scheduler and for an empty list. A negative result takes the
    // inline path, where an empty list runs nothing.
    const int group = scheduler != nullptr && !list.Empty() ? scheduler->BeginGroup(int(list.Size())) : -1;
    if (group < 0)
    {
        for (Animator* animator : list)
            job(animator);
        return;
    }
    // Jobs of one group can run at the same time in any order, so a job may write only to the
    // animator it was given.
    for (Animator* animator : list)
        scheduler->SubmitJob(group, job, animator, nullptr);
    // Waiting here lets callers read the results at once and keep the list on their stack.
    scheduler->WaitForGroup(group);
}

// The clip list of the animator firing events, reused between calls.
AnimationClipList s_Clips;
} // namespace

// The evaluation steps of UpdateAnimators, with access to the animator's records.
struct AnimatorUpdate
{
    // Collects borrowed pointers only. Bindings the animator lacks are passed as null, and the
    // result must not outlive the next ClearRuntime.
    static AnimatorEvaluation EvaluationOf(Animator& a)
    {
        AnimatorEvaluation e;
        e.controller = a.m_ControllerConstant;
        e.avatar = a.m_AvatarConstant;
        e.animationSet = a.m_AnimationSetBindings != nullptr ? a.m_AnimationSetBindings->m_AnimationSet : nullptr;
        e.controllerBindings = a.m_ControllerBindings;
        e.avatarBindings = a.m_GenericBindings != nullptr ? a.m_GenericBindings->m_AvatarBindings : nullptr;
        e.input = a.m_AvatarInput;
        e.memory = a.m_AvatarMemory;
        e.workspace = a.m_AvatarWorkspace;
        e.output = a.m_AvatarOutput;
        return e;
    }

    // Steps the controller, then the pose, and turns the resulting motion into a world space step
    // for ApplyRootMotion. It expects a runtime accepted by EnsureRuntime and m_DeltaTime already
    // set in the input.
    static int32_t FirstPassJob(void* user)
    {
        Animator& a = *static_cast<Animator*>(user);
        AnimatorEvaluation e = EvaluationOf(a);
        // Cleared before the early return below, so an animator without motion reports no movement
        // instead of the step from its last evaluation.
        a.m_DeltaPosition = Vector3f(0, 0, 0);
        EvaluateControllerStep(e);
        EvaluatePoseStep(e);
        const bool humanoid = AvatarIsHumanoid(*e.avatar);
        if (!AvatarNeedsMotion(*e.avatar) || e.output->m_MotionOutput == nullptr)
            return 0;
        MuscleClipMotionOutput& motion = *e.output->m_MotionOutput;
        // Humanoid motion is stored without the size of the avatar, so it is multiplied by the
        // human scale; other avatars use a factor of 1.
        const float humanScale = humanoid ? e.avatar->m_Human->m_Scale : 1.0F;
        if (humanoid)
        {
            motion.m_TargetX.t = math::Store(math::Load(motion.m_TargetX.t) * math::Splat(humanScale));
            // Target matching would act here on a started match (none is ever started).
            a.m_MatchInterrupted = false;
        }
        // Read before AdvanceAvatarTransform, so the delta is turned by the rotation the step
        // began with.
        const math::vxform avatarX = math::Load(e.memory->m_AvatarX);
        // Scale comes first and rotation second. With motion (0, 0, 1), object scale 2 and human
        // scale 1.5 the local step is (0, 0, 3); a quarter turn about y makes it (3, 0, 0).
        const math::vec4 delta = math::QuatRotate(math::Normalize4(avatarX.q),
                                                  math::Load(motion.m_DX.t) * avatarX.s * math::Splat(humanScale));
        a.m_DeltaPosition = Vector3f(delta[0], delta[1], delta[2]);
        AdvanceAvatarTransform(e);
        return 0;
    }

    // Solves IK for one humanoid if asked to by m_DoIK, then carries the solved human pose to the
    // avatar skeleton for WriteJob to read.
    static int32_t IKJob(void* user)
    {
        Animator& a = *static_cast<Animator*>(user);
        if (!a.m_AvatarWorkspace->m_DoIK)
            return 0;
        // The request is used up here, so running the job again over the same list does nothing
        // until UpdateAnimators sets the flag anew.
        a.m_AvatarWorkspace->m_DoIK = false;
        RunHumanIKStep(*a.m_AvatarConstant, *a.m_AvatarOutput, *a.m_AvatarMemory, *a.m_AvatarWorkspace,
                       a.m_ControllerConstant != nullptr);
        TransferHumanSkeleton(*a.m_AvatarConstant, *a.m_AvatarOutput, *a.m_AvatarMemory, *a.m_AvatarWorkspace);
        return 0;
    }

    // Has two outcomes. With a transform hierarchy it writes the pose and curve values into the
    // transforms; without one it leaves a global pose in m_SkeletonPoseOutput, which FinishWrite
    // copies to the exposed transforms.
    static int32_t WriteJob(void* user)
    {
        Animator& a = *static_cast<Animator*>(user);
        AvatarWorkspace& ws = *a.m_AvatarWorkspace;
        if (!ws.m_DoWrite)
            return 0;
        // Used up like m_DoIK: humanoids written in their own passes are passed over by the last
        // write over the full list.
        ws.m_DoWrite = false;
        AnimatorEvaluation e = EvaluationOf(a);
        const ValueArray* values = a.m_AvatarOutput->m_DynamicValuesOutput;
        if (a.m_HasTransformHierarchy)
        {
            Transform* root = a.GetGameObject().QueryComponent<Transform>();
            if (AvatarIsHumanoid(*a.m_AvatarConstant) && a.m_SkeletonBinding != nullptr &&
                a.m_AvatarOutput->m_SkeletonPoseOutput != nullptr)
                SetSkeletonPoseToTransforms(*a.m_SkeletonBinding, *a.m_AvatarOutput->m_SkeletonPoseOutput);
            // Runs after the skeleton pose, so a transform that both were to write would end with
            // the curve's value.
            if (a.m_GenericBindings != nullptr && values != nullptr && a.m_AnimationSetBindings != nullptr)
                SetTransformValues(*a.m_GenericBindings, *a.m_AnimationSetBindings, *values, root);
            return 0;
        }
        SkeletonPose* pose = a.m_AvatarOutput->m_SkeletonPoseOutput;
        const Skeleton* skeleton = a.m_AvatarConstant->m_AvatarSkeleton.Get();
        if (pose == nullptr || skeleton == nullptr)
            return 0;
        // Only a humanoid hands over its reverse index array, which relates avatar bones to human
        // bones; other avatars pass null.
        PoseFromBoundValues(*skeleton, a.m_AvatarConstant->m_AvatarSkeletonPose.Get(), values,
                            e.avatarBindings, *pose,
                            AvatarIsHumanoid(*a.m_AvatarConstant) ? &a.m_AvatarConstant->m_HumanSkeletonReverseIndexArray
                                                                   : nullptr,
                            1);
        // The root of a non-humanoid pose takes the animator's own placement before the conversion
        // below, so the bones under it come out relative to the world.
        if (!AvatarIsHumanoid(*a.m_AvatarConstant) && pose->m_X.m_Count > 0)
            pose->m_X[0] = a.m_AvatarMemory->m_AvatarX;
        // Source and target are the same pose: the local transforms are replaced in place and are
        // gone afterwards.
        PoseLocalToGlobal(*skeleton, *pose, *pose);
        // Opens GetOutputSkeletonPose to readers, now that the pose is global and complete.
        a.m_AvatarMemory->m_SkeletonPoseOutputReady = true;
        return 0;
    }

    // Fires the events each evaluated clip passed in this step. It runs on the calling thread,
    // since handlers are free to change this or other animators, even to clear the runtime being
    // read here.
    static void FireEvents(Animator& a)
    {
        RuntimeAnimatorController* controller = a.GetRuntimeAnimatorController();
        ControllerWorkspace* ws = a.m_AvatarWorkspace != nullptr ? a.m_AvatarWorkspace->m_ControllerWorkspace : nullptr;
        if (controller == nullptr || ws == nullptr || ws->m_EvaluatedClipCount == 0)
            return;
        controller->GetAnimationClips(s_Clips);
        for (uint32_t i = 0; i < ws->m_EvaluatedClipCount; ++i)
        {
            if (a.m_AvatarMemory == nullptr || a.m_AvatarWorkspace == nullptr)
                return;
            const EvaluatedClip& record = ws->m_EvaluatedClips[i];
            // An index that is negative or past the controller's clip list is skipped, as no clip
            // belongs to it.
            if (record.m_ClipIndex < 0 || size_t(record.m_ClipIndex) >= s_Clips.size())
                continue;
            AnimationClip* clip = s_Clips[size_t(record.m_ClipIndex)].Get();
            if (clip == nullptr || !clip->HasEvents())
                continue;
            // In reverse the two times change places. A clip that ran back from 0.8 to 0.5 is
            // passed as (0.5, 0.8), and one that ran forward from 0.5 to 0.8 gives the same pair.
            if (record.m_Reverse)
                clip->FireAnimationEvents(record.m_Time, record.m_PreviousTime, a);
            else
                clip->FireAnimationEvents(record.m_PreviousTime, record.m_Time, a);
            // A handler may have cleared or rebuilt the runtime, so the workspace is fetched
            // again; the old pointer could refer to freed memory. The loop then reads its count
            // and records from the new one.
            ws = a.m_AvatarWorkspace != nullptr ? a.m_AvatarWorkspace->m_ControllerWorkspace : nullptr;
            if (ws == nullptr)
                return;
        }
    }

    // Moves the object by one of three routes, in this order: a handler for kOnAnimatorMove,
    // built-in root motion, or root values from the curves. Whatever route was taken, the
    // resulting transform is read back into m_AvatarX.
    static void ApplyRootMotion(Animator& a)
    {
        Zozez::GameObject* go = a.GetGameObjectPtr();
        if (go == nullptr || a.m_AvatarMemory == nullptr)
            return;
        Transform& transform = *go->QueryComponent<Transform>();
        const bool source = AvatarNeedsMotion(*a.m_AvatarConstant);
        const bool applies = a.m_ApplyRootMotion && source;
        // A component with this handler takes over the movement, even when m_ApplyRootMotion is
        // off. Nothing is written to the transform here in that case.
        if (go->AnyComponentHandles(kOnAnimatorMove))
        {
            MessageData none;
            // A false result ends the step before the object or its transform is touched again.
            if (!go->SendMessageAny(kOnAnimatorMove, none))
                return;
        }
        else if (applies)
        {
            // The record lives on the stack, so a receiver may use it only during the message.
            // Setting handled tells the code below not to place the transform itself.
            AnimatorMoveRecord record;
            record.deltaPosition = a.m_DeltaPosition;
            // The position is a step, but this is the full rotation after the step, not a
            // difference.
            record.rotation = ToQuaternion(a.m_AvatarMemory->m_AvatarX.q);
            record.gravityWeight =
                a.m_AvatarOutput->m_MotionOutput != nullptr ? a.m_AvatarOutput->m_MotionOutput->m_GravityWeight : 0.0F;
            MessageData data;
            data.SetPointer(&record, kMessageRootMotion);
            if (!go->SendMessageAny(kOnAnimatorMoveBuiltin, data))
                return;
            // A handler may have cleared the runtime.
            if (record.handled == 0 && a.m_AvatarMemory != nullptr)
                transform.SetPositionAndRotation(ToVector3(a.m_AvatarMemory->m_AvatarX.t),
                                                 ToQuaternion(a.m_AvatarMemory->m_AvatarX.q));
            else if (record.handled == 0)
                transform.SetPositionAndRotation(transform.GetPosition(), Quaternionf::identity());
        }
        else if (a.m_GenericBindings != nullptr && HasRootTransformValues(*a.m_GenericBindings) &&
                 a.m_AvatarOutput->m_DynamicValuesOutput != nullptr)
            SetRootTransformValues(*a.m_GenericBindings, *a.m_AnimationSetBindings,
                                   *a.m_AvatarOutput->m_DynamicValuesOutput, transform);
        // The messages above may have cleared the runtime, and then there is no memory to bring up
        // to date.
        if (a.m_AvatarMemory == nullptr)
            return;
        // Starts the next evaluation from where the object really ended up, for instance after a
        // handler changed or refused the move. Scale is not read here; TransformChanged keeps it
        // up to date.
        a.m_AvatarMemory->m_AvatarX.t = ToFloat4(transform.GetPosition(), 0.0F);
        a.m_AvatarMemory->m_AvatarX.q = ToFloat4(transform.GetRotation());
    }

    // Completes a write on the calling thread with the work that sends messages or sets object
    // properties, then records the frame for playback if asked to.
    static void FinishWrite(Animator& a, float deltaTime)
    {
        Zozez::GameObject* go = a.GetGameObjectPtr();
        // Tested for each animator because notifications sent for an earlier one in the list may
        // have deactivated this object or cleared its runtime.
        if (go == nullptr || !go->IsActive() || a.m_AvatarMemory == nullptr)
            return;
        Transform& root = *go->QueryComponent<Transform>();
        // With a hierarchy the jobs have already set the transforms and only the change messages
        // are owed. Without one, the exposed transforms receive their values here.
        if (a.m_HasTransformHierarchy && a.m_GenericBindings != nullptr)
            SendTransformChangedForBindings(root, *a.m_GenericBindings, a.m_SkeletonBinding);
        else if (!a.m_HasTransformHierarchy && a.m_ExposedBinding != nullptr)
            if (const SkeletonPose* pose = a.GetOutputSkeletonPose())
                SetExposedTransforms(*a.m_ExposedBinding, *pose);
        const ValueArray* values = a.m_AvatarOutput->m_DynamicValuesOutput;
        if (a.m_GenericBindings != nullptr && values != nullptr)
        {
            SetGenericFloatValues(*a.m_GenericBindings, *values);
            SetGenericPPtrValues(*a.m_GenericBindings, *values);
        }
        // Speed 0 is still recorded, while a negative speed is not.
        if (a.m_RecorderMode == Animator::kRecorderRecord && a.m_Speed >= 0.0F && a.m_AvatarMemory != nullptr)
            a.m_AvatarPlayback.Record(deltaTime, *a.m_AvatarMemory);
        // A zero step does not count as the first evaluation, so the mark remains until time has
        // moved.
        if (deltaTime != 0.0F && a.m_AvatarMemory != nullptr)
            a.m_AvatarMemory->m_FirstEval = false;
    }
};

Animator::Animator(MemoryLabel label)
    : Behaviour(label), m_Allocator(kMemAnimation), m_AvatarUserNode(this), m_ControllerUserNode(this)
{
}

// Leaves the manager first so that no update can pick the animator up. The records must go in this
// body because m_Allocator, a member, is destroyed after it. Renderers hold callbacks carrying
// this pointer, which would dangle if they stayed hooked.
Animator::~Animator()
{
    RemoveFromManager();
    ClearRuntime();
    UnhookCullingRenderers();
}

// Sets up what all animators share: message handlers, the manager, the animation interface and the
// name tables. CleanupClass is its counterpart.
void Animator::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnTransformChanged, &OnTransformChangedMessage, kMessageInt);
    RegisterMessageHandler(kClassID, kOnDidModifyAnimatorController, &OnClearRuntime, kMessageNoArgument);
    RegisterMessageHandler(kClassID, kOnDidModifyMotion, &OnClearRuntime, kMessageNoArgument);
    RegisterMessageHandler(kClassID, kOnDidModifyAvatar, &OnClearRuntime, kMessageNoArgument);
    RegisterMessageHandler(kClassID, kOnDidAddComponent, &OnComponentAdded, kClassIDComponent);
    CreateAnimatorManager();
    SetIAnimation(new MotiveAnimation());
    if (GetAllowNameConversionTable() != nullptr)
    {
        // Data stored under the first name is read into the field with the second, so a stored
        // m_HumanLayerArray fills m_LayerArray.
        RegisterAllowNameConversion("AvatarConstant", "m_Skeleton", "m_AvatarSkeleton");
        RegisterAllowNameConversion("AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose");
        RegisterAllowNameConversion("ControllerConstant", "m_HumanLayerCount", "m_LayerCount");
        RegisterAllowNameConversion("ControllerConstant", "m_HumanLayerArray", "m_LayerArray");
        RegisterAllowNameConversion("StateConstant", "m_ID", "m_PathID");
    }
    InitCRC32Table();
    InitializeHumanoidCurveNames();
    BuildHumanNameLists();
}

void Animator::CleanupClass()
{
    DestroyAnimatorManager();
    delete GetIAnimation();
    // Reset after the delete, so later callers of GetIAnimation find null and not a freed object.
    SetIAnimation(nullptr);
    DestroyHumanNameLists();
    // Swapping with an empty temporary also gives up the list's storage, which clear() could keep
    // until static destruction.
    AnimationClipList().swap(s_Clips);
}

// The names, their order and the alignment call make up the stored form, so changing them affects
// how existing data is read.
template <class TransferFunction> void Animator::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Avatar, "m_Avatar");
    transfer.Transfer(m_Controller, "m_Controller");
    transfer.Transfer(m_CullingMode, "m_CullingMode");
    transfer.Transfer(m_UpdateMode, "m_UpdateMode");
    transfer.Transfer(m_ApplyRootMotion, "m_ApplyRootMotion", kMetaNotAnimatable);
    transfer.Align();
    transfer.Transfer(m_HasTransformHierarchy, "m_HasTransformHierarchy", kMetaNotAnimatable);
    transfer.Transfer(m_AllowConstantClipSamplingOptimization, "m_AllowConstantClipSamplingOptimization");
}

void Animator::Reset()
{
    Super::Reset();
    m_CullingMode = kAlwaysAnimate;
    m_UpdateMode = kNormalUpdate;
    m_ApplyRootMotion = true;
    m_HasTransformHierarchy = true;
}

// Also runs when settings have changed on an animator already in use, so it first brings list
// membership into line with the update mode, then builds the runtime and culling.
void Animator::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    const bool wantsFixed = m_UpdateMode == kAnimatePhysics;
    const bool validMode = m_UpdateMode >= kNormalUpdate && m_UpdateMode <= kUnscaledTime;
    // Checks the list that the mode calls for. If the mode went from kNormalUpdate to
    // kAnimatePhysics, m_FrameListIndex is set but m_FixedListIndex is -1; the animator is removed
    // here and added again below.
    const bool inWantedList = wantsFixed ? m_FixedListIndex != -1 : m_FrameListIndex != -1;
    if (!inWantedList || !validMode)
        RemoveFromManager();
    BuildRuntime();
    SetupCulling();
    const bool should = HasControllerReference() && IsAddedToManager();
    // Read afresh, since the removal above may have changed the indices.
    const bool listed = m_FrameListIndex != -1 || m_FixedListIndex != -1;
    if (!listed && should)
        AddToManager();
    else if (listed && !should)
        RemoveFromManager();
}

void Animator::AddToManager()
{
    if (AnimatorManager* manager = GetAnimatorManager())
        manager->AddAnimator(*this);
}

// The manager is absent before InitializeClass and after CleanupClass; both calls then do nothing,
// which lets an animator be destroyed late.
void Animator::RemoveFromManager()
{
    if (AnimatorManager* manager = GetAnimatorManager())
        manager->RemoveAnimator(*this);
}

void Animator::Deactivate(int mode)
{
    Super::Deactivate(mode);
    // Animated material values sit in the renderers' property blocks. Left there, the last
    // animated values would go on being drawn after the animator stops.
    for (Renderer* renderer : m_MaterialRenderers)
        renderer->ClearPropertyBlock();
    m_MaterialRenderers.clear();
    ClearRuntime();
    UnhookCullingRenderers();
}

// May return null, both for an unset reference and for one whose object cannot be found, so
// callers test the result.
RuntimeAnimatorController* Animator::GetRuntimeAnimatorController() const
{
    return m_Controller.GetInstanceID() == 0 ? nullptr : m_Controller.Get();
}

void Animator::SetRuntimeAnimatorController(RuntimeAnimatorController* controller)
{
    m_Controller = controller;
    // The records point into the former controller's data, so they are dropped at once; the next
    // EnsureRuntime builds from the new one.
    ClearRuntime();
}

Avatar* Animator::GetAvatar() const
{
    return m_Avatar.GetInstanceID() == 0 ? nullptr : m_Avatar.Get();
}

void Animator::SetAvatar(Avatar* avatar)
{
    m_Avatar = avatar;
    ClearRuntime();
}

// Builds in stages and may stop after any of them, leaving what was made for ClearRuntime to free.
// Without a controller only the avatar part exists and EnsureRuntime reports false.
void Animator::BuildRuntime()
{
    Zozez::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActive())
        return;
    // Placed after the activity test, so a call on an inactive object leaves its present state as
    // it is.
    ClearRuntime();

    if (Avatar* avatar = GetAvatar())
    {
        m_AvatarConstant = avatar->GetAvatarConstant();
        avatar->GetUsers().AddLink(m_AvatarUserNode);
    }
    if (m_AvatarConstant == nullptr)
    {
        // An avatar constant from an asset is borrowed, while this one comes from m_Allocator.
        // m_OwnsAvatarConstant records the difference so that ClearRuntime frees only its own.
        m_AvatarConstant = CreateDefaultAvatarConstant(m_Allocator);
        m_OwnsAvatarConstant = m_AvatarConstant != nullptr;
        if (m_AvatarConstant == nullptr)
            return;
    }
    const AvatarConstant& avatar = *m_AvatarConstant;
    m_AvatarMemory = CreateAvatarMemory(avatar, m_Allocator);
    m_AvatarInput = CreateAvatarInput(avatar, m_Allocator);
    m_AvatarWorkspace = CreateAvatarWorkspace(avatar, m_Allocator);
    m_AvatarOutput = CreateAvatarOutput(avatar, m_HasTransformHierarchy, m_Allocator);
    if (m_AvatarMemory == nullptr || m_AvatarInput == nullptr || m_AvatarWorkspace == nullptr ||
        m_AvatarOutput == nullptr)
        return;
    // Needs m_AvatarConstant, whose skeleton guides the search, so it cannot move above the avatar
    // setup.
    Transform* root = GetAvatarRoot();
    if (m_HasTransformHierarchy && root != nullptr)
        m_SkeletonBinding = CreateSkeletonBinding(*root, avatar, m_Allocator);
    else if (root != nullptr)
        m_ExposedBinding = CreateExposedTransformBinding(*root, avatar, m_Allocator);
    Transform& own = *go->QueryComponent<Transform>();
    // Seeds the placement from the animator's own transform, not from the avatar root found above,
    // which may be a different one.
    m_AvatarMemory->m_AvatarX.t = ToFloat4(own.GetPosition(), 0.0F);
    m_AvatarMemory->m_AvatarX.q = ToFloat4(own.GetRotation());
    m_AvatarMemory->m_AvatarX.s = ToFloat4(own.GetLossyScale(), 1.0F);

    RuntimeAnimatorController* controller = GetRuntimeAnimatorController();
    if (controller == nullptr)
        return;
    controller->GetUsers().AddLink(m_ControllerUserNode);
    m_ControllerConstant = controller->GetControllerConstant();
    m_AnimationSetBindings = controller->GetAnimationSetBindings();
    if (m_ControllerConstant == nullptr || m_AnimationSetBindings == nullptr || root == nullptr)
        return;
    const AnimationSet& set = *m_AnimationSetBindings->m_AnimationSet;
    m_GenericBindings =
        m_HasTransformHierarchy
            ? CreateAnimatorGenericBindings(*m_AnimationSetBindings, *root, avatar, *m_ControllerConstant,
                                            m_AllowConstantClipSamplingOptimization, m_Allocator)
            : CreateAnimatorGenericBindingsOptimized(*m_AnimationSetBindings, *root, avatar, *m_ControllerConstant,
                                                     m_AllowConstantClipSamplingOptimization, m_Allocator);
    if (m_GenericBindings == nullptr || m_GenericBindings->m_AvatarBindings == nullptr ||
        m_GenericBindings->m_AvatarBindings->m_ValueConstant == nullptr)
        return;
    // This one value layout sizes the controller memory, the workspace and the output array alike,
    // so a value has the same place in all three. The bindings must therefore be created first.
    const ValueArrayConstant& values = *m_GenericBindings->m_AvatarBindings->m_ValueConstant;
    ControllerMemory* memory =
        CreateControllerMemory(*m_ControllerConstant, avatar, set.m_LeafCapacity, values, m_Allocator);
    // EnsureRuntime takes a non-null controller memory as the sign that the runtime is usable.
    m_AvatarMemory->m_ControllerMemory.Set(memory);
    m_ControllerBindings = CreateControllerBindings(set, m_AllowConstantClipSamplingOptimization, m_Allocator);
    m_AvatarWorkspace->m_ControllerWorkspace =
        CreateControllerWorkspace(*m_ControllerConstant, avatar, set.m_LeafCapacity, values, m_Allocator);
    m_AvatarOutput->m_DynamicValuesOutput = CreateValueArray(values, m_Allocator);
    const uint32_t layers = m_ControllerConstant->m_LayerArray.m_Count;
    if (layers != 0)
    {
        m_AvatarInput->m_GotoStateInfos =
            static_cast<PlayStateRequest*>(m_Allocator.Allocate(sizeof(PlayStateRequest) * layers, 4));
        // The allocator returns raw memory, so each layer's request is constructed in place. The
        // null test covers a failed allocation.
        for (uint32_t i = 0; m_AvatarInput->m_GotoStateInfos != nullptr && i < layers; ++i)
            new (&m_AvatarInput->m_GotoStateInfos[i]) PlayStateRequest();
    }
    // Renderers whose material properties the curves animate.
    for (uint32_t i = 0; i < m_GenericBindings->m_FloatCount; ++i)
    {
        const GenericBoundCurve& curve = m_GenericBindings->m_Floats[i];
        if (curve.bindType != kAnimationBindingRendererMaterial || curve.targetObject == nullptr)
            continue;
        Renderer* renderer = static_cast<Renderer*>(curve.targetObject);
        // Compares with the last entry only, so neighbouring curves of one renderer collapse:
        // targets A, A, B give A, B, whereas A, B, A keeps all three.
        if (m_MaterialRenderers.empty() || m_MaterialRenderers.back() != renderer)
            m_MaterialRenderers.push_back(renderer);
    }
}

// Returns the animator to the state without a runtime. It is also called when nothing or only part
// was built, so the destroy functions are handed null pointers.
void Animator::ClearRuntime()
{
    // Raised while the records still exist, so listeners can let go of them before they are freed.
    InvokeEvent(kObjectEventAnimator);
    DestroyControllerBindings(m_ControllerBindings, m_Allocator);
    DestroyAnimatorGenericBindings(m_GenericBindings, m_Allocator);
    DestroySkeletonBinding(m_SkeletonBinding, m_Allocator);
    DestroyExposedTransformBinding(m_ExposedBinding, m_Allocator);
    // The controller workspace is a separate allocation reached through the avatar workspace, so
    // it goes first; afterwards its pointer would be lost.
    if (m_AvatarWorkspace != nullptr)
        DestroyControllerWorkspace(m_AvatarWorkspace->m_ControllerWorkspace, m_Allocator);
    DestroyAvatarOutput(m_AvatarOutput, m_Allocator);
    DestroyAvatarInput(m_AvatarInput, m_Allocator);
    // A contiguous avatar memory holds its controller memory and goes as one block.
    if (m_AvatarMemory != nullptr && m_AvatarMemorySize == 0)
    {
        // The pointer to the controller memory is stored in the avatar memory, which fixes the
        // order of these two calls.
        DestroyControllerMemory(m_AvatarMemory->m_ControllerMemory.Get(), m_Allocator);
        DestroyAvatarMemory(m_AvatarMemory, m_Allocator);
    }
    else if (m_AvatarMemory != nullptr)
        m_Allocator.Deallocate(m_AvatarMemory);
    DestroyAvatarWorkspace(m_AvatarWorkspace, m_Allocator);
    // Goes last among the records, after those that were created from it.
    if (m_OwnsAvatarConstant)
        DestroyDefaultAvatarConstant(const_cast<AvatarConstant*>(m_AvatarConstant), m_Allocator);
    // The other methods tell a missing runtime by these null pointers, so a pointer left set would
    // lead them into freed memory.
    m_ControllerBindings = nullptr;
    m_GenericBindings = nullptr;
    m_SkeletonBinding = nullptr;
    m_ExposedBinding = nullptr;
    m_AvatarOutput = nullptr;
    m_AvatarInput = nullptr;
    m_AvatarMemory = nullptr;
    m_AvatarWorkspace = nullptr;
    m_AvatarConstant = nullptr;
    m_OwnsAvatarConstant = false;
    m_ControllerConstant = nullptr;
    m_AnimationSetBindings = nullptr;

    m_AvatarMemorySize = 0;
    // Takes the animator out of the assets' user lists, which BuildRuntime joins again.
    m_ControllerUserNode.Clear();
    m_AvatarUserNode.Clear();
    // The second store's binding sets hook nothing; the slots empty and the blocks go.
    m_BindingSets[0] = m_BindingSets[1] = nullptr;
    m_BindingStore.Release();
}

// An animator without a controller, or on an inactive object, stays not ready: each call tries a
// build and returns false, and UpdateAnimators leaves it out.
bool Animator::EnsureRuntime()
{
    auto ready = [this]() { return m_AvatarMemory != nullptr && !m_AvatarMemory->m_ControllerMemory.IsNull(); };
    if (ready())
        return true;
    BuildRuntime();
    return ready();
}

// Can still return null after the attempt, for example on an inactive object. The pointer holds
// only until the next ClearRuntime.
const AvatarConstant* Animator::GetAvatarConstant()
{
    if (m_AvatarMemory == nullptr)
        BuildRuntime();
    return m_AvatarConstant;
}

// Falls back to the animator's own transform when the avatar has no skeleton or the search finds
// no match. The result is null only without an object or a transform.
Transform* Animator::GetAvatarRoot()
{
    Zozez::GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
        return nullptr;
    Transform* own = go->QueryComponent<Transform>();
    const AvatarConstant* avatar = m_AvatarConstant;
    if (avatar != nullptr && !avatar->m_AvatarSkeleton.IsNull() && own != nullptr)
        if (Transform* found = SearchAvatarRoot(*avatar->m_AvatarSkeleton, avatar->m_SkeletonNameIDArray, *own,
                                                m_HasTransformHierarchy))
            return found;
    return own;
}

// Returns null until WriteJob has finished a global pose, a step it takes only without a transform
// hierarchy.
const SkeletonPose* Animator::GetOutputSkeletonPose() const
{
    if (m_AvatarConstant == nullptr || m_AvatarMemory == nullptr || !m_AvatarMemory->m_SkeletonPoseOutputReady ||
        m_AvatarOutput == nullptr)
        return nullptr;
    return m_AvatarOutput->m_SkeletonPoseOutput;
}

// Brings outside moves into m_AvatarX, so the next evaluation continues from them. Bit 1 is
// position, 2 rotation and 8 scale: flags of 9 update position and scale and leave the rotation
// alone.
void Animator::TransformChanged(int32_t flags)
{
    if (m_AvatarMemory == nullptr || m_AvatarMemory->m_ControllerMemory.IsNull())
        return;
    Transform* own = GetGameObject().QueryComponent<Transform>();
    if ((flags & 1) != 0)
        m_AvatarMemory->m_AvatarX.t = ToFloat4(own->GetPosition(), 0.0F);
    if ((flags & 2) != 0)
        m_AvatarMemory->m_AvatarX.q = ToFloat4(own->GetRotation());
    if ((flags & 8) != 0)
        m_AvatarMemory->m_AvatarX.s = ToFloat4(own->GetLossyScale(), 1.0F);
}

void Animator::UnhookCullingRenderers()
{
    m_CullingRenderers.Unhook(&Animator::OnRendererEvent, this);
}

void Animator::SetupCulling()
{
    Zozez::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActive())
        return;
    // Old hooks go first, or a renderer found again would report to this animator twice.
    UnhookCullingRenderers();
    if (m_CullingMode != kCullByRenderers)
    {
        // Modes that do not depend on renderers count as visible, so the second pass of
        // UpdateAnimators does not skip them.
        m_Visible = true;
        return;
    }
    if (Transform* root = go->QueryComponent<Transform>())
        m_CullingRenderers.Collect(*root, &Animator::OnRendererEvent, this);
    // With no renderers there is no event that could report visibility, so the animator is marked
    // invisible here and its writes are skipped.
    if (m_CullingRenderers.Empty())
        m_Visible = false;
}

void Animator::OnRendererEvent(void* userData, void* sender, int kind)
{
    Animator& animator = *static_cast<Animator*>(userData);
    switch (kind)
    {
    case kObjectEventBecameVisible:
        animator.SetVisible(true);
        break;
    case kObjectEventBecameInvisible:
        // One renderer leaving view is not enough: with two watched and one still visible, the
        // animator stays visible.
        animator.SetVisible(animator.m_CullingRenderers.AnyVisible());
        break;
    case kObjectEventWillDestroy:
        // Forgotten before AnyVisible is asked, so the dying renderer neither counts nor remains
        // as a dangling pointer. It leaves the material list for the same reason, as Deactivate
        // would call into it.
        animator.m_CullingRenderers.Forget(static_cast<Renderer*>(sender));
        std::erase(animator.m_MaterialRenderers, static_cast<Renderer*>(sender));
        animator.SetVisible(animator.m_CullingRenderers.AnyVisible());
        break;
    default:
        break;
    }
}

void Animator::SetVisible(bool visible)
{
    const bool becameVisible = visible && !m_Visible;
    // Stored before the update below, whose second pass skips animators that are not visible.
    m_Visible = visible;
    if (!becameVisible || !IsWorldPlaying())
        return;
    const TimeManager* time = GetTimeManagerPtr();
    const bool listed = m_FrameListIndex != -1 || m_FixedListIndex != -1;
    // Posing at once needs time that moves, an animator listed in the manager and a usable
    // runtime; otherwise the next regular update has to do it.
    if (time == nullptr || time->GetDeltaTime() == 0.0F || !listed || !EnsureRuntime())
        return;
    // Posed at once, as if evaluated for the first time; advanced only if it never was.
    const bool firstEval = m_AvatarMemory->m_FirstEval;
    m_AvatarMemory->m_FirstEval = true;
    // The pose from before the animator was hidden is stale, so readers get null until WriteJob
    // has produced a new one.
    m_AvatarMemory->m_SkeletonPoseOutputReady = false;
    Animator* self = this;
    // The former m_FirstEval decides on the first pass: an animator evaluated before is only posed
    // and does not gain time twice. The unscaled step is 0, so one on unscaled time is evaluated
    // without advancing.
    UpdateAnimators(&self, 1, time->GetDeltaTime(), firstEval, true, 0.0F);
}

// Gives the id that the parameter methods take. The CRC covers the bytes without the terminator,
// so upper and lower case give different ids; null and empty names give 0.
uint32_t Animator::StringToHash(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return 0;
    return ComputeCRC32(name, std::strlen(name));
}

// Shared by SetTrigger and ResetTrigger. The tests run from general to specific, and the first
// that fails decides the status; plain bool parameters are accepted too.
Animator::ParameterStatus Animator::SetTriggerValue(uint32_t id, bool value)
{
    if (IsPlayingBack())
        return kAnimatorInPlayback;
    if (m_AvatarMemory == nullptr || m_AvatarMemory->m_ControllerMemory.IsNull() || m_ControllerConstant == nullptr)
        return kAnimatorNotInitialized;
    // This is the place in the full parameter list, while m_Index below is the place among values
    // of one type. In a list of float, bool, float, trigger, the trigger has index 3 here but
    // m_Index 1 among the bools.
    const int32_t index = FindValueIndex(m_ControllerConstant->m_Values.Get(), id);
    if (index < 0)
        return kParameterDoesNotExist;
    const AnimationSet* set = m_AnimationSetBindings != nullptr ? m_AnimationSetBindings->m_AnimationSet : nullptr;
    // An entry other than -1 names the curve value that drives the parameter. A value set by hand
    // would be in conflict with the curve, so it is refused.
    if (set != nullptr && uint32_t(index) < set->m_ParameterCount && set->m_ParameterToFloat != nullptr &&
        set->m_ParameterToFloat[index] != -1)
        return kParameterControlledByCurve;
    const ValueConstant& parameter = m_ControllerConstant->m_Values->m_ValueArray[uint32_t(index)];
    if (parameter.m_Type != kBoolType && parameter.m_Type != kTriggerType)
        return kParameterTypeMismatch;
    ValueArray& values = *m_AvatarMemory->m_ControllerMemory->m_Values;
    if (parameter.m_Index < values.m_BoolValues.m_Count)
        values.m_BoolValues[parameter.m_Index] = value ? 1 : 0;
    return kParameterOK;
}

Animator::ParameterStatus Animator::SetTrigger(uint32_t id)
{
    return SetTriggerValue(id, true);
}

Animator::ParameterStatus Animator::ResetTrigger(uint32_t id)
{
    return SetTriggerValue(id, false);
}

// A missing runtime, an unknown id and a wrong type all give 0, which callers cannot tell from a
// stored 0.
float Animator::GetFloat(uint32_t id) const
{
    if (m_AvatarMemory == nullptr || m_AvatarMemory->m_ControllerMemory.IsNull() || m_ControllerConstant == nullptr)
        return 0.0F;
    const int32_t index = FindValueIndex(m_ControllerConstant->m_Values.Get(), id);
    if (index < 0)
        return 0.0F;
    const ValueConstant& parameter = m_ControllerConstant->m_Values->m_ValueArray[uint32_t(index)];
    const ValueArray& values = *m_AvatarMemory->m_ControllerMemory->m_Values;
    return parameter.m_Type == kFloatType && parameter.m_Index < values.m_FloatValues.m_Count
               ? values.m_FloatValues[parameter.m_Index]
               : 0.0F;
}

// Reads triggers as well as bools, since both are kept in m_BoolValues. Each failure gives false.
bool Animator::GetBool(uint32_t id) const
{
    if (m_AvatarMemory == nullptr || m_AvatarMemory->m_ControllerMemory.IsNull() || m_ControllerConstant == nullptr)
        return false;
    const int32_t index = FindValueIndex(m_ControllerConstant->m_Values.Get(), id);
    if (index < 0)
        return false;
    const ValueConstant& parameter = m_ControllerConstant->m_Values->m_ValueArray[uint32_t(index)];
    const ValueArray& values = *m_AvatarMemory->m_ControllerMemory->m_Values;
    return (parameter.m_Type == kBoolType || parameter.m_Type == kTriggerType) &&
           parameter.m_Index < values.m_BoolValues.m_Count && values.m_BoolValues[parameter.m_Index] != 0;
}

// The goals belong to the output pose that IKJob hands to the solver, so a value set during
// kOnAnimatorIK acts in that layer's solve. An index out of range or a non-humanoid is reported
// and gives null.
HumanGoal* Animator::FindGoal(int32_t goal) const
{
    ZZ_FAIL_COND_V(goal < 0 || goal >= kHumanGoalCount, nullptr, "IK goal %d does not exist.", int(goal));
    const bool human = m_AvatarConstant != nullptr && AvatarIsHumanoid(*m_AvatarConstant) &&
                       m_AvatarMemory != nullptr && m_AvatarOutput != nullptr &&
                       m_AvatarOutput->m_HumanPoseOutput != nullptr;
    ZZ_FAIL_COND_V(!human, nullptr, "IK goals need a humanoid animator with a controller.");
    return &m_AvatarOutput->m_HumanPoseOutput->m_GoalArray[goal];
}

void Animator::SetGoalPosition(int32_t goal, const Vector3f& position)
{
    if (HumanGoal* g = FindGoal(goal))
    {
        // Stored as the clips' goals are after placement: where the limb's end goes.
        xform x = g->m_X;
        // The copy keeps the goal's current rotation for the offset, so a later SetGoalRotation
        // does not move the position already stored.
        x.t = ToFloat4(position, 0.0F);
        g->m_X.t = GoalEndPosition(*m_AvatarConstant->m_Human, goal, x);
    }
}

void Animator::SetGoalRotation(int32_t goal, const Quaternionf& rotation)
{
    // Normalised on the way in, since callers may pass a quaternion of any length.
    if (HumanGoal* g = FindGoal(goal))
        g->m_X.q = math::Store(math::Normalize4(math::Load(ToFloat4(rotation))));
}

void Animator::SetGoalWeightPosition(int32_t goal, float weight)
{
    // Weights are kept within 0 to 1; a value of 1.4 is stored as 1.
    if (HumanGoal* g = FindGoal(goal))
        g->m_WeightT = std::clamp(weight, 0.0F, 1.0F);
}

void Animator::SetGoalWeightRotation(int32_t goal, float weight)
{
    if (HumanGoal* g = FindGoal(goal))
        g->m_WeightR = std::clamp(weight, 0.0F, 1.0F);
}

Vector3f Animator::GetGoalPosition(int32_t goal) const
{
    const HumanGoal* g = FindGoal(goal);
    if (g == nullptr)
        return Vector3f(0, 0, 0);
    // The inverse of the setter's offset: the same offset with the opposite sign.
    xform x = g->m_X;
    const float4 end = GoalEndPosition(*m_AvatarConstant->m_Human, goal, x);
    // If the stored x is 5 and GoalEndPosition gives 5.3, the offset is 0.3 and the result 10 -
    // 5.3 = 4.7, which the setter would turn back into 5. This relies on an offset that depends on
    // rotation and not on position.
    return Vector3f(2.0F * x.t.x - end.x, 2.0F * x.t.y - end.y, 2.0F * x.t.z - end.z);
}

Quaternionf Animator::GetGoalRotation(int32_t goal) const
{
    const HumanGoal* g = FindGoal(goal);
    // Without a goal the identity rotation is returned, which is valid to apply.
    return g != nullptr ? ToQuaternion(g->m_X.q) : Quaternionf(0, 0, 0, 1);
}

float Animator::GetGoalWeightPosition(int32_t goal) const
{
    const HumanGoal* g = FindGoal(goal);
    return g != nullptr ? g->m_WeightT : 0.0F;
}

float Animator::GetGoalWeightRotation(int32_t goal) const
{
    const HumanGoal* g = FindGoal(goal);
    return g != nullptr ? g->m_WeightR : 0.0F;
}

void Animator::ReportParameterStatus(ParameterStatus status, const std::string& name) const
{
    const char* format = nullptr;
    switch (status)
    {
    case kParameterTypeMismatch:
        format = "Parameter type '%s' does not match.";
        break;
    case kParameterDoesNotExist:
        format = "Parameter '%s' does not exist.";
        break;
    case kParameterControlledByCurve:
        format = "Parameter '%s' is controlled by a curve.";
        break;
    // Success, playback and a missing runtime have no text and end here.
    default:
        return;
    }
    // The text is composed, and goes nowhere: a failed trigger call stays silent.
    char text[256];
    // Longer names are cut so that the text and its terminator fit in 256 bytes.
    std::snprintf(text, sizeof(text), format, name.c_str());
}

// Job for humanoids that evaluates the avatar from the controller's layers. It has to run before
// IKJob, which works on the human pose in the same output.
int32_t Animator::UpdateAvatars(void* user)
{
    Animator& a = *static_cast<Animator*>(user);
    if (a.m_ControllerConstant != nullptr)
        EvaluateAvatarStep(*a.m_AvatarConstant, *a.m_AvatarInput, *a.m_AvatarMemory, *a.m_AvatarWorkspace,
                           *a.m_AvatarOutput, a.m_ControllerConstant->m_LayerArray.m_Count);
    return 0;
}

// The first pass advances time, fires events and moves the objects; the second poses and writes
// the visible animators. Callers may ask for either alone, as SetVisible does.
void Animator::UpdateAnimators(Animator** animators, int count, float deltaTime, bool firstPass, bool secondPass,
                               float unscaledDeltaTime)
{
    if (firstPass)
    {
        TemporaryAnimatorList firstList(count);
        AnimatorList& list = *firstList;
        // Animators without a usable runtime are dropped here, so the jobs can use the records
        // without testing them.
        for (int i = 0; i < count; ++i)
            if (animators[i]->EnsureRuntime())
                list.PushBack(animators[i]);
        for (Animator* a : list)
        {
            const float dt =
                a->m_UpdateMode == kUnscaledTime && IsWorldPlaying() ? unscaledDeltaTime : deltaTime;
            // Speed scales the chosen step, and a negative one runs time backwards. With an
            // unscaled step of 0.02 and speed 1.5, an animator on unscaled time gets 0.03.
            a->m_AvatarInput->m_DeltaTime = dt * a->m_Speed;
        }
        RunJobs(list, &AnimatorUpdate::FirstPassJob);
        // Starts only when the whole job group is done, because a handler may reach any animator
        // in the list. All events come before any root motion, so handlers see objects not yet
        // moved by this step.
        for (Animator* a : list)
            AnimatorUpdate::FireEvents(*a);
        for (Animator* a : list)
            AnimatorUpdate::ApplyRootMotion(*a);
    }
    if (!secondPass)
        return;

    TemporaryAnimatorList writeStorage(count);
    TemporaryAnimatorList avatarStorage(count);
    AnimatorList& writeList = *writeStorage;
    AnimatorList& avatarList = *avatarStorage;
    uint32_t layers = 0;
    for (int i = 0; i < count; ++i)
    {
        Animator* a = animators[i];
        // Asked again, since handlers in the first pass may have cleared a runtime. Animators out
        // of view have advanced in time but are not posed.
        if (!a->EnsureRuntime() || !a->m_Visible)
            continue;
        writeList.PushBack(a);
        // The highest layer count in the batch bounds the IK loop below.
        layers = std::max(layers, a->m_ControllerConstant->m_LayerArray.m_Count);
        a->m_AvatarWorkspace->m_DoWrite = true;
        if (AvatarIsHumanoid(*a->m_AvatarConstant))
        {
            // Humanoids are in both lists: their own steps run over this one, and FinishWrite
            // reaches them through the full list.
            avatarList.PushBack(a);
            a->m_AvatarWorkspace->m_DoIK = true;
        }
    }
    if (!avatarList.Empty())
    {
        // The order matters: the avatar pose is evaluated, IK corrects it, and the result is
        // written so that the IK handlers below see an up-to-date body.
        RunJobs(avatarList, &Animator::UpdateAvatars);
        RunJobs(avatarList, &AnimatorUpdate::IKJob);
        RunJobs(avatarList, &AnimatorUpdate::WriteJob);
        for (uint32_t layer = 0; layer < layers; ++layer)
        {
            for (Animator* a : avatarList)
            {
                const auto& array = a->m_ControllerConstant->m_LayerArray;
                // With one animator of 1 layer and another of 3, the loop runs three times and the
                // first drops out after layer 0.
                const bool ik = layer < array.m_Count && !array[layer].IsNull() && array[layer]->m_IKPass;
                // Both flags follow the layer's IK pass, so the job groups below do nothing for
                // animators whose layer has none.
                a->m_AvatarWorkspace->m_DoIK = ik;
                a->m_AvatarWorkspace->m_DoWrite = ik;
                Zozez::GameObject* go = a->GetGameObjectPtr();
                // The message lets a component set goals for this layer. Without a handler the
                // solve still runs, with the goals as they are.
                if (ik && go != nullptr && go->AnyComponentHandles(kOnAnimatorIK))
                {
                    MessageData data;
                    data.SetInt(int32_t(layer));
                    go->SendMessageAny(kOnAnimatorIK, data);
                }
            }
            // Runs after every handler of this layer has returned, so goals set by one animator's
            // handler on another are included.
            RunJobs(avatarList, &AnimatorUpdate::IKJob);
            RunJobs(avatarList, &AnimatorUpdate::WriteJob);
        }
    }
    // Humanoids have used up their m_DoWrite by now, so in effect this writes the remaining
    // animators.
    RunJobs(writeList, &AnimatorUpdate::WriteJob);
    // Messages and property writes wait until all jobs are done, so receivers find the whole batch
    // in its final pose.
    for (Animator* a : writeList)
        AnimatorUpdate::FinishWrite(*a, deltaTime);
}
