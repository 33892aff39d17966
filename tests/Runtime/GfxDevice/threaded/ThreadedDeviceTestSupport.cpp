/*
 * Turns device calls into text lines that a test can compare, and puts the device that does so
 * behind a client. The lines carry a checksum in place of uploaded bytes, and handles are numbers
 * made from sizes, so they come out the same on every run. SetUp registers the device creator and
 * the client factory, which CreateClient needs to build the pair. Calls then pass through the
 * client to the device, and ExecutedCalls waits for them before it reads the lines. TearDown
 * removes the client before it takes the registrations back.
 */
#include "tests/Runtime/GfxDevice/threaded/ThreadedDeviceTestSupport.h"

#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

std::thread::id ThreadedTestDevice::s_DestroyedOn;
std::atomic<int> ThreadedTestDevice::s_Live{0};

namespace
{
GfxDevice* CreateThreadedTestDevice()
{
    return new ThreadedTestDevice();
}
} // namespace

ThreadedTestDevice::~ThreadedTestDevice()
{
    // The id is a plain value, so it is written before the atomic count drops: a thread that sees
    // the lower count also sees the id.
    s_DestroyedOn = std::this_thread::get_id();
    --s_Live;
}

void ThreadedTestDevice::SetColor(const float color[4])
{
    char text[96];
    std::snprintf(text, sizeof(text), "SetColor %g %g %g %g", color[0], color[1], color[2], color[3]);
    Log(text);
}

void ThreadedTestDevice::UploadTexture2D(TextureID texture, int32_t, const uint8_t* data, int32_t dataSize,
                                         int32_t width, int32_t height, int32_t format, int32_t, uint32_t, int32_t,
                                         int32_t, int32_t)
{
    char text[128];
    // The unnamed arguments, such as the mip count and the upload flags, stay out of the line, so
    // a test cannot see them here. Null data logs a sum of 0.
    std::snprintf(text, sizeof(text), "UploadTexture2D %u %d %dx%d %d sum %u", texture, dataSize, width, height, format,
                  data != nullptr ? Checksum(data, size_t(dataSize)) : 0u);
    Log(text);
}

int ThreadedTestDevice::CreateShaderParameters(GpuSubProgram*, int32_t fogMode)
{
    Log("CreateShaderParameters " + std::to_string(fogMode));
    return fogMode;
}

void ThreadedTestDevice::SetShadersThreadable(GpuProgram* const[kShaderTypeCount],
                                              const GpuProgramParameters* const[kShaderTypeCount],
                                              const uint8_t* const buffers[kShaderTypeCount])
{
    // Null buffers log four zeros. Otherwise stage 0 must hold at least 16 bytes, copied because a
    // byte pointer need not be aligned for floats.
    float values[4] = {};
    if (buffers[0] != nullptr)
        std::memcpy(values, buffers[0], sizeof(values));
    char text[96];
    std::snprintf(text, sizeof(text), "SetShaders %g %g %g %g", values[0], values[1], values[2], values[3]);
    Log(text);
}

void ThreadedTestDevice::AcquireThreadOwnership()
{
    if (Thread::CurrentThreadIsMainThread())
        ++m_MainThreadAcquires;
}

void ThreadedTestDevice::ReleaseThreadOwnership() {}

void* ThreadedTestDevice::CreateCodeProgram(const uint8_t* code, int32_t size)
{
    char text[96];
    std::snprintf(text, sizeof(text), "CreateCodeProgram %d sum %u", size,
                  code != nullptr ? Checksum(code, size_t(size)) : 0u);
    Log(text);
    // A size of 16 gives 0x1010, logged later as 4112. Programmes of equal size share a handle.
    return reinterpret_cast<void*>(uintptr_t(0x1000 + size));
}

void ThreadedTestDevice::DestroyCodeProgram(void*& handle)
{
    // The handle is logged first, because the next line clears the caller's own variable through
    // the reference.
    Log("DestroyCodeProgram " + std::to_string(uintptr_t(handle)));
    handle = nullptr;
}

void ThreadedTestDevice::DispatchCodeProgram(void* handle, int32_t x, int32_t y, int32_t z)
{
    char text[96];
    std::snprintf(text, sizeof(text), "DispatchCodeProgram %zu %d %d %d", size_t(uintptr_t(handle)), x, y, z);
    Log(text);
}

void ThreadedTestDevice::CreateConstantBuffers(int32_t count, const uint32_t* sizes, void** out)
{
    for (int32_t i = 0; i < count; ++i)
        out[i] = reinterpret_cast<void*>(uintptr_t(0x2000 + sizes[i]));
}

void ThreadedTestDevice::DestroyConstantBuffers(int32_t count, void** handles)
{
    std::string text = "DestroyConstantBuffers";
    for (int32_t i = 0; i < count; ++i)
        text += " " + std::to_string(uintptr_t(handles[i]));
    Log(text);
}

void ThreadedTestDevice::UpdateConstantBuffers(int32_t count, void** handles, uint32_t dirtyMask, int32_t size,
                                               const uint8_t* data, const uint32_t* sizes, const uint32_t* offsets,
                                               const int32_t* bindPoints)
{
    // Every buffer is listed as handle/size/offset/bind point, whatever the mask says: 64 bytes at
    // offset 0 on bind point 2 reads 8256/64/0/2.
    std::string text = "UpdateConstantBuffers " + std::to_string(dirtyMask);
    for (int32_t i = 0; i < count; ++i)
        text += " " + std::to_string(uintptr_t(handles[i])) + "/" + std::to_string(sizes[i]) + "/" +
                std::to_string(offsets[i]) + "/" + std::to_string(bindPoints[i]);
    text += " sum " + std::to_string(data != nullptr ? Checksum(data, size_t(size)) : 0u);
    Log(text);
}

bool ThreadedTestDevice::HandleInvalidState()
{
    Log("HandleInvalidState");
    m_Valid = true;
    return true;
}

uint32_t Checksum(const uint8_t* data, size_t size)
{
    // This is 32-bit FNV-1a, which relies on unsigned wrap-around. Zero bytes return the start
    // value, so empty data differs from the 0 logged for null.
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 16777619u;
    return hash;
}

void ThreadedDeviceTest::SetUp()
{
    Thread::InitializeMainThreadId();
    RegisterGfxDeviceCreator(kTestRenderer, &CreateThreadedTestDevice);
    RegisterGfxDeviceThreaded();
}

void ThreadedDeviceTest::TearDown()
{
    DestroyClient();
    UnregisterGfxDeviceThreaded();
    RegisterGfxDeviceCreator(kTestRenderer, nullptr);
}

GfxDeviceClient* ThreadedDeviceTest::CreateClient(bool threaded, int32_t bufferSize)
{
    GfxDevice* device = CreateGfxDevice(kTestRenderer, threaded ? uint32_t(kGfxCreateThreaded) : 0u, bufferSize);
    // The cast is unchecked: it holds only while the registered factory makes a GfxDeviceClient
    // for both the threaded and the direct case.
    m_Client = static_cast<GfxDeviceClient*>(device);
    SetGfxDevice(m_Client);
    return m_Client;
}

void ThreadedDeviceTest::DestroyClient()
{
    if (m_Client == nullptr)
        return;
    // The global pointer is cleared before the delete so that nobody reaches a dead client through
    // it. Clearing m_Client lets TearDown run after a test that already destroyed its client.
    SetGfxDevice(nullptr);
    delete m_Client;
    m_Client = nullptr;
}

std::vector<std::string> ThreadedDeviceTest::ExecutedCalls()
{
    // Without this wait the list could miss calls still in the stream, and be read while another
    // thread appends to it.
    m_Client->FinishRendering();
    return Real().Calls();
}
