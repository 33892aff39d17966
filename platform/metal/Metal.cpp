/*
 * Implements the Metal objects in ordinary memory: textures and buffers hold real bytes, encoders
 * keep the state and draws they are given, and nothing is sent to a GPU. Calls are written as text
 * lines to one process-wide log through Record and MTLRecordCall. Control runs as in Metal, from
 * device to queue, command buffer and encoder, and commit runs the completion handlers at once.
 * MTLCreateSystemDefaultDevice returns null until the recording device is enabled. A mutex guards
 * the log, and the switches and counters are atomic, but the methods take no lock for an object's
 * own state.
 */
#include "platform/metal/Metal.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace
{
std::mutex g_LogMutex;
// Logging starts switched on, so this grows with each recorded call until MTLClearCallLog empties
// it.
std::vector<std::string> g_Log;
std::atomic<bool> g_Logging{true};
std::atomic<bool> g_RecordingDevice{false};
std::atomic<int> g_LiveObjects{0};
// One sequence for all kinds of object: a buffer#7 may be followed by texture#8. Clearing the log
// does not restart it, so expected log lines should not assume fixed serials.
std::atomic<uint32_t> g_NextSerial{1};

__attribute__((format(printf, 1, 2))) void Record(const char* format, ...)
{
    // Tested here as well as in MTLRecordCall to spare the formatting when logging is off. The
    // caller's arguments, such as Name(), have been evaluated by then all the same.
    if (!g_Logging.load(std::memory_order_relaxed))
        return;
    // vsnprintf cuts a longer line to 511 characters and still terminates it. Lines that may
    // outgrow this, like the render pass description, are built as a string and passed to
    // MTLRecordCall instead.
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    MTLRecordCall(text);
}

// Takes a raw pointer so that any reference type can be logged through get(), with an unset one
// shown as nil.
std::string NameOf(const MTLObject* object)
{
    return object != nullptr ? object->Name() : std::string("nil");
}

const char* LoadName(MTLLoadAction action)
{
    switch (action)
    {
    case MTLLoadActionLoad:
        return "Load";
    case MTLLoadActionClear:
        return "Clear";
    default:
        return "DontCare";
    }
}

const char* StoreName(MTLStoreAction action)
{
    switch (action)
    {
    case MTLStoreActionStore:
        return "Store";
    case MTLStoreActionMultisampleResolve:
        return "Resolve";
    default:
        return "DontCare";
    }
}

struct FormatInfo
{
    MTLPixelFormat format;
    const char* name;
    // Bytes per pixel; 0 marks the block-compressed formats, which have no single-pixel size, and
    // Invalid. Code that copies pixels tests for 0 before it computes any offset.
    int bytes;
};
// Also the list of formats newTextureWithDescriptor accepts: one that is not here is refused and
// logged as Unknown. A new format needs its row here with the right size, since the storage of a
// level is computed from it.
constexpr FormatInfo kFormats[] = {
    {MTLPixelFormatInvalid, "Invalid", 0},
    {MTLPixelFormatA8Unorm, "A8Unorm", 1},
    {MTLPixelFormatR8Unorm, "R8Unorm", 1},
    {MTLPixelFormatR8Unorm_sRGB, "R8Unorm_sRGB", 1},
    {MTLPixelFormatR16Unorm, "R16Unorm", 2},
    {MTLPixelFormatR16Float, "R16Float", 2},
    {MTLPixelFormatB5G6R5Unorm, "B5G6R5Unorm", 2},
    {MTLPixelFormatA1BGR5Unorm, "A1BGR5Unorm", 2},
    {MTLPixelFormatABGR4Unorm, "ABGR4Unorm", 2},
    {MTLPixelFormatR32Sint, "R32Sint", 4},
    {MTLPixelFormatR32Float, "R32Float", 4},
    {MTLPixelFormatRG16Float, "RG16Float", 4},
    {MTLPixelFormatRGBA8Unorm, "RGBA8Unorm", 4},
    {MTLPixelFormatRGBA8Unorm_sRGB, "RGBA8Unorm_sRGB", 4},
    {MTLPixelFormatBGRA8Unorm, "BGRA8Unorm", 4},
    {MTLPixelFormatBGRA8Unorm_sRGB, "BGRA8Unorm_sRGB", 4},
    {MTLPixelFormatRGB10A2Unorm, "RGB10A2Unorm", 4},
    {MTLPixelFormatRG11B10Float, "RG11B10Float", 4},
    {MTLPixelFormatRG32Sint, "RG32Sint", 8},
    {MTLPixelFormatRG32Float, "RG32Float", 8},
    {MTLPixelFormatRGBA16Float, "RGBA16Float", 8},
    {MTLPixelFormatRGBA32Sint, "RGBA32Sint", 16},
    {MTLPixelFormatRGBA32Float, "RGBA32Float", 16},
    {MTLPixelFormatPVRTC_RGB_2BPP, "PVRTC_RGB_2BPP", 0},
    {MTLPixelFormatPVRTC_RGB_2BPP_sRGB, "PVRTC_RGB_2BPP_sRGB", 0},
    {MTLPixelFormatPVRTC_RGB_4BPP, "PVRTC_RGB_4BPP", 0},
    {MTLPixelFormatPVRTC_RGB_4BPP_sRGB, "PVRTC_RGB_4BPP_sRGB", 0},
    {MTLPixelFormatPVRTC_RGBA_2BPP, "PVRTC_RGBA_2BPP", 0},
    {MTLPixelFormatPVRTC_RGBA_2BPP_sRGB, "PVRTC_RGBA_2BPP_sRGB", 0},
    {MTLPixelFormatPVRTC_RGBA_4BPP, "PVRTC_RGBA_4BPP", 0},
    {MTLPixelFormatPVRTC_RGBA_4BPP_sRGB, "PVRTC_RGBA_4BPP_sRGB", 0},
    {MTLPixelFormatEAC_R11Unorm, "EAC_R11Unorm", 0},
    {MTLPixelFormatEAC_R11Snorm, "EAC_R11Snorm", 0},
    {MTLPixelFormatEAC_RG11Unorm, "EAC_RG11Unorm", 0},
    {MTLPixelFormatEAC_RG11Snorm, "EAC_RG11Snorm", 0},
    {MTLPixelFormatEAC_RGBA8, "EAC_RGBA8", 0},
    {MTLPixelFormatEAC_RGBA8_sRGB, "EAC_RGBA8_sRGB", 0},
    {MTLPixelFormatETC2_RGB8, "ETC2_RGB8", 0},
    {MTLPixelFormatETC2_RGB8_sRGB, "ETC2_RGB8_sRGB", 0},
    {MTLPixelFormatETC2_RGB8A1, "ETC2_RGB8A1", 0},
    {MTLPixelFormatETC2_RGB8A1_sRGB, "ETC2_RGB8A1_sRGB", 0},
    {MTLPixelFormatDepth32Float, "Depth32Float", 4},
    {MTLPixelFormatStencil8, "Stencil8", 1},
};

// Null means the format is not in the table, which differs from finding Invalid, a row of its own.
const FormatInfo* FindFormat(MTLPixelFormat format)
{
    for (const FormatInfo& info : kFormats)
        if (info.format == format)
            return &info;
    return nullptr;
}

// The names MTLClassNamed can find. Its own table refers to these by index, so an added name must
// be added there too.
constexpr const char* kClassNames[] = {
    "MTLDepthStencilDescriptor",
    "MTLStencilDescriptor",
    "MTLRenderPipelineDescriptor",
    "MTLRenderPipelineColorAttachmentDescriptor",
    "MTLRenderPassDescriptor",
    "MTLRenderPassAttachmentDescriptor",
    "MTLRenderPassColorAttachmentDescriptor",
    "MTLRenderPassDepthAttachmentDescriptor",
    "MTLRenderPassStencilAttachmentDescriptor",
    "MTLSamplerDescriptor",
    "MTLVertexDescriptor",
    "MTLVertexAttributeDescriptor",
    "MTLVertexBufferLayoutDescriptor",
    "MTLTextureDescriptor",
};
} // namespace

int MTLPixelFormatBytesPerPixel(MTLPixelFormat format)
{
    const FormatInfo* info = FindFormat(format);
    // An unknown format gives 0, the same answer as a block format, so the two can't be told apart
    // by this result.
    return info != nullptr ? info->bytes : 0;
}

const char* MTLPixelFormatName(MTLPixelFormat format)
{
    const FormatInfo* info = FindFormat(format);
    return info != nullptr ? info->name : "Unknown";
}

// Appends one finished line. It makes its own test of the switch because callers outside Record
// reach it directly.
void MTLRecordCall(const std::string& line)
{
    if (!g_Logging.load(std::memory_order_relaxed))
        return;
    std::lock_guard<std::mutex> lock(g_LogMutex);
    g_Log.push_back(line);
}

// Returns a copy taken under the lock, so the caller can walk it while other threads go on
// recording.
std::vector<std::string> MTLGetCallLog()
{
    std::lock_guard<std::mutex> lock(g_LogMutex);
    return g_Log;
}

void MTLClearCallLog()
{
    std::lock_guard<std::mutex> lock(g_LogMutex);
    g_Log.clear();
}

// The switch is shared by the whole process, not held per device or thread, so code that turns it
// off for a while has to put the earlier value back.
void MTLSetCallLogging(bool on)
{
    g_Logging.store(on);
}

bool MTLIsCallLogging()
{
    return g_Logging.load();
}

// --- MTLObject ----------------------------------------------------------------------------

MTLObject::MTLObject(const char* kind) : m_Kind(kind), m_Serial(g_NextSerial.fetch_add(1))
{
    // Paired with the decrement in the destructor, so LiveCount is the number of objects still
    // held somewhere and shows a leaked reference as a count that does not fall back.
    g_LiveObjects.fetch_add(1);
}

MTLObject::~MTLObject()
{
    g_LiveObjects.fetch_sub(1);
}

void MTLObject::setLabel(const std::string& label)
{
    m_Label = label;
    Record("%s.setLabel %s", Name().c_str(), label.c_str());
}

// Joins kind and serial, as in "texture#12". The label is left out, so setting one does not change
// how later lines refer to the object.
std::string MTLObject::Name() const
{
    return std::string(m_Kind) + "#" + std::to_string(m_Serial);
}

int MTLObject::LiveCount()
{
    return g_LiveObjects.load();
}

// The contents start as zeros, so a buffer made by length alone reads back the same on every run.
MTLBuffer::MTLBuffer(size_t length) : MTLObject("buffer"), m_Bytes(length, 0) {}

// --- Textures -----------------------------------------------------------------------------

MTLTextureDescriptor MTLTextureDescriptor::texture2DDescriptor(MTLPixelFormat format, int width, int height,
                                                               bool mipmapped)
{
    MTLTextureDescriptor desc;
    desc.pixelFormat = format;
    desc.width = width;
    desc.height = height;
    if (mipmapped)
    {
        int levels = 1;
        // Counts the halvings of the longer side down to 1. For 300x200 the sizes are 300, 150,
        // 75, 37, 18, 9, 4, 2, 1, which makes 9 levels.
        for (int size = std::max(width, height); size > 1; size >>= 1)
            ++levels;
        desc.mipmapLevelCount = levels;
    }
    return desc;
}

MTLTexture::MTLTexture(const MTLTextureDescriptor& desc) : MTLObject("texture"), m_Desc(desc)
{
    // A cube has a full mip chain for each of its six faces; the other types get one chain. A
    // depth of more than one does not add entries, since a 3D level keeps its whole volume in one
    // vector.
    const int slices = desc.textureType == MTLTextureTypeCube ? 6 : 1;
    m_Levels.resize(size_t(slices) * size_t(std::max(1, desc.mipmapLevelCount)));
}

// Finds the bytes of one level of one slice, creating them at first use. Levels lie slice by
// slice: with 9 levels, level 3 of slice 2 is entry 2 * 9 + 3 = 21.
std::vector<uint8_t>& MTLTexture::Storage(int level, int slice)
{
    static std::vector<uint8_t> s_None;
    const size_t index = size_t(slice) * size_t(std::max(1, m_Desc.mipmapLevelCount)) + size_t(level);
    // The sign tests come before any use of the index or any shift by level: a negative value has
    // already wrapped to a huge size_t above, and shifting by a negative count is undefined.
    if (level < 0 || slice < 0 || index >= m_Levels.size())
        return s_None;
    std::vector<uint8_t>& bytes = m_Levels[index];
    const int pixel = MTLPixelFormatBytesPerPixel(m_Desc.pixelFormat);
    // Levels are filled with zeros when first touched, so a large texture that is never read or
    // written costs no pixel memory. Block formats have no pixel size and stay empty until an
    // upload brings their data.
    if (bytes.empty() && pixel > 0)
    {
        // Each side is halved per level but never falls below 1: level 3 of a 16x4 texture is 2x1.
        // Only a 3D texture halves its depth too.
        const size_t w = size_t(std::max(1, m_Desc.width >> level));
        const size_t h = size_t(std::max(1, m_Desc.height >> level));
        const size_t d = m_Desc.textureType == MTLTextureType3D ? size_t(std::max(1, m_Desc.depth >> level)) : 1;
        bytes.assign(w * h * d * size_t(pixel), 0);
    }
    return bytes;
}

const std::vector<uint8_t>& MTLTexture::LevelBytes(int level, int slice) const
{
    // The cast is needed because even a read may have to create the level's zeroed storage; the
    // visible contents do not change.
    return const_cast<MTLTexture*>(this)->Storage(level, slice);
}

void MTLTexture::replaceRegion(const MTLRegion& region, int level, int slice, const void* bytes, int bytesPerRow,
                               int bytesPerImage)
{
    Record("%s.replaceRegion %d %d %d %dx%dx%d level=%d slice=%d rowBytes=%d imageBytes=%d", Name().c_str(),
           region.origin.x, region.origin.y, region.origin.z, region.size.width, region.size.height, region.size.depth,
           level, slice, bytesPerRow, bytesPerImage);
    std::vector<uint8_t>& storage = Storage(level, slice);
    const int pixel = MTLPixelFormatBytesPerPixel(m_Desc.pixelFormat);
    const uint8_t* source = static_cast<const uint8_t*>(bytes);
    // A null source is accepted after the call is logged: the level may have been created as zeros
    // above, but no pixels are written.
    if (source == nullptr)
        return;
    if (pixel == 0)
    {
        // Block formats: keep what came, sized by the image pitch when given.
        const size_t size = bytesPerImage > 0 ? size_t(bytesPerImage) : storage.size();
        storage.assign(source, source + size);
        return;
    }
    const int levelWidth = std::max(1, m_Desc.width >> level);
    const int levelHeight = std::max(1, m_Desc.height >> level);
    // A pitch of 0 means tightly packed. A 4x4 region of a 4-byte format then has rows of 16 bytes
    // and images of 64.
    const int rowPitch = bytesPerRow > 0 ? bytesPerRow : region.size.width * pixel;
    const int imagePitch = bytesPerImage > 0 ? bytesPerImage : rowPitch * region.size.height;
    // A region with depth 0 is treated as one layer, so 2D callers need not set it.
    const int depth = std::max(1, region.size.depth);
    for (int z = 0; z < depth; ++z)
        for (int y = 0; y < region.size.height; ++y)
        {
            const int dy = region.origin.y + y;
            // Rows outside the level are skipped one at a time, while the source position below
            // still follows y, so the remaining rows keep their own data.
            if (dy < 0 || dy >= levelHeight)
                continue;
            // Clips at the right edge: 8 pixels placed at x = 60 of a 64-wide level copy only 4. A
            // negative x is not clipped but drops the row.
            const int count = std::min(region.size.width, levelWidth - region.origin.x);
            if (count <= 0 || region.origin.x < 0)
                continue;
            const size_t dz = size_t(region.origin.z + z);
            // Rows in storage are packed with no padding, whatever the source pitch. In a 64-wide
            // level with 4-byte pixels, x = 2, y = 3, z = 0 gives (3 * 64 + 2) * 4 = 776.
            const size_t offset =
                ((dz * size_t(levelHeight) + size_t(dy)) * size_t(levelWidth) + size_t(region.origin.x)) *
                size_t(pixel);
            // Layers are not clipped above, so this test stops those past the end. An 8x8 level of
            // 4-byte pixels holds 256 bytes, and z = 1 would start at 256.
            if (offset + size_t(count * pixel) > storage.size())
                continue;
            std::memcpy(storage.data() + offset, source + size_t(z) * size_t(imagePitch) + size_t(y) * size_t(rowPitch),
                        size_t(count * pixel));
        }
}

void MTLTexture::replaceRegion(const MTLRegion& region, int level, const void* bytes, int bytesPerRow)
{
    // The image pitch of 0 lets the full version derive it from the rows, and slice 0 is the only
    // one this form can reach.
    replaceRegion(region, level, 0, bytes, bytesPerRow, 0);
}

// Copies rows of slice 0 into the caller's buffer, spaced by bytesPerRow exactly as given: unlike
// replaceRegion, 0 does not stand for packed rows. The depth part of the region is not used. A
// valid level that was never written reads as zeros.
void MTLTexture::getBytes(void* out, int bytesPerRow, const MTLRegion& region, int level) const
{
    Record("%s.getBytes %d %d %dx%d level=%d rowBytes=%d", Name().c_str(), region.origin.x, region.origin.y,
           region.size.width, region.size.height, level, bytesPerRow);
    const std::vector<uint8_t>& storage = LevelBytes(level, 0);
    const int pixel = MTLPixelFormatBytesPerPixel(m_Desc.pixelFormat);
    if (pixel == 0 || out == nullptr)
        return;
    const int levelWidth = std::max(1, m_Desc.width >> level);
    const int levelHeight = std::max(1, m_Desc.height >> level);
    uint8_t* dest = static_cast<uint8_t*>(out);
    for (int y = 0; y < region.size.height; ++y)
    {
        const int sy = region.origin.y + y;
        const int count = std::min(region.size.width, levelWidth - region.origin.x);
        // A row outside the level leaves its part of the output buffer as it was, so callers that
        // need defined bytes there must clear the buffer first.
        if (sy < 0 || sy >= levelHeight || count <= 0 || region.origin.x < 0)
            continue;
        std::memcpy(dest + size_t(y) * size_t(bytesPerRow),
                    storage.data() + (size_t(sy) * size_t(levelWidth) + size_t(region.origin.x)) * size_t(pixel),
                    size_t(count * pixel));
    }
}

// --- Library ------------------------------------------------------------------------------

MTLFunctionRef MTLLibrary::newFunctionWithName(const std::string& name) const
{
    Record("%s.newFunctionWithName %s", Name().c_str(), name.c_str());
    // Searches the source text for the name as a whole word followed by a parenthesis, without
    // parsing the shader. After a failed match it moves on by one character, so later occurrences
    // are still tried.
    for (size_t at = source.find(name); at != std::string::npos; at = source.find(name, at + 1))
    {
        // Rejects a match inside a longer identifier: "main" must not match in "xmain(". The cast
        // is needed because isalnum is undefined for negative char values.
        const bool startOk =
            at == 0 || !(std::isalnum(static_cast<unsigned char>(source[at - 1])) || source[at - 1] == '_');
        size_t end = at + name.size();
        while (end < source.size() && (source[end] == ' ' || source[end] == '\t'))
            ++end;
        // The character after the blanks also settles where the name ends: "main0(" fails for
        // "main" because a 0 follows, while "main (" passes.
        if (startOk && end < source.size() && source[end] == '(')
            return std::make_shared<MTLFunction>(name, source);
    }
    return nullptr;
}

// --- Encoders -----------------------------------------------------------------------------

MTLRenderCommandEncoder::MTLRenderCommandEncoder(const MTLRenderPassDescriptor& pass)
    : MTLObject("encoder"), m_Pass(pass)
{
}

void MTLRenderCommandEncoder::setViewport(const MTLViewport& v)
{
    // The setters of this encoder keep the latest value and log the call. Their lines say plain
    // "encoder" with no serial, so lines of different encoders are told apart by their place in
    // the log.
    m_Viewport = v;
    Record("encoder.setViewport %g %g %g %g %g %g", v.originX, v.originY, v.width, v.height, v.znear, v.zfar);
}

void MTLRenderCommandEncoder::setScissorRect(const MTLScissorRect& r)
{
    m_Scissor = r;
    Record("encoder.setScissorRect %d %d %d %d", r.x, r.y, r.width, r.height);
}

void MTLRenderCommandEncoder::setRenderPipelineState(const MTLRenderPipelineStateRef& state)
{
    m_Pipeline = state;
    Record("encoder.setRenderPipelineState %s", NameOf(state.get()).c_str());
}

void MTLRenderCommandEncoder::setDepthStencilState(const MTLDepthStencilStateRef& state)
{
    m_DepthStencil = state;
    Record("encoder.setDepthStencilState %s", NameOf(state.get()).c_str());
}

void MTLRenderCommandEncoder::setStencilReferenceValue(uint32_t value)
{
    m_StencilRef = value;
    Record("encoder.setStencilReferenceValue %u", value);
}

void MTLRenderCommandEncoder::setCullMode(MTLCullMode mode)
{
    m_CullMode = mode;
    Record("encoder.setCullMode %u", unsigned(mode));
}

void MTLRenderCommandEncoder::setFrontFacingWinding(MTLWinding winding)
{
    m_Winding = winding;
    Record("encoder.setFrontFacingWinding %u", unsigned(winding));
}

void MTLRenderCommandEncoder::setDepthBias(float bias, float slopeScale, float clamp)
{
    m_DepthBias = bias;
    m_DepthSlope = slopeScale;
    // The clamp appears only in the log; bias and slope are also kept as encoder state.
    Record("encoder.setDepthBias %g %g %g", double(bias), double(slopeScale), double(clamp));
}

void MTLRenderCommandEncoder::setTriangleFillMode(MTLTriangleFillMode mode)
{
    m_FillMode = mode;
    Record("encoder.setTriangleFillMode %u", unsigned(mode));
}

void MTLRenderCommandEncoder::setVertexBuffer(const MTLBufferRef& buffer, int offset, int index)
{
    // A slot out of range is ignored before anything is stored or logged, so such a call leaves no
    // trace. The texture and sampler setters do the same.
    if (index < 0 || index >= kMaxBuffers)
        return;
    // A null buffer is accepted and clears the slot, which the log shows as nil.
    m_VertexBuffers[index] = buffer;
    m_VertexOffsets[index] = offset;
    Record("encoder.setVertexBuffer %s %d %d", NameOf(buffer.get()).c_str(), offset, index);
}

void MTLRenderCommandEncoder::setFragmentBuffer(const MTLBufferRef& buffer, int offset, int index)
{
    if (index < 0 || index >= kMaxBuffers)
        return;
    m_FragmentBuffers[index] = buffer;
    m_FragmentOffsets[index] = offset;
    Record("encoder.setFragmentBuffer %s %d %d", NameOf(buffer.get()).c_str(), offset, index);
}

void MTLRenderCommandEncoder::setVertexTexture(const MTLTextureRef& texture, int index)
{
    if (index < 0 || index >= kMaxTextures)
        return;
    m_VertexTextures[index] = texture;
    Record("encoder.setVertexTexture %s %d", NameOf(texture.get()).c_str(), index);
}

void MTLRenderCommandEncoder::setFragmentTexture(const MTLTextureRef& texture, int index)
{
    if (index < 0 || index >= kMaxTextures)
        return;
    m_FragmentTextures[index] = texture;
    Record("encoder.setFragmentTexture %s %d", NameOf(texture.get()).c_str(), index);
}

void MTLRenderCommandEncoder::setVertexSamplerState(const MTLSamplerStateRef& sampler, int index)
{
    // Samplers have the same number of slots as textures, so one limit serves both.
    if (index < 0 || index >= kMaxTextures)
        return;
    m_VertexSamplers[index] = sampler;
    Record("encoder.setVertexSamplerState %s %d", NameOf(sampler.get()).c_str(), index);
}

void MTLRenderCommandEncoder::setFragmentSamplerState(const MTLSamplerStateRef& sampler, int index)
{
    if (index < 0 || index >= kMaxTextures)
        return;
    m_FragmentSamplers[index] = sampler;
    Record("encoder.setFragmentSamplerState %s %d", NameOf(sampler.get()).c_str(), index);
}

void MTLRenderCommandEncoder::drawPrimitives(MTLPrimitiveType type, int vertexStart, int vertexCount)
{
    MTLRecordedDraw draw;
    draw.primitive = type;
    draw.start = vertexStart;
    draw.count = vertexCount;
    // Pipeline and depth state are captured as they stand at this draw, so a later set call does
    // not alter draws already recorded. Viewport, scissor and bound buffers are not copied into
    // the draw.
    draw.pipeline = m_Pipeline;
    draw.depthStencil = m_DepthStencil;
    m_Draws.push_back(std::move(draw));
    Record("encoder.drawPrimitives %u %d %d", unsigned(type), vertexStart, vertexCount);
}

void MTLRenderCommandEncoder::drawIndexedPrimitives(MTLPrimitiveType type, int indexCount, MTLIndexType indexType,
                                                    const MTLBufferRef& indexBuffer, int indexBufferOffset)
{
    MTLRecordedDraw draw;
    draw.primitive = type;
    draw.indexed = true;
    draw.count = indexCount;
    draw.indexBuffer = indexBuffer;
    draw.indexBufferOffset = indexBufferOffset;
    draw.pipeline = m_Pipeline;
    draw.depthStencil = m_DepthStencil;
    // Indices are copied out only for 16-bit data that lies wholly inside the buffer: 3 indices at
    // offset 6 need 6 + 3 * 2 = 12 bytes. Otherwise the draw is still recorded, with its index
    // list left empty.
    if (indexBuffer && indexType == MTLIndexTypeUInt16 && indexBufferOffset >= 0 &&
        size_t(indexBufferOffset) + size_t(indexCount) * 2 <= indexBuffer->length())
    {
        const uint16_t* indices =
            reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(indexBuffer->contents()) + indexBufferOffset);
        // A copy rather than a pointer, so the draw shows the indices as they were even if the
        // buffer is rewritten for a later one.
        draw.indices.assign(indices, indices + indexCount);
    }
    m_Draws.push_back(std::move(draw));
    Record("encoder.drawIndexedPrimitives %u %d %u %s %d", unsigned(type), indexCount, unsigned(indexType),
           NameOf(indexBuffer.get()).c_str(), indexBufferOffset);
}

void MTLRenderCommandEncoder::endEncoding()
{
    m_Ended = true;
    Record("encoder.endEncoding");
}

// Only logs the request; the smaller levels keep whatever bytes they had.
void MTLBlitCommandEncoder::generateMipmapsForTexture(const MTLTextureRef& texture)
{
    Record("blit.generateMipmapsForTexture %s", NameOf(texture.get()).c_str());
}

void MTLBlitCommandEncoder::copyFromTexture(const MTLTextureRef& source, int sourceSlice, int sourceLevel,
                                            const MTLOrigin& sourceOrigin, const MTLSize& sourceSize,
                                            const MTLTextureRef& destination, int destinationSlice,
                                            int destinationLevel, const MTLOrigin& destinationOrigin)
{
    Record("blit.copyFromTexture %s %d %d %d %d %dx%d -> %s %d %d %d %d", NameOf(source.get()).c_str(), sourceSlice,
           sourceLevel, sourceOrigin.x, sourceOrigin.y, sourceSize.width, sourceSize.height,
           NameOf(destination.get()).c_str(), destinationSlice, destinationLevel, destinationOrigin.x,
           destinationOrigin.y);
    // The checks follow the log line, so a copy that moves nothing is still visible in the log.
    // They also come before logging is turned off, so these returns need not restore it.
    if (!source || !destination)
        return;
    const int pixel = MTLPixelFormatBytesPerPixel(source->pixelFormat());
    // Bytes are moved unconverted, which is only meaningful between equal formats with a known
    // pixel size.
    if (pixel == 0 || source->pixelFormat() != destination->pixelFormat())
        return;
    // An intermediate copy starting as zeros: source rows outside the level arrive as zeros, and
    // overlapping regions of one texture cannot overwrite data still to be read.
    std::vector<uint8_t> rows(size_t(sourceSize.width) * size_t(sourceSize.height) * size_t(pixel));
    const bool logging = MTLIsCallLogging();
    // The copy is done with getBytes and replaceRegion, which log themselves. They are silenced so
    // that one blit gives one line, and the earlier setting is put back afterwards.
    MTLSetCallLogging(false);
    MTLRegion from{sourceOrigin, {sourceSize.width, sourceSize.height, 1}};
    source->getBytes(rows.data(), sourceSize.width * pixel, from, sourceLevel);
    MTLRegion to{destinationOrigin, {sourceSize.width, sourceSize.height, 1}};
    destination->replaceRegion(to, destinationLevel, destinationSlice, rows.data(), sourceSize.width * pixel, 0);
    MTLSetCallLogging(logging);
    (void)sourceSlice;
}

void MTLBlitCommandEncoder::endEncoding()
{
    Record("blit.endEncoding");
}

// --- Command buffers and queues -------------------------------------------------------------

MTLRenderCommandEncoderRef MTLCommandBuffer::renderCommandEncoderWithDescriptor(const MTLRenderPassDescriptor& pass)
{
    // Tested first because the description takes several formatting steps that would be wasted
    // with logging off. The encoder is created either way.
    if (g_Logging.load(std::memory_order_relaxed))
    {
        std::string line = "commandBuffer.renderCommandEncoderWithDescriptor";
        char part[256];
        for (int i = 0; i < 8; ++i)
        {
            const auto& a = pass.colorAttachments[i];
            // Attachments that were never set are left out of the line, and the number after
            // "color" keeps the slot visible when there are gaps.
            if (!a)
                continue;
            // Each part is formatted separately, so the 256-byte limit applies to one attachment
            // and not to the whole line. Clear values are printed for every load action, not only
            // for Clear.
            std::snprintf(part, sizeof(part), " color%d=%s load=%s store=%s level=%d slice=%d clear=(%g %g %g %g)", i,
                          NameOf(a->texture.get()).c_str(), LoadName(a->loadAction), StoreName(a->storeAction),
                          a->level, a->slice, a->clearColor.red, a->clearColor.green, a->clearColor.blue,
                          a->clearColor.alpha);
            line += part;
            if (a->resolveTexture)
                line += " resolve=" + a->resolveTexture->Name();
        }
        if (pass.depthAttachment)
        {
            std::snprintf(part, sizeof(part), " depth=%s load=%s store=%s clear=%g",
                          NameOf(pass.depthAttachment->texture.get()).c_str(),
                          LoadName(pass.depthAttachment->loadAction), StoreName(pass.depthAttachment->storeAction),
                          pass.depthAttachment->clearDepth);
            line += part;
        }
        if (pass.stencilAttachment)
        {
            std::snprintf(part, sizeof(part), " stencil=%s load=%s store=%s clear=%u",
                          NameOf(pass.stencilAttachment->texture.get()).c_str(),
                          LoadName(pass.stencilAttachment->loadAction), StoreName(pass.stencilAttachment->storeAction),
                          pass.stencilAttachment->clearStencil);
            line += part;
        }
        MTLRecordCall(line);
    }
    auto encoder = std::make_shared<MTLRenderCommandEncoder>(pass);
    // Also entered in the command buffer's own list, which blitCommandEncoder does not do for its
    // encoders.
    m_RenderEncoders.push_back(encoder);
    return encoder;
}

MTLBlitCommandEncoderRef MTLCommandBuffer::blitCommandEncoder()
{
    Record("commandBuffer.blitCommandEncoder");
    return std::make_shared<MTLBlitCommandEncoder>();
}

void MTLCommandBuffer::addCompletedHandler(CompletedHandler handler)
{
    // Not logged. The handler waits here until commit runs it.
    m_Handlers.push_back(std::move(handler));
}

void MTLCommandBuffer::presentDrawable(const std::shared_ptr<MTLDrawable>& drawable)
{
    Record("commandBuffer.presentDrawable %s", NameOf(drawable.get()).c_str());
    // The drawable is marked at this call, without waiting for commit.
    if (drawable)
        drawable->MarkPresented();
}

// Runs the handlers on the calling thread before it returns, since there is no GPU work to wait
// for. A caller must therefore not hold a plain mutex that one of its handlers also locks.
// m_Committed is set first, so handlers see a committed buffer.
void MTLCommandBuffer::commit()
{
    Record("%s.commit", Name().c_str());
    m_Committed = true;
    std::vector<CompletedHandler> handlers;
    // Swapped out before the loop: a handler may add another one without disturbing the iteration,
    // and that one stays queued until a further commit. It also keeps a second commit from running
    // the same handlers twice.
    handlers.swap(m_Handlers);
    for (CompletedHandler& handler : handlers)
        handler(*this);
}

// Nothing to wait for, as commit has already run the handlers; the call is logged so that its
// place in the order can be checked.
void MTLCommandBuffer::waitUntilCompleted()
{
    Record("%s.waitUntilCompleted", Name().c_str());
}

MTLCommandBufferRef MTLCommandQueue::commandBuffer()
{
    auto buffer = std::make_shared<MTLCommandBuffer>();
    Record("commandQueue.commandBuffer %s", buffer->Name().c_str());
    m_Buffers.push_back(buffer);
    return buffer;
}

// --- Device -------------------------------------------------------------------------------

MTLBufferRef MTLDevice::newBufferWithBytes(const void* bytes, size_t length, uint32_t options)
{
    auto buffer = std::make_shared<MTLBuffer>(length);
    // Null bytes leave the buffer zeroed at the requested length. The guard also matters for
    // memcpy, which may not be given a null pointer even for a length of 0.
    if (bytes != nullptr && length > 0)
        std::memcpy(buffer->contents(), bytes, length);
    // The options have no effect on the storage and are only logged.
    Record("device.newBufferWithBytes %s %zu %u", buffer->Name().c_str(), length, options);
    return buffer;
}

MTLBufferRef MTLDevice::newBufferWithLength(size_t length, uint32_t options)
{
    auto buffer = std::make_shared<MTLBuffer>(length);
    Record("device.newBufferWithLength %s %zu %u", buffer->Name().c_str(), length, options);
    return buffer;
}

MTLTextureRef MTLDevice::newTextureWithDescriptor(const MTLTextureDescriptor& desc)
{
    // Invalid needs its own test because it has a row in the format table and FindFormat would
    // accept it. Width and height may be 1 to 16384; depth, level and sample counts are not
    // checked here.
    if (desc.pixelFormat == MTLPixelFormatInvalid || desc.width <= 0 || desc.height <= 0 || desc.width > 16384 ||
        desc.height > 16384 || FindFormat(desc.pixelFormat) == nullptr)
    {
        // The refusal is logged with format and size, so a null texture can be traced to the
        // descriptor that caused it.
        Record("device.newTextureWithDescriptor nil format=%s %dx%d", MTLPixelFormatName(desc.pixelFormat), desc.width,
               desc.height);
        return nullptr;
    }
    auto texture = std::make_shared<MTLTexture>(desc);
    Record("device.newTextureWithDescriptor %s type=%u format=%s %dx%dx%d levels=%d samples=%d",
           texture->Name().c_str(), unsigned(desc.textureType), MTLPixelFormatName(desc.pixelFormat), desc.width,
           desc.height, desc.depth, desc.mipmapLevelCount, desc.sampleCount);
    return texture;
}

MTLSamplerStateRef MTLDevice::newSamplerStateWithDescriptor(const MTLSamplerDescriptor& desc)
{
    auto sampler = std::make_shared<MTLSamplerState>(desc);
    Record("device.newSamplerStateWithDescriptor %s %s min=%u mag=%u mip=%u aniso=%d s=%u t=%u r=%u",
           sampler->Name().c_str(), desc.label.c_str(), unsigned(desc.minFilter), unsigned(desc.magFilter),
           unsigned(desc.mipFilter), desc.maxAnisotropy, unsigned(desc.sAddressMode), unsigned(desc.tAddressMode),
           unsigned(desc.rAddressMode));
    return sampler;
}

MTLDepthStencilStateRef MTLDevice::newDepthStencilStateWithDescriptor(const MTLDepthStencilDescriptor& desc)
{
    auto state = std::make_shared<MTLDepthStencilState>(desc);
    Record("device.newDepthStencilStateWithDescriptor %s %s compare=%u write=%d", state->Name().c_str(),
           desc.label.c_str(), unsigned(desc.depthCompareFunction), desc.depthWriteEnabled ? 1 : 0);
    return state;
}

MTLRenderPipelineStateRef MTLDevice::newRenderPipelineStateWithDescriptor(const MTLRenderPipelineDescriptor& desc,
                                                                          MTLError* error)
{
    // Holds the first problem found, and an empty string means success. The functions are tested
    // before the attachments, and the loop does not start once a reason is set.
    std::string reason;
    if (!desc.vertexFunction)
        reason = "No vertex function";
    else if (!desc.fragmentFunction)
        reason = "No fragment function";
    for (int i = 0; i < 8 && reason.empty(); ++i)
        if (desc.colorAttachments[i].blendingEnabled && desc.colorAttachments[i].pixelFormat == MTLPixelFormatInvalid)
            reason = "Blending on an attachment without a pixel format";
    if (!reason.empty())
    {
        Record("device.newRenderPipelineStateWithDescriptor nil %s", reason.c_str());
        // The error is written only on failure; after success it still holds what the caller had
        // in it, so the returned state is what tells the outcome.
        if (error != nullptr)
            *error = {"Render pipeline state creation failed", reason};
        return nullptr;
    }
    auto state = std::make_shared<MTLRenderPipelineState>(desc);
    // Both functions can be dereferenced here because a missing one has already returned null
    // above.
    Record("device.newRenderPipelineStateWithDescriptor %s vs=%s fs=%s color0=%s depth=%s stencil=%s samples=%d",
           state->Name().c_str(), desc.vertexFunction->name.c_str(), desc.fragmentFunction->name.c_str(),
           MTLPixelFormatName(desc.colorAttachments[0].pixelFormat),
           MTLPixelFormatName(desc.depthAttachmentPixelFormat), MTLPixelFormatName(desc.stencilAttachmentPixelFormat),
           desc.sampleCount);
    return state;
}

// Does not compile anything: source is refused when it is empty or carries an #error message, and
// is otherwise kept as text for newFunctionWithName to search.
MTLLibraryRef MTLDevice::newLibraryWithSource(const std::string& source, MTLError* error)
{
    std::string reason;
    if (source.empty())
        reason = "empty source";
    const size_t at = source.find("#error");
    if (at != std::string::npos)
    {
        const size_t end = source.find('\n', at);
        // Takes the rest of the line after the 6 characters of "#error". For "#error bad type"
        // with its newline at 15, 15 - 0 - 6 = 9 characters are taken, and dropping the leading
        // space leaves "bad type".
        reason = source.substr(at + 6, end == std::string::npos ? std::string::npos : end - at - 6);
        while (!reason.empty() && reason.front() == ' ')
            reason.erase(reason.begin());
    }
    if (!reason.empty())
    {
        Record("device.newLibraryWithSource nil %s", reason.c_str());
        if (error != nullptr)
            *error = {"Compilation failed", reason};
        return nullptr;
    }
    auto library = std::make_shared<MTLLibrary>(source);
    Record("device.newLibraryWithSource %s %zu", library->Name().c_str(), source.size());
    return library;
}

MTLCommandQueueRef MTLDevice::newCommandQueue()
{
    auto queue = std::make_shared<MTLCommandQueue>();
    Record("device.newCommandQueue %s", queue->Name().c_str());
    return queue;
}

// The recording device is off at start, so this returns null until it is enabled, and callers have
// to handle a missing device.
MTLDeviceRef MTLCreateSystemDefaultDevice()
{
    if (!g_RecordingDevice.load())
        return nullptr;
    // Each call makes a new device. Turning the switch off later does not affect devices already
    // handed out.
    return std::make_shared<MTLDevice>();
}

void MTLSetRecordingDeviceEnabled(bool enabled)
{
    g_RecordingDevice.store(enabled);
}

bool MTLIsRecordingDeviceEnabled()
{
    return g_RecordingDevice.load();
}

// Returns an entry of a static table, so the pointer stays valid for the life of the process and
// the same name gives the same pointer. Null or an unlisted name gives null.
const MTLClass* MTLClassNamed(const char* name)
{
    static const MTLClass s_Classes[] = {
        {kClassNames[0]},  {kClassNames[1]},  {kClassNames[2]},  {kClassNames[3]},  {kClassNames[4]},
        {kClassNames[5]},  {kClassNames[6]},  {kClassNames[7]},  {kClassNames[8]},  {kClassNames[9]},
        {kClassNames[10]}, {kClassNames[11]}, {kClassNames[12]}, {kClassNames[13]},
    };
    // Stops the build when a name is added to one table and not to the other. It compares only the
    // lengths, not that the indices are in order.
    static_assert(sizeof(s_Classes) / sizeof(s_Classes[0]) == sizeof(kClassNames) / sizeof(kClassNames[0]));
    if (name == nullptr)
        return nullptr;
    for (const MTLClass& c : s_Classes)
        if (std::strcmp(c.name, name) == 0)
            return &c;
    return nullptr;
}

MTLFrameworkBundle* MTLFrameworkBundle::bundleWithPath(const char* path)
{
    // A single bundle for the process: the loaded flag is shared, so unload by one user also ends
    // class lookup for the others.
    static MTLFrameworkBundle s_Framework;
    return path != nullptr && std::strcmp(path, kMTLFrameworkPath) == 0 ? &s_Framework : nullptr;
}

bool MTLFrameworkBundle::load()
{
    m_Loaded = true;
    return true;
}

void MTLFrameworkBundle::unload()
{
    m_Loaded = false;
}

const MTLClass* MTLFrameworkBundle::classNamed(const char* name) const
{
    // Lookup works only between load and unload, though entries found earlier stay valid because
    // they do not belong to the bundle.
    return m_Loaded ? MTLClassNamed(name) : nullptr;
}

// Makes a new drawable with its own texture at each call, so contents do not carry over from one
// frame to the next. Null, also logged, is returned while the layer is marked unavailable, and
// callers must be ready to skip the frame.
MTLDrawableRef CAMetalLayer::nextDrawable()
{
    if (!m_Available)
    {
        Record("layer.nextDrawable nil");
        return nullptr;
    }
    // The size is raised to at least 1x1, so a layer whose size is not yet set still gives a
    // texture with storage.
    MTLTextureDescriptor desc = MTLTextureDescriptor::texture2DDescriptor(pixelFormat, std::max(1, drawableWidth),
                                                                          std::max(1, drawableHeight), false);
    // The texture is built directly and not through the device, so it adds no
    // newTextureWithDescriptor line to the log and does not pass that method's checks.
    auto drawable = std::make_shared<MTLDrawable>(std::make_shared<MTLTexture>(desc));
    Record("layer.nextDrawable %s", drawable->Name().c_str());
    return drawable;
}
