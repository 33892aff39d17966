#include "Runtime/Image/JPEGImage.h"

#include "Runtime/Image/ImageLoadTarget.h"
#include "Runtime/Image/TextureFormat.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

namespace
{
struct JpegErrorManager
{
    jpeg_error_mgr pub;
    jmp_buf recovery;
};

void JpegErrorExit(j_common_ptr cinfo)
{
    (*cinfo->err->output_message)(cinfo);
    longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->recovery, 1);
}

void JpegInitSource(j_decompress_ptr) {}

// The source record with the two bytes of the end-of-image marker right after it.
struct JpegMemorySource
{
    jpeg_source_mgr pub;
    JOCTET fakeEnd[2];
};

// The data is all in memory: running out means the file was cut short. After the library's
// warning the fake end-of-image marker lets it finish the picture from what it has.
boolean JpegFillInput(j_decompress_ptr cinfo)
{
    WARNMS(cinfo, JWRN_JPEG_EOF);
    JpegMemorySource* src = reinterpret_cast<JpegMemorySource*>(cinfo->src);
    src->fakeEnd[0] = 0xFF;
    src->fakeEnd[1] = JPEG_EOI;
    src->pub.next_input_byte = src->fakeEnd;
    src->pub.bytes_in_buffer = 2;
    return TRUE;
}

void JpegSkipInput(j_decompress_ptr cinfo, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr* src = cinfo->src;
    while (size_t(count) > src->bytes_in_buffer)
    {
        count -= long(src->bytes_in_buffer);
        JpegFillInput(cinfo);
    }
    src->next_input_byte += count;
    src->bytes_in_buffer -= size_t(count);
}

void JpegTermSource(j_decompress_ptr) {}

bool DecodeJpegBody(jpeg_decompress_struct* cinfo, const uint8_t* data, size_t size, ImageLoadTarget* target)
{
    jpeg_create_decompress(cinfo);
    auto* memorySource = static_cast<JpegMemorySource*>(
        (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(JpegMemorySource)));
    jpeg_source_mgr* source = &memorySource->pub;
    source->init_source = JpegInitSource;
    source->fill_input_buffer = JpegFillInput;
    source->skip_input_data = JpegSkipInput;
    source->resync_to_restart = jpeg_resync_to_restart;
    source->term_source = JpegTermSource;
    source->next_input_byte = data;
    source->bytes_in_buffer = size;
    cinfo->src = source;

    if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK)
        return false;
    if (cinfo->image_width == 0 || cinfo->image_height == 0 || cinfo->image_width > kMaxDecodedImageDimension ||
        cinfo->image_height > kMaxDecodedImageDimension ||
        int64_t(cinfo->image_width) * cinfo->image_height > kMaxDecodedImagePixels)
        return false;
    // The library delivers R, G, B in memory order, grey pictures included; CMYK stays 4 components.
    if (cinfo->jpeg_color_space == JCS_GRAYSCALE || cinfo->jpeg_color_space == JCS_YCbCr ||
        cinfo->jpeg_color_space == JCS_RGB)
        cinfo->out_color_space = JCS_EXT_RGB;
    jpeg_start_decompress(cinfo);
    if (cinfo->output_components != 3)
        return false;
    const int width = int(cinfo->output_width);
    const int height = int(cinfo->output_height);
    const ImageReference view = target->PrepareImage(width, height, RGB24);
    if (!view.HasData() || view.GetWidth() != width || view.GetHeight() != height || view.GetFormat() != RGB24)
        return false;
    while (cinfo->output_scanline < cinfo->output_height)
    {
        JSAMPROW row = view.GetRowPtr(height - 1 - int(cinfo->output_scanline));
        if (jpeg_read_scanlines(cinfo, &row, 1) != 1)
            return false;
    }
    jpeg_finish_decompress(cinfo);
    return true;
}

bool DecodeJpeg(jpeg_decompress_struct* cinfo, JpegErrorManager* errors, const uint8_t* data, size_t size,
                ImageLoadTarget* target)
{
    if (setjmp(errors->recovery))
        return false;
    return DecodeJpegBody(cinfo, data, size, target);
}
} // namespace

bool LoadJPEGIntoImage(ImageLoadTarget& target, const void* data, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // Every JPEG starts with the start-of-image marker; other data never reaches the library.
    if (bytes == nullptr || size < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return false;
    // Zeroed so that destroying is safe even when creation itself failed.
    jpeg_decompress_struct cinfo = {};
    JpegErrorManager errors;
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = JpegErrorExit;
    const bool ok = DecodeJpeg(&cinfo, &errors, bytes, size, &target);
    jpeg_destroy_decompress(&cinfo);
    return ok;
}
