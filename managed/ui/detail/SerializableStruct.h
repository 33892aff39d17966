/*
 * Supplies a macro that, placed in a struct's body, adds the common class members and a ZzDescribe
 * function that fills in the runtime's description of the struct as a public, sealed, serializable
 * value type.
 */
#pragma once
// A value type that scripts' serialized fields store (the serializable type attribute set);
// otherwise as ZZ_STRUCT.

#include "platform/runtime/Registration.h"

// The managed name is the argument's own text: ColorBlock gives "ColorBlock", while a qualified
// argument would put the qualifiers in the name too. kZzManagedNamespace is looked up where the
// macro is used, so it must be visible there. The closing static_assert(true) takes the semicolon
// written after the macro.
#define ZZ_UI_SERIALIZABLE_STRUCT(Self_)                                                                               \
    ZZ_DETAIL_CLASS_COMMON(Self_);                                                                                     \
    static void ZzDescribe(::Managed::ClassDesc& zzDesc)                                                               \
    {                                                                                                                  \
        zzDesc.name = #Self_;                                                                                          \
        zzDesc.nameSpace = kZzManagedNamespace;                                                                        \
        zzDesc.parent = ::Managed::ClassOf<::System::ValueType>();                                                     \
        zzDesc.kind = ::Managed::ClassKind::ValueType;                                                                 \
        zzDesc.code = ::Managed::ElementType::ValueType;                                                               \
        zzDesc.flags = ::Managed::kTypeAttrPublic | ::Managed::kTypeAttrSealed | ::Managed::kTypeAttrSerializable;    \
    }                                                                                                                  \
    static_assert(true)
