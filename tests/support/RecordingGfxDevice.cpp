/*
 * Turns the calls a device receives into text lines that a test can compare or count. Overrides
 * whose state the null device also tracks pass the call to it first and then log; the others only
 * log. The buffers handed out by CreateVBO and GetDynamicVBO hold a reference to the device and
 * write their draws into the same list, so draws and state changes stand there in call order.
 * ScopedRecordingGfxDevice puts such a device in the global place and takes it out again.
 */
#include "tests/support/RecordingGfxDevice.h"

#include <cstdio>
#include <cstring>

namespace
{
// Joins the name and the values with single spaces: "SetViewport" with 0, 0, 640, 480 gives
// "SetViewport 0 0 640 480". %g keeps six significant digits, so a float 0.1 widened to double
// still reads "0.1", while 1234567 becomes "1.23457e+06"; tests comparing large numbers must
// expect that form.
std::string Format(const char* name, std::initializer_list<double> values)
{
    std::string line = name;
    for (double v : values)
    {
        char text[32];
        std::snprintf(text, sizeof(text), " %g", v);
        line += text;
    }
    return line;
}

// Logs DrawVBO / DrawCustomIndexed with the counts the caller asked for, and keeps the
// positions and first texture coordinates of the last vertex upload.
class RecordingVBO : public MemoryVBO
{
public:
    explicit RecordingVBO(RecordingGfxDevice& device) : m_Device(device) {}
    void UpdateVertexData(const VertexBufferData& data) override
    {
        // The base class stores the data first, because the channel pointers read below point into
        // its copy.
        MemoryVBO::UpdateVertexData(data);
        uploadedPositions.clear();
        uploadedUvs.clear();
        int positionStride = 0;
        int uvStride = 0;
        const auto* positions = static_cast<const uint8_t*>(GetChannelPointer(kShaderChannelVertex, positionStride));
        const auto* uvs = static_cast<const uint8_t*>(GetChannelPointer(kShaderChannelTexCoord0, uvStride));
        // A channel the mesh lacks has a null pointer and leaves its list empty, so the two lists
        // can differ in length.
        for (int i = 0; i < GetVertexCount(); ++i)
        {
            if (positions != nullptr)
            {
                std::array<float, 3> corner{};
                // The stride is the distance in bytes from one vertex to the next: with a stride
                // of 20, vertex 2 starts at byte 40. memcpy reads the floats without asking for
                // any alignment of the source.
                std::memcpy(corner.data(), positions + i * positionStride, sizeof(corner));
                uploadedPositions.push_back(corner);
            }
            if (uvs != nullptr)
            {
                std::array<float, 2> uv{};
                std::memcpy(uv.data(), uvs + i * uvStride, sizeof(uv));
                uploadedUvs.push_back(uv);
            }
        }
    }
    void DrawVBO(const ChannelAssigns&, uint32_t firstIndexByte, uint32_t indexCount, int topology,
                 uint32_t firstVertex, uint32_t vertexCount) override
    {
        // Checked before Format, not just inside Log, since building the text would allocate even
        // with logging off.
        if (m_Device.IsLogging())
            m_Device.Log(Format("DrawVBO", {double(firstIndexByte), double(indexCount), double(topology),
                                            double(firstVertex), double(vertexCount)}));
    }
    void DrawCustomIndexed(const ChannelAssigns&, const void*, uint32_t indexCount, int topology, uint32_t begin,
                           uint32_t end, uint32_t drawVertexCount) override
    {
        if (m_Device.IsLogging())
            m_Device.Log(Format("DrawCustomIndexed", {double(indexCount), double(topology), double(begin), double(end),
                                                      double(drawVertexCount)}));
    }

    std::vector<std::array<float, 3>> uploadedPositions;
    std::vector<std::array<float, 2>> uploadedUvs;

private:
    RecordingGfxDevice& m_Device;
};

// Logs a chunk with the vertex count, index count and topology that the memory buffer remembers
// from its last fill, as DrawChunk itself is given none of them.
class RecordingDynamicVBO : public MemoryDynamicVBO
{
public:
    explicit RecordingDynamicVBO(RecordingGfxDevice& device) : m_Device(device) {}
    void DrawChunk(const ChannelAssigns&) override
    {
        if (m_Device.IsLogging())
            m_Device.Log(Format(
                "DrawChunk", {double(GetLastVertexCount()), double(GetLastIndexCount()), double(GetLastTopology())}));
    }

private:
    RecordingGfxDevice& m_Device;
};
} // namespace

bool RecordingGfxDevice::UploadedVertices(const VBO* vbo, std::vector<std::array<float, 3>>& positions,
                                          std::vector<std::array<float, 2>>& uvs) const
{
    // The cast gives null for a null pointer as well as for a buffer of another type; both lists
    // are then left as they were.
    const auto* recording = dynamic_cast<const RecordingVBO*>(vbo);
    if (recording == nullptr)
        return false;
    positions = recording->uploadedPositions;
    uvs = recording->uploadedUvs;
    return true;
}

int RecordingGfxDevice::CountCalls(const std::string& prefix) const
{
    int count = 0;
    // A prefix also matches longer names: "SetTexture" counts "SetTextureTransform" lines too,
    // while "SetTexture " with a trailing space does not. An empty prefix counts every line.
    for (const std::string& call : m_Calls)
        if (call.compare(0, prefix.size(), prefix) == 0)
            ++count;
    return count;
}

void RecordingGfxDevice::Clear(uint32_t clearFlags, const float color[4], float depth, int32_t stencil)
{
    if (IsLogging())
        Log(Format("Clear", {double(clearFlags), color[0], color[1], color[2], color[3], depth, double(stencil)}));
}
// Only the alpha reference is logged; the state object is not looked at, so two different blend
// states give the same line.
void RecordingGfxDevice::SetBlendState(const DeviceBlendState*, float alphaRef)
{
    if (IsLogging())
        Log(Format("SetBlendState", {alphaRef}));
}
void RecordingGfxDevice::SetDepthState(const DeviceDepthState*)
{
    // No check of IsLogging is needed with a fixed text: this overload of Log makes a string only
    // when logging is on.
    Log("SetDepthState");
}
void RecordingGfxDevice::SetRasterState(const DeviceRasterState*)
{
    Log("SetRasterState");
}
void RecordingGfxDevice::SetWorldMatrix(const float matrix[16])
{
    // The null device gets the matrix whether or not logging is on; the log line carries no
    // values, so a test that needs them has to ask the device.
    GfxDeviceNull::SetWorldMatrix(matrix);
    Log("SetWorldMatrix");
}
void RecordingGfxDevice::SetViewMatrix(const float matrix[16])
{
    GfxDeviceNull::SetViewMatrix(matrix);
    Log("SetViewMatrix");
}
void RecordingGfxDevice::SetProjectionMatrix(const float matrix[16])
{
    GfxDeviceNull::SetProjectionMatrix(matrix);
    Log("SetProjectionMatrix");
}
void RecordingGfxDevice::SetNormalizationBackface(int32_t normalization, bool backface)
{
    // The bool is written as 0 or 1.
    if (IsLogging())
        Log(Format("SetNormalizationBackface", {double(normalization), double(backface)}));
}
void RecordingGfxDevice::SetViewport(int32_t x, int32_t y, int32_t width, int32_t height)
{
    GfxDeviceNull::SetViewport(x, y, width, height);
    if (IsLogging())
        Log(Format("SetViewport", {double(x), double(y), double(width), double(height)}));
}
void RecordingGfxDevice::SetTexture(int32_t shaderType, int32_t unit, int32_t samplerUnit, TextureID texture,
                                    int32_t dimension, float bias)
{
    if (IsLogging())
        Log(Format("SetTexture",
                   {double(shaderType), double(unit), double(samplerUnit), double(texture), double(dimension), bias}));
}
void RecordingGfxDevice::SetTextureTransform(int32_t unit, int32_t dimension, int32_t texGen, bool identity,
                                             const float[16])
{
    if (IsLogging())
        Log(Format("SetTextureTransform", {double(unit), double(dimension), double(texGen), double(identity)}));
}
// The surfaces reach the null device but not the log, which shows just the count, mip level and
// face.
void RecordingGfxDevice::SetRenderTargets(int32_t count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                          int32_t mipLevel, int32_t face)
{
    GfxDeviceNull::SetRenderTargets(count, colors, depth, mipLevel, face);
    if (IsLogging())
        Log(Format("SetRenderTargets", {double(count), double(mipLevel), double(face)}));
}
// Neither reads nor keeps the pixels; the log has their size, the dimensions, the format and the
// mip count.
void RecordingGfxDevice::UploadTexture2D(TextureID texture, int32_t, const uint8_t*, int32_t dataSize, int32_t width,
                                         int32_t height, int32_t format, int32_t mipCount, uint32_t, int32_t, int32_t,
                                         int32_t)
{
    if (IsLogging())
        Log(Format("UploadTexture2D", {double(texture), double(dataSize), double(width), double(height), double(format),
                                       double(mipCount)}));
}
void RecordingGfxDevice::DeleteTexture(TextureID texture)
{
    if (IsLogging())
        Log(Format("DeleteTexture", {double(texture)}));
}
void RecordingGfxDevice::ImmediateVertex(float x, float y, float z)
{
    if (IsLogging())
        Log(Format("ImmediateVertex", {x, y, z}));
}
void RecordingGfxDevice::ImmediateNormal(float x, float y, float z)
{
    if (IsLogging())
        Log(Format("ImmediateNormal", {x, y, z}));
}
void RecordingGfxDevice::ImmediateColor(float r, float g, float b, float a)
{
    if (IsLogging())
        Log(Format("ImmediateColor", {r, g, b, a}));
}
void RecordingGfxDevice::ImmediateTexCoord(int32_t unit, float x, float y, float z)
{
    if (IsLogging())
        Log(Format("ImmediateTexCoord", {double(unit), x, y, z}));
}
void RecordingGfxDevice::ImmediateBegin(int32_t primitiveType)
{
    if (IsLogging())
        Log(Format("ImmediateBegin", {double(primitiveType)}));
}
void RecordingGfxDevice::ImmediateEnd()
{
    Log("ImmediateEnd");
}
void RecordingGfxDevice::BeginFrame()
{
    GfxDeviceNull::BeginFrame();
    Log("BeginFrame");
}
void RecordingGfxDevice::EndFrame()
{
    GfxDeviceNull::EndFrame();
    Log("EndFrame");
}
void RecordingGfxDevice::PresentFrame()
{
    Log("PresentFrame");
}
VBO* RecordingGfxDevice::CreateVBO()
{
    // Has to be a RecordingVBO, the type UploadedVertices looks for.
    VBO* vbo = new RecordingVBO(*this);
    RegisterVBO(vbo);
    return vbo;
}
DynamicVBO& RecordingGfxDevice::GetDynamicVBO()
{
    // Made on first use and shared by all later calls. GetMemoryDynamicVBO casts the result
    // without a check, so the type made here must stay derived from MemoryDynamicVBO.
    if (!m_RecordingDynamicVBO)
        m_RecordingDynamicVBO.reset(new RecordingDynamicVBO(*this));
    return *m_RecordingDynamicVBO;
}

// The current main device is read in the initializer list, before the body replaces it.
ScopedRecordingGfxDevice::ScopedRecordingGfxDevice()
    : m_Device(new RecordingGfxDevice()), m_PreviousMain(GetGfxDevicePtr())
{
    SetGfxDevice(m_Device);
    SetRealGfxDevice(m_Device);
}

ScopedRecordingGfxDevice::~ScopedRecordingGfxDevice()
{
    // Both global pointers are moved off the recording device before it is deleted. The main
    // device returns to the earlier one; the real device becomes null.
    SetRealGfxDevice(nullptr);
    SetGfxDevice(m_PreviousMain);
    delete m_Device;
}
