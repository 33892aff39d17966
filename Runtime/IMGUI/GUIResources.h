#pragma once
// What the immediate-mode GUI draws with: the clip-mask texture, the three GUI materials
// (blit, blend, text), the default and built-in fonts and the default skin. Each is made on
// first use and kept for the process; fonts and the skin are kept as instance identifiers and
// loaded again when they went away. Main thread only.

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Shaders/MaterialFwd.h"

#include <cstdint>

class Font;
class Object;
class Texture;
class Texture2D;
namespace ShaderLang
{
class PropertySheet;
}

constexpr const char* kGUIBlitShaderName = "Internal-GUITextureBlit.shader";
constexpr const char* kGUIBlendShaderName = "Internal-GUITextureClip.shader";
constexpr const char* kGUITextShaderName = "Internal-GUITextureClipText.shader";
constexpr const char* kGUIDefaultSkinName = "GameSkin/GameSkin.guiskin";
constexpr const char* kGUIBuiltinFontName = "Arial.ttf";
constexpr const char* kGUIClipTextureName = "_GUIClipTexture";
constexpr const char* kGUIClipTextureMatrixName = "_GUIClipTextureMatrix";

// 16 x 16 Alpha8, opaque inside a one-texel transparent border.
Texture2D* GetGUIClipTexture();
// Enters the clip texture in a sheet: sampled at eye-linear coordinates through the
// built-in clip matrix.
void RegisterGUIClipTexture(ShaderLang::PropertySheet& sheet, Texture* texture);
void ClipTexturePixel(Texture2D& texture, uint8_t* texel, int x, int y, int width, int height);
uint8_t ClipMaskTexel(int x, int y, int width, int height);
Material* GetGUIBlitMaterial();
Material* GetGUIBlendMaterial();
Material* GetGUITextMaterial();

// Null selects the built-in "Arial.ttf" (or none when it is missing).
void SetDefaultFont(Font* font);
Font* GetDefaultFont();
// "Couldn't load default font or font material!" and null when "Arial.ttf" is missing.
Font* GetBuiltinFont();
// The skin's engine object (a script behaviour), or null when the resource is missing.
Object* GetDefaultSkin();

// The background or image texture of a style into a rectangle with nine-slice borders,
// through the blend material.
void DrawStyleTexture(const Rectf& screenRect, Texture* texture, const ColorRGBAf& color, float leftBorder,
                      float rightBorder, float topBorder, float bottomBorder);
