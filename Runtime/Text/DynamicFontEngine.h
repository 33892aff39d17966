#pragma once
// The process's FreeType library, on the engine's memory functions (label "Font"):
// set up by the Font class's initialise callback, shut down by its clean-up
// callback. Glyph rendering itself is Font::GetCharacterBitmap. Main thread only.

#include <cstdint>

struct FT_LibraryRec_;

// Class start-up: the system-font globals, then the library ("Could not initialize
// FreeType" when that fails; glyph requests then render nothing).
void InitializeFreeType();
// Class shut-down: the conversion bitmap, the library, the system-font index and globals.
void CleanupFreeType();

// The library, or null while it is not set up.
FT_LibraryRec_* GetFreeTypeLibrary();
// Changes with every set-up; 0 while none is set up. Faces opened under one
// generation are closed only while it is current (a shut-down already freed them).
uint32_t GetFreeTypeGeneration();

// FreeType load flags of a rendering mode (m_FontRenderingMode); an unknown mode logs
// "Unknown font rendering mode." and answers the no-hinting flags.
int32_t GetFreeTypeLoadFlags(int32_t mode);

// Glyphs larger than this many pixels render nothing: they could never fit the
// largest font texture, and FreeType would be asked for enormous bitmaps.
constexpr int32_t kMaxGlyphPixelSize = 4096;
