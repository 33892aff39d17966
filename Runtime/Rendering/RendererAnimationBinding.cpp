/*
 * Lets animation curves drive renderers through two stateless bindings, one swapping the material
 * in a slot and one animating single material values. GenerateBinding turns an attribute path into
 * a 32-bit number, BindValue turns that into the target stored in a BoundCurve, and the get and
 * set calls decode the target each time. Float writes go to the renderer's property block and
 * leave its materials untouched, while reads try the block first and then the materials. Both
 * bindings are owned here and are registered with the animation binding cache between the register
 * and unregister calls.
 */
#include "Runtime/Rendering/RendererAnimationBinding.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Rendering/Renderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Utilities/PropertyNames.h"

#include <cstdlib>
#include <cstring>

namespace
{
constexpr char kMaterialSlotPrefix[] = "m_Materials.Array.data[";
constexpr char kMaterialPropertyPrefix[] = "material.";
// Covers bits 0-27. A key with all of these bits set stands for "no such property".
constexpr uint32_t kPropertyKeyMask = 0x0FFFFFFFu;

RendererAnimationBinding* s_MaterialSlots = nullptr;
RendererMaterialAnimationBinding* s_MaterialProperties = nullptr;

// The class check must come before the cast, as a curve's target can be null or an object of
// another class.
Renderer* AsRenderer(Object* object)
{
    return object != nullptr && object->IsDerivedFromClass(kClassIDRenderer) ? static_cast<Renderer*>(object) : nullptr;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

struct MaterialProperty
{
    int id;
    uint32_t component;
    uint32_t kind;
};

// Unpacks a bound target: 0x5000000C gives id 12, component 1 and kind 1, the green channel of a
// colour. The work is done unsigned because float targets have bit 31 set, and shifting a negative
// number would smear the sign into the kind.
MaterialProperty DecodeProperty(int32_t slot)
{
    const uint32_t value = uint32_t(slot);
    const uint32_t key = value & kPropertyKeyMask;
    return MaterialProperty{key == kPropertyKeyMask ? -1 : int(key), (value >> 28) & 3u, value >> 30};
}

float Component(const ColorRGBAf& color, uint32_t index)
{
    const float values[4] = {color.r, color.g, color.b, color.a};
    return values[index];
}

// Returns false and leaves the output alone when the block does not override the property, so the
// caller can go on to the materials.
bool ReadFromBlock(const MaterialPropertyBlock& block, const MaterialProperty& p, float& out)
{
    switch (p.kind)
    {
    case kRendererMaterialFloat:
        if (const float* v = block.FindFloat(p.id))
        {
            out = *v;
            return true;
        }
        return false;
    case kRendererMaterialColor:
    {
        ColorRGBAf color;
        if (!block.GetColor(p.id, color))
            return false;
        out = Component(color, p.component);
        return true;
    }
    default:
        if (const Vector4f* v = block.FindVector(p.id))
        {
            out = (&v->x)[p.component];
            return true;
        }
        return false;
    }
}

float ReadFromMaterial(Material& material, const MaterialProperty& p)
{
    switch (p.kind)
    {
    case kRendererMaterialFloat:
        return material.GetFloat(p.id);
    case kRendererMaterialColor:
        return Component(material.GetColor(p.id), p.component);
    default:
    {
        const Vector4f* v = material.GetOrBuildProperties().GetVector(p.id);
        // A vector missing from the sheet reads as 0. The index relies on x, y, z and w lying next
        // to each other in that order.
        return v != nullptr ? (&v->x)[p.component] : 0.0F;
    }
    }
}
} // namespace

void RendererAnimationBinding::SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const
{
    Renderer* renderer = AsRenderer(bound.targetObject);
    // The slot is checked at every write, because the material count can change after the curve
    // was bound.
    if (renderer == nullptr || int32_t(bound.target) < 0 || int32_t(bound.target) >= renderer->GetMaterialCount())
        return;
    PPtr<Material> material;
    material.SetInstanceID(instanceID);
    renderer->SetMaterial(material, int32_t(bound.target));
}

int32_t RendererAnimationBinding::GetPPtrValue(const BoundCurve& bound) const
{
    Renderer* renderer = AsRenderer(bound.targetObject);
    // No range check is needed here: GetMaterial returns an empty reference for a bad slot, and
    // its ID is what comes back.
    return renderer != nullptr ? renderer->GetMaterial(int32_t(bound.target)).GetInstanceID() : 0;
}

bool RendererAnimationBinding::GenerateBinding(const std::string& attribute, bool isPPtrCurve,
                                               GenericBinding& out) const
{
    if (!isPPtrCurve || !StartsWith(attribute, kMaterialSlotPrefix))
        return false;
    // The prefix test has passed, so this finds the bracket that ends the prefix. For
    // "m_Materials.Array.data[2]" the number after it is parsed up to the closing bracket and the
    // attribute becomes 2.
    const size_t open = attribute.find('[');
    if (open == std::string::npos || attribute.find(']') == std::string::npos)
        return false;
    const long index = std::strtol(attribute.c_str() + open + 1, nullptr, 10);
    if (index == -1)
        return false;
    out.attribute = uint32_t(index);
    return true;
}

int32_t RendererAnimationBinding::BindValue(Object& target, const GenericBinding& binding, BoundCurve& out) const
{
    if (AsRenderer(&target) == nullptr)
        return kBindingFailed;
    out.target = intptr_t(binding.attribute);
    // Tells the caller that the curve supplies materials. The slot itself is not checked against
    // the material count here; SetPPtrValue does that.
    return kClassIDMaterial;
}

// The inverse of GenerateBinding: slot 2 becomes "m_Materials.Array.data[2]" again.
std::string RendererAnimationBinding::CurveAttributeToSerializedPath(const BoundCurve& bound) const
{
    return std::string(kMaterialSlotPrefix) + std::to_string(int32_t(bound.target)) + "]";
}

// An override in the property block wins, as that is where SetFloatValue writes. Otherwise the
// first non-null material that has the property supplies the value, and with none the result is 0.
float RendererMaterialAnimationBinding::GetFloatValue(const BoundCurve& bound) const
{
    Renderer* renderer = AsRenderer(bound.targetObject);
    const MaterialProperty property = DecodeProperty(int32_t(bound.target));
    if (renderer == nullptr || property.id < 0)
        return 0.0F;
    float value = 0.0F;
    if (const MaterialPropertyBlock* block = renderer->GetCustomProperties())
        if (ReadFromBlock(*block, property, value))
            return value;
    for (int i = 0; i < renderer->GetMaterialCount(); ++i)
        if (Material* material = renderer->GetMaterial(i).Get();
            material != nullptr && material->HasProperty(property.id))
            return ReadFromMaterial(*material, property);
    return 0.0F;
}

void RendererMaterialAnimationBinding::SetFloatValue(const BoundCurve& bound, float value) const
{
    Renderer* renderer = AsRenderer(bound.targetObject);
    const MaterialProperty property = DecodeProperty(int32_t(bound.target));
    if (renderer == nullptr || property.id < 0)
        return;
    // Creates the block on the first write, so animating a renderer gives it overrides of its own
    // and other users of the same material are unaffected.
    MaterialPropertyBlock& block = renderer->GetPropertyBlock();
    switch (property.kind)
    {
    case kRendererMaterialFloat:
        block.SetFloat(property.id, value);
        break;
    case kRendererMaterialColor:
        block.SetColorComponent(property.id, value, 4, int(property.component));
        break;
    default:
        block.SetVectorComponent(property.id, value, 4, int(property.component));
        break;
    }
    // The block was edited directly, so the renderer's hash of it is stale until this call
    // recomputes it.
    renderer->PropertyBlockChanged();
}

// Splits off an optional one-letter component and packs the rest. "material._Color.g" gives kind 1
// and component 1, so the top four bits are 0x5; "material._Color.y" gives kind 0 and component 1,
// so 0x1; a name without a dot is a float with kind 2, so 0x8. A longer or unknown suffix is
// refused.
bool RendererMaterialAnimationBinding::GenerateBinding(const std::string& attribute, bool isPPtrCurve,
                                                       GenericBinding& out) const
{
    if (isPPtrCurve || !StartsWith(attribute, kMaterialPropertyPrefix))
        return false;
    std::string name = attribute.substr(std::strlen(kMaterialPropertyPrefix));
    uint32_t kind = kRendererMaterialFloat;
    uint32_t component = 0;
    // Searching from the end means that only the last dot separates the component.
    if (const size_t dot = name.rfind('.'); dot != std::string::npos)
    {
        const std::string suffix = name.substr(dot + 1);
        name.resize(dot);
        static const char kColorLetters[] = "rgba";
        static const char kVectorLetters[] = "xyzw";
        if (suffix.size() != 1)
            return false;
        // strchr also matches the terminating zero of the letter list, so a zero character in the
        // suffix has to be ruled out separately.
        if (const char* at = std::strchr(kColorLetters, suffix[0]); at != nullptr && suffix[0] != '\0')
        {
            kind = kRendererMaterialColor;
            component = uint32_t(at - kColorLetters);
        }
        else if (const char* vat = std::strchr(kVectorLetters, suffix[0]); vat != nullptr && suffix[0] != '\0')
        {
            kind = kRendererMaterialVector;
            component = uint32_t(vat - kVectorLetters);
        }
        else
            return false;
    }
    // The returned id is not used; the call is made for the name table, which BindValue searches
    // by hash. The hash is cut to 28 bits here and the lookup there uses the same 28 bits.
    PropertyNameToID(name.c_str());
    out.attribute = (ComputePropertyNameHash(name.c_str()) & kPropertyKeyMask) | (component << 28) | (kind << 30);
    return true;
}

int32_t RendererMaterialAnimationBinding::BindValue(Object& target, const GenericBinding& binding,
                                                    BoundCurve& out) const
{
    if (AsRenderer(&target) == nullptr)
        return kBindingFailed;
    // If the lookup leaves the id at -1, masking turns it into 28 set bits, which DecodeProperty
    // reads back as -1. Binding still succeeds, but reads then return 0 and writes do nothing.
    // Component and kind are carried over unchanged.
    int id = -1;
    PropertyNameIDFromHash(binding.attribute & kPropertyKeyMask, id);
    out.target = intptr_t((binding.attribute & ~kPropertyKeyMask) | (uint32_t(id) & kPropertyKeyMask));
    return kBoundValueFloat;
}

// Repeated calls reuse the existing binding objects. The cache has to be created before the
// registrations, which use its pointer without a check.
void RegisterRendererAnimationBindings()
{
    if (s_MaterialSlots == nullptr)
        s_MaterialSlots = new RendererAnimationBinding();
    if (s_MaterialProperties == nullptr)
        s_MaterialProperties = new RendererMaterialAnimationBinding();
    CreateAnimationBindingCache();
    GetAnimationBindingCache()->RegisterBinding(kClassIDRenderer, kAnimationBindingRenderer, s_MaterialSlots);
    GetAnimationBindingCache()->RegisterBinding(kClassIDRenderer, kAnimationBindingRendererMaterial,
                                                s_MaterialProperties);
}

void UnregisterRendererAnimationBindings()
{
    // The cache holds pointers to the bindings, so they are unregistered before being deleted.
    // Clearing the pointers afterwards lets a later register call create new ones.
    if (AnimationBindingCache* cache = GetAnimationBindingCache())
    {
        cache->UnregisterBinding(kAnimationBindingRenderer);
        cache->UnregisterBinding(kAnimationBindingRendererMaterial);
    }
    delete s_MaterialSlots;
    delete s_MaterialProperties;
    s_MaterialSlots = nullptr;
    s_MaterialProperties = nullptr;
}
