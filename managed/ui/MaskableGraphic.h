#pragma once
// ZozezEngine.UI.MaskableGraphic: a graphic that counts the enabled masks above it and draws
// with a stencil-testing copy of its material while inside one; and the
// StencilMaterialCache that shares those copies per (material, stencil value), counted by
// use. Main thread.

#include "managed/ui/Graphic.h"

namespace ZozezEngine::UI
{
struct IStencilMask
{
    ZZ_INTERFACE(IStencilMask);
    ZZ_ABSTRACT_METHOD(IsMaskingEnabled, bool());
};

struct IMaskStateListener
{
    ZZ_INTERFACE(IMaskStateListener);
    ZZ_ABSTRACT_METHOD(OnParentMaskStateChanged, void());
};

// One shared copy: the material it copies, the copy, its users and its stencil value.
class StencilMaterialEntry : public System::Object
{
    ZZ_CLASS_EX(StencilMaterialEntry, System::Object, Managed::kTypeAttrSealed);

public:
    ZZ_FIELD(ZozezEngine::Material*, baseMat);
    ZZ_FIELD(ZozezEngine::Material*, customMat);
    ZZ_FIELD(int32_t, count);
    ZZ_FIELD(int32_t, stencilID);
};

class StencilMaterialCache : public System::Object
{
    ZZ_CLASS_EX(StencilMaterialCache, System::Object,
                Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract | Managed::kTypeAttrSealed);

public:
    // The shader properties the UI shaders read.
    static constexpr const char* kStencilProperty = "_Stencil";
    static constexpr const char* kStencilOpProperty = "_StencilOp";
    // The stencil operation the copies write (replace).
    static constexpr int32_t kStencilOpReplace = 3;

    using EntryList = System::Collections::Generic::List<StencilMaterialEntry*>;
    ZZ_STATIC_FIELD(EntryList*, s_Entries);

    // A copy of the material writing and testing the stencil value, shared and counted; none for
    // a value of 0 or less, a missing material or one without the stencil property (warned).
    static ZozezEngine::Material* Add(ZozezEngine::Material* baseMaterial, int32_t stencilValue);
    ZZ_METHOD(Add);
    // Gives one use back; the last use destroys the copy.
    static void Remove(ZozezEngine::Material* customMaterial);
    ZZ_METHOD(Remove);
    // Entries alive now; tests only.
    static int32_t Count() { return s_Entries != nullptr ? s_Entries->Count() : 0; }
};

class MaskableGraphic : public Graphic
{
    ZZ_CLASS_EX(MaskableGraphic, Graphic, Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract);

public:
    ZZ_IMPLEMENTS(IMaskStateListener);

    // Nested masks beyond this count as this many.
    static constexpr int32_t kMaxStencilDepth = 8;

    ZZ_FIELD(bool, m_Maskable);
    ZZ_PRIVATE_FIELD(ZozezEngine::Material*, m_MaskMaterial);
    ZZ_PRIVATE_FIELD(int32_t, m_StencilDepth);
    ZZ_PRIVATE_FIELD(bool, m_InsideMask);
    ZZ_PRIVATE_FIELD(bool, m_NeedsRecalculation);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    bool get_maskable() const { return m_Maskable; }
    ZZ_METHOD(get_maskable);
    void set_maskable(bool value);
    ZZ_METHOD(set_maskable);
    // Inside a mask: the shared stencil copy of the graphic's material.
    ZozezEngine::Material* get_material();
    ZZ_METHOD(get_material);
    void set_material(ZozezEngine::Material* value) { Graphic::set_material(value); }
    ZZ_METHOD(set_material);
    void SetMaterialDirty();
    ZZ_METHOD(SetMaterialDirty);
    void OnParentMaskStateChanged();
    ZZ_METHOD(OnParentMaskStateChanged);

    void OnEnable();
    ZZ_METHOD(OnEnable);
    void OnDisable();
    ZZ_METHOD(OnDisable);
    void OnTransformParentChanged();
    ZZ_METHOD(OnTransformParentChanged);

    int32_t StencilDepth() const { return m_StencilDepth; }
    bool InsideMask() const { return m_InsideMask; }

protected:
    void ReleaseMaskMaterial();
    void UpdateMaskState();
    int32_t CountMasksAbove();
};
} // namespace ZozezEngine::UI
