#include "tests/Runtime/Rendering/RenderingTestSupport.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/RegisterBaseClasses.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RegisterGraphicsClasses.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Rendering/RegisterRenderTextureClasses.h"
#include "Runtime/Serialize/TransferFunctions/MemoryCacheReader.h"
#include "Runtime/Serialize/TransferFunctions/MemoryCacheWriter.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferFunctions/TypeTree.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeGenerator.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RegisterShaderClasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace
{
class RenderingEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        InitializeBaseClassesRuntime();
        SetObjectModelMainThread();
        RegisterBaseClasses();
        RegisterClassCallbacks(TextAsset::kClassID, &TextAsset::RegisterClass);
        RegisterGraphicsClasses();
        RegisterShaderClasses();
        RegisterRenderTextureClasses();
        RunClassRegisterCallbacks();
        RunClassInitializeCallbacks();
        ShaderLang::InitializeShaderLangGlobals();
    }
    void TearDown() override
    {
        ShaderLang::CleanupShaderLangGlobals();
        RunClassCleanupCallbacks();
        CleanupBaseClassesRuntime();
    }
};
testing::Environment* const s_RenderingEnvironment = testing::AddGlobalTestEnvironment(new RenderingEnvironment);

std::string Describe(const char* name, std::initializer_list<double> values)
{
    std::string text = name;
    char buffer[32];
    for (double value : values)
    {
        std::snprintf(buffer, sizeof(buffer), " %.10g", value);
        text += buffer;
    }
    return text;
}
} // namespace

RenderSurfaceHandle RenderTargetDevice::CreateRenderColorSurface(TextureID texture, int32_t width, int32_t height,
                                                                 int32_t samples, int32_t depth, int32_t dimension,
                                                                 int32_t format, uint32_t createFlags)
{
    surfaces.push_back(RecordedSurface{true, texture, width, height, samples, depth, dimension, format, createFlags});
    if (failColorSurfaces)
        return nullptr;
    ++liveSurfaces;
    return RecordingGfxDevice::CreateRenderColorSurface(texture, width, height, samples, depth, dimension, format,
                                                        createFlags);
}

RenderSurfaceHandle RenderTargetDevice::CreateRenderDepthSurface(TextureID texture, int32_t width, int32_t height,
                                                                 int32_t samples, int32_t dimension,
                                                                 int32_t depthFormat, uint32_t createFlags)
{
    surfaces.push_back(RecordedSurface{false, texture, width, height, samples, 1, dimension, depthFormat, createFlags});
    ++liveSurfaces;
    return RecordingGfxDevice::CreateRenderDepthSurface(texture, width, height, samples, dimension, depthFormat,
                                                        createFlags);
}

void RenderTargetDevice::DestroyRenderSurface(RenderSurfaceHandle& surface)
{
    if (surface != nullptr && !surface->backBuffer)
    {
        ++destroyedSurfaces;
        --liveSurfaces;
    }
    RecordingGfxDevice::DestroyRenderSurface(surface);
}

void RenderTargetDevice::SetRenderTargetsWithFlags(int32_t count, const RenderSurfaceHandle* colors,
                                                   RenderSurfaceHandle depth, int32_t mipLevel, int32_t face,
                                                   uint32_t flags)
{
    lastTargetFlags = flags;
    lastTargetMip = mipLevel;
    RecordingGfxDevice::SetRenderTargetsWithFlags(count, colors, depth, mipLevel, face, flags);
}

void RenderTargetDevice::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    Log(Describe("ResolveColorSurface", {double(source != nullptr), double(destination != nullptr)}));
}

void RenderTargetDevice::DiscardContents(RenderSurfaceHandle& surface)
{
    Log(Describe("DiscardContents", {double(surface != nullptr && surface->colorSurface)}));
}

void RenderTargetDevice::SetSurfaceFlags(RenderSurfaceHandle, uint32_t flags, uint32_t keepFlags)
{
    Log(Describe("SetSurfaceFlags", {double(flags), double(keepFlags)}));
}

void RenderTargetDevice::SetUserBackfaceMode(bool enable)
{
    Log(Describe("SetUserBackfaceMode", {double(enable)}));
}

void RenderTargetDevice::SetAmbient(const float color[4])
{
    std::copy(color, color + 4, ambient);
}

void RenderTargetDevice::ImmediateTexCoordAll(float x, float y, float z)
{
    Log(Describe("ImmediateTexCoordAll", {x, y, z}));
}

void RenderTargetDevice::GrabIntoRenderTexture(RenderSurfaceHandle, RenderSurfaceHandle, int32_t x, int32_t y,
                                               int32_t width, int32_t height)
{
    Log(Describe("GrabIntoRenderTexture", {double(x), double(y), double(width), double(height)}));
}

bool RenderTargetDevice::IsRenderTargetSizeSupported(int32_t width, int32_t height) const
{
    return !refuseAllSizes && RecordingGfxDevice::IsRenderTargetSizeSupported(width, height);
}

ScopedRenderTargetDevice::ScopedRenderTargetDevice()
    : m_Device(new RenderTargetDevice()), m_PreviousMain(GetGfxDevicePtr())
{
    SetGfxDevice(m_Device);
    SetRealGfxDevice(m_Device);
}

ScopedRenderTargetDevice::~ScopedRenderTargetDevice()
{
    SetRealGfxDevice(nullptr);
    SetGfxDevice(m_PreviousMain);
    delete m_Device;
}

ScopedRenderCaps::ScopedRenderCaps()
{
    ResetGraphicsCaps();
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.hasRenderToTexture = true;
    caps.hasRenderToCubemap = true;
    caps.has3DTexture = true;
    caps.hasRenderTo3D = true;
    caps.npot = kNPOTFull;
    caps.npotRT = kNPOTFull;
    caps.maxRenderTextureSize = 4096;
    caps.maxTextureSize = 4096;
    for (bool& supported : caps.supportsRenderTextureFormat)
        supported = true;
}

ScopedRenderCaps::~ScopedRenderCaps()
{
    ResetGraphicsCaps();
}

TestObjects::~TestObjects()
{
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        if (Object* object = Object::IDToPointer(*it))
            Object::UnregisterObject(object);
}

Object* TestObjects::Make(int32_t classID)
{
    Object* object = Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
    if (object != nullptr)
    {
        object->Reset();
        m_Objects.push_back(object->GetInstanceID());
    }
    return object;
}

void TestObjects::Forget(int32_t instanceID)
{
    m_Objects.erase(std::remove(m_Objects.begin(), m_Objects.end(), instanceID), m_Objects.end());
}

std::vector<uint8_t> WriteObjectBytes(Object& object)
{
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    StreamedBinaryWrite transfer(0);
    transfer.Init(sink);
    object.TransferWrite(transfer);
    EXPECT_TRUE(transfer.GetCachedWriter().Finish());
    return bytes;
}

void ReadObjectBytes(Object& object, const std::vector<uint8_t>& bytes)
{
    MemoryCacheReader source(bytes);
    StreamedBinaryRead transfer(0);
    transfer.GetCachedReader().InitRead(source, 0, static_cast<uint32_t>(bytes.size()));
    object.TransferRead(transfer);
    transfer.GetCachedReader().EndRead();
}

std::vector<std::string> DescribeTypeTree(Object& object, bool withFlags)
{
    TypeTree tree;
    const RTTI* rtti = FindClassRTTI(object.GetClassID());
    TypeTreeGenerator generator(0, tree, &object, rtti != nullptr ? static_cast<int32_t>(rtti->size) : 0);
    object.TransferTypeTree(generator);
    std::vector<std::string> lines;
    std::function<void(const TypeTree&, const std::string&)> visit = [&](const TypeTree& node,
                                                                         const std::string& prefix) {
        for (const TypeTree& child : node.m_Children)
        {
            std::string line = prefix + child.m_Name + ":" + child.m_Type;
            if (withFlags)
                line += "/" + std::to_string(child.m_MetaFlag & ~uint32_t(kMetaFlagAlignAfter | kMetaFlagChildAligns));
            lines.push_back(line);
            visit(child, prefix + "  ");
        }
    };
    visit(tree, "");
    return lines;
}
