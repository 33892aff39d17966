#pragma once
// The animation bindings of renderers (class 25 and derived): object-reference curves on
// "m_Materials.Array.data[i]" swap material i, and float curves on "material.<name>" (with an
// optional ".r"/".g"/".b"/".a" colour or ".x"/".y"/".z"/".w" vector component) animate a
// material property through the renderer's property block. The renderer class start-up
// registers them. Main thread.

#include "Runtime/Meshes/AnimationBinding.h"

// The binding value of a material property curve: the property name's key (or, once bound,
// its id) in bits 0-27, the component in bits 28-29 and the kind in bits 30-31.
enum RendererMaterialPropertyKind : uint32_t
{
    kRendererMaterialVector = 0,
    kRendererMaterialColor = 1,
    kRendererMaterialFloat = 2,
};

class RendererAnimationBinding : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve&) const override { return 0.0F; }
    void SetFloatValue(const BoundCurve&, float) const override {}
    void SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const override;
    int32_t GetPPtrValue(const BoundCurve& bound) const override;
    bool GenerateBinding(const std::string& attribute, bool isPPtrCurve, GenericBinding& out) const override;
    int32_t BindValue(Object& target, const GenericBinding& binding, BoundCurve& out) const override;
    std::string CurveAttributeToSerializedPath(const BoundCurve& bound) const override;
};

class RendererMaterialAnimationBinding : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve& bound) const override;
    void SetFloatValue(const BoundCurve& bound, float value) const override;
    void SetPPtrValue(const BoundCurve&, int32_t) const override {}
    int32_t GetPPtrValue(const BoundCurve&) const override { return 0; }
    bool GenerateBinding(const std::string& attribute, bool isPPtrCurve, GenericBinding& out) const override;
    int32_t BindValue(Object& target, const GenericBinding& binding, BoundCurve& out) const override;
};

void RegisterRendererAnimationBindings();
void UnregisterRendererAnimationBindings();
