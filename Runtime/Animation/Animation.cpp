/*
 * Plays legacy animation clips on a game object by turning them into AnimationState objects and
 * writing their weighted curves into the bound transforms and properties. States are built on
 * first need from the clip list. UpdateAnimationList, installed as a module callback, runs
 * UpdateAnimation on the linked members of one of two lists; that advances the states, deletes
 * those due for cleanup, starts queue entries that are due and then samples. Changes to clips,
 * states or order mostly just set bits in m_DirtyMask, and SampleInternal rebinds first and sorts
 * second before it blends. Queued plays run on clones that borrow the curve table of their source
 * state, so that table must stay alive while they use it.
 */
#include "Runtime/Animation/Animation.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationCurveEditing.h"
#include "foundation/Allocator/DynamicArray.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Meshes/AnimationBinding.h"
#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/KeptWork.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Platform/ModuleCallbackTable.h"
#include "Runtime/Rendering/Renderer.h"
#include "Runtime/Serialize/TransferFunctions/AllowNameConversionTable.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Time/TimeManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

ZZ_IMPLEMENT_OBJECT_CLASS(Animation, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(Animation)

namespace
{
using AnimationList = IntrusiveList<Animation>;
// Both lists exist from InitializeClass to CleanupClass and are null outside that span, so their
// users test for null first. An animation's single node sits in at most one of them, chosen by
// m_AnimatePhysics.
AnimationList* g_FrameList = nullptr;
AnimationList* g_FixedList = nullptr;

// Serves as the threshold for a state to take part, for a curve to contribute and for a weight
// total to be worth dividing by. A weight of exactly 0.0001 counts as nothing, because the
// comparisons are strict.
constexpr float kWeightEpsilon = 0.0001F;
constexpr uint32_t kMetaHideInEditor = 2048;

// Without a time manager the clock reads 0, so states can still be built and played.
double CurrentTime()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

// A state at zero weight is left out even while enabled, so it neither forces a sample nor takes
// one of the mask bits in SampleInternal.
bool Participates(const AnimationState& state)
{
    return state.GetClip() != nullptr && state.GetEnabled() && state.GetWeight() > kWeightEpsilon;
}

// Higher layer first; within a layer the greater name first (a prefix counts as smaller).
bool StateOrder(const AnimationState* a, const AnimationState* b)
{
    // Layers come first because NormalizeWeights finds a layer's end by comparing neighbours;
    // states of one layer must therefore stand together.
    if (a->GetLayer() != b->GetLayer())
        return a->GetLayer() > b->GetLayer();
    // With "Walk" and "Walk - Queued Clone" in one layer, the clone comes first since the longer
    // name is the greater. Equal names compare false both ways, which leaves their order alone in
    // SortStates.
    return a->GetName().compare(b->GetName()) > 0;
}

// A temporary array: on the stack up to N items, beyond that under the temporary label.
template <class T, size_t N> class TemporaryArray
{
public:
    explicit TemporaryArray(size_t count) : m_Array(kMemTempAlloc)
    {
        if (count <= N)
        {
            // The array borrows m_Inline with capacity N, so the resize to count, which is at most
            // N here, fits without an allocation. The elements start uninitialised; callers must
            // write each before reading it.
            m_Array.AssignExternal(m_Inline, N);
            m_Array.ResizeUninitialized(count);
        }
        else
            m_Array.ResizeUninitialized(count);
    }
    // A copy could end up pointing at the inline buffer of the other object, so copying is ruled
    // out.
    TemporaryArray(const TemporaryArray&) = delete;
    TemporaryArray& operator=(const TemporaryArray&) = delete;
    T* Data() { return m_Array.Data(); }
    DynamicArray<T>& Get() { return m_Array; }

private:
    // Declared before m_Array so that it is destroyed after it; the array may point in here until
    // its own destructor has run.
    T m_Inline[N];
    DynamicArray<T> m_Array;
};

// Layered, normalised weights of the participating states (others get 0).
void NormalizeWeights(AnimationState* const* states, const bool* participating, int count, float* out)
{
    // A layer index per state, and per layer its weight sum and factor.
    TemporaryArray<int, Animation::kMaxMaskedStates + 1> layerIndex{size_t(count)};
    // There can be as many layers as states, and slot 0 is written even for a count of zero, hence
    // the one extra element.
    TemporaryArray<float, Animation::kMaxMaskedStates + 1> sums(size_t(count) + 1);
    int layer = 0;
    sums.Data()[0] = 0.0F;
    for (int i = 0; i < count; ++i)
    {
        // A new layer starts wherever the layer differs from the previous state's, so the input
        // has to be sorted by layer. States that don't take part still open a layer, but add
        // nothing to its sum.
        if (i > 0 && states[i]->GetLayer() != states[i - 1]->GetLayer())
            sums.Data()[++layer] = 0.0F;
        layerIndex.Data()[i] = layer;
        if (participating[i])
            sums.Data()[layer] += states[i]->GetWeight();
    }
    // Higher layers take their share first and lower ones divide what is left. With one state per
    // layer weighing 0.5, 0.5 and 1, the factors are 1, 0.5 and 0.25, which gives 0.5, 0.25 and
    // 0.25.
    float remaining = 1.0F;
    for (int l = 0; l <= layer; ++l)
    {
        const float sum = sums.Data()[l];
        // Only a sum above 1 is scaled down: weights 1 and 3 in one layer get the factor 1/4 and
        // become 0.25 and 0.75. A sum below 1 is kept, and the rest passes to the layers below.
        sums.Data()[l] = remaining / std::max(sum, 1.0F);
        // A layer whose weights sum to 1 or more leaves nothing for those below; the clamp stops a
        // larger sum from turning the remainder negative. An empty layer has sum 0 and passes the
        // remainder on unchanged.
        remaining = std::max(0.0F, remaining - remaining * sum);
    }
    float total = 0.0F;
    for (int i = 0; i < count; ++i)
    {
        out[i] = participating[i] ? states[i]->GetWeight() * sums.Data()[layerIndex.Data()[i]] : 0.0F;
        total += out[i];
    }
    // Rescales to a total of 1, so a lone state at weight 0.5 ends with 1.0 and drives the curve
    // fully instead of pulling it halfway to zero. If the total is negligible all weights become
    // 0, which avoids dividing by almost nothing.
    for (int i = 0; i < count; ++i)
        out[i] = total > kWeightEpsilon ? out[i] / total : 0.0F;
}

// Passes a clip change on to each state using the clip. Flags a state raises in answer are
// collected by the next UpdateAnimation or Sample through TakeChangeFlags.
void OnClipModified(AnimationClip* clip, AnimationClipUserList& users)
{
    users.ForEach([clip](AnimationState& state) { state.OnClipModified(clip); });
}

// The table holds untyped pointers, so the caller must name the curve type that fits the bound
// type at this index. A wrong type is not detected.
template <class Curve> Curve* CurveAt(AnimationState& state, size_t index)
{
    return static_cast<Curve*>(state.GetCurves()[index]);
}
} // namespace

Animation::Animation(MemoryLabel label) : Behaviour(label), m_ListNode(this)
{
    // A destroyed animation's emptied lists serve the next one made on the thread.
    KeptStorage<std::vector<PPtr<AnimationClip>>>::Take(m_Animations);
    KeptStorage<std::vector<AnimationState*>>::Take(m_States);
    KeptStorage<std::vector<LegacyBoundCurve>>::Take(m_BoundCurves);
    KeptStorage<std::vector<Transform*>>::Take(m_AffectedTransforms);
    KeptStorage<std::vector<uint32_t>>::Take(m_ActiveMasks);
}

// During UpdateAnimation this is the time handed to that update, so a queued clone started there
// begins on the same clock as the states just advanced. Elsewhere it is the current time.
double Animation::Now() const
{
    return m_Updating ? m_UpdateTime : CurrentTime();
}

Animation::~Animation()
{
    // The renderer hooks carry this object as user data, so they must be gone before it is; a
    // later visibility event would otherwise reach a dead object.
    UnhookCullingRenderers();
    for (AnimationState* state : m_States)
        delete state;
    KeptStorage<std::vector<AnimationState*>>::Give(m_States);
    KeptStorage<std::vector<PPtr<AnimationClip>>>::Give(m_Animations);
    KeptStorage<std::vector<LegacyBoundCurve>>::Give(m_BoundCurves);
    KeptStorage<std::vector<Transform*>>::Give(m_AffectedTransforms);
    KeptStorage<std::vector<uint32_t>>::Give(m_ActiveMasks);
    // Removes the node from whichever list holds it, including the temporary one in
    // UpdateAnimationList, so an animation destroyed during another's update is not visited
    // afterwards.
    m_ListNode.Unlink();
}

void Animation::InitializeClass()
{
    g_FrameList = new AnimationList();
    g_FixedList = new AnimationList();
    AnimationBinder::CreateBinder();
    CreateAnimationBindingCache();
    GetModuleCallbackTable().slots[kModuleAnimationUpdateUnused] = &Animation::UpdateAnimationList;
    GetModuleCallbackTable().slots[kModuleAnimationUpdate] = &Animation::UpdateAnimationList;
    AnimationClip::SetDidModifyClipCallback(&OnClipModified);
    // Lets data stored under m_PlayFixedFrameRate be read as m_AnimatePhysics, the name that
    // Transfer uses.
    if (GetAllowNameConversionTable() != nullptr)
    {
        RegisterAllowNameConversion("Animation", "m_PlayFixedFrameRate", "m_AnimatePhysics");
        RegisterAllowNameConversion("Animation", "m_AnimateIfVisible", "m_AnimateOnlyIfVisible");
    }
}

// The callbacks are taken out before the lists are deleted. Setting both pointers to null then
// makes later calls of AddToManager and UpdateAnimationList return early.
void Animation::CleanupClass()
{
    AnimationClip::SetDidModifyClipCallback(nullptr);
    GetModuleCallbackTable().slots[kModuleAnimationUpdateUnused] = nullptr;
    GetModuleCallbackTable().slots[kModuleAnimationUpdate] = nullptr;
    delete g_FrameList;
    delete g_FixedList;
    g_FrameList = g_FixedList = nullptr;
    AnimationBinder::DestroyBinder();
}

template <class TransferFunction> void Animation::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Animation, "m_Animation", kMetaHideInEditor);
    transfer.Transfer(m_Animations, "m_Animations", kMetaHideInEditor);
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_PlayAutomatically, "m_PlayAutomatically", kMetaHideInEditor);
    transfer.Transfer(m_AnimatePhysics, "m_AnimatePhysics");
    transfer.Align();
    transfer.Transfer(m_CullingType, "m_CullingType");
    if constexpr (TransferFunction::kIsReading)
    {
        // Stored values 2 and 3 are folded into kCullBasedOnRenderers on reading, since the rest
        // of the code compares against that constant to decide whether renderers must be watched.
        if (m_CullingType == 2 || m_CullingType == 3)
            m_CullingType = kCullBasedOnRenderers;
    }
}

// Loading may have changed the culling type, so the old hooks are dropped unconditionally and made
// again only if needed. With no states yet, the hooks are left to BuildAnimationStates.
void Animation::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    UnhookCullingRenderers();
    if (m_CullingType == kCullBasedOnRenderers && !m_States.empty())
    {
        CollectCullingRenderers();
        // Collecting renderers may have changed m_Visible, which decides list membership, so
        // membership is worked out again.
        if (IsAddedToManager())
            AddToManager();
    }
    const bool awakeMode = (int(mode) & (0x1 | 0x4 | 0x8)) != 0;
    if (m_PlayAutomatically && awakeMode && GetGameObjectPtr() != nullptr && GetGameObject().IsActive() &&
        IsWorldPlaying())
        PlayDefaultAnimation(kStopAll);
}

// In modes other than 1 this stops playback and drops the bindings. The rebind bit makes the next
// SampleInternal look the targets up afresh, and it is needed because an empty binding list would
// otherwise just end sampling early.
void Animation::Deactivate(int mode)
{
    if (mode != 1)
    {
        Stop();
        if (!m_BoundCurves.empty())
        {
            ReleaseBoundCurves();
            m_DirtyMask |= AnimationState::kRebind;
        }
    }
    Super::Deactivate(mode);
}

// Works out list membership from scratch: it unlinks first and relinks only if every condition
// holds. Calling it again is therefore also how an animation leaves a list, as when
// SetVisible(false) culls it, or moves between lists.
void Animation::AddToManager()
{
    m_ListNode.Unlink();
    if (!IsWorldPlaying() || g_FrameList == nullptr)
        return;
    if (!GetEnabled() || (!m_Visible && m_CullingType != kCullAlwaysAnimate))
        return;
    // An animation without states stays out of the lists, which is why BuildAnimationStates calls
    // this method again once it has made some.
    if (GetGameObjectPtr() == nullptr || !GetGameObject().IsActive() || m_States.empty())
        return;
    (m_AnimatePhysics ? g_FixedList : g_FrameList)->PushBack(m_ListNode);
}

void Animation::RemoveFromManager()
{
    m_ListNode.Unlink();
}

// --- Culling ---------------------------------------------------------------------------

void Animation::CollectCullingRenderers()
{
    Zozez::GameObject* go = GetGameObjectPtr();
    Transform* root = go != nullptr ? go->QueryComponent<Transform>() : nullptr;
    if (root == nullptr)
    {
        UnhookCullingRenderers();
        return;
    }
    m_CullingRenderers.Collect(*root, &Animation::OnRendererEvent, this);
    // Only ever raises the flag. If no renderer is visible, m_Visible keeps its value until an
    // event changes it.
    if (m_CullingRenderers.AnyVisible())
        m_Visible = true;
}

void Animation::UnhookCullingRenderers()
{
    m_CullingRenderers.Unhook(&Animation::OnRendererEvent, this);
}

// A static function, because the hook stores a plain function pointer; the animation comes back
// through userData.
void Animation::OnRendererEvent(void* userData, void* sender, int kind)
{
    Animation& animation = *static_cast<Animation*>(userData);
    switch (kind)
    {
    // One visible renderer is enough, so nothing else needs asking.
    case kObjectEventBecameVisible:
        animation.SetVisible(true);
        break;
    // Other renderers may still be in view, so the whole set is asked. With two visible and one
    // leaving, the animation stays visible.
    case kObjectEventBecameInvisible:
        animation.SetVisible(animation.m_CullingRenderers.AnyVisible());
        break;
    // The set must let go of the pointer before the renderer is gone, or later visibility checks
    // would read freed memory.
    case kObjectEventWillDestroy:
        animation.m_CullingRenderers.Forget(static_cast<Renderer*>(sender));
        break;
    default:
        break;
    }
}

void Animation::SetVisible(bool visible)
{
    m_Visible = visible;
    if (!IsWorldPlaying())
        return;
    // Recorded before AddToManager, which unlinks and relinks; afterwards a fresh entry could not
    // be told from a continued one.
    const bool listed = m_ListNode.IsLinked();
    AddToManager();
    // Back in a list after being culled: jump to the present at once.
    if (!listed && m_ListNode.IsLinked())
        UpdateAnimation(CurrentTime());
}

// Relinking moves a listed animation to the other list. One that isn't listed only stores the
// value, which AddToManager reads when it next runs.
void Animation::SetAnimatePhysics(bool value)
{
    m_AnimatePhysics = value;
    if (m_ListNode.IsLinked())
        AddToManager();
}

void Animation::UpdateAnimationList()
{
    if (g_FrameList == nullptr)
        return;
    TimeManager* time = GetTimeManagerPtr();
    // One callback serves both lists: in a fixed time step the fixed list runs, otherwise the
    // frame list, which is also the choice when there is no time manager.
    const bool fixed = time != nullptr && time->IsUsingFixedTimeStep();
    AnimationList& list = fixed ? *g_FixedList : *g_FrameList;
    // Members may leave or join lists while the list runs.
    AnimationList pending;
    // PushBack moves the node out of its old list, which is what ends this loop.
    while (Animation* front = list.Front())
        pending.PushBack(front->m_ListNode);
    const double now = CurrentTime();
    while (Animation* animation = pending.Front())
    {
        // The node goes back before the update, so an update that unlinks the animation has the
        // last word. One that joins the list meanwhile isn't in pending and waits for the next
        // call.
        list.PushBack(animation->m_ListNode);
        animation->UpdateAnimation(now);
    }
}

// --- States --------------------------------------------------------------------------

void Animation::CreateStateForClip(AnimationClip& clip, const std::string& name, double now)
{
    AnimationState* state = new AnimationState();
    // The clip's own wrap mode wins, and the component's is used only when the clip's is 0.
    state->Init(name, &clip, now, clip.GetWrapMode() != 0 ? clip.GetWrapMode() : m_WrapMode, false);
    m_States.push_back(state);
}

// Does its work only while there are no states, so the query and play methods can call it each
// time. After the first success, AddClip and RemoveClip keep the states in step with the clip list
// themselves.
void Animation::BuildAnimationStates()
{
    if (!m_States.empty() || m_Animations.empty())
        return;
    m_States.reserve(m_Animations.size());
    const double now = Now();
    for (const PPtr<AnimationClip>& entry : m_Animations)
    {
        AnimationClip* clip = entry.Get();
        if (clip == nullptr)
            continue;
        if (!clip->IsLegacy())
        {
            LogFormatted(kLogWarning, __LINE__, clip->GetInstanceID(),
                         "The AnimationClip '%s' used by the Animation component '%s' must be marked as Legacy.",
                         clip->GetName(), GetName());
            continue;
        }
        CreateStateForClip(*clip, clip->GetName(), now);
    }
    // Must come before AddToManager below, which reads the m_Visible that collecting may set;
    // otherwise an animation already in view could be left out of the list.
    if (m_CullingType == kCullBasedOnRenderers)
        CollectCullingRenderers();
    m_DirtyMask |= AnimationState::kRebind;
    AddToManager();
}

AnimationState* Animation::GetState(const std::string& name)
{
    BuildAnimationStates();
    for (AnimationState* state : m_States)
        if (state->GetName() == name)
            return state;
    return nullptr;
}

AnimationState* Animation::GetStateAtIndex(int index)
{
    BuildAnimationStates();
    return index >= 0 && size_t(index) < m_States.size() ? m_States[size_t(index)] : nullptr;
}

int Animation::GetStateCount()
{
    BuildAnimationStates();
    return int(m_States.size());
}

bool Animation::IsPlaying()
{
    BuildAnimationStates();
    return std::any_of(m_States.begin(), m_States.end(), [](AnimationState* s) { return s->GetEnabled(); });
}

// Also true while a clone made from the named state plays: for "Walk" the clone is named "Walk -
// Queued Clone", so only its source name matches.
bool Animation::IsPlayingState(const std::string& name)
{
    BuildAnimationStates();
    for (AnimationState* state : m_States)
        if (state->GetEnabled() && (state->GetName() == name || (state->IsClone() && state->GetSourceName() == name)))
            return true;
    return false;
}

bool Animation::Play(const std::string& name, int playMode)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(),
                            "The animation state %s could not be played because it couldn't be found!\nPlease attach "
                            "an animation clip with the name '%s' or call this function only for existing animations.",
                            name.c_str(), name.c_str());
        // Nothing was played: say so to the caller.
        return false;
    }
    // Queued with no fade, the state starts once the enabled states of its layer have nothing left
    // to play. The other modes cut to it at once.
    if (playMode == kQueue)
        QueueCrossFade(*state, 0.0F, kCompleteOthers, kStopSameLayer);
    else
        CrossFadeState(*state, 0.0F, playMode, true);
    return true;
}

bool Animation::PlayDefaultAnimation(int playMode)
{
    AnimationClip* clip = m_Animation.Get();
    if (clip == nullptr)
        return false;
    BuildAnimationStates();
    for (AnimationState* state : m_States)
        if (state->GetClip() == clip)
        {
            // Queueing appends a clone to m_States, which can invalidate the iterators of this
            // loop; the return below must follow without another step.
            if (playMode == kQueue)
                QueueCrossFade(*state, 0.0F, kCompleteOthers, kStopSameLayer);
            else
                CrossFadeState(*state, 0.0F, playMode, true);
            return true;
        }
    LogFormatted(kLogLog, __LINE__, GetInstanceID(), "Default clip could not be found in attached animations list.");
    return false;
}

void Animation::CrossFade(const std::string& name, float fadeLength, int playMode)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(),
                            "The animation state %s could not be played because it couldn't be found!\nPlease attach "
                            "an animation clip with the name '%s' or call this function only for existing animations.",
                            name.c_str(), name.c_str());
        return;
    }
    CrossFadeState(*state, fadeLength, playMode, true);
}

// Brings the target to full weight and the other states in scope to zero. Scope is the target's
// layer, or all layers when playMode has the kStopAll bits. For a fade of 0.3 in layer 0, the
// other states there fade out over 0.3 and layer 1 is untouched.
void Animation::CrossFadeState(AnimationState& target, float fadeLength, int playMode, bool clearQueuedAnimations)
{
    const bool allLayers = (playMode & kStopAll) != 0;
    const int layer = target.GetLayer();
    const double now = Now();
    bool attached = false;
    for (AnimationState* state : m_States)
    {
        if (!allLayers && state->GetLayer() != layer)
            continue;
        if (state == &target)
        {
            attached = true;
            state->SetEnabled(true, now);
            // Fades of 0.001 or less are treated as a cut: the target jumps to weight 1 and the
            // others stop at weight 0, all in the same call.
            if (fadeLength > 0.001F)
                state->FadeTo(1.0F, fadeLength, false);
            else
                state->SetWeightImmediate(1.0F, false);
            state->SetFadeOutLength(fadeLength);
        }
        else if (fadeLength > 0.001F)
            state->FadeTo(0.0F, fadeLength, true);
        else
        {
            state->Stop();
            state->SetWeightImmediate(0.0F, false);
        }
    }
    if (clearQueuedAnimations)
    {
        // Queued clones in scope are dropped from the queue but not deleted here. They stay in
        // m_States, marked for cleanup, until the next UpdateAnimation deletes them.
        for (size_t i = 0; i < m_Queue.size();)
        {
            AnimationState* clone = m_Queue[i].state;
            if (allLayers || clone->GetLayer() == layer)
            {
                clone->Stop();
                clone->SetFlag(AnimationState::kShouldCleanup, true);
                m_Queue.erase(m_Queue.begin() + long(i));
            }
            else
                ++i;
        }
    }
    // The other states of the layers stay faded out.
    if (!attached && std::find(m_States.begin(), m_States.end(), &target) == m_States.end())
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(),
                            "The animation state %s could not be played because it is not attached to the animation "
                            "component!\nYou have to provide an animation state that is attached to the same "
                            "animation component.",
                            target.GetName().c_str());
}

// Makes an independent playhead for the same clip, so a state can be queued while it is still
// playing. Returns null if the source doesn't belong to this component.
AnimationState* Animation::CloneState(AnimationState& source)
{
    if (std::find(m_States.begin(), m_States.end(), &source) == m_States.end())
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(),
                            "The animation state %s could not be played because it is not attached to the animation "
                            "component!\nYou have to provide an animation state that is attached to the same "
                            "animation component.",
                            source.GetName().c_str());
        return nullptr;
    }
    AnimationState* clone = new AnimationState();
    // The suffix keeps a lookup of the source name from finding the clone; methods that should
    // reach clones too compare GetSourceName.
    clone->Init(source.GetName() + " - Queued Clone", source.GetClip(), Now(), source.GetWrapMode(), true);
    clone->m_SourceName = source.GetName();
    clone->m_Layer = source.GetLayer();
    // The table is borrowed, not owned: the source frees it, and the clone must be pointed at the
    // new one whenever Rebind replaces it.
    clone->SetCurves(source.GetCurves(), false);
    // The clone plays the same clip through the same table, so nothing has to be bound again. Only
    // its place in the order is new, hence the resort bit below.
    clone->SetChangeFlags(0);
    m_States.push_back(clone);
    m_DirtyMask |= AnimationState::kResort;
    return clone;
}

// With kCompleteOthers the clone waits in m_Queue and is started by UpdateQueuedAnimations;
// otherwise it fades in now, which also clears queued clones in scope. The state passed in is
// never started itself.
AnimationState* Animation::QueueCrossFade(AnimationState& state, float fadeLength, int queueMode, int playMode)
{
    AnimationState* clone = CloneState(state);
    if (clone == nullptr)
        return nullptr;
    clone->SetFlag(AnimationState::kAutoCleanup, true);
    if (queueMode == kCompleteOthers)
        m_Queue.push_back({playMode, fadeLength, clone});
    else
        CrossFadeState(*clone, fadeLength, playMode, true);
    return clone;
}

AnimationState* Animation::QueueCrossFade(const std::string& name, float fadeLength, int queueMode, int playMode)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(),
                            "The animation state %s could not be played because it couldn't be found!\nPlease attach "
                            "an animation clip with the name '%s' or call this function only for existing animations.",
                            name.c_str(), name.c_str());
        return nullptr;
    }
    return QueueCrossFade(*state, fadeLength, queueMode, playMode);
}

// Changes only the named state and leaves the rest at their weights, so several can be mixed. An
// unknown name is ignored without a log entry.
void Animation::Blend(const std::string& name, float targetWeight, float fadeLength)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
        return;
    state->SetEnabled(true, Now());
    state->FadeTo(targetWeight, fadeLength, false);
}

// Waiting clones would never start once the queue is empty, so they are marked for cleanup before
// the queue lets go of them.
void Animation::Stop()
{
    for (AnimationState* state : m_States)
        state->Stop();
    for (QueuedAnimation& queued : m_Queue)
        queued.state->SetFlag(AnimationState::kShouldCleanup, true);
    m_Queue.clear();
}

// Reaches the clones of the named state as well. Entries still waiting in m_Queue are not removed.
void Animation::Stop(const std::string& name)
{
    BuildAnimationStates();
    for (AnimationState* state : m_States)
        if (state->GetName() == name || (state->IsClone() && state->GetSourceName() == name))
            state->Stop();
}

void Animation::Rewind()
{
    BuildAnimationStates();
    for (AnimationState* state : m_States)
        state->SetTime(0.0F);
}

// Matches the state name only, so clones keep their time; the overload without a name rewinds them
// too.
void Animation::Rewind(const std::string& name)
{
    if (AnimationState* state = GetState(name))
        state->SetTime(0.0F);
}

// Overrides the mode on all existing states, even where the clip brought its own. States created
// later again prefer the clip's mode.
void Animation::SetWrapMode(int mode)
{
    m_WrapMode = mode;
    for (AnimationState* state : m_States)
        state->SetWrapMode(mode);
}

void Animation::SetClip(AnimationClip* clip)
{
    // The clip is not added to m_Animations. PlayDefaultAnimation plays it only if one of the
    // states uses it, and otherwise logs a message.
    m_Animation = clip;
}

AnimationClip* Animation::GetClip() const
{
    return m_Animation.Get();
}

// Entries that no longer resolve are not counted. The result can differ from GetStateCount, since
// clips not marked as legacy get no state and queued clones add states.
int Animation::GetClipCount() const
{
    int count = 0;
    for (const PPtr<AnimationClip>& clip : m_Animations)
        count += clip.Get() != nullptr ? 1 : 0;
    return count;
}

// Adds the clip itself when neither name nor range differs, and otherwise a copy, so the source
// isn't renamed or cut. A clip or state already using the name is replaced.
void Animation::AddClip(AnimationClip& source, const std::string& name, int32_t firstFrame, int32_t lastFrame,
                        bool addLoopFrame)
{
    if (!source.IsLegacy())
    {
        LogFormatted(kLogWarning, __LINE__, source.GetInstanceID(),
                     "The AnimationClip '%s' used by the Animation component '%s' must be marked as Legacy.",
                     source.GetName(), GetName());
        return;
    }
    AnimationClip* clip = &source;
    const bool ranged = firstFrame != kWholeClipFirstFrame || lastFrame != kWholeClipLastFrame || addLoopFrame;
    if (ranged || name != source.GetName())
    {
        clip = static_cast<AnimationClip*>(Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        if (clip == nullptr)
            return;
        clip->Reset();
        CopyObjectState(source, *clip);
        clip->SetName(name.c_str());
        if (ranged)
        {
            // Frames become seconds through the sample rate: frames 30 to 60 at a rate of 60 give
            // 0.5 to 1.0. A rate of zero or less falls back to 60, which avoids a division by
            // zero.
            const float rate = source.GetSampleRate() > 0.0F ? source.GetSampleRate() : 60.0F;
            const std::pair<float, float> range = source.GetRange();
            const float start = firstFrame == kWholeClipFirstFrame ? range.first : float(firstFrame) / rate;
            const float end = lastFrame == kWholeClipLastFrame ? range.second : float(lastFrame) / rate;
            // The copied curves give way to the cut ones.
            clip->GetRotationCurves().clear();
            clip->GetPositionCurves().clear();
            clip->GetScaleCurves().clear();
            clip->GetFloatCurves().clear();
            // An open end of the range takes the source's own limit, so asking only for a loop
            // frame copies the whole length.
            CopyClipCurvesRange(source, *clip, start, end, addLoopFrame);
        }
        clip->AwakeFromLoad(kAwakeCreatedFromCode);
    }
    auto existing = std::find_if(m_Animations.begin(), m_Animations.end(), [&name](const PPtr<AnimationClip>& c) {
        return c.Get() != nullptr && name == c->GetName();
    });
    if (existing != m_Animations.end())
        *existing = clip;
    else
        m_Animations.push_back(clip);
    // Existing states are updated by hand because BuildAnimationStates no longer runs once there
    // are any. With none, the new clip is picked up when they are first built.
    if (!m_States.empty())
    {
        m_DirtyMask |= AnimationState::kRebind;
        for (size_t i = 0; i < m_States.size(); ++i)
            if (m_States[i]->GetName() == name)
            {
                DeleteState(i, AnimationState::kResort | AnimationState::kRebind);
                break;
            }
        CreateStateForClip(*clip, name, Now());
    }
}

void Animation::RemoveClip(AnimationClip& clip)
{
    m_Animations.erase(std::remove_if(m_Animations.begin(), m_Animations.end(),
                                      [&clip](const PPtr<AnimationClip>& c) { return c.Get() == &clip; }),
                       m_Animations.end());
    // DeleteState moves the next state into slot i, so the index advances only when nothing was
    // removed. Clones are caught as well, since they hold the same clip pointer.
    for (size_t i = 0; i < m_States.size();)
    {
        if (m_States[i]->GetClip() == &clip)
            DeleteState(i, AnimationState::kResort | AnimationState::kRebind);
        else
            ++i;
    }
    m_DirtyMask |= AnimationState::kRebind;
}

void Animation::RemoveClip(const std::string& name)
{
    m_Animations.erase(std::remove_if(m_Animations.begin(), m_Animations.end(),
                                      [&name](const PPtr<AnimationClip>& c) {
                                          return c.Get() != nullptr && name == c->GetName();
                                      }),
                       m_Animations.end());
    // Matched by state name, while the list above is matched by clip name. Queued clones carry a
    // suffix and so are not matched by their source's name.
    for (size_t i = 0; i < m_States.size();)
    {
        if (m_States[i]->GetName() == name)
            DeleteState(i, AnimationState::kResort | AnimationState::kRebind);
        else
            ++i;
    }
    m_DirtyMask |= AnimationState::kRebind;
}

// The queue holds raw pointers, so its entries for this state must go before the state does.
// Afterwards the same index names the next state, and loops must not advance past it.
void Animation::DeleteState(size_t index, int32_t dirtyFlags)
{
    AnimationState* state = m_States[index];
    m_Queue.erase(std::remove_if(m_Queue.begin(), m_Queue.end(),
                                 [state](const QueuedAnimation& q) { return q.state == state; }),
                  m_Queue.end());
    // Clones share their source's curve table.
    for (AnimationState* other : m_States)
        if (other != state && other->GetCurves() == state->GetCurves() && !(other->GetFlags() & AnimationState::kOwnsCurves))
            other->SetCurves(nullptr, false);
    delete state;
    m_States.erase(m_States.begin() + long(index));
    m_DirtyMask |= dirtyFlags;
    // A new state could be allocated at the freed address and look like the old one in
    // m_ActiveStates. The value -1 never equals a real count, so the masks are rebuilt.
    m_ActiveStateCount = -1;
}

// --- Frame update --------------------------------------------------------------------

void Animation::UpdateAnimation(double time)
{
    m_UpdateTime = time;
    m_Updating = true;
    bool needsSampling = false;
    // The states that ran out in this update (few: on the stack).
    TemporaryArray<AnimationState*, 16> stoppedStorage(0);
    DynamicArray<AnimationState*>& stopped = stoppedStorage.Get();
    for (size_t i = 0; i < m_States.size();)
    {
        AnimationState* state = m_States[i];
        // A true result marks a state that ran out in this step. States due for cleanup are left
        // out, as they are deleted below and would leave a dangling pointer in the list.
        if (state->GetEnabled() && state->UpdateAnimationState(time, this) && !state->ShouldCleanup())
            stopped.PushBack(state);
        if (Participates(*state))
            needsSampling = true;
        // Collected from all states before any sampling, so one SampleInternal handles the rebind
        // and resort they ask for, however many of them changed.
        m_DirtyMask |= state->TakeChangeFlags();
        if (state->ShouldCleanup())
        {
            // The list is read again after this loop, so a state about to be deleted must not
            // remain in it.
            for (size_t k = stopped.Size(); k-- > 0;)
                if (stopped[k] == state)
                    stopped.Erase(k, k + 1);
            DeleteState(i, AnimationState::kResort);
            continue;
        }
        ++i;
    }
    // Runs after the states have advanced, so the time left is up to date, and before sampling, so
    // a clone started now is already part of this update's pose.
    UpdateQueuedAnimations(needsSampling);
    if (!stopped.Empty())
    {
        // The last pose of a clip that ran out: sampled once more where it stopped, just
        // above the weight threshold so it decides only what nothing else animates.
        for (AnimationState* state : stopped)
        {
            state->SwapStopSampleTime();
            state->SaveWeightForFinalSample();
            state->SetFlag(AnimationState::kEnabled, true);
        }
        // Samples the running states together with the stopped ones, so no second sample is needed
        // in the branch below.
        SampleInternal();
        for (AnimationState* state : stopped)
        {
            // The second swap undoes the first, and weight and enabled flag are put back too; the
            // states end up stopped as they were before the extra sample.
            state->SwapStopSampleTime();
            state->RestoreWeightAfterFinalSample();
            state->SetFlag(AnimationState::kEnabled, false);
        }
    }
    else if (needsSampling)
        SampleInternal();
    m_Updating = false;
}

void Animation::UpdateQueuedAnimations(bool& needsSampling)
{
    constexpr float kNoEnd = std::numeric_limits<float>::infinity();
    // Gives the longest time left among the enabled states in scope. Two clips with 0.2 and 0.5
    // left give 0.5, so a queued fade of 0.3 begins only when the longer one is down to 0.3. With
    // nothing enabled the result is 0.
    auto remaining = [this](bool all, int layer) {
        float left = 0.0F;
        for (AnimationState* state : m_States)
        {
            if (!state->GetEnabled() || (!all && state->GetLayer() != layer))
                continue;
            const int mode = state->GetWrapMode();
            // Only the default and once modes come to an end. A looping state counts as endless,
            // so what is queued behind it waits until that state is stopped.
            const float stateLeft = mode == kWrapDefault || mode == kWrapOnce
                                        ? state->GetLength() - float(state->GetTime())
                                        : kNoEnd;
            left = std::max(left, stateLeft);
        }
        return left;
    };
    for (size_t i = 0; i < m_Queue.size();)
    {
        // A copy, because the erase below would invalidate a reference into the queue.
        const QueuedAnimation queued = m_Queue[i];
        // Worked out again for each entry: a clone started just before is enabled and counts as
        // time left, so entries of one layer normally follow one another instead of starting
        // together.
        const float left = remaining(queued.playMode == kStopAll, queued.state->GetLayer());
        if (left <= queued.fadeLength)
        {
            m_Queue.erase(m_Queue.begin() + long(i));
            // Passing false keeps the entries still waiting; true would wipe the rest of the queue
            // as soon as its first entry started.
            CrossFadeState(*queued.state, queued.fadeLength, queued.playMode, false);
            needsSampling = true;
            continue;
        }
        ++i;
    }
}

// Writes the pose for the states' present times and weights. It neither advances time nor starts
// queued entries, but it collects change flags so that pending rebinds and resorts take effect.
void Animation::Sample()
{
    BuildAnimationStates();
    bool any = false;
    for (AnimationState* state : m_States)
    {
        m_DirtyMask |= state->TakeChangeFlags();
        any = any || Participates(*state);
    }
    if (any)
        SampleInternal();
}

// The masks in m_ActiveMasks are indexed by bound curve, so they are worthless once the bindings
// go; -1 forces them to be rebuilt.
void Animation::ReleaseBoundCurves()
{
    m_BoundCurves.clear();
    m_AffectedTransforms.clear();
    m_ActiveStateCount = -1;
}

// Gathers the curves of all clips into one map, binds each distinct one to its target, and gives
// the states tables indexed like m_BoundCurves. Blending can then find a state's curve for a
// target by index alone.
void Animation::Rebind()
{
    LegacyCurveIDMap map;
    for (AnimationState* state : m_States)
        if (state->GetClip() != nullptr && !state->IsClone())
            AnimationBinder::RegisterClipCurves(map, *state->GetClip());
    for (AnimationState* state : m_States)
        if (state->GetClip() != nullptr && state->IsClone())
            AnimationBinder::RegisterClipCurves(map, *state->GetClip());
    Transform* root = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Transform>() : nullptr;
    if (root != nullptr)
        AnimationBinder::BindCurves(map, *root, m_BoundCurves, m_AffectedTransforms, m_TransformChangedMask);
    else
        ReleaseBoundCurves();
    // Every state gets a fresh table: per bound curve, its clip's curve or null.
    const size_t count = m_BoundCurves.size();
    for (AnimationState* state : m_States)
    {
        if (state->IsClone())
            continue;
        // The parentheses set all entries to null, which means that the clip doesn't animate that
        // target. The state takes ownership through the true below.
        void** table = count != 0 ? new void*[count]() : nullptr;
        state->SetCurves(table, true);
        AnimationClip* clip = state->GetClip();
        if (clip == nullptr || table == nullptr)
            continue;
        auto store = [&](const std::string& path, int32_t classID, const std::string& attribute, MonoScript* script,
                         uint32_t hash, void* curve, int keyCount) {
            // A curve with fewer than two keys gets no entry and so has no influence on its
            // target.
            if (keyCount < 2)
                return;
            LegacyCurveID id{path, classID, attribute, script, hash};
            auto found = map.find(id);
            if (found != map.end())
                table[found->second] = curve;
        };
        for (QuaternionCurve& c : clip->GetRotationCurves())
            store(c.path, kClassIDTransform, "m_LocalRotation", nullptr, c.hash, &c, c.curve.GetKeyCount());
        for (Vector3Curve& c : clip->GetPositionCurves())
            store(c.path, kClassIDTransform, "m_LocalPosition", nullptr, c.hash, &c, c.curve.GetKeyCount());
        for (Vector3Curve& c : clip->GetScaleCurves())
            store(c.path, kClassIDTransform, "m_LocalScale", nullptr, c.hash, &c, c.curve.GetKeyCount());
        for (FloatCurve& c : clip->GetFloatCurves())
            store(c.path, c.classID, c.attribute, c.script.Get(), c.hash, &c, c.curve.GetKeyCount());
    }
    // Clones share the table of the state they were made from.
    for (AnimationState* clone : m_States)
    {
        if (!clone->IsClone())
            continue;
        for (AnimationState* source : m_States)
            if (!source->IsClone() && source->GetName() == clone->GetSourceName())
            {
                // Must follow the loop above: the sources have just received new tables, and the
                // clones still hold the ones from before.
                clone->SetCurves(source->GetCurves(), false);
                break;
            }
    }
    m_ActiveStateCount = -1;
}

void Animation::SortStates()
{
    // Stable, as an insertion sort: an animation has few states, and no buffer is taken.
    for (size_t i = 1; i < m_States.size(); ++i)
        for (size_t j = i; j > 0 && StateOrder(m_States[j], m_States[j - 1]); --j)
            std::swap(m_States[j], m_States[j - 1]);
    m_ActiveStateCount = -1;
}

void Animation::SampleInternal()
{
    // Targets destroyed or replaced since binding: bind again.
    for (const LegacyBoundCurve& bound : m_BoundCurves)
        if (bound.boundType != kUnbound && Object::IDToPointer(bound.targetInstanceID) != bound.targetObject)
        {
            ReleaseBoundCurves();
            m_DirtyMask |= AnimationState::kRebind;
            break;
        }
    // Rebinding comes before the blend because tables and bound curves must have matching indices,
    // and before the check for an empty binding list, as it may be what fills it.
    if ((m_DirtyMask & AnimationState::kRebind) != 0)
    {
        Rebind();
        m_DirtyMask &= ~AnimationState::kRebind;
    }
    // NormalizeWeights relies on this order, so it has to be in place before the active states are
    // gathered.
    if ((m_DirtyMask & AnimationState::kResort) != 0)
    {
        SortStates();
        m_DirtyMask &= ~AnimationState::kResort;
    }
    if (m_BoundCurves.empty())
        return;

    AnimationState* active[kMaxMaskedStates];
    int activeCount = 0;
    bool overflow = false;
    for (AnimationState* state : m_States)
    {
        if (!Participates(*state))
            continue;
        // Each active state gets one bit in a 32-bit mask per curve. One state beyond
        // kMaxMaskedStates turns to the slower path, which drops none of them.
        if (activeCount == kMaxMaskedStates)
        {
            overflow = true;
            break;
        }
        active[activeCount++] = state;
    }

    int awakeTarget = 0;
    if (!overflow && activeCount > 0)
    {
        // The masks depend only on which states are active and in what order, not on their
        // weights, so during a fade they are reused from one sample to the next.
        if (activeCount != m_ActiveStateCount || !std::equal(active, active + activeCount, m_ActiveStates))
        {
            std::copy(active, active + activeCount, m_ActiveStates);
            m_ActiveStateCount = activeCount;
            m_ActiveMasks.assign(m_BoundCurves.size(), 0);
            for (int k = 0; k < activeCount; ++k)
            {
                void** curves = active[k]->GetCurves();
                // Bit k is set where active state k has a curve for the target. With states 0 and
                // 2 animating a curve, its mask is 5.
                for (size_t c = 0; curves != nullptr && c < m_BoundCurves.size(); ++c)
                    if (curves[c] != nullptr)
                        m_ActiveMasks[c] |= 1u << k;
            }
        }
        float weights[kMaxMaskedStates];
        bool participating[kMaxMaskedStates];
        uint32_t previousMask = 0;
        for (size_t c = 0; c < m_BoundCurves.size(); ++c)
        {
            const uint32_t mask = m_ActiveMasks[c];
            if (mask == 0)
                continue;
            // Curves driven by the same states have the same weights, so a run of equal masks
            // needs one calculation. Starting at 0 is enough to force the first, since zero masks
            // have been skipped.
            if (mask != previousMask)
            {
                for (int k = 0; k < activeCount; ++k)
                    participating[k] = (mask & (1u << k)) != 0;
                NormalizeWeights(active, participating, activeCount, weights);
                previousMask = mask;
            }
            BlendCurve(c, weights, activeCount, active, awakeTarget);
        }
    }
    else if (overflow)
    {
        // Without masks, participation and weights are worked out for each curve over all states.
        // Those not taking part get weight 0 and so drop out in BlendCurve.
        const int count = int(m_States.size());
        TemporaryArray<float, 64> weights{size_t(count)};
        TemporaryArray<bool, 64> participating{size_t(count)};
        for (size_t c = 0; c < m_BoundCurves.size(); ++c)
        {
            bool any = false;
            for (int k = 0; k < count; ++k)
            {
                AnimationState* s = m_States[size_t(k)];
                participating.Data()[k] = Participates(*s) && s->GetCurves() != nullptr && s->GetCurves()[c] != nullptr;
                any = any || participating.Data()[k];
            }
            if (!any)
                continue;
            NormalizeWeights(m_States.data(), participating.Data(), count, weights.Data());
            BlendCurve(c, weights.Data(), count, m_States.data(), awakeTarget);
        }
    }
    // BlendCurve completes a target only when a write to another one follows, so the last is still
    // open here. For writes to A, A, B it completes A at the first write to B, and this completes
    // B.
    if (awakeTarget != 0)
        if (Object* target = Object::IDToPointer(awakeTarget))
            target->AwakeFromLoad(kAwakeCreatedFromCode);

    const uint32_t mask = uint32_t(m_TransformChangedMask) | (m_AnimatePhysics ? 16u : 0u);
    // Sent once per transform after all curves are written, so position, rotation and scale
    // changes share a single notification.
    for (Transform* transform : m_AffectedTransforms)
        transform->SendTransformChanged(mask);
}

void Animation::BlendCurve(size_t curveIndex, const float* weights, int count, AnimationState* const* states,
                           int& awakeTarget)
{
    const LegacyBoundCurve& bound = m_BoundCurves[curveIndex];
    const uint32_t type = bound.boundType & 0xF;
    if (type == kUnbound)
        return;
    // Tests weight and curve again for each state, because both paths pass in states that may lack
    // this curve; their entry in the table is then null.
    auto contributes = [&](int k) {
        return weights[k] > kWeightEpsilon && states[k]->GetCurves() != nullptr &&
               states[k]->GetCurves()[curveIndex] != nullptr;
    };
    bool any = false;
    switch (type)
    {
    case kBindTransformPosition:
    case kBindTransformScale:
    {
        Vector3f sum = Vector3f::zero;
        for (int k = 0; k < count; ++k)
            if (contributes(k))
            {
                sum += CurveAt<Vector3Curve>(*states[k], curveIndex)->curve.EvaluateClamp(states[k]->GetWrappedTime()) *
                       weights[k];
                any = true;
            }
        // With no contributor the target keeps its value; writing the zero sum would move it to
        // the origin or scale it to nothing.
        if (!any)
            return;
        Transform* transform = reinterpret_cast<Transform*>(bound.target);
        if (type == kBindTransformPosition)
            transform->SetLocalPositionDeferred(sum);
        else
            transform->SetLocalScaleDeferred(sum);
        return;
    }
    case kBindTransformRotation:
    {
        float q[4] = {0, 0, 0, 0};
        for (int k = 0; k < count; ++k)
            if (contributes(k))
            {
                const Quaternionf v =
                    CurveAt<QuaternionCurve>(*states[k], curveIndex)->curve.EvaluateClamp(states[k]->GetWrappedTime());
                // A quaternion and its negative are the same rotation, but summed with opposite
                // signs they cancel. Each one is flipped to the side of the running sum; for the
                // first the sum is zero, so its sign stays.
                const float dot = q[0] * v.x + q[1] * v.y + q[2] * v.z + q[3] * v.w;
                const float w = dot < 0.0F ? -weights[k] : weights[k];
                q[0] += v.x * w, q[1] += v.y * w, q[2] += v.z * w, q[3] += v.w * w;
                any = true;
            }
        if (!any)
            return;
        const float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
        // The weighted sum is in general shorter than 1 and must be normalised to be a rotation.
        // If it nearly cancelled out, the identity is used instead of dividing by almost zero.
        const Quaternionf result = length < 0.00001F ? Quaternionf(0, 0, 0, 1)
                                                     : Quaternionf(q[0] / length, q[1] / length, q[2] / length,
                                                                   q[3] / length);
        reinterpret_cast<Transform*>(bound.target)->SetLocalRotationDeferred(result);
        return;
    }
    default:
    {
        float sum = 0.0F;
        for (int k = 0; k < count; ++k)
            if (contributes(k))
            {
                sum += CurveAt<FloatCurve>(*states[k], curveIndex)->curve.EvaluateClamp(states[k]->GetWrappedTime()) *
                       weights[k];
                any = true;
            }
        if (!any)
            return;
        // If the value is not written, awakeTarget stays as it is and no load completion is run
        // for this target on its account.
        if (!AnimationBinder::SetFloatValue(bound, sum))
            return;
        if (type == kBindFloat || type == kBindBool)
        {
            // Load completion once per run of writes to the same target.
            if (awakeTarget != 0 && awakeTarget != bound.targetInstanceID)
                if (Object* previous = Object::IDToPointer(awakeTarget))
                    previous->AwakeFromLoad(kAwakeCreatedFromCode);
            awakeTarget = bound.targetInstanceID;
        }
        return;
    }
    }
}
