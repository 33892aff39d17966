// The runtime half of the kit: a handle over a linked binary, its input values, and the
// generators that render an output's channels.

#include "platform/substance/PvrtcEncoder.h"
#include "platform/substance/Substance.h"
#include "platform/substance/detail/LinkedBinary.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace substance
{
// Carries no state. substanceHandleInit checks that a context was passed and stores no pointer to
// it, so a handle does not depend on its context staying alive.
struct RuntimeContext
{
};

// Current input values sit in graph.inputs[i].decl.defaults, where substanceHandleSetInputValue
// overwrites them. images runs parallel to graph.inputs. A SourceSampler holds raw pointers into
// both vectors, so neither may be resized while a render is running.
struct RuntimeHandle
{
    detail::LinkedGraph graph;
    // With graph inputs A, B (constant) and C this holds {0, 2}: runtime index 1 reaches graph
    // input 2.
    std::vector<uint32_t> inputIndices; // runtime index -> graph input (constants excluded)
    std::vector<InputImage> images;     // per graph input; empty without an image

    // Points at the four stored floats, so a caller sees the value last set. Null means that the
    // parameter slot is unused (identifier 0) or names no input; Or and ScalarOr turn that into
    // the generator's fallback. Constant inputs are searched as well, because the scan covers
    // graph.inputs and not inputIndices.
    const float* Value(uint32_t identifier) const
    {
        if (identifier == 0)
            return nullptr;
        for (const detail::LinkedInput& input : graph.inputs)
            if (input.decl.identifier == identifier)
                return input.decl.defaults;
        return nullptr;
    }

    // Null covers both an unknown identifier and an input whose image is not set; ImageRow paints
    // the same black for either.
    const InputImage* Image(uint32_t identifier) const
    {
        for (size_t i = 0; i < graph.inputs.size(); ++i)
            if (identifier != 0 && graph.inputs[i].decl.identifier == identifier)
                return images[i].pixels != nullptr ? &images[i] : nullptr;
        return nullptr;
    }
};

namespace
{
constexpr float kWhite[4] = {1, 1, 1, 1};
constexpr float kBlack[4] = {0, 0, 0, 1};
// Bounds the sides of input images and of rendered outputs alike. The largest RGBA image is then
// 8192 * 8192 * 4 = 268435456 bytes, which still fits a 32-bit int.
constexpr int kMaxSize = 8192;

const float* Or(const float* value, const float* fallback)
{
    return value != nullptr ? value : fallback;
}

float ScalarOr(const float* value, float fallback)
{
    return value != nullptr ? value[0] : fallback;
}

// Unsigned arithmetic wraps by definition, so the same x, y and seed give the same bits on every
// platform. The right shifts bring high bits down, which matters because Lattice reads just the
// low 16.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed)
{
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

// Divides by 65535 and not 65536, so both ends of 0..1 can be reached.
float Lattice(uint32_t x, uint32_t y, uint32_t seed)
{
    return static_cast<float>(Hash(x, y, seed) & 0xffffu) / 65535.0f;
}

// The integer part of a seed value, wrapped to 32 bits (any finite value; others give 0).
uint32_t SeedOf(float value)
{
    if (!std::isfinite(value))
        return 0;
    // fmod keeps the magnitude below 2^32, so the cast to int64_t is always defined; the cast to
    // uint32_t then wraps negatives. -1.5 truncates to -1 and gives 4294967295.
    return static_cast<uint32_t>(static_cast<int64_t>(std::fmod(std::trunc(double(value)), 4294967296.0)));
}

// Eases t in 0..1 with a slope of zero at both ends, which hides the cell borders in the noise:
// 0.25 gives 0.15625 and 0.5 stays 0.5.
float Smooth(float t)
{
    return t * t * (3.0f - 2.0f * t);
}

// Draws one generator output at (x, y) of a width x height image into rgba.
class SourceSampler
{
public:
    // Looks up all parameters once, so the pixel loops follow ready pointers instead of searching
    // the inputs. The sampler keeps a reference to source and pointers into handle; both must
    // outlive it, and the values must not change while it draws.
    SourceSampler(const RuntimeHandle& handle, const OutputDecl& source, int width, int height)
        : m_Source(source), m_Width(width), m_Height(height)
    {
        for (int i = 0; i < 4; ++i)
            m_Params[i] = handle.Value(source.params[i]);
        // Checker uses slots 0 and 1 for its colours, so its cell count comes from slot 2; Noise
        // has it in slot 0.
        const float cells = ScalarOr(m_Params[source.generator == Generator::Checker ? 2 : 0], 8.0f);
        // The finite test has to come before the clamp, because clamp passes NaN through and the
        // later casts to integers need a value in range. 0.5 becomes 1 and 10000 becomes 4096.
        m_Cells = std::clamp(std::isfinite(cells) ? cells : 8.0f, 1.0f, 4096.0f);
        // Computed for every generator but read by Noise alone; in a Checker or Gradient slot 1 is
        // a colour and this number goes unused.
        m_Seed = SeedOf(ScalarOr(m_Params[1], 0.0f));
        if (source.generator == Generator::Image)
            m_Image = handle.Image(source.params[0]);
    }

    // One row of rgba values (width * 4 floats); the generator is chosen once per row.
    void SampleRow(int y, float* row) const
    {
        switch (m_Source.generator)
        {
        case Generator::Flat:
            return Row<Generator::Flat>(y, row);
        case Generator::Gradient:
            return Row<Generator::Gradient>(y, row);
        case Generator::Noise:
            return Row<Generator::Noise>(y, row);
        case Generator::Checker:
            return Row<Generator::Checker>(y, row);
        case Generator::Image:
            return ImageRow(y, row);
        default:
            // A generator without a case still fills the whole row, so the caller does not read
            // values left from the row before.
            for (int x = 0; x < m_Width; ++x)
                std::copy_n(kBlack, 4, row + 4 * x);
        }
    }

private:
    // Nearest pixel of the input's image; opaque black while the input has none.
    void ImageRow(int y, float* row) const
    {
        if (m_Image == nullptr)
        {
            for (int x = 0; x < m_Width; ++x)
                std::copy_n(kBlack, 4, row + 4 * x);
            return;
        }
        // Floor division maps output rows onto image rows. y is at most m_Height - 1, so sy stays
        // below the image height: 4 image rows drawn at height 8 are read as 0, 0, 1, 1, 2, 2, 3,
        // 3.
        const int64_t sy = static_cast<int64_t>(y) * m_Image->height / m_Height;
        const uint8_t* line = m_Image->pixels + sy * m_Image->rowBytes;
        for (int x = 0; x < m_Width; ++x)
        {
            const uint8_t* pixel = line + 4 * (static_cast<int64_t>(x) * m_Image->width / m_Width);
            for (int c = 0; c < 4; ++c)
                row[4 * x + c] = static_cast<float>(pixel[c]) / 255.0f;
        }
    }

    template <Generator G> void Row(int y, float* row) const
    {
        if constexpr (G == Generator::Checker)
        {
            // The cell row is the same along the row; cells change at known columns.
            const auto cells = static_cast<int64_t>(m_Cells);
            // A fractional cell count loses its fraction above. With 8 cells and height 256, row
            // 40 falls in cell 40 * 8 / 256 = 1.
            const int64_t cy = static_cast<int64_t>(y) * cells / m_Height;
            const float* colours[2] = {Or(m_Params[0], kBlack), Or(m_Params[1], kWhite)};
            for (int x = 0; x < m_Width; ++x)
            {
                const int64_t cx = static_cast<int64_t>(x) * cells / m_Width;
                // An even sum of cell indices picks slot 0, so the top left cell has the first
                // colour and neighbouring cells alternate.
                std::copy_n(colours[(cx + cy) & 1], 4, row + 4 * x);
            }
        }
        else
        {
            for (int x = 0; x < m_Width; ++x)
                Sample<G>(x, y, row + 4 * x);
        }
    }

    template <Generator G> void Sample(int x, int y, float* rgba) const
    {
        if constexpr (G == Generator::Flat)
            std::copy_n(Or(m_Params[0], kWhite), 4, rgba);
        else if constexpr (G == Generator::Gradient)
        {
            // Divides by width - 1 so that the first column is exactly a and the last reaches t =
            // 1; at width 5, column 1 has t = 0.25. A width of 1 would divide by zero and takes t
            // = 0 instead.
            const float t = m_Width > 1 ? static_cast<float>(x) / static_cast<float>(m_Width - 1) : 0.0f;
            const float* a = Or(m_Params[0], kBlack);
            const float* b = Or(m_Params[1], kWhite);
            for (int i = 0; i < 4; ++i)
                rgba[i] = a[i] + (b[i] - a[i]) * t;
        }
        else if constexpr (G == Generator::Noise)
        {
            // Samples at pixel centres, in units of cells. With 8 cells over 256 pixels, x = 0
            // gives 0.015625 and x = 255 gives about 7.98. The values are positive, so the integer
            // casts below round down to the cell index.
            const float fx = (static_cast<float>(x) + 0.5f) * m_Cells / static_cast<float>(m_Width);
            const float fy = (static_cast<float>(y) + 0.5f) * m_Cells / static_cast<float>(m_Height);
            const auto ix = static_cast<uint32_t>(fx);
            const auto iy = static_cast<uint32_t>(fy);
            const float tx = Smooth(fx - static_cast<float>(ix));
            const float ty = Smooth(fy - static_cast<float>(iy));
            // Blends the four corner values of the cell, first along x and then along y. Adjacent
            // cells hash the same shared corners, which keeps the noise continuous across their
            // border.
            const float top = Lattice(ix, iy, m_Seed) + (Lattice(ix + 1, iy, m_Seed) - Lattice(ix, iy, m_Seed)) * tx;
            const float bottom =
                Lattice(ix, iy + 1, m_Seed) + (Lattice(ix + 1, iy + 1, m_Seed) - Lattice(ix, iy + 1, m_Seed)) * tx;
            const float grey = top + (bottom - top) * ty;
            rgba[0] = rgba[1] = rgba[2] = grey;
            rgba[3] = 1.0f;
        }
        else
        {
            const auto cells = static_cast<int64_t>(m_Cells);
            const int64_t cx = static_cast<int64_t>(x) * cells / m_Width;
            const int64_t cy = static_cast<int64_t>(y) * cells / m_Height;
            std::copy_n(((cx + cy) & 1) == 0 ? Or(m_Params[0], kBlack) : Or(m_Params[1], kWhite), 4, rgba);
        }
    }

    const OutputDecl& m_Source;
    const float* m_Params[4] = {};
    // Stays null for the other generators and for an image input that has no pixels.
    const InputImage* m_Image = nullptr;
    int m_Width;
    int m_Height;
    float m_Cells = 8.0f;
    uint32_t m_Seed = 0;
};

// Clamped to 0..1 without branches (NaN gives 0), then rounded.
uint8_t ToByte(float value)
{
    // The argument order matters: std::max(0.0f, value) returns its first argument when the
    // comparison with NaN fails. Swapped, NaN would reach the integer cast, which is undefined. An
    // input of 0.5 becomes 127.5 + 0.5 = 128.
    const float clamped = std::min(1.0f, std::max(0.0f, value));
    return static_cast<uint8_t>(clamped * 255.0f + 0.5f);
}
} // namespace

int substanceContextInit(RuntimeContext** out)
{
    if (out == nullptr)
        return kErrorInvalidArgument;
    *out = new RuntimeContext();
    return kOk;
}

int substanceContextRelease(RuntimeContext* context)
{
    delete context;
    return kOk;
}

// Reads the binary into a new handle, checks the references between outputs and sources, then
// builds the index tables. *out is written on success alone; on an error return the unique_ptr
// frees the partly built handle.
int substanceHandleInit(RuntimeHandle** out, RuntimeContext* context, const void* binary, size_t byteCount,
                        void* /*reserved*/)
{
    if (out == nullptr || context == nullptr)
        return kErrorInvalidArgument;
    auto handle = std::make_unique<RuntimeHandle>();
    if (int error = detail::ReadLinked(binary, byteCount, handle->graph); error != kOk)
        return error;
    // substanceHandleRender makes its samplers by looking up these identifiers and has no error
    // path for a missing one, so a dangling reference must be refused here.
    for (const detail::LinkedOutput& output : handle->graph.outputs)
        for (const ChannelEntry& entry : output.channels.entries)
        {
            bool found = false;
            for (const OutputDecl& source : handle->graph.sources)
                found = found || source.identifier == entry.sourceOutput;
            if (!found)
                return kErrorBadData;
        }
    for (uint32_t i = 0; i < handle->graph.inputs.size(); ++i)
        if (!handle->graph.inputs[i].constant)
            handle->inputIndices.push_back(i);
    // Gives every graph input, constants included, an entry with null pixels, so images can be
    // indexed by graph input without a further check.
    handle->images.resize(handle->graph.inputs.size());
    *out = handle.release();
    return kOk;
}

int substanceHandleGetInputDesc(RuntimeHandle* handle, uint32_t index, InputDesc* out)
{
    if (handle == nullptr || out == nullptr)
        return kErrorInvalidArgument;
    if (index >= handle->inputIndices.size())
        return kErrorIndexOutOfRange;
    const InputDecl& decl = handle->graph.inputs[handle->inputIndices[index]].decl;
    out->identifier = decl.identifier;
    out->type = decl.type;
    out->name = decl.name.c_str();
    return kOk;
}

// Replaces the stored default for later renders; the handle keeps no copy of the earlier value.
// Four floats are read whatever the input's type.
int substanceHandleSetInputValue(RuntimeHandle* handle, uint32_t index, const float values[4])
{
    if (handle == nullptr || values == nullptr)
        return kErrorInvalidArgument;
    if (index >= handle->inputIndices.size())
        return kErrorIndexOutOfRange;
    // Tested before the copy, so a refused call leaves the old value whole.
    if (!std::all_of(values, values + 4, [](float v) { return std::isfinite(v); }))
        return kErrorInvalidArgument;
    std::copy_n(values, 4, handle->graph.inputs[handle->inputIndices[index]].decl.defaults);
    return kOk;
}

int substanceHandleSetInputImage(RuntimeHandle* handle, uint32_t index, const InputImage* image)
{
    if (handle == nullptr)
        return kErrorInvalidArgument;
    if (index >= handle->inputIndices.size())
        return kErrorIndexOutOfRange;
    const uint32_t input = handle->inputIndices[index];
    if (handle->graph.inputs[input].decl.type != kInputTypeImage)
        return kErrorInvalidArgument;
    if (image == nullptr)
    {
        handle->images[input] = InputImage{};
        return kOk;
    }
    // These limits are what ImageRow relies on when it computes offsets without checks: a width of
    // 100 needs rowBytes of at least 400. A refused image leaves the previous one in place.
    if (image->pixels == nullptr || image->format != kFormatRaw8 || image->width == 0 || image->height == 0 ||
        image->width > kMaxSize || image->height > kMaxSize || image->rowBytes < 4u * image->width)
        return kErrorInvalidArgument;
    handle->images[input] = *image;
    return kOk;
}

namespace
{
// The scan does not stop at a match, so of several outputs with the same identifier the last one
// is taken.
const detail::LinkedOutput* FindLinkedOutput(const RuntimeHandle& handle, uint32_t identifier)
{
    const detail::LinkedOutput* output = nullptr;
    for (const detail::LinkedOutput& candidate : handle.graph.outputs)
        if (candidate.identifier == identifier)
            output = &candidate;
    return output;
}
} // namespace

uint32_t substanceHandleOutputCount(const RuntimeHandle* handle)
{
    return handle == nullptr ? 0 : static_cast<uint32_t>(handle->graph.outputs.size());
}

int substanceHandleGetOutputDesc(RuntimeHandle* handle, uint32_t index, OutputDesc* out)
{
    if (handle == nullptr || out == nullptr)
        return kErrorInvalidArgument;
    if (index >= handle->graph.outputs.size())
        return kErrorIndexOutOfRange;
    const detail::LinkedOutput& output = handle->graph.outputs[index];
    *out = {output.identifier, output.format, output.mipCount};
    return kOk;
}

// Works row by row: each distinct source draws one row of floats, then the output's four channels
// are picked from those rows and converted to bytes. The result is RGBA8 whatever the output's
// declared format; errors return before pixels is touched.
int substanceHandleRender(RuntimeHandle* handle, uint32_t identifier, int width, int height, uint8_t* pixels)
{
    if (handle == nullptr || pixels == nullptr || width <= 0 || height <= 0 || width > kMaxSize || height > kMaxSize)
        return kErrorInvalidArgument;
    const detail::LinkedOutput* output = FindLinkedOutput(*handle, identifier);
    if (output == nullptr)
        return kErrorUnknownIdentifier;

    // One sampler per distinct source, so a source that feeds several channels is drawn once.
    // Source identifiers 7, 7, 9, 7 give sourceIds {7, 9} and samplerOf {0, 0, 1, 0}.
    std::vector<SourceSampler> samplers;
    int samplerOf[4] = {};
    std::vector<uint32_t> sourceIds;
    for (int c = 0; c < 4; ++c)
    {
        const uint32_t id = output->channels.entries[c].sourceOutput;
        auto it = std::find(sourceIds.begin(), sourceIds.end(), id);
        if (it == sourceIds.end())
        {
            for (const OutputDecl& source : handle->graph.sources)
                if (source.identifier == id)
                    samplers.emplace_back(*handle, source, width, height);
            // sourceIds must grow in step with samplers, because a position in one is used as an
            // index into the other. The iterator is taken again afterwards since push_back may
            // move the elements.
            sourceIds.push_back(id);
            it = sourceIds.end() - 1;
        }
        samplerOf[c] = static_cast<int>(it - sourceIds.begin());
    }
    const bool levels = output->channels.levelsApply != 0;
    // Channels taken in order from one source without levels convert as one run per row.
    bool straight = !levels && samplers.size() == 1;
    for (int c = 0; c < 4 && straight; ++c)
        straight = samplerOf[c] == 0 && output->channels.entries[c].sourceChannel == static_cast<uint32_t>(c);
    // Holds one row per sampler and is reused for each y, so this buffer does not grow with the
    // height.
    std::vector<float> rows(samplers.size() * static_cast<size_t>(width) * 4);
    for (int y = 0; y < height; ++y)
    {
        for (size_t s = 0; s < samplers.size(); ++s)
            samplers[s].SampleRow(y, rows.data() + s * static_cast<size_t>(width) * 4);
        uint8_t* line = pixels + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
        if (straight)
        {
            for (size_t i = 0; i < static_cast<size_t>(width) * 4; ++i)
                line[i] = ToByte(rows[i]);
            continue;
        }
        for (int c = 0; c < 4; ++c)
        {
            const ChannelEntry& entry = output->channels.entries[c];
            // Starts at the wanted channel of the sampler's row and is read in steps of 4. For
            // sampler 1, width 256 and channel 2 the offset is 1 * 256 * 4 + 2 = 1026.
            const float* source =
                rows.data() + static_cast<size_t>(samplerOf[c]) * static_cast<size_t>(width) * 4 + entry.sourceChannel;
            // Levels map 0..1 onto low..high, and a low above high inverts: with low 1 and high 0,
            // a value of 0.25 becomes 0.75 and is stored as 191.
            const float low = levels ? entry.low : 0.0f;
            const float range = levels ? entry.high - entry.low : 1.0f;
            for (int x = 0; x < width; ++x)
                line[4 * x + c] = ToByte(low + source[4 * x] * range);
        }
    }
    return kOk;
}

// 0 stands for a bad size as well as for an unknown format; substanceHandleRenderOutput looks at
// the format again to tell them apart.
size_t substanceOutputByteCount(uint32_t format, int width, int height)
{
    if (width <= 0 || height <= 0 || width > kMaxSize || height > kMaxSize)
        return 0;
    if (format == kFormatRaw8)
        return size_t(width) * size_t(height) * 4;
    return format == kFormatPvrtc4 ? PvrtcByteCount(width, height) : 0;
}

// Makes its size, capacity and format checks before rendering, and sets *written on success alone.
int substanceHandleRenderOutput(RuntimeHandle* handle, uint32_t identifier, int width, int height, uint8_t* out,
                                size_t capacity, size_t* written)
{
    if (handle == nullptr || out == nullptr || written == nullptr)
        return kErrorInvalidArgument;
    const detail::LinkedOutput* output = FindLinkedOutput(*handle, identifier);
    if (output == nullptr)
        return kErrorUnknownIdentifier;
    const size_t size = substanceOutputByteCount(output->format, width, height);
    if (size == 0)
        return output->format == kFormatRaw8 || output->format == kFormatPvrtc4 ? kErrorInvalidArgument
                                                                                : kErrorUnsupportedFormat;
    if (capacity < size)
        return kErrorInvalidArgument;
    // PVRTC takes only sides that are powers of two: refused before the image is rendered.
    if (output->format == kFormatPvrtc4 && ((width & (width - 1)) != 0 || (height & (height - 1)) != 0))
        return kErrorInvalidArgument;
    // Raw pixels are rendered straight into out. PVRTC needs the whole image first, as its block
    // colours depend on neighbouring blocks, so that path renders into a temporary buffer.
    if (output->format == kFormatRaw8)
    {
        if (int error = substanceHandleRender(handle, identifier, width, height, out))
            return error;
    }
    else
    {
        std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
        if (int error = substanceHandleRender(handle, identifier, width, height, pixels.data()))
            return error;
        if (!EncodePvrtc4(pixels.data(), width, height, out))
            return kErrorInvalidArgument;
    }
    *written = size;
    return kOk;
}

int substanceHandleRelease(RuntimeHandle* handle)
{
    // Ends the life of the names given out through InputDesc. The pixels of input images belong to
    // the caller and are not freed.
    delete handle;
    return kOk;
}
} // namespace substance
