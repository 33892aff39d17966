/*
 * Marks climb to the root of the connected layout, and one entry per root, held in a static map,
 * is handed to the canvas update registry. When the registry reaches the layout stage, the entry
 * runs two recursive walks per axis: inputs are gathered from the leaves up, then sizes are
 * applied from the root down. Width is finished before height starts, so the four passes must keep
 * their order. Size queries and walks share one filter that picks a rect's usable components by
 * interface, and their lists come from a pool and must go back to it.
 */
#include "managed/ui/LayoutRebuild.h"

#include "managed/ui/detail/VirtualCall.h"

#include "managed/engine/Behaviour.h"
#include "managed/engine/GameObject.h"

#include "platform/runtime/Class.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Strings.h"

#include <climits>
#include <string>

namespace ZozezEngine::UI
{
namespace
{
using ComponentList = LayoutSizeQuery::ComponentList;

constexpr const char* kEntryPrefix = "(Layout Rebuilder for) ";
// Indexed by the numeric value of LayoutProperty, so the two orders must match: PreferredHeight is
// 4 and picks "get_preferredHeight". The names are resolved at the call, so renaming a getter
// means changing it here too.
constexpr const char* kPropertyGetters[] = {"get_minimumWidth",  "get_preferredWidth",  "get_flexibleWidth",
                                            "get_minimumHeight", "get_preferredHeight", "get_flexibleHeight"};
// Checks the number of names only (5 + 1 = 6); swapped names would still compile.
static_assert(sizeof(kPropertyGetters) / sizeof(kPropertyGetters[0]) == size_t(LayoutProperty::FlexibleHeight) + 1,
              "one getter per layout property");

// A component that is not a Behaviour has no enabled state and counts as usable.
bool LayoutUsable(ZozezEngine::Component* component)
{
    auto* behaviour = Managed::As<ZozezEngine::Behaviour>(component);
    return behaviour == nullptr || (behaviour->get_enabled() && behaviour->get_isActiveAndEnabled());
}

// A null rect gives false, which is what ends the climb in MarkForRebuild at a parent that is
// missing or not a RectTransform.
bool HasEnabled(ZozezEngine::RectTransform* rect, Managed::Class* wanted)
{
    if (IsNull(rect))
        return false;
    ComponentList* list = Collections::ComponentListRecycler::Get();
    LayoutSizeQuery::EnabledComponentsImplementing(rect, wanted, list);
    const bool any = list->Count() > 0;
    Collections::ComponentListRecycler::Release(list);
    return any;
}

// Children run before the rect's own providers, so a group can add up sizes its children have just
// computed. A rect without a usable provider ends the walk: nothing below it is visited.
void CalculationPass(ZozezEngine::RectTransform* rect, const char* action)
{
    if (IsNull(rect))
        return;
    // Each level of the recursion holds its own list, because the list is read again after the
    // children have run.
    ComponentList* list = Collections::ComponentListRecycler::Get();
    LayoutSizeQuery::EnabledComponentsImplementing(rect, Managed::ClassOf<ILayoutSizeProvider>(), list);
    if (list->Count() > 0)
    {
        const int32_t children = rect->get_childCount();
        // A child with a plain Transform casts to null and is skipped by the check at the top.
        for (int32_t i = 0; i < children; ++i)
            CalculationPass(Managed::As<ZozezEngine::RectTransform>(rect->GetChild(i)), action);
        for (int32_t i = 0; i < list->Count(); ++i)
            EventSystems::detail::CallVirtual<void>(list->get_Item(i), action);
    }
    Collections::ComponentListRecycler::Release(list);
}

// The reverse order of CalculationPass: a rect's drivers run before its children, since a child
// can only lay out its content once its own size is set. A rect without a usable driver ends the
// walk.
void ControlPass(ZozezEngine::RectTransform* rect, const char* action)
{
    if (IsNull(rect))
        return;
    ComponentList* list = Collections::ComponentListRecycler::Get();
    LayoutSizeQuery::EnabledComponentsImplementing(rect, Managed::ClassOf<ILayoutDriver>(), list);
    if (list->Count() > 0)
    {
        Managed::Class* self = Managed::ClassOf<ILayoutSelfDriver>();
        // Self drivers go first because they set this rect's own size, which the child drivers
        // then divide among the children.
        for (int32_t i = 0; i < list->Count(); ++i)
            if (Managed::IsInstanceOf(list->get_Item(i), self))
                EventSystems::detail::CallVirtual<void>(list->get_Item(i), action);
        for (int32_t i = 0; i < list->Count(); ++i)
            if (!Managed::IsInstanceOf(list->get_Item(i), self))
                EventSystems::detail::CallVirtual<void>(list->get_Item(i), action);
        const int32_t children = rect->get_childCount();
        for (int32_t i = 0; i < children; ++i)
            ControlPass(Managed::As<ZozezEngine::RectTransform>(rect->GetChild(i)), action);
    }
    Collections::ComponentListRecycler::Release(list);
}
} // namespace

// The owner must not be null; callers check it first. The result replaces whatever the list held,
// and keeps the order in which the components were returned.
void LayoutSizeQuery::EnabledComponentsImplementing(ZozezEngine::Component* owner, Managed::Class* wanted,
                                                    ComponentList* out)
{
    out->Clear();
    ComponentList* all = Collections::ComponentListRecycler::Get();
    owner->GetComponents(TypeOf<ZozezEngine::Component>(), all);
    for (int32_t i = 0; i < all->Count(); ++i)
    {
        ZozezEngine::Component* c = all->get_Item(i);
        if (c != nullptr && Managed::IsInstanceOf(c, wanted) && LayoutUsable(c))
            out->Add(c);
    }
    Collections::ComponentListRecycler::Release(all);
}

// A negative value means not set, so that provider is passed over without raising the priority to
// beat. With (priority, value) pairs (1, 50), (2, -1), (1, 80), (0, 200) the result is 80: the
// second is unset, the third wins its tie by size, the fourth ranks too low.
float LayoutSizeQuery::GetLayoutProperty(ZozezEngine::RectTransform* rect, LayoutProperty property, float defaultValue,
                                         ZozezEngine::Component** source)
{
    if (source != nullptr)
        *source = nullptr;
    if (IsNull(rect))
        return 0.0F;
    ComponentList* list = Collections::ComponentListRecycler::Get();
    EnabledComponentsImplementing(rect, Managed::ClassOf<ILayoutSizeProvider>(), list);
    float result = defaultValue;
    int32_t bestPriority = INT32_MIN;
    for (int32_t i = 0; i < list->Count(); ++i)
    {
        ZozezEngine::Component* provider = list->get_Item(i);
        const int32_t priority = EventSystems::detail::CallVirtual<int32_t>(provider, "get_sizePriority");
        if (priority < bestPriority)
            continue;
        const float value = EventSystems::detail::CallVirtual<float>(provider, kPropertyGetters[int32_t(property)]);
        if (value < 0.0F)
            continue;
        // A higher priority wins even with a smaller value. On a full tie the earlier provider
        // stays the source.
        if (priority > bestPriority || value > result)
        {
            result = value;
            bestPriority = priority;
            if (source != nullptr)
                *source = provider;
        }
    }
    Collections::ComponentListRecycler::Release(list);
    return result;
}

float LayoutSizeQuery::GetMinimumSize(ZozezEngine::RectTransform* rect, int32_t axis)
{
    return axis == 0 ? GetMinimumWidth(rect) : GetMinimumHeight(rect);
}

float LayoutSizeQuery::GetPreferredSize(ZozezEngine::RectTransform* rect, int32_t axis)
{
    return axis == 0 ? GetPreferredWidth(rect) : GetPreferredHeight(rect);
}

float LayoutSizeQuery::GetFlexibleSize(ZozezEngine::RectTransform* rect, int32_t axis)
{
    return axis == 0 ? GetFlexibleWidth(rect) : GetFlexibleHeight(rect);
}

float LayoutSizeQuery::GetMinimumWidth(ZozezEngine::RectTransform* rect)
{
    return GetLayoutProperty(rect, LayoutProperty::MinimumWidth, 0.0F);
}

// The minimum is a floor: a minimum of 100 with a preferred width of 60 gives 100.
float LayoutSizeQuery::GetPreferredWidth(ZozezEngine::RectTransform* rect)
{
    return std::max(GetLayoutProperty(rect, LayoutProperty::MinimumWidth, 0.0F),
                    GetLayoutProperty(rect, LayoutProperty::PreferredWidth, 0.0F));
}

float LayoutSizeQuery::GetFlexibleWidth(ZozezEngine::RectTransform* rect)
{
    return GetLayoutProperty(rect, LayoutProperty::FlexibleWidth, 0.0F);
}

float LayoutSizeQuery::GetMinimumHeight(ZozezEngine::RectTransform* rect)
{
    return GetLayoutProperty(rect, LayoutProperty::MinimumHeight, 0.0F);
}

float LayoutSizeQuery::GetPreferredHeight(ZozezEngine::RectTransform* rect)
{
    return std::max(GetLayoutProperty(rect, LayoutProperty::MinimumHeight, 0.0F),
                    GetLayoutProperty(rect, LayoutProperty::PreferredHeight, 0.0F));
}

float LayoutSizeQuery::GetFlexibleHeight(ZozezEngine::RectTransform* rect)
{
    return GetLayoutProperty(rect, LayoutProperty::FlexibleHeight, 0.0F);
}

// Finds the topmost rect reached through an unbroken chain of parents with a usable child driver.
// For a rect in group B, in group A, under a plain canvas, that is A; a group further up, beyond a
// parent without one, is not reached.
void LayoutRebuildEntry::MarkForRebuild(ZozezEngine::RectTransform* rect)
{
    if (!s_DrivenSubscribed)
    {
        // Set once for all entries, so the static handler is subscribed a single time. It is found
        // by its registered name and needs no target object.
        s_DrivenSubscribed = true;
        ZozezEngine::RectTransform::add_reapplyDrivenProperties(
            static_cast<ZozezEngine::ReapplyDrivenProperties*>(Managed::CreateDelegate(
                Managed::ClassOf<ZozezEngine::ReapplyDrivenProperties>(), nullptr,
                Managed::FindMethod(Managed::ClassOf<LayoutRebuildEntry>(), "ReapplyDrivenProperties", 1, 0))));
    }
    if (IsNull(rect))
        return;
    ZozezEngine::RectTransform* root = rect;
    for (;;)
    {
        ZozezEngine::Transform* parentTransform = root->get_parent();
        auto* parent = parentTransform != nullptr ? Managed::As<ZozezEngine::RectTransform>(parentTransform) : nullptr;
        if (!HasEnabled(parent, Managed::ClassOf<ILayoutChildDriver>()))
            break;
        root = parent;
    }
    // When the climb went nowhere, the rect is worth a rebuild only if it has a driver of its own.
    if (root == rect && !HasEnabled(rect, Managed::ClassOf<ILayoutDriver>()))
        return;
    if (s_Entries == nullptr)
        s_Entries = EntryMap::New();
    System::Object* entry = nullptr;
    if (!s_Entries->TryGetValue(root, entry))
    {
        auto* made = Managed::New<LayoutRebuildEntry>();
        made->m_ToRebuild = root;
        // Kept in the entry so that its hash stays the same and can be read without touching the
        // root, even after the root is destroyed.
        made->m_CachedHashCode = root->GetHashCode();
        s_Entries->Add(root, made);
        entry = made;
    }
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(entry);
}

// Vertical inputs come after the widths are applied, so a height that depends on width, such as
// that of wrapped text, is computed from the final width.
void LayoutRebuildEntry::RebuildNow(ZozezEngine::RectTransform* root)
{
    CalculationPass(root, "ComputeHorizontalInput");
    ControlPass(root, "ApplyHorizontalLayout");
    CalculationPass(root, "ComputeVerticalInput");
    ControlPass(root, "ApplyVerticalLayout");
}

// Other stages of the canvas update are ignored.
void LayoutRebuildEntry::Rebuild(CanvasUpdate executing)
{
    if (executing == CanvasUpdate::Layout)
        RebuildNow(m_ToRebuild);
}

ZozezEngine::Transform* LayoutRebuildEntry::get_transform()
{
    return m_ToRebuild;
}

bool LayoutRebuildEntry::Equals(System::Object* other)
{
    auto* entry = Managed::As<LayoutRebuildEntry>(other);
    return entry != nullptr && entry->m_ToRebuild == m_ToRebuild;
}

// An entry without a root gives "(Layout Rebuilder for) null".
System::String* LayoutRebuildEntry::ToString()
{
    std::string text = kEntryPrefix;
    text += m_ToRebuild != nullptr ? Managed::ToUtf8(m_ToRebuild->ToString()) : std::string("null");
    return Managed::NewString(text.c_str());
}
} // namespace ZozezEngine::UI
