#pragma once
// Texture-format tables and the small software conversions the OpenGL ES 2 device needs
// to upload formats GL cannot take and to read pixels back into images.

#include <cstdint>
#include <vector>

struct GfxReadbackImage;

struct TextureFormatGLES2
{
    uint32_t glFormat = 0; // also the internal format; 0: no GL format
    uint32_t srgbFormat = 0;
    uint32_t pixelType = 0;
    int32_t fallback = -1; // -1: none given (means RGBA32)
};

const TextureFormatGLES2& GetTextureFormatGLES2(int format);
bool IsCompressedFormatGLES2(int format);

struct UploadFormatGLES2
{
    int format = 4;
    bool compressed = false;
    bool decompress = false;
};
// The format a texture is uploaded in; prints the decompression warning of the family.
UploadFormatGLES2 GetUploadFormatGLES2(int format);

// Internal format and byte size of one compressed level.
void GetCompressedUploadInfoGLES2(int format, bool srgb, int width, int height, uint32_t& outInternalFormat,
                                  int& outSize);

// Bytes of one level of a format (compressed formats by their blocks); 0 when unknown.
int GetLevelSizeGLES2(int format, int width, int height);
// Bytes per pixel of an uncompressed format; 0 for compressed or unknown formats.
int GetPixelBytesGLES2(int format);

// Converts width x height pixels of one uncompressed format into another through the image
// blitter; false when the pair is not supported (nothing written).
bool ConvertPixelsGLES2(const uint8_t* source, int sourceFormat, int width, int height, uint8_t* destination,
                        int destinationFormat);

// Decompresses one level of a compressed format to RGBA32 (width x height, rows bottom
// first). The image decoders (PVRTC, ETC2, S3TC) are installed from the start; another
// decompressor may replace them, and with none compressed fallbacks are refused.
using TextureDecompressorGLES2 = bool (*)(int format, int width, int height, const uint8_t* source, int sourceSize,
                                          uint8_t* rgba);
void SetTextureDecompressorGLES2(TextureDecompressorGLES2 decompressor);
TextureDecompressorGLES2 GetTextureDecompressorGLES2();

// Read-back: image formats 1, 3, 4, 5, 7 are supported.
bool IsReadbackFormatGLES2(int format);
bool ConvertRGBA32Rows(const uint8_t* rgba, int width, int height, GfxReadbackImage& image, int destX, int destY);
