/*
 * Gives a graphic below stencil masks a material whose stencil value reflects how many enabled
 * masks are above it. The depth is computed lazily: events only set a flag, and the next
 * get_material walks the ancestors. The stencil copies live in a static list shared by all
 * graphics and are counted by reference, so each successful Add needs one Remove. A graphic holds
 * at most one reference and gives it up when its material becomes dirty or it is disabled.
 */
#include "managed/ui/MaskableGraphic.h"

#include "managed/ui/detail/VirtualCall.h"

#include "managed/engine/Application.h"
#include "managed/engine/Debug.h"

#include "platform/runtime/Class.h"
#include "platform/runtime/Strings.h"

#include <algorithm>
#include <string>

namespace ZozezEngine::UI
{
namespace
{
constexpr const char* kStencilMissingBefore = "Material ";
constexpr const char* kStencilMissingAfter = " doesn't have stencil properties";
constexpr const char* kCopyPrefix = "Stencil Id:";
constexpr const char* kCopySeparator = ", ";
constexpr const char* kCopySuffix = " (Clone)";

using ComponentList = Collections::ComponentListRecycler::ComponentList;

std::string StencilUtf8(System::String* s)
{
    return Managed::ToUtf8(s);
}

// The ancestor's stencil masks, found through the components that implement the interface.
void StencilMasksOn(ZozezEngine::Transform* t, ComponentList* out)
{
    out->Clear();
    ComponentList* all = Collections::ComponentListRecycler::Get();
    t->GetComponents(TypeOf<ZozezEngine::Component>(), all);
    Managed::Class* wanted = Managed::ClassOf<IStencilMask>();
    // Disabled masks are included; a caller that cares must ask IsMaskingEnabled.
    for (int32_t i = 0; i < all->Count(); ++i)
        if (all->get_Item(i) != nullptr && Managed::IsInstanceOf(all->get_Item(i), wanted))
            out->Add(all->get_Item(i));
    Collections::ComponentListRecycler::Release(all);
}
} // namespace

// Null means no stencil copy is available (value 0 or less, no base, or no stencil property), and
// the caller uses the base material instead.
ZozezEngine::Material* StencilMaterialCache::Add(ZozezEngine::Material* baseMaterial, int32_t stencilValue)
{
    if (stencilValue <= 0 || IsNull(baseMaterial))
        return nullptr;
    if (!baseMaterial->HasProperty(Managed::NewString(kStencilProperty)))
    {
        ZozezEngine::Debug::LogWarning(
            Managed::NewString((kStencilMissingBefore + StencilUtf8(baseMaterial->get_name()) + kStencilMissingAfter).c_str()),
            baseMaterial);
        return nullptr;
    }
    if (s_Entries == nullptr)
        s_Entries = EntryList::New();
    for (int32_t i = 0; i < s_Entries->Count(); ++i)
    {
        StencilMaterialEntry* entry = s_Entries->get_Item(i);
        // The pair of base material and stencil value is the key. Two graphics with the same base
        // and value 3 share one copy with a count of 2.
        if (entry->baseMat == baseMaterial && entry->stencilID == stencilValue)
        {
            ++entry->count;
            return entry->customMat;
        }
    }
    auto* entry = Managed::New<StencilMaterialEntry>();
    entry->count = 1;
    entry->stencilID = stencilValue;
    entry->baseMat = baseMaterial;
    entry->customMat = ZozezEngine::Material::NewCopy(baseMaterial);
    // For value 3 and a base named "Panel" the name is "Stencil Id:3, Panel (Clone)".
    entry->customMat->set_name(Managed::NewString((kCopyPrefix + std::to_string(stencilValue) + kCopySeparator +
                                                        StencilUtf8(baseMaterial->get_name()) + kCopySuffix)
                                                           .c_str()));
    entry->customMat->set_hideFlags(ZozezEngine::HideFlags::HideAndDontSave);
    // The operation is optional and needs its own check; the stencil property was already checked
    // above.
    if (baseMaterial->HasProperty(Managed::NewString(kStencilOpProperty)))
        entry->customMat->SetInt(Managed::NewString(kStencilOpProperty), kStencilOpReplace);
    entry->customMat->SetInt(Managed::NewString(kStencilProperty), stencilValue);
    s_Entries->Add(entry);
    return entry->customMat;
}

// Takes the copy that Add returned, not the base material. Null or an unknown material changes
// nothing.
void StencilMaterialCache::Remove(ZozezEngine::Material* customMaterial)
{
    if (IsNull(customMaterial) || s_Entries == nullptr)
        return;
    for (int32_t i = 0; i < s_Entries->Count(); ++i)
    {
        StencilMaterialEntry* entry = s_Entries->get_Item(i);
        if (entry->customMat != customMaterial)
            continue;
        // Only the last holder destroys the copy: with a count of 2 the first Remove leaves 1, the
        // second reaches 0. The return below follows at once, so removing the item does not upset
        // the loop.
        if (--entry->count == 0)
        {
            if (ZozezEngine::Application::get_isEditor())
                ZozezEngine::Object::DestroyImmediate(entry->customMat);
            else
                ZozezEngine::Object::Destroy(entry->customMat);
            entry->baseMat = nullptr;
            s_Entries->RemoveAt(i);
        }
        return;
    }
}

// The flags are set before the base constructor runs, so anything it calls already sees them.
void MaskableGraphic::Ctor()
{
    m_Maskable = true;
    m_NeedsRecalculation = true;
    Graphic::Ctor();
}

void MaskableGraphic::set_maskable(bool value)
{
    if (value == m_Maskable)
        return;
    m_Maskable = value;
    SetMaterialDirtyVirtual();
}

// The copy is fetched once and kept until ReleaseMaskMaterial clears it. The base getter is named
// explicitly, because a virtual call would come back here.
ZozezEngine::Material* MaskableGraphic::get_material()
{
    UpdateMaskState();
    if (m_InsideMask)
    {
        // Sets one bit per enabled mask above: depth 1 gives 1, depth 2 gives 3, depth 3 gives 7.
        // If the masks above are all disabled, depth 0 gives 0, Add returns null and the plain
        // material is used.
        if (IsNull(m_MaskMaterial))
            m_MaskMaterial = StencilMaterialCache::Add(Graphic::get_material(), (1 << m_StencilDepth) - 1);
        if (IsAlive(m_MaskMaterial))
            return m_MaskMaterial;
    }
    return Graphic::get_material();
}

// Without the release, get_material would go on returning the old copy after the base material or
// the depth had changed.
void MaskableGraphic::SetMaterialDirty()
{
    Graphic::SetMaterialDirty();
    ReleaseMaskMaterial();
}

// The pointer is cleared so that a second call, such as a disable after a dirty mark, does not
// take away another graphic's reference.
void MaskableGraphic::ReleaseMaskMaterial()
{
    StencilMaterialCache::Remove(m_MaskMaterial);
    m_MaskMaterial = nullptr;
}

// Called by name from a mask above. The flag is set before the material is marked dirty, so a
// material read from then on uses the new depth.
void MaskableGraphic::OnParentMaskStateChanged()
{
    m_NeedsRecalculation = true;
    SetMaterialDirtyVirtual();
}

// Masks do not notify inactive objects, so changes may have been missed while this one was off.
void MaskableGraphic::OnEnable()
{
    Graphic::OnEnable();
    m_NeedsRecalculation = true;
}

// A disabled graphic must not keep a shared copy alive.
void MaskableGraphic::OnDisable()
{
    Graphic::OnDisable();
    ReleaseMaskMaterial();
}

// The new ancestors may carry other masks, so the stored depth no longer holds.
void MaskableGraphic::OnTransformParentChanged()
{
    Graphic::OnTransformParentChanged();
    m_NeedsRecalculation = true;
}

// The walk starts at the parent, so a mask on the graphic's own object does not count. A graphic
// that is not maskable skips the loop and stays outside, whatever its depth.
void MaskableGraphic::UpdateMaskState()
{
    if (!m_NeedsRecalculation)
        return;
    m_StencilDepth = CountMasksAbove();
    m_InsideMask = false;
    ComponentList* masks = Collections::ComponentListRecycler::Get();
    for (ZozezEngine::Transform* t = get_transform()->get_parent(); t != nullptr && m_Maskable; t = t->get_parent())
    {
        StencilMasksOn(t, masks);
        // One mask is enough here, even a disabled one; the depth decides whether a copy results.
        if (masks->Count() > 0)
        {
            m_InsideMask = true;
            break;
        }
    }
    m_NeedsRecalculation = false;
    Collections::ComponentListRecycler::Release(masks);
}

// An object adds at most one level, however many masks it carries. With enabled masks on two
// ancestors and a disabled one between them the depth is 2.
int32_t MaskableGraphic::CountMasksAbove()
{
    int32_t depth = 0;
    ComponentList* masks = Collections::ComponentListRecycler::Get();
    for (ZozezEngine::Transform* t = get_transform()->get_parent(); t != nullptr; t = t->get_parent())
    {
        StencilMasksOn(t, masks);
        for (int32_t i = 0; i < masks->Count(); ++i)
            if (EventSystems::detail::CallVirtual<bool>(masks->get_Item(i), "IsMaskingEnabled"))
            {
                // Nesting beyond the limit stays at kMaxStencilDepth, which also bounds the shift
                // in get_material.
                depth = std::clamp(depth + 1, 0, kMaxStencilDepth);
                break;
            }
    }
    Collections::ComponentListRecycler::Release(masks);
    return depth;
}
} // namespace ZozezEngine::UI
