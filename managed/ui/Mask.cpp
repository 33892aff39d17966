/*
 * Keeps a graphic's mask flag and material in step with the mask's state. Enabling, disabling or a
 * change of a sibling graphic leads to one notification, which updates the canvas renderer, marks
 * the graphic's material dirty and calls the listeners on active objects below. The material
 * itself is made on request in ModifyMaterial, and the mask owns at most one such copy at a time.
 */
#include "managed/ui/Mask.h"

#include "managed/ui/detail/VirtualCall.h"

#include "managed/engine/Application.h"
#include "managed/engine/Debug.h"
#include "managed/engine/GameObject.h"

#include "platform/runtime/Class.h"
#include "platform/runtime/Strings.h"

#include <string>

namespace ZozezEngine::UI
{
namespace
{
constexpr const char* kMaskCopyPrefix = "Hidden Mask Material for ";
constexpr const char* kMaskCopySuffix = "";
constexpr const char* kNoColorMaskBefore = "Material ";
constexpr const char* kNoColorMaskAfter = " doesn't have a color mask property";
constexpr int32_t kAllColorChannels = 15;

using ComponentList = Collections::ComponentListRecycler::ComponentList;

// Every component on the object and its active descendants.
void CollectBelow(ZozezEngine::Transform* t, ComponentList* scratch, ComponentList* out)
{
    // An inactive object ends the walk for its whole subtree.
    if (!t->get_gameObject()->get_activeInHierarchy())
        return;
    scratch->Clear();
    t->GetComponents(TypeOf<ZozezEngine::Component>(), scratch);
    // The scratch list is shared by the whole recursion, so its content must be copied out before
    // the children overwrite it.
    for (int32_t i = 0; i < scratch->Count(); ++i)
        out->Add(scratch->get_Item(i));
    const int32_t children = t->get_childCount();
    for (int32_t i = 0; i < children; ++i)
        CollectBelow(t->GetChild(i), scratch, out);
}
} // namespace

// A missing or destroyed graphic is looked up again on each call, so one added later is found.
Graphic* Mask::get_graphic()
{
    if (IsNull(m_Graphic))
        m_Graphic = GetComponent<Graphic>();
    return m_Graphic;
}

ZozezEngine::RectTransform* Mask::get_rectTransform()
{
    if (m_RectTransform == nullptr)
        m_RectTransform = Managed::As<ZozezEngine::RectTransform>(get_transform());
    return m_RectTransform;
}

void Mask::set_showMaskGraphic(bool value)
{
    if (m_ShowMaskGraphic == value)
        return;
    m_ShowMaskGraphic = value;
    // The copy in use still has the old colour mask; marking the material dirty gets the new value
    // applied when ModifyMaterial next runs.
    if (IsAlive(get_graphic()))
        get_graphic()->SetMaterialDirtyVirtual();
}

bool Mask::AcceptsRaycast(ZozezEngine::Vector2 screenPoint, ZozezEngine::Camera* eventCamera)
{
    return ZozezEngine::RectTransformUtility::RectangleContainsScreenPoint(get_rectTransform(), screenPoint,
                                                                           eventCamera);
}

// Works on a list gathered before the first callback, so a listener that changes the hierarchy
// does not disturb the loop.
void Mask::NotifyMaskStateChanged()
{
    if (Graphic* graphic = get_graphic(); IsAlive(graphic))
    {
        graphic->get_canvasRenderer()->set_isMask(IsActive());
        graphic->SetMaterialDirtyVirtual();
    }
    ComponentList* components = Collections::ComponentListRecycler::Get();
    ComponentList* scratch = Collections::ComponentListRecycler::Get();
    CollectBelow(get_transform(), scratch, components);
    Managed::Class* listener = Managed::ClassOf<IMaskStateListener>();
    ZozezEngine::GameObject* own = get_gameObject();
    for (int32_t i = 0; i < components->Count(); ++i)
    {
        ZozezEngine::Component* component = components->get_Item(i);
        // The null check comes first, as an earlier callback may have destroyed the component.
        // Components on the mask's own object are left out because a mask affects only what lies
        // below it.
        if (IsNull(component) || component->get_gameObject() == own || !Managed::IsInstanceOf(component, listener))
            continue;
        EventSystems::detail::CallVirtual<void>(component, "OnParentMaskStateChanged");
    }
    Collections::ComponentListRecycler::Release(scratch);
    Collections::ComponentListRecycler::Release(components);
}

// Once the mask is inactive, ModifyMaterial returns the base material, so the copy freed here is
// not made again until the mask is active.
void Mask::OnDisable()
{
    ClearRenderMaterial();
    NotifyMaskStateChanged();
}

void Mask::ClearRenderMaterial()
{
    // The copy may have been destroyed elsewhere; then only the stale pointer is dropped.
    if (IsNull(m_RenderMaterial))
    {
        m_RenderMaterial = nullptr;
        return;
    }
    if (ZozezEngine::Application::get_isEditor())
        ZozezEngine::Object::DestroyImmediate(m_RenderMaterial);
    else
        ZozezEngine::Object::Destroy(m_RenderMaterial);
    m_RenderMaterial = nullptr;
}

// Each call destroys the copy returned by the previous one, so callers must not hold on to it. An
// inactive mask or a null base gets the base back, which the mask does not own.
ZozezEngine::Material* Mask::ModifyMaterial(ZozezEngine::Material* baseMaterial)
{
    ClearRenderMaterial();
    if (!IsActive() || IsNull(baseMaterial))
        return baseMaterial;
    const std::string baseName = Managed::ToUtf8(baseMaterial->get_name());
    m_RenderMaterial = ZozezEngine::Material::NewCopy(baseMaterial);
    m_RenderMaterial->set_name(Managed::NewString((kMaskCopyPrefix + baseName + kMaskCopySuffix).c_str()));
    m_RenderMaterial->set_hideFlags(ZozezEngine::HideFlags::HideAndDontSave);
    System::String* property = Managed::NewString(kColorMaskProperty);
    // Writing 0 hides the graphic's colours while it is still drawn. Without the property the copy
    // is returned unchanged after the warning.
    if (m_RenderMaterial->HasProperty(property))
        m_RenderMaterial->SetInt(property, m_ShowMaskGraphic ? kAllColorChannels : 0);
    else
        ZozezEngine::Debug::LogWarning(
            Managed::NewString((kNoColorMaskBefore + baseName + kNoColorMaskAfter).c_str()), baseMaterial);
    return m_RenderMaterial;
}
} // namespace ZozezEngine::UI
