#pragma once
// The layout protocol's queries and rebuild: LayoutSizeQuery reads an object's minimum,
// preferred and flexible sizes from its size providers (highest priority wins, then the
// largest value); LayoutRebuildEntry climbs a mark to the top of the connected layout and
// queues that root once, and its rebuild runs the horizontal then the vertical input and
// control passes over the subtree. Main thread.

#include "managed/ui/CanvasUpdateRegistry.h"
#include "managed/ui/LayoutInterfaces.h"
#include "managed/ui/RecyclePool.h"

#include "managed/engine/RectTransform.h"

#include "platform/runtime/Dictionary.h"

namespace ZozezEngine::UI
{
// The six size properties a provider reports.
enum class LayoutProperty : int32_t
{
    MinimumWidth,
    PreferredWidth,
    FlexibleWidth,
    MinimumHeight,
    PreferredHeight,
    FlexibleHeight,
};

class LayoutSizeQuery : public System::Object
{
    ZZ_CLASS_EX(LayoutSizeQuery, System::Object,
                Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract | Managed::kTypeAttrSealed);

public:
    // Axis 0 the width, any other the height.
    static float GetMinimumSize(ZozezEngine::RectTransform* rect, int32_t axis);
    ZZ_METHOD(GetMinimumSize);
    static float GetPreferredSize(ZozezEngine::RectTransform* rect, int32_t axis);
    ZZ_METHOD(GetPreferredSize);
    static float GetFlexibleSize(ZozezEngine::RectTransform* rect, int32_t axis);
    ZZ_METHOD(GetFlexibleSize);
    static float GetMinimumWidth(ZozezEngine::RectTransform* rect);
    ZZ_METHOD(GetMinimumWidth);
    // Never below the minimum.
    static float GetPreferredWidth(ZozezEngine::RectTransform* rect);
    ZZ_METHOD(GetPreferredWidth);
    static float GetFlexibleWidth(ZozezEngine::RectTransform* rect);
    ZZ_METHOD(GetFlexibleWidth);
    static float GetMinimumHeight(ZozezEngine::RectTransform* rect);
    ZZ_METHOD(GetMinimumHeight);
    static float GetPreferredHeight(ZozezEngine::RectTransform* rect);
    ZZ_METHOD(GetPreferredHeight);
    static float GetFlexibleHeight(ZozezEngine::RectTransform* rect);
    ZZ_METHOD(GetFlexibleHeight);
    // The winning provider's value (0 for a missing rect, defaultValue when none answers).
    static float GetLayoutProperty(ZozezEngine::RectTransform* rect, LayoutProperty property, float defaultValue,
                                   ZozezEngine::Component** source = nullptr);

    using ComponentList = Collections::ComponentListRecycler::ComponentList;
    // The components of the object implementing the interface, disabled behaviours left out.
    static void EnabledComponentsImplementing(ZozezEngine::Component* owner, Managed::Class* wanted,
                                              ComponentList* out);
};

// One queued layout rebuild: the root of a connected layout. One entry per root is kept and
// reused, so marking allocates nothing in steady state.
class LayoutRebuildEntry : public System::Object
{
    ZZ_CLASS_EX(LayoutRebuildEntry, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    ZZ_IMPLEMENTS(ICanvasElement);

    using EntryMap = System::Collections::Generic::Dictionary<System::Object*, System::Object*>;
    ZZ_PRIVATE_FIELD(ZozezEngine::RectTransform*, m_ToRebuild);
    // The root's hash code, taken when the entry was made.
    ZZ_PRIVATE_FIELD(int32_t, m_CachedHashCode);
    ZZ_STATIC_FIELD(EntryMap*, s_Entries);
    ZZ_STATIC_FIELD(bool, s_DrivenSubscribed);

    // Queues the root of the layout the rect belongs to (nothing for a rect that drives nothing
    // and has no layout group above it).
    static void MarkForRebuild(ZozezEngine::RectTransform* rect);
    ZZ_METHOD(MarkForRebuild);
    // The handler of the rect transform's reapply-driven-properties notification.
    static void ReapplyDrivenProperties(ZozezEngine::RectTransform* driven) { MarkForRebuild(driven); }
    ZZ_METHOD(ReapplyDrivenProperties);

    // At the layout stage: horizontal inputs, horizontal controls, vertical inputs, vertical controls.
    void Rebuild(CanvasUpdate executing);
    ZZ_METHOD(Rebuild);
    ZozezEngine::Transform* get_transform();
    ZZ_METHOD(get_transform);
    bool IsDestroyed() { return IsNull(m_ToRebuild); }
    ZZ_METHOD(IsDestroyed);
    System::String* ToString();
    ZZ_METHOD(ToString);
    // Entries are equal when they stand for the same root.
    bool Equals(System::Object* other);
    ZZ_METHOD(Equals);
    int32_t GetHashCode() { return m_CachedHashCode; }
    ZZ_METHOD(GetHashCode);

    // Runs the four passes on the subtree now.
    static void RebuildNow(ZozezEngine::RectTransform* root);
};
} // namespace ZozezEngine::UI
