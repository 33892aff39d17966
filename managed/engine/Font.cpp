#include "managed/engine/Font.h"

#include "platform/runtime/Delegate.h"

namespace ZozezEngine
{
void Font::add_textureRebuilt(System::Delegate* value)
{
    textureRebuilt = Managed::Cast<FontTextureRebuiltHandler>(Managed::CombineDelegates(textureRebuilt, value));
}

void Font::remove_textureRebuilt(System::Delegate* value)
{
    textureRebuilt = Managed::Cast<FontTextureRebuiltHandler>(Managed::RemoveDelegate(textureRebuilt, value));
}

void Font::InvokeTextureRebuilt_Internal(Font* font)
{
    if (FontTextureRebuiltHandler* handler = textureRebuilt)
    {
        void* args[] = {font};
        Managed::InvokeDelegate(handler, args);
    }
    if (font == nullptr)
        Managed::RaiseNullReference();
    if (FontTextureRebuildCallback* callback = font->m_FontTextureRebuildCallback)
        Managed::InvokeDelegate(callback, nullptr);
}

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
