#pragma once
// Where the PNG and JPEG decoders put a picture: a texture or a plain Image. The
// decoder asks the target once for a writable view of the decoded size, then fills it
// top row last (row 0 is the bottom of the picture). Same thread as the decode.

#include "Runtime/Image/Image.h"

// Pictures decoded from memory (files, downloads) larger than this are refused before any
// pixel memory is taken: each side at most kMaxDecodedImageDimension pixels and the whole
// at most kMaxDecodedImagePixels (64 MB as 32-bit pixels).
constexpr int kMaxDecodedImageDimension = 8192;
constexpr int64_t kMaxDecodedImagePixels = int64_t(4096) * 4096;

class ImageLoadTarget
{
public:
    virtual ~ImageLoadTarget() = default;
    // Makes room for width x height pixels of format (RGB24 for JPEG, ARGB32 for PNG) and returns
    // the view to write. A view without data, or of another shape, refuses the picture and the
    // decode fails. A target that already has that shape may keep its storage.
    virtual ImageReference PrepareImage(int width, int height, int format) = 0;
};

// Decodes into an Image, reusing its buffer when the shape and format already match.
class ImageTarget : public ImageLoadTarget
{
public:
    explicit ImageTarget(Image& image) : m_Image(image) {}
    ImageReference PrepareImage(int width, int height, int format) override;

private:
    Image& m_Image;
};
