#pragma once
// Custom animation bindings: properties that are not plain fields (blend-shape weights,
// a sprite renderer's sprite) are bound by objects of IAnimationBinding registered by
// binding-type number and class. The animation system finds them here. Main thread.

#include <cstdint>
#include <string>

class Object;
class IAnimationBinding;

// Binding-type numbers of the custom bindings ("customType" of a GenericBinding).
enum AnimationBindingType : int32_t
{
    kAnimationBindingBlendShape = 20,
    kAnimationBindingRenderer = 21,
    kAnimationBindingRendererMaterial = 22,
    kAnimationBindingSpriteRenderer = 23,
    kAnimationBindingScriptProperty = 24,
};

// Value types a bind operation answers (else a class identifier of an object reference).
constexpr int32_t kBoundValueInt = 100000;
constexpr int32_t kBoundValueBool = 100001;
constexpr int32_t kBoundValueFloat = 100002;
constexpr int32_t kBindingFailed = -1;

// One curve's binding as animation clips store it.
struct GenericBinding
{
    uint32_t path = 0;      // hash of the transform path
    uint32_t attribute = 0; // for custom bindings, chosen by the binding
    int32_t script = 0;     // instance identifier of the script, or 0
    uint16_t classID = 0;
    uint8_t customType = 0;
    uint8_t isPPtrCurve = 0;
};

// A curve resolved to its target.
struct BoundCurve
{
    int32_t valueSlot = 0; // chosen by the binding (the blend-shape channel index)
    int32_t customType = 0;
    const IAnimationBinding* binding = nullptr;
    Object* target = nullptr;
};

class IAnimationBinding
{
public:
    virtual ~IAnimationBinding() = default;
    virtual float GetFloatValue(const BoundCurve& bound) const = 0;
    virtual void SetFloatValue(const BoundCurve& bound, float value) const = 0;
    virtual void SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const = 0;
    virtual int32_t GetPPtrValue(const BoundCurve& bound) const = 0;
    virtual bool GenerateBinding(const std::string& attribute, bool isPPtrCurve, GenericBinding& out) const = 0;
    // The value type (kBoundValue...) or class identifier bound, or kBindingFailed.
    virtual int32_t BindValue(Object& target, const GenericBinding& binding, BoundCurve& out) const = 0;
    virtual std::string PropertyPathToAttributeName(Object* target, const std::string& path) const;
    virtual std::string BoundCurveToPropertyPath(const BoundCurve& bound) const;
};

// The registry of custom bindings, by binding-type number, with the class each was
// registered for. A number registered again replaces the earlier one.
class AnimationBindingCache
{
public:
    void RegisterBinding(int32_t classID, int32_t bindingType, const IAnimationBinding* binding);
    void UnregisterBinding(int32_t bindingType);
    const IAnimationBinding* FindBinding(int32_t bindingType) const;
    // The class the binding was registered for, or 0.
    int32_t GetBindingClass(int32_t bindingType) const;

private:
    static constexpr int32_t kSlotCount = 32;
    struct Slot
    {
        int32_t classID = 0;
        const IAnimationBinding* binding = nullptr;
    };
    Slot m_Slots[kSlotCount];
};

AnimationBindingCache& GetAnimationBindingCache();
