#include "managed/engine/Font.h"

namespace ZozezEngine
{
Material* Font::get_material()
{
    using Fn = Material* (*)(Font*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Font::get_material()")(this);
}

bool Font::HasCharacter(char16_t c)
{
    using Fn = bool (*)(Font*, int32_t);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Font::HasCharacter(System.Char)")(this, int32_t(c));
}

bool Font::get_dynamic()
{
    using Fn = bool (*)(Font*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Font::get_dynamic()")(this);
}

int32_t Font::get_fontSize()
{
    using Fn = int32_t (*)(Font*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Font::get_fontSize()")(this);
}
} // namespace ZozezEngine
