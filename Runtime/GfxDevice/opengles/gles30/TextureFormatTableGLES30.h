#pragma once
// How the OpenGL ES 3 device uploads each engine texture format (0..59): unchanged,
// converted to another engine format first, or block-compressed (decompressed on the CPU
// when the GPU lacks the format). Read-only table; any thread.

#include <cstdint>

enum class TextureFormatKind : int32_t
{
    kNotUploadable = 0,
    kNative = 1,
    kConverted = 2,
    kCompressed = 3,
};

struct TextureFormatRowGLES30
{
    TextureFormatKind kind = TextureFormatKind::kNotUploadable;
    uint32_t internalFormat = 0;
    uint32_t srgbInternalFormat = 0; // 0: none
    uint32_t pixelFormat = 0;
    uint32_t pixelType = 0;
    int32_t fallback = 0; // engine format used by converted rows
};

constexpr int kTextureFormatTableSizeGLES30 = 60;

// The row of a format; formats outside the table give the all-zero row.
const TextureFormatRowGLES30& GetTextureFormatRowGLES30(int format);
// The internal format to use: the sRGB one when asked for and present.
uint32_t SelectInternalFormatGLES30(const TextureFormatRowGLES30& row, bool srgb);
// "PVRTC", "DXT", "ETC1", "ATC", "ETC2", "EAC" or "UNKNOWN", for the decompression warning.
const char* CompressedFormatFamilyName(int format);
