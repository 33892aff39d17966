/*
 * Stores a local position, rotation and scale and links transforms into a tree, where the parent
 * pointer of one side and the child list of the other have to agree. SetParent and
 * MergeDuplicateTransform change both sides, and the repair functions drop links that loop or
 * disagree. Changes travel downwards as a bit mask: deferred setters collect bits in
 * m_PendingChangeMask, and SendTransformChanged takes them, marks the cached world values stale,
 * tells the owning game object and goes on to the children. The recursive change walks hold a
 * TransformWalkLevel, which ends them when they nest too deep.
 */
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/BaseClasses/KeptWork.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/SceneHooks.h"
#include "Runtime/BaseClasses/detail/TransformWalk.h"
#include "Runtime/Math/Matrix3x3.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using Zozez::GameObject;

namespace
{
// Past this nesting Find gives up: a path like "../a/../a/..." cannot recurse forever.
constexpr int kMaxFindNesting = 2000;
// Counts the Find calls now on the stack, across all transforms.
int s_TransformFindNesting = 0;

// Compares an entry with a transform without resolving or dereferencing the entry, so a
// stale entry never touches freed memory.
bool IsSameTransformEntry(const CachedPPtr<Transform>& entry, const Transform* transform)
{
    // Null matches no entry, not even one whose stored word is 0.
    if (transform == nullptr)
        return false;
    // An unresolved entry holds an identifier and a resolved one a pointer, so each form is
    // compared with its own counterpart.
    if (entry.IsUnresolved())
        return entry.GetInstanceID() == transform->GetInstanceID();
    return entry.GetRawWord() == reinterpret_cast<uintptr_t>(transform);
}

void SendToOwner(Transform& transform, const MessageIdentifier& message)
{
    if (GameObject* owner = transform.GetGameObjectPtr())
    {
        MessageData data;
        owner->SendMessageAny(message, data);
    }
}

bool IsOwnerActivating(const Transform* transform)
{
    if (transform == nullptr)
        return false;
    GameObject* owner = transform->GetGameObjectPtr();
    return owner != nullptr && owner->IsActivating();
}

bool IsOwnerDestroying(const Transform* transform)
{
    if (transform == nullptr)
        return false;
    GameObject* owner = transform->GetGameObjectPtr();
    return owner != nullptr && owner->IsDestroying();
}

bool IsNonFinite(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    // All eight exponent bits set means infinity or NaN. 1.0 has the bits 0x3F800000 and passes as
    // finite; infinity is 0x7F800000. Working on the bits also holds where the compiler assumes
    // finite floats.
    return (bits & 0x7F800000u) == 0x7F800000u;
}

// Scene-hook adapters: game objects see transforms only as components.
Zozez::Component* HookGetParentTransform(Zozez::Component& transform)
{
    return static_cast<Transform&>(transform).GetParent();
}
int HookGetChildCount(Zozez::Component& transform)
{
    return static_cast<Transform&>(transform).GetChildrenCount();
}
Zozez::Component* HookGetChild(Zozez::Component& transform, int index)
{
    return static_cast<Transform&>(transform).GetChild(index);
}
void HookRepairHierarchyLinks(Zozez::Component& transform)
{
    static_cast<Transform&>(transform).RepairHierarchyLinks();
}
void HookMergeDuplicateTransform(Zozez::Component& removed, Zozez::Component& kept, bool copyLocalValues)
{
    MergeDuplicateTransform(static_cast<Transform&>(removed), static_cast<Transform&>(kept), copyLocalValues);
}
} // namespace

TransformWalkLevel::State& TransformWalkLevel::GetState()
{
    static State state;
    return state;
}

ZZ_IMPLEMENT_OBJECT_CLASS(Transform, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(Transform)

Transform::Transform(MemoryLabel label)
    : Zozez::Component(label)
    , m_LocalRotation(0.0F, 0.0F, 0.0F, 0.0F)
    , m_LocalPosition(0.0F, 0.0F, 0.0F)
    , m_LocalScale(0.0F, 0.0F, 0.0F)
    , m_CachedWorldType(0)
    , m_CacheValid(0)
    , m_PendingChangeMask(kTRSChanged)
    , m_LocalScaleType(0)
    , m_HasChangeMessage(0)
{
    // The zeros set above are not an identity pose; Reset is what gives the identity rotation and
    // unit scale. The child storage taken here is given back in the destructor.
    KeptStorage<ChildContainer>::Take(m_Children);
}

Transform::~Transform()
{
    KeptStorage<ChildContainer>::Give(m_Children);
}

// Fills the five hierarchy slots. The adapters cast without a check, so a caller may pass only
// components that really are transforms.
void Transform::InitializeClass()
{
    SceneHooks& hooks = GetSceneHooks();
    hooks.getParentTransform = &HookGetParentTransform;
    hooks.getChildCount = &HookGetChildCount;
    hooks.getChild = &HookGetChild;
    hooks.repairTransformLinks = &HookRepairHierarchyLinks;
    hooks.mergeDuplicateTransform = &HookMergeDuplicateTransform;
}

// Empties the same slots that InitializeClass fills; a slot added there needs its counterpart
// here, or it would keep pointing at this class after clean-up.
void Transform::CleanupClass()
{
    SceneHooks& hooks = GetSceneHooks();
    hooks.getParentTransform = nullptr;
    hooks.getChildCount = nullptr;
    hooks.getChild = nullptr;
    hooks.repairTransformLinks = nullptr;
    hooks.mergeDuplicateTransform = nullptr;
}

// --- Object operations ---

void Transform::Reset()
{
    Super::Reset();
    m_LocalRotation = Quaternionf::identity();
    m_LocalPosition = Vector3f(0.0F, 0.0F, 0.0F);
    m_LocalScale = Vector3f(1.0F, 1.0F, 1.0F);
    // Follows the new scale, because the type is worked out from it.
    UpdateTransformType();
    m_CacheValid = 0;
    // Without a game object the children are not visited; just this transform's own cache has been
    // marked stale.
    if (GetGameObjectPtr() != nullptr)
        SendTransformChanged(kTRSChanged);
}

void Transform::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Comes before the cache walk and the notification, so that both follow links that have been
    // checked.
    RepairHierarchyLinks();
    InvalidateTransformCache();
    // A load from disk ends here: the scale type is not recomputed and no change is sent from this
    // function.
    if ((mode & kAwakeLoadedFromDisk) == 0)
    {
        UpdateTransformType();
        SendTransformChanged(kLoadedAndTRSChanged);
    }
}

uint32_t Transform::GetMessageMask()
{
    // Bit 8 says that some component of the game object handles kOnTransformChanged.
    // OnMessageMaskChanged turns it into m_HasChangeMessage, which spares SendTransformChanged the
    // question for every transform it visits.
    GameObject* owner = GetGameObjectPtr();
    return owner != nullptr && owner->AnyComponentHandles(kOnTransformChanged) ? 8u : 0u;
}

void Transform::OnMessageMaskChanged(uint32_t mask)
{
    m_HasChangeMessage = (mask & 8u) != 0 ? 1 : 0;
}

void Transform::CheckConsistency()
{
    Super::CheckConsistency();

    float* values[] = {&m_LocalRotation.x, &m_LocalRotation.y, &m_LocalRotation.z, &m_LocalRotation.w,
                       &m_LocalPosition.x, &m_LocalPosition.y, &m_LocalPosition.z,
                       &m_LocalScale.x,    &m_LocalScale.y,    &m_LocalScale.z};
    // Non-finite components become 0 before the rotation is normalized, since a single NaN in the
    // length would spread to the other components.
    for (float* value : values)
        if (IsNonFinite(*value))
            *value = 0.0F;
    m_LocalRotation = NormalizeTransformRotation(m_LocalRotation);

    // May clear the parent link, so it runs before that link is mirrored in the parent's list.
    DropAncestorCycle();
    if (Transform* parent = GetParent())
    {
        // FindChildEntry answers the child count when nothing matches, so equality means that the
        // parent does not list this transform yet.
        if (parent->FindChildEntry(this) == parent->GetChildrenCount())
            parent->m_Children.push_back(this);
    }
    // Entries that cannot be loaded are dropped here, while the repair on awakening keeps them.
    RepairChildLinks(true);
}

// --- Hierarchy ---

Transform* Transform::GetChild(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_Children.size())
        return nullptr;
    // Null is possible for a valid index too, when the entry does not resolve.
    return m_Children[static_cast<size_t>(index)].Get();
}

int Transform::FindChildEntry(const Transform* child) const
{
    // Finds the first match; the child count stands for "not found", so callers must compare with
    // it before using the index.
    for (size_t i = 0; i < m_Children.size(); ++i)
        if (IsSameTransformEntry(m_Children[i], child))
            return static_cast<int>(i);
    return static_cast<int>(m_Children.size());
}

void Transform::RemoveChildEntry(const Transform* child)
{
    const int index = FindChildEntry(child);
    if (index < GetChildrenCount())
    {
        // Takes out one entry per call. The hierarchy version moves only when something was really
        // removed.
        m_Children.erase(m_Children.begin() + index);
        Zozez::BumpHierarchyVersion();
    }
}

bool Transform::IsChildOf(const Transform* ancestor) const
{
    int steps = 0;
    // The walk starts at this transform, so it counts as a child of itself. A looping chain ends
    // at the step bound, and a null ancestor gives false.
    for (const Transform* t = this; t != nullptr; t = NextAncestorWithin(t, steps))
        if (t == ancestor)
            return true;
    return false;
}

int Transform::GetDepth() const
{
    int depth = 0;
    // A root has depth 0. The cap makes the count end even when the chain loops.
    for (const Transform* t = GetParent(); t != nullptr && depth < kMaxTransformDepth; t = t->GetParent())
        ++depth;
    return depth;
}

void Transform::RepairHierarchyLinks()
{
    DropAncestorCycle();
    RepairChildLinks(false);
}

void Transform::DropAncestorCycle()
{
    // A chain that exceeds the bound without coming back here loops higher up; the
    // transform that closes that loop drops its own link when it is checked.
    int steps = 0;
    for (const Transform* t = GetParent(); t != nullptr; t = NextAncestorWithin(t, steps))
    {
        if (t != this)
            continue;
        // Links first, names after: a name may load the owner, whose awake walks the hierarchy.
        Transform* parent = GetParent();
        // RemoveChildEntry takes one match at a time, so the loop also clears repeated entries.
        while (parent->FindChildEntry(this) < parent->GetChildrenCount())
            parent->RemoveChildEntry(this);
        m_Father = nullptr;
        LogFormatted(kLogError, __LINE__, GetInstanceID(),
                     "Transform of '%s' is its own ancestor through parent '%s'; the parent link is dropped",
                     GetName(), parent->GetName());
        break;
    }
}

namespace
{
// Whether two entries may name the same transform. Entries still holding an identifier
// (resolving one may load it) are not compared here: the answer is then yes.
bool ChildEntriesMayRepeat(const Transform::ChildContainer& children)
{
    constexpr size_t kScanAllBelow = 16; // the pairwise search is cheap below this
    if (children.size() < kScanAllBelow)
        return true;
    // Sorting a copy puts equal words side by side, so one pass finds a repeat. For 1024 children
    // that is on the order of 10,000 comparisons instead of about 520,000 pairs.
    std::vector<uintptr_t, LabelAllocator<uintptr_t, kMemTempAlloc>> words;
    words.reserve(children.size());
    for (const CachedPPtr<Transform>& entry : children)
    {
        if (entry.IsUnresolved())
            return true;
        // Null entries are left out, as two of them would look like a repeated child.
        if (entry.GetRawWord() != 0)
            words.push_back(entry.GetRawWord());
    }
    std::sort(words.begin(), words.end());
    return std::adjacent_find(words.begin(), words.end()) != words.end();
}
} // namespace

void Transform::RepairChildLinks(bool dropUnloadable)
{
    // The walk only erases entries, so a list without repeats at the start keeps none.
    const bool mayRepeat = ChildEntriesMayRepeat(m_Children);
    // The index advances only past entries that stay. After an erase the next entry has moved into
    // position i, so the loop looks there again.
    for (size_t i = 0; i < m_Children.size();)
    {
        Transform* child = m_Children[i].Get();
        // Resolving may load the child, whose own repair can take entries out of this list.
        if (i >= m_Children.size())
            break;
        // The list shifted while the child was being resolved, and position i now holds another
        // entry; it is read anew.
        if (child != nullptr && !IsSameTransformEntry(m_Children[i], child))
            continue;
        if (child == nullptr)
        {
            if (!dropUnloadable)
            {
                ++i;
                continue;
            }
            LogFormatted(kLogError, __LINE__, GetInstanceID(), "CheckConsistency: Transform child can't be loaded");
            m_Children.erase(m_Children.begin() + static_cast<ptrdiff_t>(i));
            continue;
        }
        if (child == this)
        {
            m_Children.erase(m_Children.begin() + static_cast<ptrdiff_t>(i));
            LogFormatted(kLogError, __LINE__, GetInstanceID(),
                         "Transform of '%s' lists itself among its children; the entry is dropped", GetName());
            continue;
        }
        // Where the two sides disagree, the child's own parent link decides and this entry goes.
        if (child->GetParent() != this)
        {
            m_Children.erase(m_Children.begin() + static_cast<ptrdiff_t>(i));
            LogFormatted(kLogError, __LINE__, child->GetInstanceID(),
                         "CheckConsistency: Transform child has another parent");
            continue;
        }
        bool removedDuplicate = false;
        // mayRepeat is false for a list of 16 or more resolved, distinct entries. The inner search
        // is then skipped and the walk stays linear.
        for (size_t j = i + 1; mayRepeat && j < m_Children.size();)
        {
            if (IsSameTransformEntry(m_Children[j], child))
            {
                m_Children.erase(m_Children.begin() + static_cast<ptrdiff_t>(j));
                removedDuplicate = true;
                continue;
            }
            ++j;
        }
        if (removedDuplicate)
            LogFormatted(kLogError, __LINE__, child->GetInstanceID(),
                         "CheckConsistency: Transform child is linked multiple times to parent; removed extraneous "
                         "links from parent");
        ++i;
    }
}

// Moves this transform below newParent, or to the top level when that is null. Every refusal comes
// before the first message or link change, so false leaves the hierarchy as it was. After that the
// order matters: announce, measure, relink, restore, notify.
bool Transform::SetParent(Transform* newParent, int flags)
{
    if (IsOwnerDestroying(this) || IsOwnerDestroying(newParent))
        return false;

    Transform* oldParent = GetParent();
    if (IsOwnerActivating(oldParent) || IsOwnerActivating(newParent))
    {
        LogFormatted(kLogError, __LINE__, GetInstanceID(),
                     "Cannot change GameObject hierarchy while activating or deactivating the parent.");
        return false;
    }

    // A new parent chain past the depth bound counts as closing a cycle.
    int depth = 0;
    // Meeting this transform on the way up means that the new parent lies below it. With A over B
    // over C, moving A below C visits C, B and A, and is refused.
    for (Transform* t = newParent; t != nullptr; t = t->GetParent())
        if (t == this || ++depth >= kMaxTransformDepth)
            return false;

    const bool notify = (flags & kDisableTransformNotifications) == 0;
    if (notify)
        BroadcastBeforeParentChanged();

    // With notifications disabled the local values stay as they are, even when kWorldPositionStays
    // is set.
    const bool keepWorld = notify && (flags & kWorldPositionStays) != 0;
    Vector3f worldPosition;
    Quaternionf worldRotation;
    Matrix3x3f worldRotationAndScale;
    if (keepWorld)
    {
        // Measured before the links change; afterwards the same calls would go through the new
        // parent.
        GetPositionAndRotation(worldPosition, worldRotation);
        worldRotationAndScale = GetWorldRotationAndScale();
    }

    const SceneHooks& hooks = GetSceneHooks();
    const bool isRect = GetClassID() == kClassIDRectTransform;
    // Saved while the old parent is still in place. The matching restore below runs just when the
    // world pose is kept.
    if (isRect && hooks.rectTransformSaveState)
        hooks.rectTransformSaveState(*this);

    // Removal comes before the append, so setting the current parent again moves this transform to
    // the end of the siblings instead of listing it twice.
    if (oldParent != nullptr)
        oldParent->RemoveChildEntry(this);
    if (newParent != nullptr)
        newParent->m_Children.push_back(this);
    m_Father = newParent;
    Zozez::BumpHierarchyVersion();

    if (notify)
    {
        // Unchanged local values mean a new world pose below another parent, so that is reported
        // as well. Once the world pose has been restored, the parent change alone is left to tell.
        uint32_t mask = kParentAndTRSChanged;
        if (keepWorld)
        {
            SetPositionAndRotationSilently(worldPosition, worldRotation);
            SetLocalScaleFromWorldMatrix(worldRotationAndScale);
            if (isRect && hooks.rectTransformRestoreState)
                hooks.rectTransformRestoreState(*this);
            mask = kParentChanged;
        }
        SendTransformChanged(mask);
        if (oldParent != nullptr)
            SendToOwner(*oldParent, kOnTransformChildrenChanged);
        if (newParent != nullptr)
            SendToOwner(*newParent, kOnTransformChildrenChanged);
    }

    // When notifications are off, SendTransformChanged has not run, and the cached world values of
    // the whole subtree still have to be marked stale.
    InvalidateTransformCache();
    return true;
}

// Takes this transform out of the parent's child list; m_Father is not cleared here. Messages go
// out for a notify value of exactly 1, and only if there is a game object.
void Transform::RemoveFromParent(int notify)
{
    Transform* parent = GetParent();
    if (parent == nullptr)
        return;
    const bool tell = notify == 1 && GetGameObjectPtr() != nullptr;
    if (tell)
        BroadcastBeforeParentChanged();

    ChildContainer& siblings = parent->m_Children;
    // Trying the last entry first avoids the search and the shifting of entries when children are
    // removed from the end backwards.
    if (!siblings.empty() && IsSameTransformEntry(siblings.back(), this))
    {
        siblings.pop_back();
        Zozez::BumpHierarchyVersion();
    }
    else
        parent->RemoveChildEntry(this);

    if (tell)
    {
        SendTransformChanged(kParentChanged);
        SendToOwner(*parent, kOnTransformChildrenChanged);
    }
}

void Transform::SetAsFirstSibling()
{
    Transform* parent = GetParent();
    if (parent == nullptr || parent->m_Children.size() < 2)
        return;
    const int index = parent->FindChildEntry(this);
    // Either already first, or not listed by the parent at all.
    if (index == 0 || index == parent->GetChildrenCount())
        return;
    ChildContainer& siblings = parent->m_Children;
    // Erasing and inserting keeps the order of the others: A, B, C becomes C, A, B when C is
    // moved.
    siblings.erase(siblings.begin() + index);
    siblings.insert(siblings.begin(), CachedPPtr<Transform>(this));
    SendTransformChanged(kSiblingOrderChanged);
}

// Handles one path component per call and passes the rest on. "../Head" goes to the parent, which
// then looks for "Head" among its direct children.
Transform* Transform::Find(std::string_view path)
{
    // The destructor lowers the count on every return, including those from inside the loop.
    struct NestingGuard
    {
        NestingGuard() { ++s_TransformFindNesting; }
        ~NestingGuard() { --s_TransformFindNesting; }
    } guard;
    if (s_TransformFindNesting > kMaxFindNesting)
        return nullptr;

    // Ends the recursion. It also makes "Arm/" mean the child "Arm" itself, because nothing is
    // left after the slash.
    if (path.empty())
        return this;

    if (path.size() >= 2 && path[0] == '.' && path[1] == '.')
    {
        if (path.size() == 2)
            return GetParent();
        if (path[2] == '/')
        {
            Transform* parent = GetParent();
            return parent != nullptr ? parent->Find(path.substr(3)) : nullptr;
        }
        // A name that only begins with two dots is looked up among the children.
    }
    else if (path[0] == '/')
    {
        return FindTransformByAbsolutePath(path);
    }

    const size_t slash = path.find('/');
    // Without a slash, find returns npos and substr takes the whole path.
    const std::string_view component = path.substr(0, slash);
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        Transform* child = m_Children[i].Get();
        if (child == nullptr || component != std::string_view(child->GetName()))
            continue;
        if (slash == std::string_view::npos)
            return child;
        // A failed branch does not end the search: if the first child named "Arm" has no "Hand", a
        // second "Arm" is tried for "Arm/Hand".
        if (Transform* found = child->Find(path.substr(slash + 1)))
            return found;
    }
    return nullptr;
}

// Tries the active game objects as the start of the path. With a leading slash only roots qualify;
// without it the first name may sit at any depth. Tagged objects are searched before untagged
// ones, so they win when paths are equal.
Transform* FindTransformByAbsolutePath(std::string_view path)
{
    const bool rooted = !path.empty() && path[0] == '/';
    if (rooted)
        path.remove_prefix(1);
    if (path.empty())
        return nullptr;

    Zozez::ActiveGameObjectNode* lists[] = {Zozez::GetTaggedActiveGameObjects(), Zozez::GetUntaggedActiveGameObjects()};
    for (Zozez::ActiveGameObjectNode* head : lists)
    {
        if (head == nullptr)
            continue;
        // The list is circular and the head marks its end, so the walk begins behind it and stops
        // on returning to it.
        for (Zozez::ActiveGameObjectNode* node = head->next; node != head; node = node->next)
        {
            GameObject* candidate = node->owner;
            const std::string_view name(candidate->GetName());
            // Whole names only: "A" does not match the first component of "AB/child".
            if (path.compare(0, name.size(), name) != 0)
                continue;
            if (path.size() > name.size() && path[name.size()] != '/')
                continue;
            // The whole name was compared instead of the text up to the first slash, so a starting
            // object may have a slash in its own name.
            Transform* transform = static_cast<Transform*>(candidate->GetTransform());
            if (transform == nullptr || (rooted && transform->GetParent() != nullptr))
                continue;
            std::string_view rest = path.substr(name.size());
            if (!rest.empty())
                rest.remove_prefix(1);
            // When the path was just the name, the rest is empty and Find returns the starting
            // transform.
            Transform* found = transform->Find(rest);
            if (found == nullptr)
                continue;
            // The start is active, but something below it need not be, so the result is checked as
            // well.
            GameObject* owner = found->GetGameObjectPtr();
            if (owner != nullptr && owner->IsActive())
                return found;
        }
    }
    return nullptr;
}

void MergeDuplicateTransform(Transform& removed, Transform& kept, bool copyLocalValues)
{
    kept.m_HasChangeMessage = removed.m_HasChangeMessage;

    if (Transform* parent = removed.GetParent())
    {
        removed.m_Father = nullptr;
        const int index = parent->FindChildEntry(&removed);
        if (index < parent->GetChildrenCount())
        {
            // The kept transform takes over the very same slot, which preserves the sibling order.
            // If it already has a parent it stays there, and the slot is closed instead.
            if (kept.GetParent() == nullptr)
            {
                parent->m_Children[static_cast<size_t>(index)] = &kept;
                kept.m_Father = parent;
            }
            else
            {
                parent->m_Children.erase(parent->m_Children.begin() + index);
            }
        }
    }

    for (size_t i = 0; i < removed.m_Children.size(); ++i)
    {
        Transform* child = removed.m_Children[i].Get();
        // Children that already name the kept transform as their parent are not appended again.
        if (child == nullptr || child->GetParent() == &kept)
            continue;
        child->m_Father = &kept;
        kept.m_Children.push_back(child);
    }
    // Swapping with a temporary empties the list, so the moved children are not listed by both
    // transforms.
    Transform::ChildContainer().swap(removed.m_Children);

    if (copyLocalValues)
    {
        kept.m_LocalPosition = removed.m_LocalPosition;
        const SceneHooks& hooks = GetSceneHooks();
        if (kept.GetClassID() == kClassIDRectTransform && hooks.rectTransformSetAnchoredPosition)
            hooks.rectTransformSetAnchoredPosition(kept, removed.m_LocalPosition.x, removed.m_LocalPosition.y);
        kept.m_LocalRotation = removed.m_LocalRotation;
        kept.m_LocalScale = removed.m_LocalScale;
        // Nothing is sent here; the bits wait for the next SendTransformChanged or
        // SendPendingTransformChanges.
        kept.m_PendingChangeMask |= kTRSChanged;
        kept.UpdateTransformType();
    }
}

// --- Notification ---

void Transform::SendTransformChanged(uint32_t mask)
{
    const TransformWalkLevel level;
    if (level.TooDeep())
        return;
    // Taken and cleared before any handler runs, so bits that a handler sets through the deferred
    // setters stay pending instead of being wiped afterwards.
    const uint32_t pending = m_PendingChangeMask;
    m_PendingChangeMask = 0;
    m_CacheValid = 0;

    const uint32_t combined = mask | pending;
    // Turning or scaling a parent also moves what hangs below it, hence the added position bit. A
    // parent change is passed on too, so descendants recheck their activation as well.
    const uint32_t childMask = combined | kAncestorChanged | kPositionChanged;
    // A transform with pending changes of its own reports them as its own, without the ancestor
    // bit.
    const uint32_t reported = pending != 0 ? (combined & ~uint32_t(kAncestorChanged)) : combined;

    const bool parentChanged = (reported & kParentChanged) != 0;
    const bool siblingChanged = (reported & kSiblingOrderChanged) != 0;
    // Where nobody listens and no parent changed, the owner is not even looked up; large trees
    // mostly pay for the walk alone.
    if (m_HasChangeMessage || parentChanged)
    {
        if (GameObject* owner = GetGameObjectPtr())
        {
            if (m_HasChangeMessage)
            {
                MessageData data;
                data.SetInt(static_cast<int32_t>(reported));
                owner->SendMessageAny(kOnTransformChanged, data);
            }
            // A sibling-order change counts as a parent change only where someone listens.
            if (parentChanged || (siblingChanged && m_HasChangeMessage))
            {
                // Activation is brought up to date first, so handlers of the parent message run
                // after that recheck.
                owner->RecheckActivation();
                MessageData data;
                owner->SendMessageAny(kOnTransformParentChanged, data);
            }
        }
    }

    // Index walk re-reading the size: handlers may change the hierarchy.
    for (size_t i = 0; i < m_Children.size(); ++i)
        if (Transform* child = m_Children[i].Get())
            child->SendTransformChanged(childMask);
}

// Sets the world pose without sending kOnTransformChanged, provided that no component other than
// listener would receive it. False means that nothing was written and the caller has to take the
// ordinary, notifying way.
bool Transform::SetPositionAndRotationHeardOnlyBy(const Vector3f& position, const Quaternionf& rotation,
                                                  const Zozez::Component& listener)
{
    // Mirrors SendTransformChanged: with nothing pending there is no parent change to
    // report, and without children the message goes to this game object alone.
    if (!m_Children.empty() || m_PendingChangeMask != 0)
        return false;
    if (m_HasChangeMessage)
    {
        const MessageRegistry* registry = GetMessageRegistryPtr();
        const GameObject* owner = GetGameObjectPtr();
        if (registry != nullptr && owner != nullptr)
            for (const GameObject::ComponentPair& entry : owner->GetComponentContainer())
            {
                // The class test comes first, so components that cannot receive the message are
                // not resolved.
                if (!registry->CanReceive(entry.classID, kOnTransformChanged.messageID))
                    continue;
                const Component* component = entry.component.Get();
                if (component != nullptr && component != &listener)
                    return false;
            }
    }
    // All refusals lie above; from here on the pose is written.
    LocalPositionFromWorld(position);
    LocalRotationFromWorld(rotation, true);
    const TransformWalkLevel level;
    if (!level.TooDeep())
        m_CacheValid = 0;
    return true;
}

void Transform::SendPendingTransformChanges()
{
    const TransformWalkLevel level;
    if (level.TooDeep())
        return;
    // Sending from the topmost pending transform covers everything below it. If the parent has a
    // position bit and the child a rotation bit, the child gets one message with both, so its own
    // bits need no second walk.
    if (m_PendingChangeMask != 0)
    {
        SendTransformChanged(0);
        return;
    }
    for (size_t i = 0; i < m_Children.size(); ++i)
        if (Transform* child = m_Children[i].Get())
            child->SendPendingTransformChanges();
}

void Transform::BroadcastBeforeParentChanged()
{
    const TransformWalkLevel level;
    if (level.TooDeep())
        return;
    // Sent while the old links still hold. Descendants are told too, because their chain of
    // ancestors is about to change.
    SendToOwner(*this, kOnBeforeTransformParentChanged);
    for (size_t i = 0; i < m_Children.size(); ++i)
        if (Transform* child = m_Children[i].Get())
            child->BroadcastBeforeParentChanged();
}

void Transform::BroadcastMessageToHierarchy(const MessageIdentifier& message, MessageData& data)
{
    const TransformWalkLevel level;
    if (level.TooDeep())
        return;
    // The owner hears the message before its descendants, and the same data object is handed down
    // the tree.
    if (GameObject* owner = GetGameObjectPtr())
        owner->SendMessageAny(message, data);
    for (size_t i = 0; i < m_Children.size(); ++i)
        if (Transform* child = m_Children[i].Get())
            child->BroadcastMessageToHierarchy(message, data);
}

void Transform::InvalidateTransformCache()
{
    const TransformWalkLevel level;
    if (level.TooDeep())
        return;
    // The walk does not stop at a transform that is already stale, since one further down may
    // still be marked valid.
    m_CacheValid = 0;
    for (size_t i = 0; i < m_Children.size(); ++i)
        if (Transform* child = m_Children[i].Get())
            child->InvalidateTransformCache();
}

// --- Deferred setters ---

namespace
{
// Squared so that it can be compared with squared lengths, without a square root.
constexpr float kDeferredEpsilonSquared = 0.00001F * 0.00001F;
}

void Transform::SetLocalPositionDeferred(const Vector3f& position)
{
    // A step of 0.000005 along one axis gives 2.5e-11, below the limit of 1e-10, and is ignored.
    // The stored value stays put, so a slow drift is still noticed once its total passes the
    // limit.
    if (SqrMagnitude(position - m_LocalPosition) < kDeferredEpsilonSquared)
        return;
    m_LocalPosition = position;
    m_PendingChangeMask |= kPositionChanged;
}

void Transform::SetLocalRotationDeferred(const Quaternionf& rotation)
{
    // A quaternion and its negation describe the same rotation, so both the difference and the sum
    // are tested.
    if (SqrMagnitude(rotation - m_LocalRotation) < kDeferredEpsilonSquared ||
        SqrMagnitude(rotation + m_LocalRotation) < kDeferredEpsilonSquared)
        return;
    m_LocalRotation = rotation;
    m_PendingChangeMask |= kRotationChanged;
    // With an odd number of negative scales recorded in the cached world type, a rotation is
    // reported as a scale change as well.
    if ((m_CachedWorldType & kOddNegativeScaleTransform) != 0)
        m_PendingChangeMask |= kScaleChanged;
}

void Transform::SetLocalScaleDeferred(const Vector3f& scale)
{
    if (SqrMagnitude(scale - m_LocalScale) < kDeferredEpsilonSquared)
        return;
    m_LocalScale = scale;
    m_PendingChangeMask |= kScaleChanged;
    // The type is updated at once, although the notification waits for the pending bits to be
    // sent.
    UpdateTransformType();
}
