// Internal calls of ZozezEngine.Sprite (rectangles, pixels per unit, texture, border),
// ZozezEngine.SpriteRenderer (the rendered sprite) and ZozezEngine.Sprites.DataUtility
// (UV rectangles, padding and minimum size for the UI). Main thread.

#include "bindings/engine/BindingConventions.h"

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Meshes/Sprite.h"
#include "Runtime/Meshes/SpriteRenderer.h"

namespace
{
Sprite& SpriteOf(ScriptingObjectPtr sprite)
{
    return ScriptingObjectToNativeChecked<Sprite>(sprite);
}

void Sprite_CUSTOM_INTERNAL_get_textureRect(ScriptingObjectPtr self, Rectf* value)
{
    if (!SpriteOf(self).GetTextureRect(*value))
        RaiseZozezException("Sprite is not rectangle-packed. TextureRect is invalid.");
}

void SpriteRenderer_CUSTOM_SetSprite_INTERNAL(ScriptingObjectPtr self, ScriptingObjectPtr sprite)
{
    PPtr<Sprite> reference;
    reference.SetInstanceID(GetInstanceIDFromScriptingWrapper(sprite));
    ScriptingObjectToNativeChecked<SpriteRenderer>(self).SetSprite(reference);
}
} // namespace

#include "bindings/engine/SpriteCalls.inc"
