#pragma once
// The pool of temporary render textures. Passes and scripts take a texture of a given
// description with GetTempBuffer and give it back with ReleaseTempBuffer; a texture of
// the same description released earlier is handed out again, and textures nobody took
// for maxAge frames are destroyed by GarbageCollect (once per frame). The pool owns every
// texture it made, taken or free. One per process; main thread only.

#include <cstdint>
#include <set>

class PoolAllocator;
class RenderTexture;

class RenderBufferManager
{
public:
    // Request flags.
    enum TempBufferFlags : int32_t
    {
        kRBCubemap = 1,
        kRBDiscardHint = 2,
        kRBDepthCreationFlag = 4,
    };
    // Read/write modes.
    enum ReadWrite : int32_t
    {
        kRTReadWriteDefault = 0,
        kRTReadWriteLinear = 1,
        kRTReadWriteSRGB = 2,
    };

    RenderBufferManager();
    ~RenderBufferManager();
    RenderBufferManager(const RenderBufferManager&) = delete;
    RenderBufferManager& operator=(const RenderBufferManager&) = delete;

    // A texture of the description, or null for an invalid request. A width or height of
    // 0 or less is relative to the current camera (-n: its size divided by n). The
    // texture has no surfaces until first activated or created.
    RenderTexture* GetTempBuffer(int width, int height, int depthFormat, int colorFormat, int flags, int readWrite,
                                 int antiAliasing);
    // Gives a texture back; null is ignored, a texture not taken from the pool is an error.
    void ReleaseTempBuffer(RenderTexture* rt);
    // Advances the frame and destroys free textures released more than maxAge frames ago.
    void GarbageCollect(int maxAge);
    // Destroys every texture of the pool, taken or free.
    void Cleanup();

    int GetFreeCount() const { return m_FreeCount; }
    int GetTakenCount() const { return int(m_Taken.size()); }
    int GetCreatedCount() const { return m_CreatedCount; }
    int GetFrameNumber() const { return m_FrameNumber; }

private:
    struct FreeEntry
    {
        FreeEntry* prev;
        FreeEntry* next;
        int32_t frame;
        int32_t instanceID;
    };

    void Unlink(FreeEntry* entry);

    FreeEntry* m_FreeHead = nullptr;
    FreeEntry* m_FreeTail = nullptr;
    int m_FreeCount = 0;
    std::set<int32_t> m_Taken;
    int32_t m_CreatedCount = 0;
    int32_t m_FrameNumber = 0;
    PoolAllocator* m_EntryPool = nullptr;
};

// Engine start-up creates the pool; shutdown cleans it up and deletes it.
void InitRenderBufferManager();
void CleanupRenderBufferManager();
RenderBufferManager& GetRenderBufferManager();
RenderBufferManager* GetRenderBufferManagerPtr();
