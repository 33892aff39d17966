#pragma once
// Drawing a texture into a screen rectangle with fixed-size borders (nine-slice), in the
// coordinates of the current projection: the shared GUI texture material (made once from
// the built-in "Internal-GUITexture.shader") or a given one, through the device's dynamic
// geometry. Used by GUITexture, the immediate-mode GUI and Graphics.DrawTexture. Main thread.

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Shaders/MaterialFwd.h"

#include <cstdint>

class Texture;
namespace ShaderLang
{
class PropertySheet;
}

struct GUITextureBorders
{
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;
};

// sourceRect in texture coordinates (0..1). A null texture logs "DrawGUITexture: texture is
// null"; a texture without pixels draws nothing (its texture coordinates would be infinite).
// Without borders one quad is drawn, else the nine-slice grid; borders wider or taller than
// the rectangle are not clamped (the middle turns inside out).
void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect,
                    const GUITextureBorders& borders, ColorRGBA32 color, Material* material);
void DrawGUITexture(const Rectf& screenRect, Texture* texture, const GUITextureBorders& borders, ColorRGBA32 color,
                    Material* material = nullptr);

// Sixteen vertices, row by row (ys) and column by column (xs) with their texture
// coordinates, the nine cells two triangles each, drawn once per pass of the material, with
// sheet in place of the material's own properties when given.
void DrawNineSliceGrid(const float (&xs)[4], const float (&ys)[4], const float (&us)[4], const float (&vs)[4],
                       ColorRGBA32 color, Material& material, const ShaderLang::PropertySheet* sheet = nullptr);

// The shared material of GUI textures; null when the built-in shader is missing.
Material* GetGUITextureMaterial();
// For a 2D texture of data size width x height that is not a power of two in both, that the
// device cannot keep at that size and that is not uploaded padded (lightmap format 6): the
// share of its device size the data fills at mip level mipShift (at most 31; 1 where the
// device size at that level is below 1). False, fractions untouched, for any other texture.
bool GetNPOTTextureFractions(const Texture& texture, int width, int height, int mipShift, Vector2f& fractions);
// The mip level a GUI texture samples from: the master texture limit with mipmaps, else 0.
int GetGUITextureMipShift(const Texture& texture);
// The scale that maps texture coordinates 0..1 onto the used part of a texture the device
// keeps at a larger power-of-two size.
Vector2f GetGUITextureScale(Texture& texture);

// A projection of one unit per pixel over a rectangle of width x height at the origin, with
// identity view and world; the previous device matrices come back when it goes.
class ScopedPixelProjection
{
public:
    ScopedPixelProjection(float width, float height);
    ~ScopedPixelProjection();
    ScopedPixelProjection(const ScopedPixelProjection&) = delete;
    ScopedPixelProjection& operator=(const ScopedPixelProjection&) = delete;

private:
    float m_World[16];
    float m_View[16];
    float m_Projection[16];
};
