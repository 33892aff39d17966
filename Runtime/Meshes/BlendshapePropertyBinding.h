#pragma once
// The custom animation binding of blend-shape weights: a curve whose attribute is
// "blendShape." followed by a channel name drives that channel's weight on a
// SkinnedMeshRenderer (binding type 20, class 137). It also maps the attribute name to
// and from the serialized property path "m_BlendShapeWeights.Array.data[<index>]".
// Main thread only.

#include "Runtime/Meshes/AnimationBinding.h"

class BlendshapePropertyBinding : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve& bound) const override;
    void SetFloatValue(const BoundCurve& bound, float value) const override;
    void SetPPtrValue(const BoundCurve&, int32_t) const override {}
    int32_t GetPPtrValue(const BoundCurve&) const override { return 0; }
    bool GenerateBinding(const std::string& attribute, bool isPPtrCurve, GenericBinding& out) const override;
    int32_t BindValue(Object& target, const GenericBinding& binding, BoundCurve& out) const override;
    std::string SerializedPropertyPathToCurveAttribute(Object* target, const std::string& path) const override;
    std::string CurveAttributeToSerializedPath(const BoundCurve& bound) const override;
};

// Creates and registers the process's one binding; destroys and unregisters it.
void CreateBlendshapePropertyBinding();
void DestroyBlendshapePropertyBinding();
