/*
 * Keeps a game object's component list, cached active state, message mask and place in the active
 * lists in step with each other. A change of activity walks the transform children first,
 * deactivates components on the way and collects the ones to wake, which are woken only when the
 * walk is over. Messages go through the component list to the classes that can receive them, and
 * handlers may change that list or destroy the object meanwhile. Changes to the component list
 * raise ComponentStateVersion, while list links and names raise the hierarchy version.
 * InitializeClass has to run before active objects can be linked.
 */
#include "Runtime/BaseClasses/GameObject.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/ComponentStateVersion.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/KeptWork.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/MessageMaskBits.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/SceneHooks.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace Zozez
{
namespace
{
// Heads of two circular lists; a linked game object is in exactly one of them, chosen by whether
// its tag is 0.
struct ActiveGameObjectLists
{
    ActiveGameObjectNode tagged;
    ActiveGameObjectNode untagged;
};

ActiveGameObjectLists* s_ActiveLists = nullptr;

// Room a game object's component list starts with.
constexpr size_t kFirstComponentRoom = 4;

// An empty list is a head linked to itself, so linking and unlinking need no special case at
// either end. The null owner tells the head from a game object's node.
void InitHead(ActiveGameObjectNode& head)
{
    head.prev = &head;
    head.next = &head;
    head.owner = nullptr;
}

void UnlinkAll(ActiveGameObjectNode& head)
{
    // Unlink moves head.next forward each time, so the loop ends once the head points at itself
    // again.
    while (head.next != &head)
        head.next->Unlink();
}

bool IsTransformClass(int32_t classID)
{
    return classID == kClassIDTransform || classID == kClassIDRectTransform;
}

GameObject* ParentGameObject(Component& transform)
{
    // A null result covers a missing hook, a root transform and a parent without a game object;
    // IsActive then goes by the object's own flag alone.
    const SceneHooks& hooks = GetSceneHooks();
    if (hooks.getParentTransform == nullptr)
        return nullptr;
    Component* parent = hooks.getParentTransform(transform);
    return parent ? parent->GetGameObjectPtr() : nullptr;
}

void DestroyRemovedTransform(Component& removed)
{
    Object::UnregisterObject(&removed);
}
} // namespace

ZZ_IMPLEMENT_OBJECT_CLASS(GameObject, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(GameObject)

namespace
{
uint64_t s_HierarchyVersion = 0;
} // namespace

uint64_t GetHierarchyVersion()
{
    return s_HierarchyVersion;
}

void BumpHierarchyVersion()
{
    ++s_HierarchyVersion;
}

void ActiveGameObjectNode::Unlink()
{
    // A node outside the lists returns here without raising the hierarchy version, so unlinking
    // twice has no further effect.
    if (!IsLinked())
        return;
    ++s_HierarchyVersion;
    prev->next = next;
    next->prev = prev;
    prev = nullptr;
    next = nullptr;
}

void ActiveGameObjectNode::InsertBefore(ActiveGameObjectNode& head)
{
    // Inserting before the head appends at the tail. Unlinking first lets a node move straight
    // from one list to the other; such a move raises the version twice.
    Unlink();
    ++s_HierarchyVersion;
    prev = head.prev;
    next = &head;
    head.prev->next = this;
    head.prev = this;
}

ActiveGameObjectNode* GetTaggedActiveGameObjects()
{
    return s_ActiveLists ? &s_ActiveLists->tagged : nullptr;
}

ActiveGameObjectNode* GetUntaggedActiveGameObjects()
{
    return s_ActiveLists ? &s_ActiveLists->untagged : nullptr;
}

void GameObject::InitializeClass()
{
    if (s_ActiveLists)
        return;
    s_ActiveLists = ZZ_NEW(ActiveGameObjectLists, kMemBaseObject)();
    InitHead(s_ActiveLists->tagged);
    InitHead(s_ActiveLists->untagged);
}

void GameObject::CleanupClass()
{
    if (s_ActiveLists)
    {
        // Nodes are unlinked while the heads still exist. A game object destroyed later then finds
        // its node unlinked and does not write through pointers into the deleted heads.
        UnlinkAll(s_ActiveLists->tagged);
        UnlinkAll(s_ActiveLists->untagged);
        ZZ_DELETE(s_ActiveLists, kMemBaseObject);
        s_ActiveLists = nullptr;
    }
    DestroyMessageRegistry();
}

GameObject::GameObject(MemoryLabel label)
    : EditorExtension(label)
    , m_Layer(0)
    , m_Tag(0)
    , m_IsActive(0)
    , activeCached(kActiveNotComputed)
    , isDestroying(0)
    , isActivating(0)
    , messageMask(0)
{
    activeNode.owner = this;
    KeptStorage<Container, kFirstComponentRoom>::Take(m_Component);
}

GameObject::~GameObject()
{
    // The node is part of this object, so its neighbours would be left pointing into freed memory
    // if it stayed linked.
    activeNode.Unlink();
    KeptStorage<Container, kFirstComponentRoom>::Give(m_Component);
}

void GameObject::Reset()
{
    // Name, components and active state are not touched here, and the active node is not relinked
    // for the cleared tag.
    Super::Reset();
    m_Layer = 0;
    m_Tag = 0;
}

void GameObject::SetName(const char* name)
{
    // Scripts and clones set the same names again and again: a recent copy is shared.
    m_Name.AssignShared(name, GetMemoryLabel());
    ++s_HierarchyVersion;
}

void GameObject::SetSharedName(const InternedString& name)
{
    m_Name.Copy(name);
    ++s_HierarchyVersion;
}

void GameObject::SetHideFlags(int flags)
{
    Super::SetHideFlags(flags);
    // Components attached later get the flags in AttachComponentEntry; AppendComponentEntry does
    // not copy them.
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (Component* component = m_Component[i].component.Get())
            component->SetHideFlags(flags);
}

void GameObject::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // The component list may have been read in.
    ComponentStateVersion::Bump();
    // Mask and list membership both derive from fields that loading may have replaced, so they are
    // rebuilt here. Relinking also fills the active cache once the lists exist.
    RefreshMessageMask();
    RelinkActiveNode();
}

// --- Active state ---

bool GameObject::IsActive()
{
    if (activeCached != kActiveNotComputed)
        return activeCached != 0;
    // The object is active only if its own flag is set, it is not persistent and its parent, if
    // any, is active. With its own flag 1 under an inactive parent the cache first becomes 1, then
    // 0. The recursion fills the cache of the ancestors it asks as well.
    activeCached = (m_IsActive && !IsPersistent()) ? 1 : 0;
    if (activeCached == 1)
    {
        if (Component* transform = GetTransform())
        {
            if (GameObject* parent = ParentGameObject(*transform))
                activeCached = parent->IsActive() ? 1 : 0;
        }
    }
    return activeCached != 0;
}

void GameObject::SetActive(bool active)
{
    if (active)
        Activate();
    else
        Deactivate(0);
}

void GameObject::Activate()
{
    // This tests the state including the parents, not the own flag. Under an inactive parent the
    // flag is still set to 1 below, but the recomputed state stays 0, so no component is woken
    // until the parent becomes active.
    if (IsActive())
        return;
    m_IsActive = 1;
    ApplyActivation(0);
}

void GameObject::Deactivate(int mode)
{
    if (IsActive())
    {
        m_IsActive = 0;
        ApplyActivation(mode);
    }
    else
    {
        // The object was already inactive, through its own flag or a parent, so there is nothing
        // to propagate. Clearing the flag keeps it inactive when the parent is activated later.
        m_IsActive = 0;
    }
}

void GameObject::RecheckActivation()
{
    // A state that was never computed has no stale value to correct; the next IsActive call works
    // it out.
    if (activeCached != kActiveNotComputed)
        ApplyActivation(0);
}

void GameObject::ApplyActivation(int mode)
{
    KeptWork<std::vector<int32_t>> awakeQueue;
    // The walk only gathers instance IDs. Waking starts after it returns, when the whole subtree
    // has its new state and isActivating is cleared again, so an awake callback can change
    // activation itself.
    PropagateActivation(mode, *awakeQueue);
    AwakeObjectsInOrder(awakeQueue->data(), awakeQueue->size(), kAwakeActivated);
}

void GameObject::PropagateActivation(int mode, std::vector<int32_t>& awakeQueue)
{
    // Stops re-entry, for instance from a component's Deactivate that switches the same game
    // object again while the walk is still inside it.
    if (isActivating)
    {
        LogFormatted(kLogError, __LINE__, GetInstanceID(), "GameObject is already being activated or deactivated.");
        return;
    }
    isActivating = 1;

    bool changed = true;
    bool nowActive;
    if (activeCached == kActiveNotComputed)
    {
        // There is no earlier state to compare with, so changed stays true and the components are
        // notified whatever the result.
        nowActive = IsActive();
    }
    else
    {
        // The cache is dropped and recomputed from the own flag and the parent, whose cache this
        // walk has already renewed. When a parent goes from 1 to 0, a child with its own flag set
        // goes from 1 to 0 and counts as changed; a child with its flag cleared stays 0 and its
        // components hear nothing.
        const bool wasActive = activeCached != 0;
        activeCached = kActiveNotComputed;
        nowActive = IsActive();
        changed = wasActive != nowActive;
    }

    // Children first, whether or not this game object changed.
    if (Component* transform = GetTransform())
    {
        const SceneHooks& hooks = GetSceneHooks();
        if (hooks.getChildCount && hooks.getChild)
        {
            // The child count is asked again on each pass, because a Deactivate call further down
            // may alter the hierarchy.
            for (int i = 0; i < hooks.getChildCount(*transform); ++i)
            {
                Component* child = hooks.getChild(*transform, i);
                if (GameObject* childObject = child ? child->GetGameObjectPtr() : nullptr)
                    childObject->PropagateActivation(mode, awakeQueue);
            }
        }
    }

    if (changed)
    {
        for (size_t i = 0; i < m_Component.size(); ++i)
        {
            Component* component = m_Component[i].component.Get();
            if (component == nullptr)
                continue;
            if (nowActive)
            {
                // The version rises only when the back reference was missing or pointed elsewhere,
                // so an ordinary activation leaves it alone.
                if (component->m_GameObject.Get() != this)
                    ComponentStateVersion::Bump();
                component->m_GameObject = this;
                // Waking is deferred but deactivation happens at once. As children are walked
                // first, their components come before this object's in the queue.
                awakeQueue.push_back(component->GetInstanceID());
            }
            else
            {
                component->Deactivate(mode);
            }
        }
        if (nowActive)
            RelinkActiveNode();
        else
            activeNode.Unlink();
    }
    isActivating = 0;
}

void GameObject::RelinkActiveNode()
{
    // Unlinking comes before the test, so an inactive object ends up in neither list and a changed
    // tag moves the node to the other one.
    activeNode.Unlink();
    if (s_ActiveLists == nullptr || !IsActive())
        return;
    activeNode.InsertBefore(m_Tag != 0 ? s_ActiveLists->tagged : s_ActiveLists->untagged);
}

// --- Queries ---

Component* GameObject::GetComponentAt(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_Component.size())
        return nullptr;
    return m_Component[index].component.Get();
}

int GameObject::IndexOfComponent(const Component* component) const
{
    if (component == nullptr)
        return -1;
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (m_Component[i].component.Get() == component)
            return static_cast<int>(i);
    return -1;
}

Component* GameObject::GetTransform() const
{
    // The class stored in the entry is compared, so only the matching entry's reference is
    // resolved. The first match in list order wins.
    for (const ComponentPair& entry : m_Component)
        if (IsTransformClass(entry.classID))
            return entry.component.Get();
    return nullptr;
}

Component* GameObject::QueryComponentExact(int32_t classID) const
{
    for (const ComponentPair& entry : m_Component)
        if (entry.classID == classID)
            return entry.component.Get();
    return nullptr;
}

Component* GameObject::QueryComponentDerived(int32_t classID) const
{
    for (const ComponentPair& entry : m_Component)
        if (IsDerivedFrom(entry.classID, classID))
            return entry.component.Get();
    return nullptr;
}

int GameObject::CountComponentsDerivedFrom(int32_t classID) const
{
    int count = 0;
    for (const ComponentPair& entry : m_Component)
        if (IsDerivedFrom(entry.classID, classID))
            ++count;
    return count;
}

Component* GameObject::FindComponentDerivedFromAny(int32_t classID) const
{
    const SceneHooks& hooks = GetSceneHooks();
    const std::vector<int32_t>* conflicts =
        hooks.getConflictingComponentClasses ? hooks.getConflictingComponentClasses(classID) : nullptr;
    if (conflicts == nullptr || conflicts->empty())
        return nullptr;
    // Components form the outer loop: the result is the first component in list order that matches
    // a conflicting class, whatever the order of the conflict list.
    for (const ComponentPair& entry : m_Component)
        for (int32_t conflicting : *conflicts)
            if (IsDerivedFrom(entry.classID, conflicting))
                return entry.component.Get();
    return nullptr;
}

// --- Changes ---

void GameObject::SetLayer(uint32_t layer)
{
    // A rejected layer leaves the old one in place and sends no message.
    if (layer >= kLayerCount)
    {
        LogFormatted(kLogError, __LINE__, 0,
                     "A game object can only be in one layer. The layer needs to be in the range [0...31]");
        return;
    }
    m_Layer = layer;
    MessageData data;
    SendMessageAny(kOnLayersChanged, data);
}

void GameObject::SetTag(uint16_t tag)
{
    m_Tag = tag;
    // The tag decides the list, so the node is moved before handlers of the message can walk the
    // lists.
    RelinkActiveNode();
    MessageData data;
    SendMessageAny(kOnLayersChanged, data);
}

void GameObject::AttachComponentEntry(Component& component)
{
    ComponentPair entry;
    entry.classID = component.GetClassID();
    entry.component = &component;
    // Most objects have a few components: the first entry comes with room for four.
    if (m_Component.capacity() == 0)
        m_Component.reserve(kFirstComponentRoom);
    m_Component.push_back(entry);
    component.SetHideFlags(GetHideFlags());
    // The entry and the back reference are both in place before the component wakes, so its awake
    // code can already reach its game object and siblings.
    component.m_GameObject = this;
    ComponentStateVersion::Bump();
    component.AwakeFromLoad(IsActive() ? kAwakeActivated : kAwakeCreatedFromCode);
    MessageData data;
    data.SetObject(&component, kClassIDComponent);
    // False means a handler destroyed this game object; refreshing the mask then would write to
    // freed memory.
    if (SendMessageAny(kOnDidAddComponent, data))
        RefreshMessageMask();
}

// Adds the entry without hide flags, awake call, message or mask refresh. The mask stays out of
// date until RefreshMessageMask runs, as it does in AwakeFromLoad.
void GameObject::AppendComponentEntry(Component& component)
{
    ComponentPair entry;
    entry.classID = component.GetClassID();
    entry.component = &component;
    // Most objects have a few components: the first entry comes with room for four.
    if (m_Component.capacity() == 0)
        m_Component.reserve(kFirstComponentRoom);
    m_Component.push_back(entry);
    component.m_GameObject = this;
    ComponentStateVersion::Bump();
}

void GameObject::ReserveComponents(size_t count)
{
    m_Component.reserve(std::max(count, kFirstComponentRoom));
}

void GameObject::DetachComponentAt(int index)
{
    ZZ_FAIL_COND(index < 0 || static_cast<size_t>(index) >= m_Component.size(), "Component index out of range");
    // The component is resolved before its entry is erased, since the back reference has to be
    // cleared afterwards. It is detached but not destroyed, and later entries move down by one
    // index.
    Component* component = m_Component[index].component.Get();
    m_Component.erase(m_Component.begin() + index);
    if (component)
        component->m_GameObject = nullptr;
    ComponentStateVersion::Bump();
    RefreshMessageMask();
}

void GameObject::BeginDestruction()
{
    // Set before the components are told, so a mask refresh they cause, for example by being
    // detached, gives 0 and sends no mask notifications.
    isDestroying = 1;
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (Component* component = m_Component[i].component.Get())
            component->OnOwnerDestroying();
}

void GameObject::RefreshMessageMask()
{
    const uint32_t oldMask = messageMask;
    // The mask reads 0 while the components are being asked, and stays 0 during destruction.
    messageMask = 0;
    if (isDestroying)
    {
        if (oldMask != 0)
            ComponentStateVersion::Bump();
        return;
    }
    uint32_t mask = 0;
    const MessageRegistry* registry = GetMessageRegistryPtr();
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        Component* component = m_Component[i].component.Get();
        if (component == nullptr)
            continue;
        mask |= component->GetMessageMask();
        // Script behaviours report this bit for their own methods; other classes by what they can receive.
        const int32_t classID = m_Component[i].classID;
        // One receivable message out of the three is enough to set the bit.
        if (registry != nullptr && !IsDerivedFrom(classID, kClassIDMonoBehaviour) &&
            (registry->CanReceive(classID, kOnCollisionEnter2D.messageID) ||
             registry->CanReceive(classID, kOnCollisionStay2D.messageID) ||
             registry->CanReceive(classID, kOnCollisionExit2D.messageID)))
            mask |= kMessageMaskReceivesCollision2D;
    }
    // Stored before the notifications, so a component that reads the mask from its callback sees
    // the new value. An unchanged mask ends here with no version change and no callbacks.
    messageMask = mask;
    if (mask == oldMask)
        return;
    ComponentStateVersion::Bump();
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (Component* component = m_Component[i].component.Get())
            component->OnMessageMaskChanged(messageMask);
}

bool GameObject::AnyComponentHandles(const MessageIdentifier& message)
{
    const MessageRegistry* registry = GetMessageRegistryPtr();
    if (registry == nullptr)
        return false;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        const int32_t classID = m_Component[i].classID;
        // The class test comes first and skips most of the work: a reference is resolved and the
        // instance asked only if its class can receive the message at all.
        if (!registry->CanReceive(classID, message.messageID))
            continue;
        Component* component = m_Component[i].component.Get();
        if (component && registry->WillHandle(*component, classID, message.messageID))
            return true;
    }
    return false;
}

bool GameObject::SendMessageAny(const MessageIdentifier& message, MessageData& data)
{
    const MessageRegistry* registry = GetMessageRegistryPtr();
    // True says that the game object still exists, not that a component handled the message; with
    // no registry or no components nothing could have destroyed it.
    if (registry == nullptr || m_Component.empty())
        return true;
    const int32_t messageID = message.messageID;
    // A handler may destroy this game object immediately; identifiers are never reused, so
    // the registry tells whether it still exists (objects outside the registry are trusted).
    // Looked up before the first handler runs: a message nobody receives costs no look-up.
    const int32_t selfID = GetInstanceID();
    bool registered = false;
    bool registrationKnown = false;
    // Index walk, re-reading the list: handlers may add or remove components.
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        const int32_t classID = m_Component[i].classID;
        if (!registry->CanReceive(classID, messageID))
            continue;
        Component* component = m_Component[i].component.Get();
        if (component == nullptr)
            continue;
        if (!registrationKnown)
        {
            registered = Object::IDToPointer(selfID) == this;
            registrationKnown = true;
        }
        // The removal counter spares a look-up after each handler. If it is 7 before and after the
        // call, no object left the registry and the loop goes on; if it is 8, the ID is looked up.
        // The test uses only locals and static calls, so it does not read this object after it may
        // be gone.
        const uint64_t removals = Object::RegistryRemovals();
        registry->HandleMessage(*registry->GetClassHandlers(classID), *component, messageID, data);
        if (registered && Object::RegistryRemovals() != removals && Object::IDToPointer(selfID) == nullptr)
            return false;
    }
    return true;
}

// --- Repairs after loading ---

void GameObject::CheckConsistency()
{
    Super::CheckConsistency();

    // The index advances only past entries that are kept. If B is erased from A, B, C at index 1,
    // C moves to index 1 and is checked next.
    for (size_t i = 0; i < m_Component.size();)
    {
        const int32_t instanceID = m_Component[i].component.GetInstanceID();
        if (IsObjectAvailable(instanceID))
        {
            ++i;
            continue;
        }
        LogFormatted(kLogError, __LINE__, GetInstanceID(),
                     "Component %s could not be loaded when loading game object. Cleaning up!",
                     ClassIDToString(m_Component[i].classID));
        m_Component.erase(m_Component.begin() + i);
    }

    // The results are dropped on purpose: each reference is resolved once before the next pass
    // starts to compare owners.
    for (size_t i = 0; i < m_Component.size(); ++i)
        m_Component[i].component.Get();

    for (size_t i = 0; i < m_Component.size();)
    {
        Component* component = m_Component[i].component.Get();
        if (component == nullptr)
        {
            LogFormatted(kLogError, __LINE__, GetInstanceID(), "Failed to load component (%s)! Removing it!",
                         ClassIDToString(m_Component[i].classID));
            m_Component.erase(m_Component.begin() + i);
            continue;
        }
        GameObject* owner = component->m_GameObject.Get();
        if (owner == this)
        {
            ++i;
            continue;
        }
        // Another game object already owns this component, so only the entry here goes and the
        // component's back reference is left as it is.
        if (owner != nullptr)
        {
            LogFormatted(kLogError, __LINE__, GetInstanceID(), "Failed to load component (%s)! Removing it!",
                         ClassIDToString(component->GetClassID()));
            component->SetHideFlags(13);
            m_Component.erase(m_Component.begin() + i);
            continue;
        }
        // A component without an owner is adopted, since this list is the one that names it.
        component->m_GameObject = this;
        LogFormatted(kLogError, __LINE__, GetInstanceID(), "Component (%s) has a broken GameObject reference. Fixing!",
                     ClassIDToString(component->GetClassID()));
        ++i;
    }

    ComponentStateVersion::Bump();
    EnsureSingleTransform(false, false);
}

// Reduces the list to one transform and puts it at index 0, adding one if there is none. A
// persistent object with duplicates returns early, unless repairAlways is set, and then its order
// is not changed either.
void GameObject::EnsureSingleTransform(bool addingPlainTransform, bool repairAlways)
{
    const SceneHooks& hooks = GetSceneHooks();
    Component* kept = nullptr;
    // Once a mix of the two transform classes has been settled, further duplicates are merged into
    // the kept one whatever their class.
    bool classDifferenceHandled = false;
    for (size_t i = 0; i < m_Component.size();)
    {
        Component* candidate = m_Component[i].component.Get();
        if (candidate == nullptr || !IsTransformClass(candidate->GetClassID()))
        {
            ++i;
            continue;
        }
        if (kept == nullptr)
        {
            kept = candidate;
            ++i;
            continue;
        }
        // Duplicates inside assets are left as they are.
        if (!repairAlways && IsPersistent())
            return;

        if (candidate->GetClassID() == kept->GetClassID() || classDifferenceHandled)
        {
            // Merging needs both transforms still attached, so it comes before the detach. The
            // index stays put because the erase moves the next entry into its place.
            if (hooks.mergeDuplicateTransform)
                hooks.mergeDuplicateTransform(*candidate, *kept, false);
            DetachComponentAt(static_cast<int>(i));
            DestroyRemovedTransform(*candidate);
            continue;
        }

        classDifferenceHandled = true;
        // RectTransform normally wins over Transform. For the list Rect, Plain the first is kept,
        // but with addingPlainTransform the second is; for Plain, Rect the second is kept either
        // way.
        if (kept->GetClassID() == kClassIDRectTransform && !addingPlainTransform)
        {
            if (hooks.mergeDuplicateTransform)
                hooks.mergeDuplicateTransform(*candidate, *kept, true);
            DetachComponentAt(static_cast<int>(i));
            DestroyRemovedTransform(*candidate);
        }
        else
        {
            if (hooks.mergeDuplicateTransform)
                hooks.mergeDuplicateTransform(*kept, *candidate, true);
            // The old transform is remembered because kept is about to be replaced. The index
            // needs no step: with kept at 0 and the candidate at 2, the erase moves the candidate
            // to 1 and index 2 is the next unvisited entry.
            Component* removed = kept;
            DetachComponentAt(IndexOfComponent(removed));
            DestroyRemovedTransform(*removed);
            kept = candidate;
            // The removed entry lay before the candidate, which now sits at i - 1.
        }
    }

    if (kept == nullptr)
    {
        LogFormatted(kLogError, __LINE__, GetInstanceID(),
                     "Transform component could not be found on game object. Adding one!");
        // Without the hook kept stays null, IndexOfComponent returns -1 and the list is left
        // without a transform.
        if (hooks.addComponentUnchecked)
            kept = hooks.addComponentUnchecked(*this, kClassIDTransform, nullptr);
    }

    const int index = IndexOfComponent(kept);
    // Index 0 is already right and -1 means there is no transform. The swap does not preserve the
    // order of the others: A, B, T becomes T, B, A.
    if (index > 0)
    {
        std::swap(m_Component[0], m_Component[index]);
        ComponentStateVersion::Bump();
    }
}
} // namespace Zozez
