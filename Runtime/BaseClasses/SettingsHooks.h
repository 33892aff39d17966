#pragma once
// What the player and quality settings ask of the graphics device, the cursor, the
// texture and level-of-detail code and the preferences store. Those libraries fill the
// slots at start-up (the colour-space capability has its own slot in ColorSpace.h).
// Empty slots behave as: no graphics device, no cursor record, texture settings and level-of-detail record absent (nothing stored),
// and every integer preference absent (the default is answered). Main thread.

#include <cstdint>

struct Vector2f;

struct SettingsHooks
{
    bool (*graphicsDeviceExists)() = nullptr;
    // Stores the texture and hotspot as the default and the current cursor and marks the
    // cursor as changed.
    void (*setDefaultCursor)(int32_t textureInstanceID, const Vector2f& hotspot) = nullptr;
    // The global anisotropic mode; textures re-apply their filtering when it changes.
    void (*setAnisotropicMode)(int mode) = nullptr;
    // The global texture limit; with reload, textures upload again when it changes.
    void (*setMasterTextureLimit)(int limit, bool reloadTextures) = nullptr;
    // The level-of-detail record.
    void (*setLODBias)(float bias) = nullptr;
    void (*setMaximumLODLevel)(int level) = nullptr;
    // An integer preference ("@" stored as "_"), or the default when absent or not an integer.
    int (*getIntPreference)(const char* key, int defaultValue) = nullptr;
};

SettingsHooks& GetSettingsHooks();
