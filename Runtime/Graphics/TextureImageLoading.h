#pragma once
// PNG and JPEG bytes held in memory decoded into a Texture2D (script LoadImage, web
// downloads, player photos). Decoding is Runtime/Image's; this side reshapes the
// texture to the picture and uploads it. Main thread.

#include <cstddef>

class Texture2D;

// JPEG, then PNG; when neither takes the data, the 8 x 8 question-mark picture. With
// markNonReadable the texture drops its pixels at the upload. compressRequest asks for a
// block-compressed result, which no device of this system wants (decoded images stay
// uncompressed). True when the texture received a picture (always, unless the texture
// cannot even hold the question mark). outDecoded, when given, tells whether the data was a
// picture.
bool LoadMemoryBufferIntoTexture(Texture2D& texture, const void* data, size_t size, bool compressRequest,
                                 bool markNonReadable, bool* outDecoded = nullptr);
// Whether the data decoded into the texture (RGB24 for JPEG, ARGB32 for PNG). A texture
// that already has the picture's size and format keeps its storage (level 0 of image 0
// is rewritten); otherwise it is re-initialised with its own mip flag.
bool LoadJPEGIntoTexture(Texture2D& texture, const void* data, size_t size);
bool LoadPNGIntoTexture(Texture2D& texture, const void* data, size_t size);
