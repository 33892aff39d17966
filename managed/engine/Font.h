#pragma once
// ZozezEngine.Font: a font asset's material, size, dynamic flag and character coverage.
// Main thread.

#include "managed/engine/Material.h"
#include "managed/engine/Object.h"

namespace ZozezEngine
{
class Font : public Object
{
    ZZ_CLASS_EX(Font, Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    Material* get_material();
    ZZ_METHOD(get_material);
    bool HasCharacter(char16_t c);
    ZZ_METHOD(HasCharacter);
    // Rendered from a font file at run time.
    bool get_dynamic();
    ZZ_METHOD(get_dynamic);
    int32_t get_fontSize();
    ZZ_METHOD(get_fontSize);
};
} // namespace ZozezEngine
