/*
 * Brings up the object model once for the whole test program and supplies the scoped state that
 * each graphics test builds on. The device keeps copies of what every texture call carried, so
 * tests can inspect uploads after the fact. The device, capability and object scopes change
 * process-wide state in their constructors or methods and undo it in their destructors, so the
 * order in which a test declares them decides the order of cleanup. Tests usually declare
 * capabilities first, then the device, then objects, so that objects are destroyed while the
 * device is still installed.
 */
#include "tests/Runtime/Graphics/GraphicsTestSupport.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/RegisterBaseClasses.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/GraphicsHooks.h"
#include "Runtime/Graphics/RegisterGraphicsClasses.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Text/CachedTextMesh.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace
{
class GraphicsEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        // The order matters: the runtime has to exist before classes register, and all classes
        // have to be registered before the register and initialize callbacks run over them.
        InitializeBaseClassesRuntime();
        SetObjectModelMainThread();
        RegisterBaseClasses();
        RegisterTextClasses();
        RegisterGraphicsClasses();
        RunClassRegisterCallbacks();
        RunClassInitializeCallbacks();
    }

    void TearDown() override
    {
        // Runs in the reverse direction of SetUp: cached text meshes go first, while their classes
        // and the object runtime are still up.
        CachedTextMesh::Flush();
        RunClassCleanupCallbacks();
        CleanupBaseClassesRuntime();
    }
};

// The pointer is not used again; its initializer registers the environment before main runs.
// GoogleTest takes ownership and deletes the object.
testing::Environment* const s_GraphicsEnvironment = testing::AddGlobalTestEnvironment(new GraphicsEnvironment);

// Copies the bytes, so a record stays valid when the caller frees or rewrites its buffer. A null
// pointer or a size of zero or less gives an empty vector.
RecordedUpload Copy(RecordedUpload::Kind kind, TextureID texture, const uint8_t* data, int32_t dataSize)
{
    RecordedUpload upload;
    upload.kind = kind;
    upload.texture = texture;
    if (data != nullptr && dataSize > 0)
        upload.data.assign(data, data + dataSize);
    return upload;
}
} // namespace

void TextureRecordingDevice::UploadTexture2D(TextureID texture, int32_t dimension, const uint8_t* data,
                                             int32_t dataSize, int32_t width, int32_t height, int32_t format,
                                             int32_t mipCount, uint32_t uploadFlags, int32_t skipMipLevels,
                                             int32_t usageMode, int32_t colorSpace)
{
    // The base call keeps this upload in the ordinary call log as well. The sub-rectangle, cube
    // and 3D overrides do not call the base and are found in uploads only.
    RecordingGfxDevice::UploadTexture2D(texture, dimension, data, dataSize, width, height, format, mipCount,
                                        uploadFlags, skipMipLevels, usageMode, colorSpace);
    RecordedUpload upload = Copy(RecordedUpload::k2D, texture, data, dataSize);
    upload.dimension = dimension;
    upload.width = width;
    upload.height = height;
    upload.format = format;
    upload.mipCount = mipCount;
    upload.flags = uploadFlags;
    upload.skipMipLevels = skipMipLevels;
    upload.usage = usageMode;
    upload.colorSpace = colorSpace;
    uploads.push_back(std::move(upload));
    // Called after the record is stored, so the callback already sees this upload in the list.
    if (onUpload2D)
        onUpload2D();
}

void TextureRecordingDevice::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int32_t dataSize,
                                                    int32_t mipLevel, int32_t x, int32_t y, int32_t width,
                                                    int32_t height, int32_t format, int32_t colorSpace)
{
    RecordedUpload upload = Copy(RecordedUpload::kRect, texture, data, dataSize);
    // A sub-rectangle targets a single level, and its level number is kept in mipCount.
    upload.mipCount = mipLevel;
    upload.x = x;
    upload.y = y;
    upload.width = width;
    upload.height = height;
    upload.format = format;
    upload.colorSpace = colorSpace;
    uploads.push_back(std::move(upload));
}

void TextureRecordingDevice::UploadTextureCube(TextureID texture, const uint8_t* data, int32_t dataSize,
                                               int32_t faceDataSize, int32_t size, int32_t format, int32_t mipCount,
                                               uint32_t uploadFlags, int32_t colorSpace)
{
    RecordedUpload upload = Copy(RecordedUpload::kCube, texture, data, dataSize);
    upload.dimension = kTexDimCUBE;
    upload.width = upload.height = size;
    // Cube records reuse depth for the byte size of one face.
    upload.depth = faceDataSize;
    upload.format = format;
    upload.mipCount = mipCount;
    upload.flags = uploadFlags;
    upload.colorSpace = colorSpace;
    uploads.push_back(std::move(upload));
}

void TextureRecordingDevice::UploadTexture3D(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t width,
                                             int32_t height, int32_t depth, int32_t format, int32_t mipCount,
                                             uint32_t uploadFlags)
{
    RecordedUpload upload = Copy(RecordedUpload::k3D, texture, data, dataSize);
    upload.dimension = kTexDim3D;
    upload.width = width;
    upload.height = height;
    upload.depth = depth;
    upload.format = format;
    upload.mipCount = mipCount;
    upload.flags = uploadFlags;
    uploads.push_back(std::move(upload));
}

void TextureRecordingDevice::SetTextureParams(TextureID texture, int32_t dimension, int32_t filter, int32_t wrap,
                                              int32_t anisoLevel, bool hasMipMap, int32_t colorSpace)
{
    params.push_back(RecordedParams{texture, dimension, filter, wrap, anisoLevel, hasMipMap, colorSpace});
}

ScopedTextureDevice::ScopedTextureDevice() : m_Device(new TextureRecordingDevice()), m_PreviousMain(GetGfxDevicePtr())
{
    // The previous main device was already read in the initializer list; reading it after this
    // line would only return the new device.
    SetGfxDevice(m_Device);
    SetRealGfxDevice(m_Device);
}

ScopedTextureDevice::~ScopedTextureDevice()
{
    // The device is taken out of both global slots before it is deleted. The real slot becomes
    // null and is not restored to an earlier value.
    SetRealGfxDevice(nullptr);
    SetGfxDevice(m_PreviousMain);
    delete m_Device;
}

ScopedCaps::ScopedCaps()
{
    // Starting from a reset makes the fixture independent of what ran before; the fields below
    // then describe a device without restrictions, and a test narrows single ones through the ->
    // operator.
    ResetGraphicsCaps();
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.npot = kNPOTFull;
    caps.has3DTexture = true;
    caps.maxTextureSize = 4096;
    for (bool& supported : caps.supportsTextureFormat)
        supported = true;
}

ScopedCaps::~ScopedCaps()
{
    // Also resets the hooks and the global texture settings, so a test that replaces a hook relies
    // on this scope for cleanup.
    ResetGraphicsCaps();
    GetGraphicsHooks() = GraphicsHooks();
    Texture::ResetGlobalTextureSettings();
}

ObjectScope::~ObjectScope()
{
    // Objects are kept by instance ID, not by pointer. One that was destroyed elsewhere no longer
    // resolves and is skipped instead of being freed twice.
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        if (Object* object = Object::IDToPointer(*it))
            Object::UnregisterObject(object);
}

Object* ObjectScope::Make(int32_t classID)
{
    // Returns null if no object could be produced, and then nothing is tracked. Otherwise the
    // object is reset to its defaults before the test sees it.
    Object* object = Produce(classID, 0, kMemTexture, kCreateObjectDefault);
    if (object != nullptr)
    {
        object->Reset();
        m_Objects.push_back(object->GetInstanceID());
    }
    return object;
}

Texture2D* ObjectScope::MakeTexture2D()
{
    return static_cast<Texture2D*>(Make(Texture2D::kClassID));
}

Cubemap* ObjectScope::MakeCubemap()
{
    return static_cast<Cubemap*>(Make(Cubemap::kClassID));
}

Texture3D* ObjectScope::MakeTexture3D()
{
    return static_cast<Texture3D*>(Make(Texture3D::kClassID));
}

void ObjectScope::Destroy(Object* object)
{
    // The ID is read first because the object may not be touched after it is unregistered.
    const int32_t id = object->GetInstanceID();
    Object::UnregisterObject(object);
    Forget(id);
}

void ObjectScope::Forget(int32_t instanceID)
{
    // An ID that is not in the list changes nothing.
    m_Objects.erase(std::remove(m_Objects.begin(), m_Objects.end(), instanceID), m_Objects.end());
}

int32_t ReadInt32At(const std::vector<uint8_t>& bytes, size_t offset)
{
    int32_t value = 0;
    // Copying avoids a misaligned read, as the offset need not be a multiple of four. The caller
    // must make sure that four bytes exist at the offset.
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

void WriteInt32At(std::vector<uint8_t>& bytes, size_t offset, int32_t value)
{
    std::memcpy(bytes.data() + offset, &value, 4);
}

size_t SerializedNameBytes(const char* name)
{
    // A four-byte length, then the text rounded up to a multiple of four: "tex" takes 4 + 4 = 8
    // bytes and "probe" 4 + 8 = 12.
    return 4 + (std::strlen(name) + 3) / 4 * 4;
}
