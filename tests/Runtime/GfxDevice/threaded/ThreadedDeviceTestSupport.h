#pragma once
// A recording device that can stand behind the device client: registered under its own
// renderer kind, it also logs the values, data checksums and thread hand-overs the
// client's tests compare, and remembers the thread that destroyed it.

#include "Runtime/GfxDevice/GpuSubProgram.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "tests/support/RecordingGfxDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

constexpr int kTestRenderer = 77;

// A sub-programme of a programme with one parameter set shared by every fog mode.
class TestSubProgram : public GpuSubProgram
{
public:
    TestSubProgram(GpuProgram* program, GpuProgramParameters* params)
    {
        m_GpuProgram = program;
        for (GpuProgramParameters*& set : m_Params)
            set = params;
    }
};

class ThreadedTestDevice : public RecordingGfxDevice
{
public:
    ThreadedTestDevice()
    {
        SetRendererKind(kTestRenderer);
        ++s_Live;
    }
    ~ThreadedTestDevice() override;

    void SetColor(const float color[4]) override;
    void UploadTexture2D(TextureID texture, int32_t dimension, const uint8_t* data, int32_t dataSize, int32_t width,
                         int32_t height, int32_t format, int32_t mipCount, uint32_t uploadFlags, int32_t skipMipLevels,
                         int32_t usageMode, int32_t colorSpace) override;
    // Logs the fog mode it prepares a sub-programme for.
    int CreateShaderParameters(GpuSubProgram* subProgram, int32_t fogMode) override;
    // Logs the first vector of stage 0's parameter buffer.
    void SetShadersThreadable(GpuProgram* const programs[kShaderTypeCount],
                              const GpuProgramParameters* const params[kShaderTypeCount],
                              const uint8_t* const buffers[kShaderTypeCount]) override;
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;
    // Code programmes and constant buffers: handles made from their sizes, every use logged.
    void* CreateCodeProgram(const uint8_t* code, int32_t size) override;
    void DestroyCodeProgram(void*& handle) override;
    void DispatchCodeProgram(void* handle, int32_t x, int32_t y, int32_t z) override;
    void CreateConstantBuffers(int32_t count, const uint32_t* sizes, void** out) override;
    void DestroyConstantBuffers(int32_t count, void** handles) override;
    void UpdateConstantBuffers(int32_t count, void** handles, uint32_t dirtyMask, int32_t size, const uint8_t* data,
                               const uint32_t* sizes, const uint32_t* offsets, const int32_t* bindPoints) override;
    // Invalid until HandleInvalidState (logged) recovers it.
    bool IsValidState() override { return m_Valid.load(); }
    bool HandleInvalidState() override;
    void SetValid(bool valid) { m_Valid = valid; }

    int GetMainThreadAcquires() const { return m_MainThreadAcquires.load(); }
    // The thread that ran the destructor of the last test device, and whether it is gone.
    static std::thread::id s_DestroyedOn;
    static std::atomic<int> s_Live;

private:
    std::atomic<int> m_MainThreadAcquires{0};
    std::atomic<bool> m_Valid{true};
};

// Registers the test device and the client factory for a test's lifetime.
class ThreadedDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // A client (threaded or direct) over a new test device, made the main device.
    GfxDeviceClient* CreateClient(bool threaded, int32_t bufferSize = 0);
    void DestroyClient();
    ThreadedTestDevice& Real() { return *static_cast<ThreadedTestDevice*>(m_Client->GetRealDevice()); }
    // The real device's calls once everything sent before has been executed.
    std::vector<std::string> ExecutedCalls();

    GfxDeviceClient* m_Client = nullptr;
};

// A checksum of bytes, for comparing uploaded data.
uint32_t Checksum(const uint8_t* data, size_t size);
