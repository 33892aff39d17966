#pragma once
// Grab passes: a copy of the current render target taken between two passes and bound as
// a global texture for the passes that follow. The unnamed texture ("_GrabTexture") is
// copied again on every grab; a named texture is copied once and then reused until the
// camera finishes (ReleaseGrabTextures). The textures come from the temporary
// render-texture pool, reached through hooks the rendering code fills. Main thread only.

#include <cstdint>

class Texture;

namespace ShaderLang
{
// What a grab needs to know about the camera that is rendering.
struct GrabPassCamera
{
    // Size of the grab texture: the active render texture's, else the camera's target
    // rectangle rounded to whole pixels.
    int32_t width = 0;
    int32_t height = 0;
    // The camera's rectangle in the current target (x, y, width, height in pixels): what is copied.
    int32_t pixelRect[4] = {};
    bool hdr = false;
    float projection[16] = {};
};

// Filled by the rendering code; without them grab passes do nothing.
struct GrabPassHooks
{
    // The render manager's current camera; false when there is none.
    bool (*currentCamera)(GrabPassCamera& out) = nullptr;
    // A temporary render texture of the pool (depth 24 with stencil, no anti-aliasing); null on failure.
    Texture* (*getTempTexture)(int width, int height, int colorFormat) = nullptr;
    void (*releaseTempTexture)(Texture* texture) = nullptr;
    // Copies a rectangle of the current render target into the texture and fixes its orientation.
    void (*grabPixels)(Texture* texture, int x, int y, int width, int height) = nullptr;
};
GrabPassHooks& GetGrabPassHooks();

// The property-name id of "_GrabTexture" (looked up again after the name table is reset).
int GetGrabTextureNameID();

// Runs a grab pass whose texture is textureName (-1: the unnamed "_GrabTexture").
void ApplyGrabPass(int32_t textureName);
// Gives every grab texture back to the pool; the camera calls it when it finishes rendering.
void ReleaseGrabTextures();
// Forgets the grab textures without giving them back (shutdown: the pool goes on its own).
void ResetGrabTextures();

// The textures currently held (null when none): the unnamed one and a named one by id.
Texture* GetUnnamedGrabTexture();
Texture* FindNamedGrabTexture(int nameID);
} // namespace ShaderLang
