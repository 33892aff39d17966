#pragma once
// A graphics device for the unit tests of drawing code: it logs each call it receives
// as one line of text ("SetWorldMatrix", "ImmediateVertex 1 2 3", ...), keeps vertex
// and index data in memory (MemoryVBO, MemoryDynamicVBO) and otherwise behaves like the
// null device. Install it with ScopedRecordingGfxDevice. Main thread.

#include "Runtime/GfxDevice/GfxDeviceNull.h"

#include <array>
#include <string>
#include <vector>

class RecordingGfxDevice : public GfxDeviceNull
{
public:
    const std::vector<std::string>& Calls() const { return m_Calls; }
    void ClearCalls() { m_Calls.clear(); }
    // Number of logged calls whose text starts with prefix.
    int CountCalls(const std::string& prefix) const;
    // The positions and first texture coordinates of a buffer's last vertex upload, which
    // outlive the buffer's own copy (dropped for a mesh marked no longer readable); false for
    // a buffer of another device.
    bool UploadedVertices(const VBO* vbo, std::vector<std::array<float, 3>>& positions,
                          std::vector<std::array<float, 2>>& uvs) const;
    MemoryDynamicVBO& GetMemoryDynamicVBO() { return static_cast<MemoryDynamicVBO&>(GetDynamicVBO()); }
    // Set: the device answers as one whose back buffer, the target, is not drawn.
    bool skipsDrawing = false;
    bool SkipsDrawing() const override { return skipsDrawing; }

    void Clear(uint32_t clearFlags, const float color[4], float depth, int32_t stencil) override;
    void SetBlendState(const DeviceBlendState* state, float alphaRef) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetWorldMatrix(const float matrix[16]) override;
    void SetViewMatrix(const float matrix[16]) override;
    void SetProjectionMatrix(const float matrix[16]) override;
    void SetNormalizationBackface(int32_t normalization, bool backface) override;
    void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void SetTexture(int32_t shaderType, int32_t unit, int32_t samplerUnit, TextureID texture, int32_t dimension,
                    float bias) override;
    void SetTextureTransform(int32_t unit, int32_t dimension, int32_t texGen, bool identity,
                             const float matrix[16]) override;
    void SetRenderTargets(int32_t count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int32_t mipLevel,
                          int32_t face) override;
    void UploadTexture2D(TextureID texture, int32_t dimension, const uint8_t* data, int32_t dataSize, int32_t width,
                         int32_t height, int32_t format, int32_t mipCount, uint32_t uploadFlags, int32_t skipMipLevels,
                         int32_t usageMode, int32_t colorSpace) override;
    void DeleteTexture(TextureID texture) override;
    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoord(int32_t unit, float x, float y, float z) override;
    void ImmediateBegin(int32_t primitiveType) override;
    void ImmediateEnd() override;
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    VBO* CreateVBO() override;
    DynamicVBO& GetDynamicVBO() override;

    // Off: calls are neither formatted nor logged, so a test can count the allocations of
    // the code under test alone. On by default.
    void SetLogging(bool on) { m_Logging = on; }
    // Whether the device reports a half-texel offset (off, as on every real device here).
    void SetUsesHalfTexelOffset(bool uses) { m_UsesHalfTexelOffset = uses; }
    bool IsLogging() const { return m_Logging; }
    void Log(const std::string& line)
    {
        if (m_Logging)
            m_Calls.push_back(line);
    }
    void Log(const char* line)
    {
        if (m_Logging)
            m_Calls.emplace_back(line);
    }

private:
    std::vector<std::string> m_Calls;
    std::unique_ptr<DynamicVBO> m_RecordingDynamicVBO;
    bool m_Logging = true;
};

// Makes a recording device the process-wide device for a scope.
class ScopedRecordingGfxDevice
{
public:
    ScopedRecordingGfxDevice();
    ~ScopedRecordingGfxDevice();
    ScopedRecordingGfxDevice(const ScopedRecordingGfxDevice&) = delete;
    ScopedRecordingGfxDevice& operator=(const ScopedRecordingGfxDevice&) = delete;
    RecordingGfxDevice& Device() { return *m_Device; }

private:
    RecordingGfxDevice* m_Device;
    GfxDevice* m_PreviousMain;
};
