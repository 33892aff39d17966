/*
 * Derives a transform's local position and own rectangle from anchors, anchored position, size
 * delta and pivot inside the parent's rectangle. Setters go through SetIfChanged to
 * RefreshLayoutAndChildren, which recomputes this node and descends only where a rectangle
 * changed. Control also runs the other way: when other code moves the transform,
 * OnTransformChanged turns the new local position back into an anchored position. Layout's own
 * moves carry kTransformLoaded so that they are not fed back. Re-parenting that keeps the world
 * position brackets the change with a capture and a restore.
 */
#include "Runtime/UI/RectTransform.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MathTransfer.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/SceneHooks.h"
#include "Runtime/Meshes/Sprite.h"
#include "Runtime/Meshes/SpriteRenderer.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/UI/UINames.h"

#include <algorithm>
#include <cmath>

ZZ_IMPLEMENT_OBJECT_CLASS(UI::RectTransform, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(UI::RectTransform)

namespace UI
{
namespace
{
const Vector2f kDefaultAnchor(0.5F, 0.5F);
const Vector2f kDefaultSizeDelta(100.0F, 100.0F);
const Vector2f kDefaultPivot(0.5F, 0.5F);

void RectTransformChangedHandler(Object* receiver, int32_t, MessageData& data)
{
    static_cast<RectTransform*>(receiver)->OnTransformChanged(static_cast<uint32_t>(data.GetInt()));
}

// The fixed 8e-5 rules up to a magnitude of 80; beyond it the tolerance grows, to 1e-3 at 1000. A
// NaN never compares equal, so SetIfChanged stores it.
bool ApproximatelyEqualFloat(float a, float b)
{
    const float tolerance = std::max(1e-6F * std::max(std::fabs(a), std::fabs(b)), 8e-5F);
    return std::fabs(b - a) < tolerance;
}

// Exact on purpose of change detection: even the smallest difference in a computed rectangle must
// reach the children.
bool SameRect(const Rectf& a, const Rectf& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
} // namespace

// Compares the class ID for equality, so a transform of a different class gives null even if it
// derives from this one.
RectTransform* AsRectTransform(Transform* transform)
{
    return transform != nullptr && transform->GetClassID() == kClassIDRectTransform
               ? static_cast<RectTransform*>(transform)
               : nullptr;
}

RectTransform::RectTransform(MemoryLabel label)
    : Transform(label), m_AnchorMin(kDefaultAnchor), m_AnchorMax(kDefaultAnchor), m_SizeDelta(kDefaultSizeDelta),
      m_Pivot(kDefaultPivot)
{
    // The rect transform handles its own "OnTransformChanged".
    Transform::OnMessageMaskChanged(8u);
}

RectTransform::~RectTransform() = default;

void RectTransform::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnTransformChanged, &RectTransformChangedHandler, kMessageInt);
    SceneHooks& hooks = GetSceneHooks();
    // The hooks let scene code that knows only Component save and restore a rect transform around
    // a parent change. The state lives in the object between the two calls, so a second save
    // before the restore overwrites the first.
    hooks.rectTransformSaveState = [](Zozez::Component& component)
    {
        auto& rect = static_cast<RectTransform&>(component);
        rect.SaveStateForReparent(rect.m_SavedWorldPosition, rect.m_SavedRect);
    };
    hooks.rectTransformRestoreState = [](Zozez::Component& component)
    {
        auto& rect = static_cast<RectTransform&>(component);
        rect.RestoreStateAfterReparent(rect.m_SavedWorldPosition, rect.m_SavedRect);
    };
    hooks.rectTransformSetAnchoredPosition = [](Zozez::Component& component, float x, float y)
    { static_cast<RectTransform&>(component).SetAnchoredPosition(Vector2f(x, y)); };
}

void RectTransform::CleanupClass()
{
    SceneHooks& hooks = GetSceneHooks();
    hooks.rectTransformSaveState = nullptr;
    hooks.rectTransformRestoreState = nullptr;
    hooks.rectTransformSetAnchoredPosition = nullptr;
}

// Writes the fields directly and runs no layout of its own, so the cached rectangle is not
// refreshed by these assignments.
void RectTransform::Reset()
{
    Super::Reset();
    m_AnchorMin = kDefaultAnchor;
    m_AnchorMax = kDefaultAnchor;
    m_AnchoredPosition = Vector2f(0.0F, 0.0F);
    m_SizeDelta = kDefaultSizeDelta;
    m_Pivot = kDefaultPivot;
}

void RectTransform::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // The rectangle is not serialised, so it is rebuilt from the loaded values before scripts are
    // asked to re-apply theirs.
    RefreshLayoutAndChildren();
    SendReapplyDrivenProperties();
}

// Adds bit 8 to whatever mask arrives, as the constructor does; without it an update of the mask
// would drop this class's own transform handler.
void RectTransform::OnMessageMaskChanged(uint32_t mask)
{
    Transform::OnMessageMaskChanged(mask | 8u);
}

void RectTransform::Deactivate(int mode)
{
    Super::Deactivate(mode);
    if (mode == 2)
    {
        MessageData data;
        BroadcastMessageToHierarchy(kOnRectTransformRemoved, data);
    }
    SendReapplyDrivenProperties();
}

bool RectTransform::ApproximatelyEqual(const Vector2f& a, const Vector2f& b)
{
    return ApproximatelyEqualFloat(a.x, b.x) && ApproximatelyEqualFloat(a.y, b.y);
}

Rectf RectTransform::GetRect()
{
    // All zeros stands for not yet computed, so a rectangle that truly is zero is laid out again
    // on each call. This getter can therefore move the transform and send a position message.
    if (m_Rect.x == 0.0F && m_Rect.y == 0.0F && m_Rect.width == 0.0F && m_Rect.height == 0.0F)
        RefreshLayout();
    return m_Rect;
}

// Expects one of the layout inputs as the field. The comparison is with the stored value, so small
// steps add up: from 10, a set to 10.00005 is dropped, but a following 10.0001 is stored. If
// either component differs, both are written.
bool RectTransform::SetIfChanged(Vector2f& field, const Vector2f& value)
{
    if (ApproximatelyEqual(field, value))
        return false;
    field = value;
    RefreshLayoutAndChildren();
    return true;
}

void RectTransform::SetAnchorMin(const Vector2f& value)
{
    SetIfChanged(m_AnchorMin, value);
}

void RectTransform::SetAnchorMax(const Vector2f& value)
{
    SetIfChanged(m_AnchorMax, value);
}

void RectTransform::SetAnchoredPosition(const Vector2f& value)
{
    SetIfChanged(m_AnchoredPosition, value);
}

void RectTransform::SetSizeDelta(const Vector2f& value)
{
    SetIfChanged(m_SizeDelta, value);
}

void RectTransform::SetPivot(const Vector2f& value)
{
    SetIfChanged(m_Pivot, value);
}

void RectTransform::ResetFromContext()
{
    SetSizeFromContent();
}

void RectTransform::SetSizeFromContent()
{
    // A missing game object, renderer or sprite all end in the (1, 1) fallback, which leaves the
    // pivot unchanged.
    Zozez::GameObject* owner = GetGameObjectPtr();
    SpriteRenderer* renderer = owner != nullptr ? owner->QueryComponent<SpriteRenderer>() : nullptr;
    Sprite* sprite = renderer != nullptr ? renderer->GetSprite().Get() : nullptr;
    if (sprite == nullptr)
    {
        SetSizeDelta(Vector2f(1.0F, 1.0F));
        return;
    }
    const float pixelsPerUnit = sprite->GetPixelsToUnits();
    // A 200 by 100 pixel sprite at 100 pixels per unit gives (2, 1). If its bounds start at (-1,
    // -0.5), the pivot below becomes (0.5, 0.5). The size delta equals the final size only while
    // both anchors coincide.
    const Vector2f size(sprite->GetRect().width / pixelsPerUnit, sprite->GetRect().height / pixelsPerUnit);
    SetSizeDelta(size);
    // Guards the divisions by the size; the pivot stays as it was for a flat sprite.
    if (size.x != 0.0F && size.y != 0.0F)
    {
        const Vector3f minimum = sprite->GetBounds().GetMin();
        SetPivot(Vector2f(-minimum.x / size.x, -minimum.y / size.y));
    }
}

// Under a parent that is not a rect transform the rectangle is empty, so both anchors fall on the
// same point and no longer matter.
Rectf RectTransform::ParentRect()
{
    RectTransform* parent = AsRectTransform(GetParent());
    return parent != nullptr ? parent->GetRect() : Rectf();
}

// Finds the two anchor points in the parent's rectangle, then adds the size delta to the span
// between them. For parent (-100, -50, 200, 100), anchors (0, 0) and (1, 1), anchored position 0,
// size delta (-20, -10) and pivot 0.5, the points are (-100, -50) and (100, 50), and the result is
// (-90, -45, 180, 90): inset by 10 and 5 on each side.
Rectf RectTransform::ParentSpaceRect()
{
    const Rectf p = ParentRect();
    const Vector2f m(p.x + p.width * m_AnchorMin.x, p.y + p.height * m_AnchorMin.y);
    const Vector2f n(p.x + p.width * m_AnchorMax.x, p.y + p.height * m_AnchorMax.y);
    return Rectf(m.x + m_AnchoredPosition.x - m_SizeDelta.x * m_Pivot.x,
                 m.y + m_AnchoredPosition.y - m_SizeDelta.y * m_Pivot.y, m_SizeDelta.x + (n.x - m.x),
                 m_SizeDelta.y + (n.y - m.y));
}

// The local position is the pivot point of the parent-space rectangle; z is kept because the
// layout works only in x and y.
Vector3f RectTransform::LayoutPosition(const Rectf& r) const
{
    return Vector3f(r.x + r.width * m_Pivot.x, r.y + r.height * m_Pivot.y, GetLocalPosition().z);
}

// Brings position and rectangle up to date for this node alone and reports which changed; telling
// the children is left to the caller.
uint32_t RectTransform::RefreshLayout()
{
    const Rectf r = ParentSpaceRect();
    const Vector3f layout = LayoutPosition(r);
    uint32_t result = 0;
    const Vector3f& local = GetLocalPosition();
    if (local.x != layout.x || local.y != layout.y || local.z != layout.z)
    {
        StoreLocalPositionDeferred(layout);
        // kTransformLoaded makes OnTransformChanged ignore this move, which would otherwise be
        // converted into a new anchored position.
        SendTransformChanged(kPositionChanged | kTransformLoaded);
        result |= kLayoutPositionChanged;
    }
    // Relative to the pivot, so a plain move leaves it unchanged: width 100 with pivot 0.5 starts
    // at -50 wherever the rectangle lies.
    const Rectf own(r.x - layout.x, r.y - layout.y, r.width, r.height);
    if (!SameRect(own, m_Rect))
    {
        m_Rect = own;
        result |= kLayoutRectChanged;
    }
    return result;
}

namespace
{
void SendDimensionsChanged(Transform& transform)
{
    if (Zozez::GameObject* owner = transform.GetGameObjectPtr())
    {
        MessageData data;
        owner->SendMessageAny(kOnRectTransformDimensionsChange, data);
    }
}

// Prunes at children that are not rect transforms and at those whose rectangle stayed the same,
// since deeper layouts depend only on their parent's rectangle. The depth limit bounds the
// recursion.
void RefreshChildren(Transform& parent, int depth)
{
    if (depth >= kMaxTransformDepth)
        return;
    // Index walk re-reading the count: message handlers may change the hierarchy.
    for (int i = 0; i < parent.GetChildrenCount(); ++i)
    {
        RectTransform* child = AsRectTransform(parent.GetChild(i));
        if (child == nullptr || (child->RefreshLayout() & RectTransform::kLayoutRectChanged) == 0)
            continue;
        // Descendants are laid out and notified first, so a child's handler finds its subtree
        // already updated.
        RefreshChildren(*child, depth + 1);
        SendDimensionsChanged(*child);
    }
}
} // namespace

void RectTransform::RefreshLayoutAndChildren()
{
    // A change of position alone stops here: children are placed relative to this transform and
    // need no new layout.
    if ((RefreshLayout() & kLayoutRectChanged) == 0)
        return;
    RefreshChildren(*this, 0);
    SendDimensionsChanged(*this);
}

void RectTransform::OnTransformChanged(uint32_t mask)
{
    if ((mask & kParentChanged) != 0)
    {
        RefreshLayoutAndChildren();
        return;
    }
    // Only moves made from outside go on. For these, local x 30 with layout x 10 and anchored x 5
    // gives a new anchored x of 25, which lays out at 30 again.
    if ((mask & kPositionChanged) == 0 || (mask & (kTransformLoaded | kSiblingOrderChanged)) != 0)
        return;
    const Vector3f layout = LayoutPosition(ParentSpaceRect());
    const Vector3f& local = GetLocalPosition();
    SetAnchoredPosition(Vector2f(local.x + m_AnchoredPosition.x - layout.x, local.y + m_AnchoredPosition.y - layout.y));
}

void RectTransform::CaptureRectAndPosition(Vector3f& worldPosition, Rectf& rect)
{
    // The rectangle comes first because GetRect may run a layout that moves the transform, and the
    // world position must be read after that.
    rect = GetRect();
    worldPosition = GetPosition();
}

void RectTransform::RestoreRectAndPosition(const Vector3f& worldPosition, const Rectf& rect)
{
    // The first layout measures the size the old delta gives under the new parent. Size grows one
    // for one with the delta, so adding the difference restores it: saved width 100 and measured
    // 150 turn a delta of -50 into -100.
    RefreshLayout();
    m_SizeDelta = m_SizeDelta + Vector2f(rect.width - m_Rect.width, rect.height - m_Rect.height);
    RefreshLayout();
    const Vector3f d = worldPosition - GetPosition();
    Transform* parent = GetParent();
    // The remaining world offset is a direction, so only the matrix's 3x3 part is applied and no
    // translation. The fields are written directly, without the setters' tolerance, and the last
    // layout applies them.
    const Matrix4x4f m = parent != nullptr ? parent->GetWorldToLocalMatrix() : GetWorldToLocalMatrix();
    m_AnchoredPosition.x += m.Get(0, 0) * d.x + m.Get(0, 1) * d.y + m.Get(0, 2) * d.z;
    m_AnchoredPosition.y += m.Get(1, 0) * d.x + m.Get(1, 1) * d.y + m.Get(1, 2) * d.z;
    RefreshLayoutAndChildren();
}

void RectTransform::SendReapplyDrivenProperties()
{
    if (GetMonoManagerPtr() == nullptr)
        return;
    ScriptingInvocation invocation(kEngineAssemblyFileName, kEngineNamespace, kRectTransformScriptClass,
                                   kSendReapplyDrivenPropertiesMethod);
    // A script class without this method is skipped quietly.
    if (invocation.method.IsNull())
        return;
    invocation.Arguments().AddObject(ScriptingWrapperFor(this));
    invocation.Invoke();
}

// Stores only the layout inputs on top of the base data; the cached rectangle and the saved
// re-parenting state are left out.
template <class TransferFunction> void RectTransform::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferMathField(transfer, m_AnchorMin, "m_AnchorMin", kMetaFlagCompactValue);
    TransferMathField(transfer, m_AnchorMax, "m_AnchorMax", kMetaFlagCompactValue);
    TransferMathField(transfer, m_AnchoredPosition, "m_AnchoredPosition", kMetaFlagCompactValue);
    TransferMathField(transfer, m_SizeDelta, "m_SizeDelta", kMetaFlagCompactValue);
    TransferMathField(transfer, m_Pivot, "m_Pivot", kMetaFlagCompactValue);
}
} // namespace UI
