#pragma once
// The attribute queries the engine calls by name on script classes: which components a
// script requires, which class of a script hierarchy forbids multiple instances, and
// whether a script runs in edit mode. Each walks from the class towards MonoBehaviour
// (not included), asking every class for its own attributes only.

#include "managed/engine/Attributes.h"
#include "managed/engine/ManagedBase.h"

namespace ZozezEngine
{
class AttributeHelperEngine : public System::Object
{
    ZZ_CLASS_EX(AttributeHelperEngine, System::Object,
                Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract | Managed::kTypeAttrSealed);

public:
    // The most basic class of the hierarchy that carries DisallowMultipleComponent; null when none.
    static System::Type* GetParentTypeDisallowingMultipleInclusion(System::Type* type);
    ZZ_METHOD(GetParentTypeDisallowingMultipleInclusion);
    ZZ_ATTRIBUTE(NotRenamedAttribute);
    // The types the hierarchy's RequireComponent attributes name; null when there are none.
    static Managed::Array<System::Type*>* GetRequiredComponents(System::Type* type);
    ZZ_METHOD(GetRequiredComponents);
    ZZ_ATTRIBUTE(NotRenamedAttribute);
    // True when a class of the hierarchy carries ExecuteInEditMode.
    static bool CheckIsEditorScript(System::Type* type);
    ZZ_METHOD(CheckIsEditorScript);
    ZZ_ATTRIBUTE(NotRenamedAttribute);
};
} // namespace ZozezEngine
