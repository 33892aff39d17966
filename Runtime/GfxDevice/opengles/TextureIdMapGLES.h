#pragma once
// The process-wide map from engine texture ids to GL texture names, shared by the OpenGL
// ES devices, their surfaces and their texture uploads. Any thread (locked inside).

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

// 0 when the id has no GL texture.
uint32_t GetGLTextureForID(TextureID id);
void SetGLTextureForID(TextureID id, uint32_t glName);
void RemoveGLTextureForID(TextureID id);
// The id's GL texture, generated (glGenTextures, nothing bound) and entered when it has
// none yet. Context thread only.
uint32_t GetOrCreateGLTextureForID(TextureID id);
