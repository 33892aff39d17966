#pragma once
// Shared fixtures of the texture tests: the object model with the texture and font
// classes started, a recording device that also keeps what each texture upload and
// sampler call carried, a capability scope, and textures made and destroyed per test.

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "tests/support/ObjectBytes.h"
#include "tests/support/RecordingGfxDevice.h"

#include <cstdint>
#include <functional>
#include <vector>

class Object;
class Texture2D;
class Texture3D;
class Cubemap;

// One texture upload as the device received it.
struct RecordedUpload
{
    enum Kind
    {
        k2D,
        kCube,
        k3D,
        kRect,
    };
    Kind kind = k2D;
    TextureID texture = 0;
    int dimension = 0;
    std::vector<uint8_t> data;
    int width = 0, height = 0, depth = 0;
    int format = 0;
    int mipCount = 0;
    uint32_t flags = 0;
    int skipMipLevels = 0;
    int usage = 0;
    int colorSpace = 0;
    int x = 0, y = 0;
};

struct RecordedParams
{
    TextureID texture = 0;
    int dimension = 0, filter = 0, wrap = 0, aniso = 0;
    bool hasMipMap = false;
    int colorSpace = 0;
};

class TextureRecordingDevice : public RecordingGfxDevice
{
public:
    void UploadTexture2D(TextureID texture, int32_t dimension, const uint8_t* data, int32_t dataSize, int32_t width,
                         int32_t height, int32_t format, int32_t mipCount, uint32_t uploadFlags, int32_t skipMipLevels,
                         int32_t usageMode, int32_t colorSpace) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t mipLevel, int32_t x,
                                int32_t y, int32_t width, int32_t height, int32_t format, int32_t colorSpace) override;
    void UploadTextureCube(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t faceDataSize, int32_t size,
                           int32_t format, int32_t mipCount, uint32_t uploadFlags, int32_t colorSpace) override;
    void UploadTexture3D(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t width, int32_t height,
                         int32_t depth, int32_t format, int32_t mipCount, uint32_t uploadFlags) override;
    void SetTextureParams(TextureID texture, int32_t dimension, int32_t filter, int32_t wrap, int32_t anisoLevel,
                          bool hasMipMap, int32_t colorSpace) override;
    bool IsPositionRequiredForTexGenAny() const override { return texGenPosition; }
    bool IsNormalRequiredForTexGenAny() const override { return texGenNormal; }

    std::vector<RecordedUpload> uploads;
    std::vector<RecordedParams> params;
    // Runs inside every 2D upload (after it is recorded).
    std::function<void()> onUpload2D;
    bool texGenPosition = false;
    bool texGenNormal = false;
};

// Installs a TextureRecordingDevice as the main and real device for a scope.
class ScopedTextureDevice
{
public:
    ScopedTextureDevice();
    ~ScopedTextureDevice();
    ScopedTextureDevice(const ScopedTextureDevice&) = delete;
    ScopedTextureDevice& operator=(const ScopedTextureDevice&) = delete;
    TextureRecordingDevice& Device() { return *m_Device; }

private:
    TextureRecordingDevice* m_Device;
    GfxDevice* m_PreviousMain;
};

// Sets capability fields for a scope; everything returns to the defaults afterwards
// (full non-power-of-two support, 3D textures, 4096 texels).
class ScopedCaps
{
public:
    ScopedCaps();
    ~ScopedCaps();
    GraphicsCaps& operator*() { return GetGraphicsCaps(); }
    GraphicsCaps* operator->() { return &GetGraphicsCaps(); }
};

// Objects made for a test, destroyed with the scope (newest first).
class ObjectScope
{
public:
    ~ObjectScope();
    Texture2D* MakeTexture2D();
    Cubemap* MakeCubemap();
    Texture3D* MakeTexture3D();
    Object* Make(int32_t classID);
    void Destroy(Object* object);
    // Forgets an object destroyed elsewhere.
    void Forget(int32_t instanceID);

private:
    std::vector<int32_t> m_Objects;
};

// Little-endian values in serialized bytes.
int32_t ReadInt32At(const std::vector<uint8_t>& bytes, size_t offset);
void WriteInt32At(std::vector<uint8_t>& bytes, size_t offset, int32_t value);
// Bytes the "m_Name" field of an object named name takes (length, text, padding).
size_t SerializedNameBytes(const char* name);
