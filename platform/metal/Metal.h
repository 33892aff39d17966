/*
 * Models the platform's graphics objects in memory: plain descriptor structs carry settings, and
 * classes derived from MTLObject are made from them. A device makes buffers, textures, state
 * objects, libraries and a command queue; the queue makes command buffers, and these make the
 * encoders that take bindings and draws. State objects keep a const copy of their descriptor, so a
 * test can look up what a pipeline or sampler was made with. Command buffers hold their render
 * encoders and these hold their recorded draws, so a frame can be read back after commit. The
 * platform's order of calls applies: set state, draw, endEncoding, then commit.
 */
#pragma once
// Our recording stand-in for the Metal framework. Objects live in memory (buffers and
// textures hold real bytes), every operation the engine sends is appended to one call
// log that tests read, and command buffers complete as soon as they are committed.
// There is no GPU here: MTLCreateSystemDefaultDevice() answers "no device" unless a
// test switched the recording device on. Objects are shared references (the strong
// references of the platform); any thread, the call log is locked.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// --- Enumerations (values as the platform numbers them) ------------------------------
enum MTLPixelFormat : uint32_t
{
    // The default of a pipeline's colour, depth and stencil formats, where it stands for an
    // attachment that is not used.
    MTLPixelFormatInvalid = 0,
    MTLPixelFormatA8Unorm = 1,
    MTLPixelFormatR8Unorm = 10,
    MTLPixelFormatR8Unorm_sRGB = 11,
    MTLPixelFormatR16Unorm = 20,
    MTLPixelFormatR16Float = 25,
    // This format and the next two pack their channels into 16 bits, so a row of 64 pixels takes
    // 128 bytes and no channel is a byte of its own.
    MTLPixelFormatB5G6R5Unorm = 40,
    MTLPixelFormatA1BGR5Unorm = 41,
    MTLPixelFormatABGR4Unorm = 42,
    MTLPixelFormatR32Sint = 53,
    MTLPixelFormatR32Float = 55,
    MTLPixelFormatRG16Float = 65,
    MTLPixelFormatRGBA8Unorm = 70,
    MTLPixelFormatRGBA8Unorm_sRGB = 71,
    MTLPixelFormatBGRA8Unorm = 80,
    MTLPixelFormatBGRA8Unorm_sRGB = 81,
    MTLPixelFormatRGB10A2Unorm = 90,
    MTLPixelFormatRG11B10Float = 92,
    MTLPixelFormatRG32Sint = 104,
    MTLPixelFormatRG32Float = 105,
    MTLPixelFormatRGBA16Float = 115,
    MTLPixelFormatRGBA32Sint = 124,
    MTLPixelFormatRGBA32Float = 125,
    // From here to the ETC2 entries the formats are block-compressed, and
    // MTLPixelFormatBytesPerPixel answers 0, so size their data by blocks and never divide by that
    // result. A 64x64 ETC2_RGB8 level is 16 x 16 blocks of 8 bytes, 2048 bytes in all.
    MTLPixelFormatPVRTC_RGB_2BPP = 160,
    MTLPixelFormatPVRTC_RGB_2BPP_sRGB = 161,
    MTLPixelFormatPVRTC_RGB_4BPP = 162,
    MTLPixelFormatPVRTC_RGB_4BPP_sRGB = 163,
    MTLPixelFormatPVRTC_RGBA_2BPP = 164,
    MTLPixelFormatPVRTC_RGBA_2BPP_sRGB = 165,
    MTLPixelFormatPVRTC_RGBA_4BPP = 166,
    MTLPixelFormatPVRTC_RGBA_4BPP_sRGB = 167,
    MTLPixelFormatEAC_R11Unorm = 170,
    MTLPixelFormatEAC_R11Snorm = 172,
    MTLPixelFormatEAC_RG11Unorm = 174,
    MTLPixelFormatEAC_RG11Snorm = 176,
    MTLPixelFormatEAC_RGBA8 = 178,
    MTLPixelFormatEAC_RGBA8_sRGB = 179,
    MTLPixelFormatETC2_RGB8 = 180,
    MTLPixelFormatETC2_RGB8_sRGB = 181,
    MTLPixelFormatETC2_RGB8A1 = 182,
    MTLPixelFormatETC2_RGB8A1_sRGB = 183,
    // Depth and stencil are separate formats with no combined one listed, so a pass that needs
    // both attaches two textures and the pipeline names both formats.
    MTLPixelFormatDepth32Float = 252,
    MTLPixelFormatStencil8 = 253,
};

// Decides what an attachment holds when a pass starts. DontCare leaves the contents undefined, so
// it suits only passes that overwrite all the pixels they need; Clear takes its value from the
// derived attachment descriptor.
enum MTLLoadAction : uint32_t
{
    MTLLoadActionDontCare = 0,
    MTLLoadActionLoad = 1,
    MTLLoadActionClear = 2,
};
// Decides what survives the end of a pass. MultisampleResolve writes the combined samples to
// resolveTexture and does not keep the multisampled contents, so a later pass cannot load them.
enum MTLStoreAction : uint32_t
{
    MTLStoreActionDontCare = 0,
    MTLStoreActionStore = 1,
    MTLStoreActionMultisampleResolve = 2,
};
// Six vertices make two triangles as Triangle but four as TriangleStrip. There is no fan type; a
// fan has to be drawn as indexed triangles.
enum MTLPrimitiveType : uint32_t
{
    MTLPrimitiveTypePoint = 0,
    MTLPrimitiveTypeLine = 1,
    MTLPrimitiveTypeLineStrip = 2,
    MTLPrimitiveTypeTriangle = 3,
    MTLPrimitiveTypeTriangleStrip = 4,
};
// Sets the bytes per index, 2 or 4: 300 indices fill 600 bytes as UInt16 and 1200 as UInt32.
enum MTLIndexType : uint32_t
{
    MTLIndexTypeUInt16 = 0,
    MTLIndexTypeUInt32 = 1,
};
enum MTLCullMode : uint32_t
{
    MTLCullModeNone = 0,
    MTLCullModeFront = 1,
    MTLCullModeBack = 2,
};
// Says which vertex order is the front face. It matters only to what depends on facing, such as
// culling and the separate front and back stencil settings.
enum MTLWinding : uint32_t
{
    MTLWindingClockwise = 0,
    MTLWindingCounterClockwise = 1,
};
enum MTLTriangleFillMode : uint32_t
{
    MTLTriangleFillModeFill = 0,
    MTLTriangleFillModeLines = 1,
};
// The incoming value is on the left: an incoming depth of 0.5 over a stored 0.5 passes LessEqual
// and fails Less. The values combine as bits, less 1, equal 2 and greater 4, so LessEqual is 3 and
// NotEqual is 5.
enum MTLCompareFunction : uint32_t
{
    MTLCompareFunctionNever = 0,
    MTLCompareFunctionLess = 1,
    MTLCompareFunctionEqual = 2,
    MTLCompareFunctionLessEqual = 3,
    MTLCompareFunctionGreater = 4,
    MTLCompareFunctionNotEqual = 5,
    MTLCompareFunctionGreaterEqual = 6,
    MTLCompareFunctionAlways = 7,
};
// Clamp and wrap differ only at the ends of the range: in an 8-bit stencil, incrementing 255 stays
// 255 with clamp and becomes 0 with wrap.
enum MTLStencilOperation : uint32_t
{
    MTLStencilOperationKeep = 0,
    MTLStencilOperationZero = 1,
    MTLStencilOperationReplace = 2,
    MTLStencilOperationIncrementClamp = 3,
    MTLStencilOperationDecrementClamp = 4,
    MTLStencilOperationInvert = 5,
    MTLStencilOperationIncrementWrap = 6,
    MTLStencilOperationDecrementWrap = 7,
};
// Multiplies the source or destination colour before the blend operation. SourceAlpha with
// OneMinusSourceAlpha at alpha 0.25 gives 0.25 of the source plus 0.75 of the destination.
enum MTLBlendFactor : uint32_t
{
    MTLBlendFactorZero = 0,
    MTLBlendFactorOne = 1,
    MTLBlendFactorSourceColor = 2,
    MTLBlendFactorOneMinusSourceColor = 3,
    MTLBlendFactorSourceAlpha = 4,
    MTLBlendFactorOneMinusSourceAlpha = 5,
    MTLBlendFactorDestinationColor = 6,
    MTLBlendFactorOneMinusDestinationColor = 7,
    MTLBlendFactorDestinationAlpha = 8,
    MTLBlendFactorOneMinusDestinationAlpha = 9,
    MTLBlendFactorSourceAlphaSaturated = 10,
};
// Subtract is source minus destination and ReverseSubtract the other way round. Min and Max ignore
// the blend factors.
enum MTLBlendOperation : uint32_t
{
    MTLBlendOperationAdd = 0,
    MTLBlendOperationSubtract = 1,
    MTLBlendOperationReverseSubtract = 2,
    MTLBlendOperationMin = 3,
    MTLBlendOperationMax = 4,
};
// Bit flags with red as the highest bit, so a mask in red-first order must be converted. Colour
// without alpha is 8 + 4 + 2 = 14; a combined value is an integer, which is why writeMask is a
// uint32_t.
enum MTLColorWriteMask : uint32_t
{
    MTLColorWriteMaskNone = 0,
    MTLColorWriteMaskAlpha = 1,
    MTLColorWriteMaskBlue = 2,
    MTLColorWriteMaskGreen = 4,
    MTLColorWriteMaskRed = 8,
    MTLColorWriteMaskAll = 15,
};
// UChar4 gives the shader integers from 0 to 255, while UChar4Normalized maps 255 to 1.0; a colour
// sent through the wrong one is off by a factor of 255.
enum MTLVertexFormat : uint32_t
{
    MTLVertexFormatInvalid = 0,
    MTLVertexFormatUChar2 = 1,
    MTLVertexFormatUChar3 = 2,
    MTLVertexFormatUChar4 = 3,
    MTLVertexFormatUChar4Normalized = 9,
    MTLVertexFormatHalf2 = 25,
    MTLVertexFormatHalf3 = 26,
    MTLVertexFormatHalf4 = 27,
    MTLVertexFormatFloat = 28,
    MTLVertexFormatFloat2 = 29,
    MTLVertexFormatFloat3 = 30,
    MTLVertexFormatFloat4 = 31,
};
enum MTLVertexStepFunction : uint32_t
{
    MTLVertexStepFunctionConstant = 0,
    MTLVertexStepFunctionPerVertex = 1,
};
enum MTLSamplerMinMagFilter : uint32_t
{
    MTLSamplerMinMagFilterNearest = 0,
    MTLSamplerMinMagFilterLinear = 1,
};
enum MTLSamplerMipFilter : uint32_t
{
    // Samples level 0 only, whatever further levels the texture has.
    MTLSamplerMipFilterNotMipmapped = 0,
    MTLSamplerMipFilterNearest = 1,
    MTLSamplerMipFilterLinear = 2,
};
// The values are not consecutive, so they cannot index a dense table; the same holds for the
// texture types below.
enum MTLSamplerAddressMode : uint32_t
{
    MTLSamplerAddressModeClampToEdge = 0,
    MTLSamplerAddressModeRepeat = 2,
};
enum MTLTextureType : uint32_t
{
    MTLTextureType2D = 2,
    MTLTextureType2DMultisample = 4,
    MTLTextureTypeCube = 5,
    MTLTextureType3D = 7,
};

// Bytes of one pixel of an uncompressed format; 0 for block-compressed or invalid ones.
int MTLPixelFormatBytesPerPixel(MTLPixelFormat format);
const char* MTLPixelFormatName(MTLPixelFormat format);

struct MTLOrigin
{
    int x = 0, y = 0, z = 0;
};
// A flat region has depth 1; the default of 0 in all three fields describes an empty box.
struct MTLSize
{
    int width = 0, height = 0, depth = 0;
};
struct MTLRegion
{
    MTLOrigin origin;
    MTLSize size;
};
// The log writes these in field order. The default depth range runs from 0 to 0 and would flatten
// all depths to one value, so set zfar, normally to 1.
struct MTLViewport
{
    double originX = 0, originY = 0, width = 0, height = 0, znear = 0, zfar = 0;
};
// In whole pixels, and empty by default. The platform requires the rectangle to lie inside the
// render target, so clip it before setting it.
struct MTLScissorRect
{
    int x = 0, y = 0, width = 0, height = 0;
};
struct MTLClearColor
{
    double red = 0, green = 0, blue = 0, alpha = 0;
};

// The failure a creation call reports (description and failure reason).
struct MTLError
{
    std::string localizedDescription;
    std::string localizedFailureReason;
};

// --- Call log ---------------------------------------------------------------------------
// One line per operation ("encoder.setViewport 0 0 64 32 0 1").
void MTLRecordCall(const std::string& line);
// Returns the lines by value, so a caller can walk them while other threads go on recording.
std::vector<std::string> MTLGetCallLog();
// The log is shared by the whole program, so a test clears it before the calls it wants to check
// or it also sees earlier lines.
void MTLClearCallLog();
// Off: nothing is formatted or kept (benchmarks).
void MTLSetCallLogging(bool on);
// Lets a caller skip building the text of a line that would not be kept.
bool MTLIsCallLogging();

// --- Objects -----------------------------------------------------------------------------
class MTLObject
{
public:
    // The kind is held as a bare pointer, so pass a string that outlives the object, as the
    // literals in the classes below do.
    explicit MTLObject(const char* kind);
    // Virtual so that deleting through an MTLObject pointer also releases what the derived class
    // holds.
    virtual ~MTLObject();
    // Two objects with one serial would share a name in the call log, so objects are passed by
    // reference and not copied.
    MTLObject(const MTLObject&) = delete;
    MTLObject& operator=(const MTLObject&) = delete;

    // The label is separate from Name(): relabelling an object does not change how log lines refer
    // to it.
    void setLabel(const std::string& label);
    const std::string& label() const { return m_Label; }
    // "<kind>#<serial>": how the call log names the object.
    std::string Name() const;
    uint32_t Serial() const { return m_Serial; }

    // Objects of all kinds alive now (leak checks).
    static int LiveCount();

private:
    const char* m_Kind;
    uint32_t m_Serial;
    std::string m_Label;
};

// Owns its bytes. No member here resizes them after construction, so a pointer from contents()
// stays valid as long as the buffer lives.
class MTLBuffer : public MTLObject
{
public:
    explicit MTLBuffer(size_t length);
    // Writes through this pointer reach the buffer directly, with no lock and no log line. For a
    // length of 0 the pointer may be null and must not be read or written.
    void* contents() { return m_Bytes.data(); }
    size_t length() const { return m_Bytes.size(); }

private:
    std::vector<uint8_t> m_Bytes;
};
using MTLBufferRef = std::shared_ptr<MTLBuffer>;

struct MTLTextureDescriptor
{
    MTLTextureType textureType = MTLTextureType2D;
    MTLPixelFormat pixelFormat = MTLPixelFormatRGBA8Unorm;
    int width = 1, height = 1, depth = 1;
    // A full chain halves until both sides are 1: 64x32 takes 7 levels, with widths 64, 32, 16, 8,
    // 4, 2 and 1.
    int mipmapLevelCount = 1;
    // Above 1 the type has to be MTLTextureType2DMultisample, and pipelines that draw into the
    // texture need the same count.
    int sampleCount = 1;
    int arrayLength = 1;

    static MTLTextureDescriptor texture2DDescriptor(MTLPixelFormat format, int width, int height, bool mipmapped);
};

// Must be owned by a shared_ptr before shared_from_this() is used on it; a texture on the stack
// would make that call throw.
class MTLTexture : public MTLObject, public std::enable_shared_from_this<MTLTexture>
{
public:
    explicit MTLTexture(const MTLTextureDescriptor& desc);
    const MTLTextureDescriptor& descriptor() const { return m_Desc; }
    MTLPixelFormat pixelFormat() const { return m_Desc.pixelFormat; }
    int width() const { return m_Desc.width; }
    int height() const { return m_Desc.height; }
    int sampleCount() const { return m_Desc.sampleCount; }

    // Writes or reads a region of one level and slice; formats without a pixel size
    // keep the bytes of the last write as they came.
    void replaceRegion(const MTLRegion& region, int level, int slice, const void* bytes, int bytesPerRow,
                       int bytesPerImage);
    void replaceRegion(const MTLRegion& region, int level, const void* bytes, int bytesPerRow);
    // The caller provides the room: tight rows of a 16x8 RGBA8 region are 64 bytes, so out needs
    // 64 * 8 = 512.
    void getBytes(void* out, int bytesPerRow, const MTLRegion& region, int level) const;
    // The bytes of a level and slice (tests).
    const std::vector<uint8_t>& LevelBytes(int level, int slice = 0) const;

private:
    std::vector<uint8_t>& Storage(int level, int slice);
    MTLTextureDescriptor m_Desc;
    // With 4 levels, level 2 of slice 3 is entry 3 * 4 + 2 = 14. The index depends on the level
    // count, so that count must stay fixed once the storage is laid out.
    std::vector<std::vector<uint8_t>> m_Levels; // slice-major: slice * levels + level
};
using MTLTextureRef = std::shared_ptr<MTLTexture>;

struct MTLSamplerDescriptor
{
    MTLSamplerMinMagFilter minFilter = MTLSamplerMinMagFilterNearest;
    MTLSamplerMinMagFilter magFilter = MTLSamplerMinMagFilterNearest;
    MTLSamplerMipFilter mipFilter = MTLSamplerMipFilterNotMipmapped;
    // 1 turns anisotropic filtering off; the platform accepts values up to 16.
    int maxAnisotropy = 1;
    MTLSamplerAddressMode sAddressMode = MTLSamplerAddressModeClampToEdge;
    MTLSamplerAddressMode tAddressMode = MTLSamplerAddressModeClampToEdge;
    MTLSamplerAddressMode rAddressMode = MTLSamplerAddressModeClampToEdge;
    std::string label;
};
class MTLSamplerState : public MTLObject
{
public:
    explicit MTLSamplerState(const MTLSamplerDescriptor& desc) : MTLObject("sampler"), descriptor(desc) {}
    // Const because a state object is fixed once made: another filter or address mode needs
    // another sampler.
    const MTLSamplerDescriptor descriptor;
};
using MTLSamplerStateRef = std::shared_ptr<MTLSamplerState>;

// Exactly one of the three operations runs per sample: the first when the stencil test fails, the
// second when it passes but depth fails, the third when both pass.
struct MTLStencilDescriptor
{
    MTLCompareFunction stencilCompareFunction = MTLCompareFunctionAlways;
    MTLStencilOperation stencilFailureOperation = MTLStencilOperationKeep;
    MTLStencilOperation depthFailureOperation = MTLStencilOperationKeep;
    MTLStencilOperation depthStencilPassOperation = MTLStencilOperationKeep;
    // Applied to both the reference and the stored value before they are compared. Only the low 8
    // bits matter for an 8-bit stencil.
    uint32_t readMask = 0xFFFFFFFFu;
    uint32_t writeMask = 0xFFFFFFFFu;
};
struct MTLDepthStencilDescriptor
{
    // With Always and writes off, the default state neither rejects a pixel by depth nor changes
    // the depth buffer.
    MTLCompareFunction depthCompareFunction = MTLCompareFunctionAlways;
    bool depthWriteEnabled = false;
    // The two faces can share one descriptor when they should act alike. A null pointer gives the
    // face no stencil settings.
    std::shared_ptr<MTLStencilDescriptor> frontFaceStencil;
    std::shared_ptr<MTLStencilDescriptor> backFaceStencil;
    std::string label;
};
class MTLDepthStencilState : public MTLObject
{
public:
    explicit MTLDepthStencilState(const MTLDepthStencilDescriptor& desc) : MTLObject("depthStencil"), descriptor(desc)
    {
    }
    // Const covers the pointers and not what they point to: the copy shares its stencil
    // descriptors with the descriptor passed in. Give a new state fresh ones rather than altering
    // those already used.
    const MTLDepthStencilDescriptor descriptor;
};
using MTLDepthStencilStateRef = std::shared_ptr<MTLDepthStencilState>;

// Holds its own copies of the name and source, so it stays usable after its library is released,
// at the cost of the full text per function.
class MTLFunction : public MTLObject
{
public:
    MTLFunction(const std::string& name, const std::string& source) : MTLObject("function"), name(name), source(source)
    {
    }
    const std::string name;
    const std::string source; // the library's whole source
};
using MTLFunctionRef = std::shared_ptr<MTLFunction>;

// Source is kept, not compiled: functions are found by name (a "kernel", "vertex" or
// "fragment" declaration of that name, or any "name(" in the text).
class MTLLibrary : public MTLObject
{
public:
    explicit MTLLibrary(const std::string& source) : MTLObject("library"), source(source) {}
    // Null when the source declares no function of that name.
    MTLFunctionRef newFunctionWithName(const std::string& name) const;
    const std::string source;
};
using MTLLibraryRef = std::shared_ptr<MTLLibrary>;

struct MTLVertexAttributeDescriptor
{
    MTLVertexFormat format = MTLVertexFormatInvalid;
    int offset = 0;
    // Chooses both the entry in layouts and the encoder's vertex buffer slot that feeds this
    // attribute, so the three must agree.
    int bufferIndex = 0;
};
struct MTLVertexBufferLayoutDescriptor
{
    // Bytes from one vertex to the next. A Float3 position at offset 0 and a UChar4Normalized
    // colour at offset 12 give a stride of 16.
    int stride = 0;
    MTLVertexStepFunction stepFunction = MTLVertexStepFunctionPerVertex;
    // Goes with the per-vertex step; the platform wants 0 here when the step function is Constant.
    int stepRate = 1;
};
struct MTLVertexDescriptor
{
    // Valid indices are 0 to 30. The layout limit equals the encoder's kMaxBuffers, since a layout
    // describes the buffer bound at the same index.
    static constexpr int kMaxAttributes = 31;
    static constexpr int kMaxLayouts = 31;
    MTLVertexAttributeDescriptor attributes[kMaxAttributes];
    MTLVertexBufferLayoutDescriptor layouts[kMaxLayouts];
};
using MTLVertexDescriptorRef = std::shared_ptr<MTLVertexDescriptor>;

// The default factors One and Zero with Add replace the destination, so turning blending on
// without setting factors looks the same as leaving it off.
struct MTLRenderPipelineColorAttachmentDescriptor
{
    MTLPixelFormat pixelFormat = MTLPixelFormatInvalid;
    bool blendingEnabled = false;
    MTLBlendOperation rgbBlendOperation = MTLBlendOperationAdd;
    MTLBlendOperation alphaBlendOperation = MTLBlendOperationAdd;
    MTLBlendFactor sourceRGBBlendFactor = MTLBlendFactorOne;
    MTLBlendFactor destinationRGBBlendFactor = MTLBlendFactorZero;
    MTLBlendFactor sourceAlphaBlendFactor = MTLBlendFactorOne;
    MTLBlendFactor destinationAlphaBlendFactor = MTLBlendFactorZero;
    uint32_t writeMask = MTLColorWriteMaskAll;
};
// The formats and sample count must match the attachments of the pass the pipeline is used in, so
// one shader drawn into two kinds of target needs two pipelines.
struct MTLRenderPipelineDescriptor
{
    MTLRenderPipelineColorAttachmentDescriptor colorAttachments[8];
    MTLFunctionRef vertexFunction;
    MTLFunctionRef fragmentFunction;
    MTLVertexDescriptorRef vertexDescriptor;
    MTLPixelFormat depthAttachmentPixelFormat = MTLPixelFormatInvalid;
    MTLPixelFormat stencilAttachmentPixelFormat = MTLPixelFormatInvalid;
    int sampleCount = 1;
    std::string label;
};
class MTLRenderPipelineState : public MTLObject
{
public:
    explicit MTLRenderPipelineState(const MTLRenderPipelineDescriptor& desc) : MTLObject("pipeline"), descriptor(desc)
    {
    }
    const MTLRenderPipelineDescriptor descriptor;
};
using MTLRenderPipelineStateRef = std::shared_ptr<MTLRenderPipelineState>;

// Holds strong references, so the textures live at least as long as the descriptor. resolveTexture
// matters only with the MultisampleResolve store action.
struct MTLRenderPassAttachmentDescriptor
{
    MTLTextureRef texture;
    int level = 0;
    int slice = 0;
    MTLLoadAction loadAction = MTLLoadActionDontCare;
    MTLStoreAction storeAction = MTLStoreActionDontCare;
    MTLTextureRef resolveTexture;
};
struct MTLRenderPassColorAttachmentDescriptor : MTLRenderPassAttachmentDescriptor
{
    MTLClearColor clearColor;
};
struct MTLRenderPassDepthAttachmentDescriptor : MTLRenderPassAttachmentDescriptor
{
    // The far end of the depth range, so with a Less test the first surface nearer than 1.0
    // passes.
    double clearDepth = 1.0;
};
struct MTLRenderPassStencilAttachmentDescriptor : MTLRenderPassAttachmentDescriptor
{
    uint32_t clearStencil = 0;
};
// A null pointer means no attachment. Copying this struct copies the pointers, so a change made to
// an attachment through one copy shows in the other.
struct MTLRenderPassDescriptor
{
    std::shared_ptr<MTLRenderPassColorAttachmentDescriptor> colorAttachments[8];
    std::shared_ptr<MTLRenderPassDepthAttachmentDescriptor> depthAttachment;
    std::shared_ptr<MTLRenderPassStencilAttachmentDescriptor> stencilAttachment;
};

// One draw as the encoder saw it, with the state it ran under.
struct MTLRecordedDraw
{
    MTLPrimitiveType primitive = MTLPrimitiveTypeTriangle;
    bool indexed = false;
    int start = 0;
    int count = 0;
    // This and the two state references keep the objects alive after the engine drops them, so a
    // draw can still be examined later.
    MTLBufferRef indexBuffer;
    int indexBufferOffset = 0;
    MTLRenderPipelineStateRef pipeline;
    MTLDepthStencilStateRef depthStencil;
    // A copy of the values, so later writes to the index buffer do not change the record.
    std::vector<uint16_t> indices; // the indices read, for indexed draws
};

// Setters change the current state and draws are recorded against it. A recorded draw carries only
// its pipeline and depth-stencil state; the viewport, cull mode and bindings are read from the
// encoder, which holds one value for each and so cannot tell what an earlier draw used.
class MTLRenderCommandEncoder : public MTLObject
{
public:
    static constexpr int kMaxBuffers = 31;
    static constexpr int kMaxTextures = 31;
    explicit MTLRenderCommandEncoder(const MTLRenderPassDescriptor& pass);

    void setViewport(const MTLViewport& viewport);
    void setScissorRect(const MTLScissorRect& rect);
    void setRenderPipelineState(const MTLRenderPipelineStateRef& state);
    void setDepthStencilState(const MTLDepthStencilStateRef& state);
    void setStencilReferenceValue(uint32_t value);
    void setCullMode(MTLCullMode mode);
    void setFrontFacingWinding(MTLWinding winding);
    // The constant bias comes first and the slope scale second, the reverse of OpenGL's
    // glPolygonOffset.
    void setDepthBias(float bias, float slopeScale, float clamp);
    void setTriangleFillMode(MTLTriangleFillMode mode);
    void setVertexBuffer(const MTLBufferRef& buffer, int offset, int index);
    // The vertex and fragment stages have separate tables: binding slot 2 here leaves vertex slot
    // 2 as it was, so data used by both stages is bound twice.
    void setFragmentBuffer(const MTLBufferRef& buffer, int offset, int index);
    void setVertexTexture(const MTLTextureRef& texture, int index);
    void setFragmentTexture(const MTLTextureRef& texture, int index);
    void setVertexSamplerState(const MTLSamplerStateRef& sampler, int index);
    void setFragmentSamplerState(const MTLSamplerStateRef& sampler, int index);
    void drawPrimitives(MTLPrimitiveType type, int vertexStart, int vertexCount);
    // The offset is in bytes, not indices: to skip 6 indices pass 12 for UInt16 or 24 for UInt32.
    void drawIndexedPrimitives(MTLPrimitiveType type, int indexCount, MTLIndexType indexType,
                               const MTLBufferRef& indexBuffer, int indexBufferOffset);
    // The platform requires this call before another encoder is started on the same command buffer
    // and before commit().
    void endEncoding();

    // State for tests.
    const MTLRenderPassDescriptor& passDescriptor() const { return m_Pass; }
    const MTLViewport& viewport() const { return m_Viewport; }
    const MTLScissorRect& scissorRect() const { return m_Scissor; }
    const MTLRenderPipelineStateRef& pipelineState() const { return m_Pipeline; }
    const MTLDepthStencilStateRef& depthStencilState() const { return m_DepthStencil; }
    uint32_t stencilReference() const { return m_StencilRef; }
    MTLCullMode cullMode() const { return m_CullMode; }
    MTLWinding frontFacingWinding() const { return m_Winding; }
    MTLTriangleFillMode triangleFillMode() const { return m_FillMode; }
    float depthBias() const { return m_DepthBias; }
    float depthSlopeScale() const { return m_DepthSlope; }
    // The index is not checked and must be from 0 to kMaxBuffers - 1. The result refers to the
    // encoder's own slot, so copy it to keep the buffer beyond the encoder.
    const MTLBufferRef& vertexBuffer(int index) const { return m_VertexBuffers[index]; }
    int vertexBufferOffset(int index) const { return m_VertexOffsets[index]; }
    const MTLBufferRef& fragmentBuffer(int index) const { return m_FragmentBuffers[index]; }
    int fragmentBufferOffset(int index) const { return m_FragmentOffsets[index]; }
    const MTLTextureRef& fragmentTexture(int index) const { return m_FragmentTextures[index]; }
    const MTLTextureRef& vertexTexture(int index) const { return m_VertexTextures[index]; }
    const MTLSamplerStateRef& fragmentSampler(int index) const { return m_FragmentSamplers[index]; }
    const std::vector<MTLRecordedDraw>& draws() const { return m_Draws; }
    bool isEnded() const { return m_Ended; }

private:
    MTLRenderPassDescriptor m_Pass;
    MTLViewport m_Viewport;
    MTLScissorRect m_Scissor;
    MTLRenderPipelineStateRef m_Pipeline;
    MTLDepthStencilStateRef m_DepthStencil;
    uint32_t m_StencilRef = 0;
    MTLCullMode m_CullMode = MTLCullModeNone;
    MTLWinding m_Winding = MTLWindingClockwise;
    MTLTriangleFillMode m_FillMode = MTLTriangleFillModeFill;
    float m_DepthBias = 0, m_DepthSlope = 0;
    MTLBufferRef m_VertexBuffers[kMaxBuffers];
    int m_VertexOffsets[kMaxBuffers] = {};
    MTLBufferRef m_FragmentBuffers[kMaxBuffers];
    int m_FragmentOffsets[kMaxBuffers] = {};
    MTLTextureRef m_VertexTextures[kMaxTextures];
    MTLTextureRef m_FragmentTextures[kMaxTextures];
    MTLSamplerStateRef m_VertexSamplers[kMaxTextures];
    MTLSamplerStateRef m_FragmentSamplers[kMaxTextures];
    std::vector<MTLRecordedDraw> m_Draws;
    bool m_Ended = false;
};
using MTLRenderCommandEncoderRef = std::shared_ptr<MTLRenderCommandEncoder>;

class MTLBlitCommandEncoder : public MTLObject
{
public:
    MTLBlitCommandEncoder() : MTLObject("blit") {}
    // Derives the smaller levels from level 0, so upload that level first; the texture needs a
    // descriptor with more than one level.
    void generateMipmapsForTexture(const MTLTextureRef& texture);
    // Copies pixels at once (there is no GPU to wait for).
    void copyFromTexture(const MTLTextureRef& source, int sourceSlice, int sourceLevel, const MTLOrigin& sourceOrigin,
                         const MTLSize& sourceSize, const MTLTextureRef& destination, int destinationSlice,
                         int destinationLevel, const MTLOrigin& destinationOrigin);
    void endEncoding();
};
using MTLBlitCommandEncoderRef = std::shared_ptr<MTLBlitCommandEncoder>;

// Declared ahead because presentDrawable() names it only through a shared_ptr, which does not need
// the full class.
class MTLDrawable;

class MTLCommandBuffer : public MTLObject
{
public:
    MTLCommandBuffer() : MTLObject("commandBuffer") {}
    MTLRenderCommandEncoderRef renderCommandEncoderWithDescriptor(const MTLRenderPassDescriptor& pass);
    MTLBlitCommandEncoderRef blitCommandEncoder();
    using CompletedHandler = std::function<void(MTLCommandBuffer&)>;
    // Register before commit(), which is when the handlers run. A handler gets the command buffer
    // as its argument; capturing a strong reference to it instead would make the buffer own itself
    // while the handler is stored.
    void addCompletedHandler(CompletedHandler handler);
    // Call before commit(), as the platform presents the drawable as part of the committed work.
    void presentDrawable(const std::shared_ptr<MTLDrawable>& drawable);
    // Completes at once: the completion handlers run on the calling thread.
    void commit();
    void waitUntilCompleted();
    bool isCommitted() const { return m_Committed; }
    // The render encoders made from this buffer, in order (tests).
    const std::vector<MTLRenderCommandEncoderRef>& renderEncoders() const { return m_RenderEncoders; }

private:
    std::vector<MTLRenderCommandEncoderRef> m_RenderEncoders;
    std::vector<CompletedHandler> m_Handlers;
    bool m_Committed = false;
};
using MTLCommandBufferRef = std::shared_ptr<MTLCommandBuffer>;

class MTLCommandQueue : public MTLObject
{
public:
    MTLCommandQueue() : MTLObject("commandQueue") {}
    MTLCommandBufferRef commandBuffer();
    // Every command buffer made from this queue (tests).
    const std::vector<MTLCommandBufferRef>& commandBuffers() const { return m_Buffers; }

private:
    // These references keep command buffers alive, along with their render encoders and whatever
    // those have bound, so all of them still count in LiveCount() while the queue holds them.
    std::vector<MTLCommandBufferRef> m_Buffers;
};
using MTLCommandQueueRef = std::shared_ptr<MTLCommandQueue>;

class MTLDevice : public MTLObject
{
public:
    MTLDevice() : MTLObject("device") {}
    std::string name() const { return "Recording Metal Device"; }
    // The buffer has storage of its own, so the caller's bytes need to stay valid only during the
    // call.
    MTLBufferRef newBufferWithBytes(const void* bytes, size_t length, uint32_t options);
    MTLBufferRef newBufferWithLength(size_t length, uint32_t options);
    // Null for an invalid pixel format or size, as the platform would.
    MTLTextureRef newTextureWithDescriptor(const MTLTextureDescriptor& desc);
    MTLSamplerStateRef newSamplerStateWithDescriptor(const MTLSamplerDescriptor& desc);
    MTLDepthStencilStateRef newDepthStencilStateWithDescriptor(const MTLDepthStencilDescriptor& desc);
    // Fails (null with error) without functions or when a colour attachment has no format
    // while blending is on.
    MTLRenderPipelineStateRef newRenderPipelineStateWithDescriptor(const MTLRenderPipelineDescriptor& desc,
                                                                   MTLError* error);
    // Fails (null with error) for an empty source or one holding "#error <text>".
    MTLLibraryRef newLibraryWithSource(const std::string& source, MTLError* error);
    MTLCommandQueueRef newCommandQueue();
};
using MTLDeviceRef = std::shared_ptr<MTLDevice>;

// The "no device" of this platform; a recording device after MTLSetRecordingDeviceEnabled(true).
MTLDeviceRef MTLCreateSystemDefaultDevice();
// A device already handed out stays alive through its reference; the switch concerns what
// MTLCreateSystemDefaultDevice() answers.
void MTLSetRecordingDeviceEnabled(bool enabled);
bool MTLIsRecordingDeviceEnabled();

// The framework's class registry: descriptor classes by name (null for unknown names).
struct MTLClass
{
    const char* name;
};
const MTLClass* MTLClassNamed(const char* name);

// The framework as a bundle at its system path. This layer is linked into the program, so
// the bundle at kMTLFrameworkPath always loads; any other path names no bundle. While
// loaded it answers the class registry's descriptor classes; unloaded, none. Main thread.
constexpr const char* kMTLFrameworkPath = "/System/Library/Frameworks/Metal.framework";
class MTLFrameworkBundle
{
public:
    static MTLFrameworkBundle* bundleWithPath(const char* path);
    bool load();
    void unload();
    bool isLoaded() const { return m_Loaded; }
    const MTLClass* classNamed(const char* name) const;

private:
    // A flag and not a count, so loads do not nest.
    bool m_Loaded = false;
};

// --- Layer and drawables ------------------------------------------------------------------
class MTLDrawable : public MTLObject
{
public:
    explicit MTLDrawable(MTLTextureRef texture) : MTLObject("drawable"), m_Texture(std::move(texture)) {}
    const MTLTextureRef& texture() const { return m_Texture; }
    bool isPresented() const { return m_Presented; }
    // One way: no member resets the flag, so a drawable serves for one presentation.
    void MarkPresented() { m_Presented = true; }

private:
    MTLTextureRef m_Texture;
    bool m_Presented = false;
};
using MTLDrawableRef = std::shared_ptr<MTLDrawable>;

// The view's layer that hands out one drawable per frame.
class CAMetalLayer : public MTLObject
{
public:
    CAMetalLayer() : MTLObject("layer") {}
    MTLDeviceRef device;
    // Pipelines that draw into a drawable's texture must use this same format for their colour
    // attachment.
    MTLPixelFormat pixelFormat = MTLPixelFormatBGRA8Unorm;
    // While true, the platform allows the drawable's texture only as a render target; set it to
    // false before copying from or sampling it.
    bool framebufferOnly = true;
    bool presentsWithTransaction = false;
    bool drawsAsynchronously = false;
    float backgroundColor[4] = {0, 0, 0, 0};
    // In pixels, not points. MetalViewLayer sets both sizes whenever its view's geometry changes.
    int drawableWidth = 0;
    int drawableHeight = 0;
    // Null while drawables are withheld (SetDrawablesAvailable(false)), as when the screen locks.
    MTLDrawableRef nextDrawable();
    void SetDrawablesAvailable(bool available) { m_Available = available; }

private:
    bool m_Available = true;
};
