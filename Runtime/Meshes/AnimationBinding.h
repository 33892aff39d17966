#pragma once
// Animation bindings: how an animated property named by a GenericBinding (path and
// property hashes, class, custom type) is resolved to its target. Properties that are not
// plain fields (blend-shape weights, a renderer's materials, a sprite renderer's sprite,
// script properties) are bound by objects of IAnimationBinding that their subsystems
// register by binding-type number and class in the process's AnimationBindingCache. The
// cache's binding of plain and script fields lives with the animation code
// (Runtime/Animation/GenericAnimationBindings.cpp). Main thread.

#include "Runtime/Meshes/GenericBinding.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class Object;
class IAnimationBinding;
class Transform;

// A curve resolved to its target.
struct BoundCurve
{
    // The field's address, or the custom binding's own value (a shape or material index).
    intptr_t target = 0;
    // 5 float field, 6 bool field, 7 active flag, 9 script reference field, 20-24 custom; 0 unbound.
    int32_t bindType = 0;
    const IAnimationBinding* customBinding = nullptr;
    Object* targetObject = nullptr;
    // An object-reference field's class: only objects of it are stored.
    int32_t referencedClassID = -1;
};

class IAnimationBinding
{
public:
    virtual float GetFloatValue(const BoundCurve& bound) const = 0;
    virtual void SetFloatValue(const BoundCurve& bound, float value) const = 0;
    virtual void SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const = 0;
    virtual int32_t GetPPtrValue(const BoundCurve& bound) const = 0;
    // Whether the path names a property of this binding; fills the attribute.
    virtual bool GenerateBinding(const std::string& attribute, bool isPPtrCurve, GenericBinding& out) const = 0;
    // The value type (kBoundValue...) or class identifier bound, or kBindingFailed.
    virtual int32_t BindValue(Object& target, const GenericBinding& binding, BoundCurve& out) const = 0;
    // The curve attribute of a serialized property path, or empty.
    virtual std::string SerializedPropertyPathToCurveAttribute(Object* target, const std::string& path) const;
    // The serialized property path of a bound curve, or empty.
    virtual std::string CurveAttributeToSerializedPath(const BoundCurve& bound) const;
    virtual ~IAnimationBinding() = default;
};

struct AnimationPropertyTable;

// The custom bindings by type number, and the property tables of plain components (by
// class) and of script classes (by managed class), built on first use.
class AnimationBindingCache
{
public:
    static constexpr int kCustomBindingCount = 25;
    static constexpr int kClassTableCount = 236;

    AnimationBindingCache();
    ~AnimationBindingCache();
    AnimationBindingCache(const AnimationBindingCache&) = delete;
    AnimationBindingCache& operator=(const AnimationBindingCache&) = delete;

    // Appends the pair and stores the binding at its type number (a number registered
    // again replaces the earlier binding).
    void RegisterBinding(int32_t classID, int32_t bindingType, const IAnimationBinding* binding);
    // Its subsystem's clean-up: the number has no binding any more.
    void UnregisterBinding(int32_t bindingType);
    const IAnimationBinding* GetCustomBinding(int32_t bindingType) const;
    // The class the binding was registered for, or 0.
    int32_t GetCustomBindingClass(int32_t bindingType) const;

    // The value type bound (kBoundValueFloat, kBoundValueBool, a referenced class) or
    // kBindingFailed with the curve cleared; target is the transform the path names.
    int32_t BindGenericFloat(const GenericBinding& binding, Transform& target, BoundCurve& out);
    int32_t BindGenericPPtr(const GenericBinding& binding, Transform& target, BoundCurve& out);

    // Frees the script classes' tables (rebuilt on the next binding).
    void ClearScriptPropertyTables();
    void ClearPropertyTables();

private:
    std::vector<std::pair<int32_t, int32_t>> m_RegisteredBindings;
    const IAnimationBinding* m_CustomBindings[kCustomBindingCount] = {};
    AnimationPropertyTable* m_ClassTables[kClassTableCount] = {};
    std::vector<AnimationPropertyTable*> m_ScriptTables;
    uint32_t m_IsActiveHash;
};

// The process-wide cache: made by the runtime's set-up before the classes register their
// bindings (elsewhere by the first class that registers one); null after shutdown.
AnimationBindingCache* GetAnimationBindingCache();
// Puts the cache's making and freeing on the runtime set-up list (the player's start-up).
void RegisterAnimationBindingCache();
// Makes the cache when there is none; the runtime's shutdown destroys it.
void CreateAnimationBindingCache();
void DestroyAnimationBindingCache();
