/*
 * Reads and writes PNG through libpng, with memory as source and sink. Each direction has three
 * layers: a public function owns the libpng structs and vectors, a middle function sets the
 * recovery point, and a body makes the libpng calls that may jump back to it. An error thus
 * becomes false in the middle layer, and the public function frees everything on one path. Both
 * directions reverse the row order, since the first PNG row belongs to the last image row.
 */
#include "Runtime/Image/PNGImage.h"

#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageLoadTarget.h"
#include "Runtime/Image/TextureFormat.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

namespace
{
struct PngMemorySource
{
    const uint8_t* cursor;
    size_t left;
};

void PngReadFromMemory(png_structp png, png_bytep out, png_size_t length)
{
    PngMemorySource* source = static_cast<PngMemorySource*>(png_get_io_ptr(png));
    // png_error does not return: it jumps to the setjmp in DecodePng, so the copy below runs only
    // when enough bytes are left.
    if (length > source->left)
        png_error(png, "PNG data ends early");
    std::memcpy(out, source->cursor, length);
    source->cursor += length;
    source->left -= length;
}

void PngIgnoreWarning(png_structp, png_const_charp) {}

void PngWriteToBuffer(png_structp png, png_bytep data, png_size_t length)
{
    std::vector<uint8_t>* buffer = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    // Grows to at least double, so many small writes cost few reallocations: a full 4096-byte
    // buffer goes to 8192 for a 100-byte write.
    if (buffer->capacity() < buffer->size() + length)
        buffer->reserve(std::max(buffer->capacity() * 2, buffer->size() + length));
    buffer->insert(buffer->end(), data, data + length);
}

void PngFlushNothing(png_structp) {}

// The decode after the recovery point. Nothing in this frame needs destruction, so a libpng
// error may jump over it.
bool DecodePngBody(png_structp png, png_infop info, PngMemorySource* source, ImageLoadTarget* target,
                   std::vector<png_bytep>* rows)
{
    png_set_read_fn(png, source, PngReadFromMemory);
    png_set_user_limits(png, kMaxDecodedImageDimension, kMaxDecodedImageDimension);
    png_read_info(png, info);

    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
    if (width == 0 || height == 0 || int64_t(width) * height > kMaxDecodedImagePixels)
        return false;

    const bool hasTransparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    // These transforms bring every colour type to four 8-bit samples per pixel, alpha first. They
    // are only requests until png_read_update_info applies them to the row layout, so they must
    // come before it.
    png_set_strip_16(png);
    png_set_packing(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (hasTransparency)
        png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    png_set_swap_alpha(png);
    // Pictures with no alpha of their own, from a channel or tRNS, get an opaque byte in the place
    // where swapped alpha goes.
    if ((colorType & PNG_COLOR_MASK_ALPHA) == 0 && !hasTransparency)
        png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
    double fileGamma = 0.0;
    if (png_get_gAMA(png, info, &fileGamma))
        png_set_gamma(png, 2.0, fileGamma);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Rows are decoded straight into the target's memory, so each must be exactly four bytes per
    // pixel, 400 for a width of 100.
    if (png_get_rowbytes(png, info) != size_t(width) * 4)
        return false;

    const ImageReference view = target->PrepareImage(int(width), int(height), ARGB32);
    if (!view.HasData() || view.GetWidth() != int(width) || view.GetHeight() != int(height) ||
        view.GetFormat() != ARGB32)
        return false;
    if (height >= (1u << 30))
        return false;
    rows->resize(height);
    for (png_uint_32 i = 0; i < height; ++i)
        (*rows)[i] = view.GetRowPtr(int(height - 1 - i));
    // An interlaced picture takes several passes over the same rows, each adding pixels to what
    // earlier passes left there.
    for (int pass = 0; pass < passes; ++pass)
        png_read_rows(png, rows->data(), nullptr, height);
    // Reads on to the end chunk, so a file cut after its pixels still fails.
    png_read_end(png, nullptr);
    return true;
}

bool DecodePng(png_structp png, png_infop info, PngMemorySource* source, ImageLoadTarget* target,
               std::vector<png_bytep>* rows)
{
    // This frame must stay active while libpng runs, because a jump into a function that has
    // returned is undefined; hence the body is called from here.
    if (setjmp(png_jmpbuf(png)))
        return false;
    return DecodePngBody(png, info, source, target, rows);
}

bool EncodePngBody(png_structp png, png_infop info, const ImageReference* image, bool hasAlpha,
                   std::vector<uint8_t>* buffer)
{
    png_set_write_fn(png, buffer, PngWriteToBuffer, PngFlushNothing);
    png_set_compression_level(png, 1);
    // One row filter: trying all five on every row cost most of a screenshot's writing.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_IHDR(png, info, png_uint_32(image->GetWidth()), png_uint_32(image->GetHeight()), 8,
                 hasAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = image->GetHeight() - 1; y >= 0; --y)
        png_write_row(png, image->GetRowPtr(y));
    png_write_end(png, info);
    return true;
}

bool EncodePng(png_structp png, png_infop info, const ImageReference* image, bool hasAlpha,
               std::vector<uint8_t>* buffer)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    return EncodePngBody(png, info, image, hasAlpha, buffer);
}
} // namespace

bool LoadPNGIntoImage(ImageLoadTarget& target, const void* data, size_t size)
{
    // The signature is only compared, not consumed: the source below starts at byte 0 and libpng
    // reads it again.
    if (data == nullptr || size < 8 || png_sig_cmp(static_cast<png_const_bytep>(data), 0, 8) != 0)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, PngIgnoreWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PngMemorySource source{static_cast<const uint8_t*>(data), size};
    // Declared outside the frames an error jumps over, so its memory is freed normally after a
    // failed decode.
    std::vector<png_bytep> rows;
    const bool ok = DecodePng(png, info, &source, &target, &rows);
    png_destroy_read_struct(&png, &info, nullptr);
    return ok;
}

bool ConvertImageToPNGBuffer(const ImageReference& image, std::vector<uint8_t>& buffer)
{
    buffer.clear();
    if (!image.HasData())
        return false;
    const int format = image.GetFormat();
    const bool hasAlpha = !(format == RGB24 || format == RGB565 || format == BGR24);
    // The PNG's own byte layouts are written as they stand; every other format is converted.
    const int pngFormat = hasAlpha ? RGBA32 : RGB24;
    Image converted;
    if (format != pngFormat)
    {
        converted = Image(image.GetWidth(), image.GetHeight(), pngFormat);
        if (!converted.HasData())
            return false;
        converted.BlitImage(image, 0);
    }
    // A matching format is encoded from the caller's memory with no copy. Otherwise rows refers to
    // converted, which must stay alive until encoding ends.
    const ImageReference& rows = format == pngFormat ? image : converted;

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    buffer.reserve(4096);
    const bool ok = EncodePng(png, info, &rows, hasAlpha, &buffer);
    png_destroy_write_struct(&png, &info);
    // An error can leave the start of a file in the buffer; clearing it makes an empty buffer mean
    // failure.
    if (!ok)
        buffer.clear();
    return !buffer.empty();
}

bool ConvertImageToPNGFile(const ImageReference& image, const std::string& path)
{
    std::vector<uint8_t> buffer;
    if (!ConvertImageToPNGBuffer(image, buffer))
        return false;
    return WriteBytesToFile(buffer.data(), buffer.size(), path);
}
