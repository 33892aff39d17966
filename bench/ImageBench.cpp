// Image paths against plain baselines timed side by side in each iteration; counter
// "ratio" = engine time / baseline time. Conversions and scaling go through BlitImage and
// CreateMipMap; decoding through the engine's PNG and JPEG loaders against the libraries'
// simplest use.

#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageLoadTarget.h"
#include "Runtime/Image/ImageOperations.h"
#include "Runtime/Image/ImageSize.h"
#include "Runtime/Image/JPEGImage.h"
#include "Runtime/Image/PNGImage.h"
#include "Runtime/Image/TextureFormat.h"
#include "bench/support/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace
{
// Feeds generated pictures to an engine image routine and to a short hand-written or library
// version of the same job, both wrapped as callables for RunSideBySide. Inputs and output buffers
// are prepared before the timing, and each side writes to its own output. The results are not
// compared with each other, so this measures speed and not correctness. The codec benchmarks first
// encode a picture in memory and give both decoders the same bytes.
constexpr int kSize = 1024;

// items is the pixel count of one iteration; it is multiplied by the iterations for throughput,
// while the two time counters are averages per iteration.
template <class EngineFn, class BaselineFn>
void RunSideBySide(benchmark::State& state, int64_t items, EngineFn engine, BaselineFn baseline)
{
    const SideBySideSeconds seconds = TimeSideBySide(state, engine, baseline);
    state.counters["engine_ms"] = seconds.engine * 1e3 / double(state.iterations());
    state.counters["baseline_ms"] = seconds.baseline * 1e3 / double(state.iterations());
    state.SetItemsProcessed(int64_t(state.iterations()) * items);
}

// A picture with smooth areas and noise, so codecs have real work.
std::vector<uint8_t> MakePictureRGBA(int width, int height)
{
    std::vector<uint8_t> p(size_t(width) * size_t(height) * 4);
    // The fixed seed gives the same noise on each run, so the codecs get the same input each time.
    std::mt19937 random(3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            uint8_t* q = &p[(size_t(y) * size_t(width) + size_t(x)) * 4];
            // Multiplying before dividing keeps the ramp smooth in integers; at width 1024 the
            // last column gives 1023 * 255 / 1024 = 254.
            q[0] = uint8_t(x * 255 / width);
            q[1] = uint8_t(y * 255 / height);
            // Squares of 32 pixels alternate between 200 and 40. The noise adds at most 15, so the
            // sum peaks at 215 and never wraps the byte.
            q[2] = uint8_t(((x / 32 + y / 32) & 1) ? 200 : 40) + uint8_t(random() & 15);
            q[3] = 255;
        }
    return p;
}

void BM_ConvertRGBA32ToRGB565(benchmark::State& state)
{
    std::vector<uint8_t> src = MakePictureRGBA(kSize, kSize);
    std::vector<uint16_t> dst(size_t(kSize) * kSize), base(dst.size());
    const ImageReference from(kSize, kSize, kSize * 4, RGBA32, src.data());
    // Two bytes per pixel make the row kSize * 2 bytes long. The references point into the
    // vectors, which therefore must outlive them.
    ImageReference to(kSize, kSize, kSize * 2, RGB565, dst.data());
    RunSideBySide(
        state, int64_t(kSize) * kSize, [&] { to.BlitImage(from, 0); },
        [&]
        {
            for (size_t i = 0; i < base.size(); ++i)
            {
                const uint8_t* p = &src[i * 4];
                // Drops the low bits of each channel: (200, 100, 50) becomes 25, 25 and 6, packed
                // as 51200 + 800 + 6 = 52006.
                base[i] = uint16_t((p[0] >> 3) << 11 | (p[1] >> 2) << 5 | (p[2] >> 3));
            }
            benchmark::DoNotOptimize(base.data());
        });
}
BENCHMARK(BM_ConvertRGBA32ToRGB565)->Unit(benchmark::kMillisecond);

void BM_ConvertRGB565ToRGBA32(benchmark::State& state)
{
    std::vector<uint16_t> src(size_t(kSize) * kSize);
    std::mt19937 random(5);
    // Any 16-bit value is a valid RGB565 pixel, so plain random numbers will do as a source.
    for (uint16_t& v : src)
        v = uint16_t(random());
    std::vector<uint8_t> dst(src.size() * 4), base(dst.size());
    const ImageReference from(kSize, kSize, kSize * 2, RGB565, src.data());
    ImageReference to(kSize, kSize, kSize * 4, RGBA32, dst.data());
    RunSideBySide(
        state, int64_t(kSize) * kSize, [&] { to.BlitImage(from, 0); },
        [&]
        {
            for (size_t i = 0; i < src.size(); ++i)
            {
                const uint32_t v = src[i];
                uint8_t* q = &base[i * 4];
                // The bits are shifted into place and the low ones stay zero, so 0xFFFF expands to
                // (248, 252, 248) and not to full white.
                q[0] = uint8_t((v >> 8) & 0xF8);
                q[1] = uint8_t((v >> 3) & 0xFC);
                q[2] = uint8_t((v << 3) & 0xF8);
                q[3] = 255;
            }
            benchmark::DoNotOptimize(base.data());
        });
}
BENCHMARK(BM_ConvertRGB565ToRGBA32)->Unit(benchmark::kMillisecond);

// Halving a 4-byte image: at exactly 2:1 the bilinear rule blends 2 x 2 pixels evenly.
void HalveBaseline(const uint8_t* src, int width, int height, uint8_t* dst)
{
    // Integer division ignores an odd last row or column, and a side of 1 gives 0, so nothing is
    // written.
    const int w = width / 2, h = height / 2;
    for (int y = 0; y < h; ++y)
    {
        const uint8_t* r0 = src + size_t(2 * y) * size_t(width) * 4;
        const uint8_t* r1 = r0 + size_t(width) * 4;
        uint8_t* out = dst + size_t(y) * size_t(w) * 4;
        // Each channel is summed in int, at most 4 * 255 = 1020, so it cannot overflow. The shift
        // truncates: 10, 11, 11 and 11 add up to 43 and give 10.
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c)
                out[x * 4 + c] = uint8_t((r0[x * 8 + c] + r0[x * 8 + 4 + c] + r1[x * 8 + c] + r1[x * 8 + 4 + c]) >> 2);
    }
}

void BM_BilinearHalve1024(benchmark::State& state)
{
    std::vector<uint8_t> src = MakePictureRGBA(kSize, kSize);
    std::vector<uint8_t> dst(size_t(kSize / 2) * (kSize / 2) * 4), base(dst.size());
    const ImageReference from(kSize, kSize, kSize * 4, RGBA32, src.data());
    // The halved image is 512 pixels wide at 4 bytes each, hence rows of kSize * 2 bytes.
    ImageReference to(kSize / 2, kSize / 2, kSize * 2, RGBA32, dst.data());
    // Throughput here counts the 512 x 512 pixels written, not the pixels read.
    RunSideBySide(
        state, int64_t(kSize / 2) * (kSize / 2), [&] { to.BlitImage(from, 2); },
        [&]
        {
            HalveBaseline(src.data(), kSize, kSize, base.data());
            benchmark::DoNotOptimize(base.data());
        });
}
BENCHMARK(BM_BilinearHalve1024)->Unit(benchmark::kMillisecond);

void BM_MipChain2048(benchmark::State& state)
{
    const int size = 2048;
    // The buffer has room for the full chain, but only level 0 is filled in here; the timed code
    // produces the rest.
    std::vector<uint8_t> chain(size_t(CalculateImageSizeWithMipMaps(size, size, RGBA32)));
    const std::vector<uint8_t> level0 = MakePictureRGBA(size, size);
    std::memcpy(chain.data(), level0.data(), level0.size());
    // Copied after level 0 is in place, so both sides start from the same picture. The baseline
    // only reads level 0, so each iteration repeats the same work.
    std::vector<uint8_t> base = chain;
    RunSideBySide(
        state, int64_t(size) * size, [&] { CreateMipMap(chain.data(), size, size, 1, RGBA32); },
        [&]
        {
            uint8_t* level = base.data();
            // Each pass reads a level of side s and writes the next one directly behind it, s * s
            // * 4 bytes further on. From 2048 that makes 11 halvings, the last from 2 x 2 to 1 x
            // 1.
            for (int s = size; s > 1; s /= 2)
            {
                uint8_t* next = level + size_t(s) * size_t(s) * 4;
                HalveBaseline(level, s, s, next);
                level = next;
            }
            benchmark::DoNotOptimize(base.data());
        });
}
BENCHMARK(BM_MipChain2048)->Unit(benchmark::kMillisecond);

std::vector<uint8_t> MakePngFile()
{
    std::vector<uint8_t> pixels = MakePictureRGBA(kSize, kSize);
    std::vector<uint8_t> png;
    // The engine's own encoder writes the file; the reference only borrows the pixels, which stay
    // alive until the call returns.
    ConvertImageToPNGBuffer(ImageReference(kSize, kSize, kSize * 4, RGBA32, pixels.data()), png);
    return png;
}

void BM_DecodePNG1024(benchmark::State& state)
{
    const std::vector<uint8_t> png = MakePngFile();
    Image image;
    ImageTarget target(image);
    std::vector<uint8_t> plain(size_t(kSize) * kSize * 4);
    RunSideBySide(
        state, int64_t(kSize) * kSize,
        [&] { benchmark::DoNotOptimize(LoadPNGIntoImage(target, png.data(), png.size())); },
        [&]
        {
            png_image simple;
            // libpng's simplified interface expects a zeroed structure with the version set before
            // reading begins.
            std::memset(&simple, 0, sizeof(simple));
            simple.version = PNG_IMAGE_VERSION;
            png_image_begin_read_from_memory(&simple, png.data(), png.size());
            // The output format is chosen after the header has been read, because that step fills
            // in the format field itself. With 4 bytes per pixel the picture fits plain exactly.
            simple.format = PNG_FORMAT_ARGB;
            // A row stride of 0 asks libpng for tightly packed rows.
            png_image_finish_read(&simple, nullptr, plain.data(), 0, nullptr);
            benchmark::DoNotOptimize(plain.data());
        });
}
BENCHMARK(BM_DecodePNG1024)->Unit(benchmark::kMillisecond);

std::vector<uint8_t> MakeJpegFile()
{
    const std::vector<uint8_t> rgba = MakePictureRGBA(kSize, kSize);
    std::vector<uint8_t> rgb(size_t(kSize) * kSize * 3);
    // JPEG has no alpha here, so the first three bytes of each pixel are copied and the fourth is
    // dropped.
    for (size_t i = 0; i < size_t(kSize) * kSize; ++i)
        std::memcpy(&rgb[i * 3], &rgba[i * 4], 3);
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    // Starting from a null pointer and size 0 makes jpeg_mem_dest allocate the buffer itself and
    // leaves it to the caller to free.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = kSize;
    cinfo.image_height = kSize;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; they also reset the quality, so
    // quality comes after.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // The library advances next_scanline as it accepts rows, which is what ends the loop.
    while (cinfo.next_scanline < cinfo.image_height)
    {
        JSAMPROW row = &rgb[size_t(cinfo.next_scanline) * kSize * 3];
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    // The pointer and size are final only after jpeg_finish_compress. Destroying the compressor
    // does not release this memory, so it is copied and then freed by hand.
    std::vector<uint8_t> file(out, out + size);
    jpeg_destroy_compress(&cinfo);
    std::free(out);
    return file;
}

void BM_DecodeJPEG1024(benchmark::State& state)
{
    const std::vector<uint8_t> jpeg = MakeJpegFile();
    Image image;
    ImageTarget target(image);
    // The file decodes to three components by default, so 3 bytes per pixel match the rows read
    // below.
    std::vector<uint8_t> plain(size_t(kSize) * kSize * 3);
    RunSideBySide(
        state, int64_t(kSize) * kSize,
        [&] { benchmark::DoNotOptimize(LoadJPEGIntoImage(target, jpeg.data(), jpeg.size())); },
        [&]
        {
            // The decompressor is created and destroyed inside the timed lambda, so the baseline
            // pays for its setup on each picture.
            jpeg_decompress_struct cinfo;
            jpeg_error_mgr errors;
            cinfo.err = jpeg_std_error(&errors);
            jpeg_create_decompress(&cinfo);
            jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
            // The header must be read before decompression starts, as it supplies the image size
            // and the default output settings.
            jpeg_read_header(&cinfo, TRUE);
            jpeg_start_decompress(&cinfo);
            while (cinfo.output_scanline < cinfo.output_height)
            {
                // Rows are 1024 * 3 = 3072 bytes apart; jpeg_read_scanlines moves output_scanline
                // on, so the pointer is worked out afresh each time.
                JSAMPROW row = &plain[size_t(cinfo.output_scanline) * kSize * 3];
                jpeg_read_scanlines(&cinfo, &row, 1);
            }
            jpeg_finish_decompress(&cinfo);
            jpeg_destroy_decompress(&cinfo);
            benchmark::DoNotOptimize(plain.data());
        });
}
BENCHMARK(BM_DecodeJPEG1024)->Unit(benchmark::kMillisecond);
} // namespace
