#include "managed/engine/Font.h"

#include "managed/engine/calls/GUIElementCalls.h"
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
    return Calls::Font_get_material(this);
}

bool Font::HasCharacter(char16_t c)
{
    return Calls::Font_HasCharacter(this, int32_t(c));
}

bool Font::get_dynamic()
{
    return Calls::Font_get_dynamic(this);
}

int32_t Font::get_fontSize()
{
    return Calls::Font_get_fontSize(this);
}
} // namespace ZozezEngine
