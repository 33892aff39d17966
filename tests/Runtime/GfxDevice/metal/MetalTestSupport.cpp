/*
 * Runs each test against a fresh Metal device whose calls land in a text log, so a test can check
 * what was sent by matching log lines. SetUp turns recording on, installs the platform hooks,
 * creates the device and opens a frame; TearDown undoes this, destroying surfaces while their
 * device still exists. Tests then draw through the device, read the log and may end a frame and
 * begin another. The hooks and the fixture share the file-level device and queue.
 */
#include "tests/Runtime/GfxDevice/metal/MetalTestSupport.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

// Static so that the clearByDrawing hook can count without capturing the fixture. SetUp zeroes it
// for each test; ClearLog leaves it alone.
int MetalDeviceTest::s_ClearDraws = 0;

const char* const kTestVertexProgram =
    "metal_vs\n"
    "#include <metal_stdlib>\n"
    "using namespace metal;\n"
    "struct xlatMtlShaderInput {\n"
    "  float4 _glesVertex [[attribute(0)]];\n"
    "};\n"
    "struct xlatMtlShaderOutput {\n"
    "  float4 gl_Position [[position]];\n"
    "};\n"
    "struct xlatMtlShaderUniform {\n"
    "  float4x4 glstate_matrix_mvp;\n"
    "};\n"
    "vertex xlatMtlShaderOutput xlatMtlMain (xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& "
    "_mtl_u [[buffer(0)]])\n"
    "{\n"
    "  xlatMtlShaderOutput _mtl_o;\n"
    "  _mtl_o.gl_Position = (_mtl_u.glstate_matrix_mvp * _mtl_i._glesVertex);\n"
    "  return _mtl_o;\n"
    "}\n";

// Writes _Color from buffer 0 unchanged to colour attachment 0, so the output doesn't depend on
// the interpolated input.
const char* const kTestFragmentProgram =
    "metal_fs\n"
    "#include <metal_stdlib>\n"
    "using namespace metal;\n"
    "struct xlatMtlShaderInput {\n"
    "  float2 xlv_TEXCOORD0;\n"
    "};\n"
    "struct xlatMtlShaderOutput {\n"
    "  half4 _glesFragData_0 [[color(0)]];\n"
    "};\n"
    "struct xlatMtlShaderUniform {\n"
    "  float4 _Color;\n"
    "};\n"
    "fragment xlatMtlShaderOutput xlatMtlMain (xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& "
    "_mtl_u [[buffer(0)]])\n"
    "{\n"
    "  xlatMtlShaderOutput _mtl_o;\n"
    "  _mtl_o._glesFragData_0 = half4(_mtl_u._Color);\n"
    "  return _mtl_o;\n"
    "}\n";

namespace
{
// Held at namespace scope because the hook lambdas capture nothing. They are filled before the
// hooks are installed and released only after the hooks are replaced.
MTLDeviceRef g_TestDevice;
MTLCommandQueueRef g_TestQueue;
} // namespace

void MetalDeviceTest::SetUp()
{
    RegisterBuiltinShaderPropertyNames();
    MTLSetRecordingDeviceEnabled(true);
    g_TestDevice = MTLCreateSystemDefaultDevice();
    g_TestQueue = g_TestDevice->newCommandQueue();
    s_ClearDraws = 0;
    MetalPlatformHooks hooks;
    hooks.getMetalDevice = []() { return g_TestDevice; };
    hooks.getMetalBundle = []() -> const MTLFrameworkBundle*
    {
        MTLFrameworkBundle* bundle = MTLFrameworkBundle::bundleWithPath(kMTLFrameworkPath);
        bundle->load();
        return bundle;
    };
    hooks.getCommandQueue = []() { return g_TestQueue; };
    hooks.initRenderingAndGetScreenSize = [](int* w, int* h)
    {
        *w = 64;
        *h = 32;
    };
    hooks.clearByDrawing = [](uint32_t, const float*, float, int32_t) { ++s_ClearDraws; };
    SetMetalPlatformHooks(hooks);
    m_Device = CreateMetalGfxDevice();
    // A failure here leaves SetUp early, yet TearDown still runs, with m_Device null.
    ASSERT_NE(m_Device, nullptr);
    m_PreviousDevice = GetGfxDevicePtr();
    SetGfxDevice(m_Device);
    SetRealGfxDevice(m_Device);

    m_Color.colorSurface = true;
    m_Color.backBuffer = true;
    m_Color.width = 64;
    m_Color.height = 32;
    m_Color.texture = g_TestDevice->newTextureWithDescriptor(
        MTLTextureDescriptor::texture2DDescriptor(MTLPixelFormatBGRA8Unorm, 64, 32, false));
    m_Depth.backBuffer = true;
    m_Depth.width = 64;
    m_Depth.height = 32;
    m_Depth.texture = g_TestDevice->newTextureWithDescriptor(
        MTLTextureDescriptor::texture2DDescriptor(MTLPixelFormatDepth32Float, 64, 32, false));
    m_Depth.secondTexture = g_TestDevice->newTextureWithDescriptor(
        MTLTextureDescriptor::texture2DDescriptor(MTLPixelFormatStencil8, 64, 32, false));
    // The surfaces must be filled in first, since the frame is begun with them. Clearing the log
    // afterwards drops the setup calls, so a test starts with an empty log.
    BeginFrame(1);
    ClearLog();
}

void MetalDeviceTest::TearDown()
{
    for (RenderSurfaceHandle& surface : m_Surfaces)
        if (m_Device != nullptr)
            m_Device->DestroyRenderSurface(surface);
    m_Surfaces.clear();
    SetGfxDevice(m_PreviousDevice);
    SetRealGfxDevice(nullptr);
    delete m_Device;
    m_Device = nullptr;
    SetMetalPlatformHooks(MetalPlatformHooks());
    g_TestQueue.reset();
    g_TestDevice.reset();
    MTLSetRecordingDeviceEnabled(false);
    ResetGraphicsCaps();
    MTLClearCallLog();
}

std::vector<std::string> MetalDeviceTest::Calls(const std::string& prefix) const
{
    std::vector<std::string> out;
    for (const std::string& line : MTLGetCallLog())
        if (line.compare(0, prefix.size(), prefix) == 0)
            out.push_back(line);
    return out;
}

void MetalDeviceTest::ClearLog()
{
    MTLClearCallLog();
}

void MetalDeviceTest::BeginFrame(int frame)
{
    MetalBeginFrame(m_Color, m_Depth, frame);
}

void MetalDeviceTest::FinishFrame()
{
    m_Device->PresentFrame();
    const int frame = GetMetalContext().currentFrame;
    MTLCommandBufferRef buffer = MetalTakeCommandBuffer();
    if (buffer)
    {
        // The handler is added before the commit, as Metal requires. It captures the frame number
        // by value, so it reports this frame even if currentFrame has moved on by then. With no
        // command buffer, nothing is committed or reported.
        buffer->addCompletedHandler([frame](MTLCommandBuffer&) { MetalFrameCompleted(frame); });
        buffer->commit();
    }
}

RenderSurfaceMetal* MetalDeviceTest::MakeColor(int width, int height, int samples, int format, uint32_t flags)
{
    RenderSurfaceHandle surface = m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), width, height,
                                                                     samples, 1, kTexDim2D, format, flags);
    // Recorded for TearDown to destroy, so the caller must not destroy the returned surface
    // itself.
    m_Surfaces.push_back(surface);
    return static_cast<RenderSurfaceMetal*>(surface);
}

// Unlike MakeColor, this passes 0 rather than a newly created texture ID. TearDown destroys the
// surface too.
RenderSurfaceMetal* MetalDeviceTest::MakeDepth(int width, int height, int samples, int depthFormat)
{
    RenderSurfaceHandle surface =
        m_Device->CreateRenderDepthSurface(0, width, height, samples, kTexDim2D, depthFormat, 0);
    m_Surfaces.push_back(surface);
    return static_cast<RenderSurfaceMetal*>(surface);
}
