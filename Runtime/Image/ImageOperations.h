#pragma once
// Whole-image operations used by the texture classes: mip generation, block copies
// of compressed images and border padding. Any thread; the caller owns the memory.

#include <cstdint>

class ImageReference;

// Fills levels 1.. of one mip chain stored at data (levels back to back, each level's depth
// slices back to back) from level 0, by bilinear halving; slices are averaged in pairs.
// Formats without a pixel-format descriptor are left alone.
void CreateMipMap(uint8_t* data, int width, int height, int depth, int format);

// Copies a 4x4-block image into the corner of a larger block image; with clear, the rest of
// the destination becomes zero. The destination must be at least as large as the source.
void CopyCompressedImagePadded(int format, const uint8_t* src, int srcWidth, int srcHeight, uint8_t* dst, int dstWidth,
                               int dstHeight, bool clear);
// Rewrites DXT1 blocks as DXT5 blocks with an opaque alpha block.
void ExpandDXT1ToDXT5Blocks(const uint8_t* src, int width, int height, uint8_t* dst, int dstWidth);
// Repeats the last used column and row of the view into its unused part.
void PadImageBorder(const ImageReference& image, int usedWidth, int usedHeight);
