/*
 * Lends out render textures as temporary buffers and takes them back for reuse. A lent texture's
 * instance ID sits in m_Taken; on release it moves to the tail of a doubly linked free list,
 * stamped with the current frame number. GetTempBuffer searches that list for an exact match
 * before it produces a new texture, and GarbageCollect advances the frame number and destroys
 * entries that have waited too long. The lists hold IDs instead of pointers, so each use has to
 * resolve the ID and cope with a texture that is gone.
 */
#include "Runtime/Rendering/RenderBufferManager.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Rendering/RenderTexture.h"
#include "Runtime/Utilities/ColorSpace.h"
#include "Runtime/Utilities/PoolAllocator.h"

#include <cstdio>
#include <vector>

namespace
{
RenderBufferManager* s_RenderBufferManager = nullptr;

constexpr int kTempBufferHideFlags = 4;
constexpr int kEntryBubbleSize = 32768;

// value & (value - 1) clears the lowest set bit: 64 & 63 is 0, while 96 & 95 leaves 64. The first
// test rules out 0, which would pass the second.
bool IsPowerOfTwoTempSize(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

RenderTexture* ResolveTempBuffer(int32_t instanceID)
{
    PPtr<RenderTexture> reference;
    reference.SetInstanceID(instanceID);
    return reference.Get();
}

// A side of 0 or above is the camera's size, -n its size divided by n.
int RelativeTempBufferSize(int requested, int cameraSize)
{
    // With a camera 1920 wide, -2 gives 960 and 0 gives 1920.
    return requested < 0 ? cameraSize / -requested : cameraSize;
}
} // namespace

RenderBufferManager::RenderBufferManager()
    : m_EntryPool(new PoolAllocator("mempoolalloc", int(sizeof(FreeEntry)), kEntryBubbleSize, kMemPoolAlloc))
{
}

RenderBufferManager::~RenderBufferManager()
{
    // Only the pool's own nodes go; the textures are destroyed by Cleanup.
    delete m_EntryPool;
}

// Joins the two neighbours, or moves the head or tail when the entry is at an end, then gives the
// node back to the pool. The entry must not be read afterwards, so callers copy its next pointer
// or instance ID first.
void RenderBufferManager::Unlink(FreeEntry* entry)
{
    if (entry->prev != nullptr)
        entry->prev->next = entry->next;
    else
        m_FreeHead = entry->next;
    if (entry->next != nullptr)
        entry->next->prev = entry->prev;
    else
        m_FreeTail = entry->prev;
    m_EntryPool->Deallocate(entry);
    --m_FreeCount;
}

// Default formats are resolved to concrete ones first, so that the search and the creation work
// from the same values. Both ways of success enter the ID in m_Taken, without which
// ReleaseTempBuffer would refuse the texture. Null means an unusable size or sample count, or a
// failed creation.
RenderTexture* RenderBufferManager::GetTempBuffer(int width, int height, int depthFormat, int colorFormat, int flags,
                                                  int readWrite, int antiAliasing)
{
    GfxDevice* device = GetGfxDevicePtr();
    const int hdrFormat = device != nullptr ? device->GetDefaultHDRRTFormat() : kRTFormatARGBHalf;
    if (colorFormat == kRTFormatDefault)
        colorFormat = device != nullptr ? device->GetDefaultRTFormat() : kRTFormatARGB32;
    else if (colorFormat == kRTFormatDefaultHDR)
        colorFormat = hdrFormat;
    const int dimension = (flags & kRBCubemap) != 0 ? kTexDimCUBE : kTexDim2D;
    // The device's HDR format is not given sRGB, even on explicit request. The default mode
    // follows the active colour space: sRGB in linear, none in gamma.
    const bool sRGB = (readWrite == kRTReadWriteSRGB ||
                       (readWrite == kRTReadWriteDefault && GetActiveColorSpace() == kColorSpaceLinear)) &&
                      colorFormat != hdrFormat;
    // What the texture stores after the setter's own colour-space rule; the search compares
    // with that, or an sRGB request in gamma space would never find its released buffer.
    const bool storedSRGB = sRGB && GetActiveColorSpace() == kColorSpaceLinear;

    // One side of 0 or below makes both sides camera-relative: a request of 256 x 0 becomes the
    // full camera size. Cube maps have no such form, and without a current camera the request
    // fails.
    if (width <= 0 || height <= 0)
    {
        if (dimension == kTexDimCUBE)
            return nullptr;
        int32_t cameraWidth = 0;
        int32_t cameraHeight = 0;
        auto query = GetRenderTargetHooks().currentCameraPixelSize;
        if (query == nullptr || !query(cameraWidth, cameraHeight))
            return nullptr;
        width = RelativeTempBufferSize(width, cameraWidth);
        height = RelativeTempBufferSize(height, cameraHeight);
    }
    // Checked after the sizes are final; cube faces must be square with a power-of-two side.
    if (dimension == kTexDimCUBE && (width != height || !IsPowerOfTwoTempSize(width)))
        return nullptr;
    if (antiAliasing != 1 && antiAliasing != 2 && antiAliasing != 4 && antiAliasing != 8)
        return nullptr;

    const bool depthCreation = (flags & kRBDepthCreationFlag) != 0;
    // Runs from the longest-waiting entry to the newest. Entries whose texture no longer resolves
    // are passed over and stay until GarbageCollect or Cleanup removes them.
    for (FreeEntry* entry = m_FreeHead; entry != nullptr; entry = entry->next)
    {
        RenderTexture* rt = ResolveTempBuffer(entry->instanceID);
        if (rt == nullptr || rt->GetDepthFormat() != depthFormat || rt->GetColorFormat() != colorFormat ||
            rt->GetDimension() != dimension || rt->GetSRGBReadWrite() != storedSRGB ||
            rt->GetAntiAliasing() != antiAliasing || rt->GetDepthCreationFlag() != depthCreation ||
            rt->GetWidth() != width || rt->GetHeight() != height)
            continue;
        m_Taken.insert(entry->instanceID);
        Unlink(entry);
        // The previous borrower may have changed the sampling, so it goes back to the defaults
        // with clamping and no anisotropy.
        GLTextureSettings& settings = rt->GetSettings();
        settings.Reset();
        settings.m_WrapMode = kTexWrapClamp;
        settings.m_Aniso = 0;
        rt->ApplySettings();
        const bool discard = (flags & kRBDiscardHint) != 0;
        // Set in both cases, so a hint from the previous use does not carry over.
        rt->SetDiscardHint(discard);
        if (discard)
            rt->DiscardContents();
        return rt;
    }

    ++m_CreatedCount;
    Object* object = Produce(RenderTexture::kClassID, 0, kMemTexture, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    RenderTexture* rt = static_cast<RenderTexture*>(object);
    rt->Reset();
    rt->SetHideFlags(kTempBufferHideFlags);
    // The longest name is 11 characters of text, 11 for the number and the terminator, 23 in all.
    char name[32];
    std::snprintf(name, sizeof(name), "TempBuffer %d", m_CreatedCount);
    rt->SetName(name);
    rt->SetWidth(width);
    rt->SetHeight(height);
    rt->SetColorFormat(colorFormat);
    rt->SetDepthFormat(depthFormat);
    rt->SetDimension(dimension);
    // Takes the request itself, not storedSRGB, because the setter applies the colour-space rule
    // on its own.
    rt->SetSRGBReadWrite(sRGB);
    rt->SetAntiAliasing(antiAliasing);
    rt->SetDepthCreationFlag(depthCreation);
    rt->AwakeFromLoad(kAwakeCreatedFromCode);
    m_Taken.insert(rt->GetInstanceID());
    return rt;
}

// Puts the texture on the free list without destroying it. A second release of the same texture
// ends in the error below, since the first one removed its ID from m_Taken.
void RenderBufferManager::ReleaseTempBuffer(RenderTexture* rt)
{
    if (rt == nullptr)
        return;
    const auto taken = m_Taken.find(rt->GetInstanceID());
    if (taken == m_Taken.end())
    {
        ZZ_LOG_ERROR_OBJECT(rt->GetInstanceID(), "Attempting to release RenderTexture that were not gotten as a temp buffer");
        return;
    }
    m_Taken.erase(taken);
    FreeEntry* entry = static_cast<FreeEntry*>(m_EntryPool->Allocate());
    if (entry == nullptr)
        return;
    entry->prev = m_FreeTail;
    entry->next = nullptr;
    entry->frame = m_FrameNumber;
    entry->instanceID = rt->GetInstanceID();
    if (m_FreeTail != nullptr)
        m_FreeTail->next = entry;
    else
        m_FreeHead = entry;
    m_FreeTail = entry;
    ++m_FreeCount;
}

// Meant to be called once per frame, as each call advances the frame number. With maxAge 2, a
// buffer released at frame 10 has age 1 at the next call and is destroyed at the third, when 13 -
// 10 = 3 exceeds 2. An entry stamped later than the current number goes too.
void RenderBufferManager::GarbageCollect(int maxAge)
{
    ++m_FrameNumber;
    for (FreeEntry* entry = m_FreeHead; entry != nullptr;)
    {
        // Read before Unlink can return the node to the pool.
        FreeEntry* next = entry->next;
        const int age = m_FrameNumber - entry->frame;
        if (age > maxAge || age < 0)
        {
            const int32_t instanceID = entry->instanceID;
            Unlink(entry);
            if (Object* object = Object::IDToPointer(instanceID))
                DestroySingleObject(object);
        }
        entry = next;
    }
}

// Destroys the buffers still lent out as well as the free ones. The IDs are gathered and both
// containers emptied before the first texture is destroyed, so nothing that runs during
// destruction finds a stale entry.
void RenderBufferManager::Cleanup()
{
    std::vector<int32_t> ids(m_Taken.begin(), m_Taken.end());
    m_Taken.clear();
    while (m_FreeHead != nullptr)
    {
        ids.push_back(m_FreeHead->instanceID);
        Unlink(m_FreeHead);
    }
    for (int32_t id : ids)
        if (Object* object = Object::IDToPointer(id))
            DestroySingleObject(object);
}

void InitRenderBufferManager()
{
    if (s_RenderBufferManager == nullptr)
        s_RenderBufferManager = new RenderBufferManager();
}

// The textures must go before the manager, whose IDs are the means to find them. Resetting the
// pointer makes a second call harmless and lets InitRenderBufferManager create a new manager.
void CleanupRenderBufferManager()
{
    if (s_RenderBufferManager == nullptr)
        return;
    s_RenderBufferManager->Cleanup();
    delete s_RenderBufferManager;
    s_RenderBufferManager = nullptr;
}

// Requires a live manager; code that may run before start-up or after shut-down should take
// GetRenderBufferManagerPtr and test for null.
RenderBufferManager& GetRenderBufferManager()
{
    ZZ_ASSERT(s_RenderBufferManager != nullptr);
    return *s_RenderBufferManager;
}

RenderBufferManager* GetRenderBufferManagerPtr()
{
    return s_RenderBufferManager;
}
