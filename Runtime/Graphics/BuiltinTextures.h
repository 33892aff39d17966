#pragma once
// The small textures the engine makes at start-up so shaders always find something
// bound: white, black, red, gray, a gray ramp, a neutral normal map, default textures
// per dimension, a 3D dither mask, random rotations, the light attenuation lookup and a
// radial falloff; their binding to the device's built-in texture slots; and the
// pixel-function builders they are made with. Hidden engine objects (hide flags 13),
// kept as instance identifiers and resolved on each access. Main thread.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

class Cubemap;
class Texture2D;
class Texture3D;

// Hide flags of the engine's own hidden, unsaved objects.
constexpr int kHideFlagsEngineHidden = 13;

// Called once per texel with its address (written in the texture's format).
using TexturePixelFunction = void (*)(Texture2D& texture, uint8_t* texel, int x, int y, int width, int height);
using TexturePixelFunction16 = uint16_t (*)(int x, int y, int width, int height);
using VolumePixelFunction = void (*)(uint8_t* texel, int x, int y, int z, int width, int height, int depth);
using CubeDirectionFunction = void (*)(uint8_t* texel, float x, float y, float z);

// Each makes a hidden texture, fills every texel (rows bottom first, x fastest) and uploads it.
Texture2D* CreateTextureFromPixelFunction(int width, int height, int format, TexturePixelFunction function,
                                          bool mipmap);
Texture2D* CreateTextureFromPixelFunction16(int width, int height, int format, TexturePixelFunction16 function,
                                            bool mipmap);
Texture3D* CreateTexture3DFromPixelFunction(int width, int height, int depth, int format, VolumePixelFunction function);
Cubemap* CreateCubemapFromDirectionFunction(int edge, int format, CubeDirectionFunction function);
// Calls the function for every texel of level 0 of image 0.
void FillTexturePixels(Texture2D& texture, TexturePixelFunction function);
// The direction of texel (x, y) of a cube face of edge texels (face 0..5: +X, -X, +Y, -Y, +Z, -Z).
void CubeFaceTexelDirection(int face, int x, int y, int edge, float out[3]);

// Builds everything once and binds the built-in slots; later calls do nothing.
void InitializeBuiltinTextures();
// Uploads the textures built before the graphics device existed (start-up makes them
// first), adds the volume textures the device supports and binds the slots again.
void UploadBuiltinTexturesToDevice();
// Destroys the textures and returns the module to its start (shut-down, tests).
void CleanupBuiltinTextures();

Texture2D* GetWhiteTexture();
Texture2D* GetBlackTexture();
Texture2D* GetRedTexture();
Texture2D* GetGrayTexture();
Texture2D* GetBumpTexture();
Texture2D* GetGrayRampTexture();
Texture2D* GetRandomRotationTexture();
Texture2D* GetAttenuationTexture();
Texture2D* GetFalloffTexture();
Texture3D* GetDitherMaskTexture();
// The texture bound to texture properties that have none, by dimension (0 when none).
TextureID GetDefaultTextureIDForDimension(int dimension);
TextureID GetBlackTextureID();
