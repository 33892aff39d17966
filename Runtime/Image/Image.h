#pragma once
// An image view that owns its pixel buffer: row bytes are width x pixel bytes and
// kImagePadding spare bytes follow the last row. Pixels are not initialised. The
// buffer is freed with the image; one thread at a time.

#include "Runtime/Image/ImageReference.h"

class Image : public ImageReference
{
public:
    Image() = default;
    // Allocates when the size is positive and the format has a pixel-format descriptor
    // (and when the allocation succeeds); otherwise the image has no data.
    Image(int width, int height, int format);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    Image(Image&& other) noexcept;
    Image& operator=(Image&& other) noexcept;

    // Changes the shape; the buffer is kept when it is large enough (or, with exactSize,
    // exactly as large), else replaced. Contents are not carried over either way.
    void SetImageDimensions(int width, int height, int format, bool exactSize = false);
    // Converts source into a new buffer of the given shape, then replaces this image's
    // buffer with it; source may be this image.
    void ReformatImage(const ImageReference& source, int width, int height, int format, int mode = 0);
    // Nothing when the shape already matches; otherwise reformats from itself.
    void ReformatImage(int width, int height, int format, int mode = 0);

private:
    void Free();
};
