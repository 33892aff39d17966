#pragma once
// The blitter's image record and its entry points: every CPU pixel copy, format
// conversion and scaling between images with a pixel-format descriptor. Any thread;
// the caller keeps both images alive for the call.

#include "Runtime/Image/PixelFormat.h"

#include <cstdint>

// Blit mode: 0 no scaling, 1 point scaling, 2 bilinear scaling; other values act as 0.
enum BlitMode : int
{
    kBlitModeNoScale = 0,
    kBlitModePoint = 1,
    kBlitModeBilinear = 2,
};

struct BlitterImage
{
    int width = 0;
    int height = 0;
    int rowBytes = 0;
    PixelFormat format;
    uint8_t* data = nullptr;
};

// A blitter image that owns its pixels (one spare pixel after width x height); freed on destruction.
class TemporaryBlitterImage : public BlitterImage
{
public:
    TemporaryBlitterImage(int width, int height, const PixelFormat& format);
    ~TemporaryBlitterImage();
    TemporaryBlitterImage(const TemporaryBlitterImage&) = delete;
    TemporaryBlitterImage& operator=(const TemporaryBlitterImage&) = delete;
};

// Copies src into dst, converting formats and scaling as the mode asks (see BlitMode).
// Rows beyond the overlap are left alone when nothing is scaled.
void BlitImageRaw(const BlitterImage& dst, const BlitterImage& src, int mode);
// Reverses the row order in place.
void FlipBlitterImageY(const BlitterImage& image);
