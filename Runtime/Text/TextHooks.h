#pragma once
// What fonts and text ask of the libraries above them: the player loop's frame
// counter, the font texture and the graphics capabilities, the resource manager's
// built-in font, text meshes and the scripting bridge. Those libraries fill the
// slots at start-up; while a slot is empty the text code behaves as described at
// each slot, so fonts and layout work (and are tested) without them.
// Main thread only.

#include <cstdint>

class Font;
class FontGlyphAtlas;
class Object;
struct TextMeshGeometry;

struct TextHooks
{
    // The player loop's frame counter, incremented once per frame. Empty: 0.
    int32_t (*frameCount)() = nullptr;

    // The font texture of a dynamic font as a glyph atlas: the texture library
    // resolves the identifier and answers its Texture2D, or null when the object is
    // missing or not a Texture2D. Empty: no texture resolves.
    FontGlyphAtlas* (*resolveGlyphAtlas)(int32_t textureInstanceID) = nullptr;
    // Graphics capabilities: the largest texture side, and whether textures keep a
    // CPU image (glyphs are then written into it and uploaded after changes).
    // Empty: 4096, and no CPU image.
    int32_t (*maxTextureSize)() = nullptr;
    bool (*keepsTextureImages)() = nullptr;

    // Legacy fonts: the data width of a texture (0 when the identifier is not a
    // texture) and the "_MainTex" texture of a material (0 for none). Empty: 0.
    int32_t (*textureDataWidth)(int32_t textureInstanceID) = nullptr;
    int32_t (*materialMainTexture)(int32_t materialInstanceID) = nullptr;

    // The built-in font resource of a name ("Arial.ttf"), or null. Empty: null.
    Font* (*getBuiltinFont)(const char* name) = nullptr;

    // The hidden mesh of a text generator (the mesh library): made with hide flags 13 and
    // answered by instance identifier, filled from a laid-out text, drawn once through the
    // device's dynamic buffer with the caller's channel setup (false when the device refused)
    // and destroyed with the generator. An identifier that no longer resolves does nothing.
    // Empty: no mesh is made and nothing is drawn.
    int32_t (*createTextMesh)() = nullptr;
    void (*fillTextMesh)(int32_t mesh, const TextMeshGeometry& geometry) = nullptr;
    bool (*drawTextMesh)(int32_t mesh, void* channels) = nullptr;
    void (*destroyTextMesh)(int32_t mesh) = nullptr;

    // Regenerates the mesh of one live TextMesh (class 102). Empty: nothing.
    void (*applyToTextMesh)(Object& textMesh) = nullptr;
    // Calls a static script method of the script class "Font" with a script object
    // as its one argument. Empty: nothing.
    void (*invokeFontScriptMethod)(const char* methodName, void* scriptObject) = nullptr;
};

TextHooks& GetTextHooks();

// The frame counter through the hook; while it is empty, the text frame that
// AdvanceTextFrame counts.
int32_t GetTextFrameCount();
// The player loop's frame count as the fonts stamp their characters with it.
inline int32_t PlayerLoopFrameCount() { return GetTextFrameCount(); }
// Advances the text frame by one: the player loop's once-per-frame step of the text system.
void AdvanceTextFrame();
