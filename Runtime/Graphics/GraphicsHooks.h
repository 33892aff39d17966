#pragma once
// What the texture and drawing code asks of the libraries above it (serialization,
// rendering, sprites, procedural textures, shaders) and the device flags the capability
// record does not carry. Those libraries fill the slots at start-up; while a slot is
// empty the code behaves as described at each slot. Main thread only.

#include <cstdint>

class GfxPropertySource;
class Object;

struct GraphicsHooks
{
    // Device flags. compressedTexturesNeedPOT: compressed textures are padded to powers of
    // two on devices without full non-power-of-two support. partialClearSupported: the
    // device's clear honours a viewport smaller than the target. keepsTextureImages: font
    // textures keep a CPU image and upload it after changes (else glyphs go straight to
    // the device texture).
    bool compressedTexturesNeedPOT = false;
    bool partialClearSupported = false;
    bool keepsTextureImages = false;

    // Re-reads an object from its file in place and awakens it; false when it cannot.
    // Empty: nothing can be reloaded (a non-readable texture that lost its pixels stays
    // without a device copy).
    bool (*reloadFromDisk)(Object& object) = nullptr;
    // Reloads every procedural texture. Empty: nothing.
    void (*reloadAllProceduralTextures)(bool unload, bool load) = nullptr;
    // Marks the render data of every sprite for rebuilding. Empty: nothing.
    void (*markAllSpritesDirty)() = nullptr;

    // The current camera's world-to-camera matrix; false when there is no current camera.
    // Empty: no camera.
    bool (*getCurrentCameraViewMatrix)(float out[16]) = nullptr;
    // The built-in clear shader ("Internal-Clear.shader"): the pass count of its active
    // subshader (-1 when the shader is missing), and setting one pass for drawing.
    // Empty: no clear shader.
    int (*clearShaderPassCount)() = nullptr;
    void (*applyClearShaderPass)(int pass) = nullptr;
    // The process-wide sheet of global shader properties. Empty: none.
    const GfxPropertySource* (*globalShaderProperties)() = nullptr;
};

GraphicsHooks& GetGraphicsHooks();
