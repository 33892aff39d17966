#pragma once
// Per-draw uniform memory of the Metal device: four 512 KB shared buffers used in turn,
// one block per draw holding each shader stage's uniforms. A buffer is reused only when
// the frame that last wrote it has completed; otherwise a new one replaces it, so no
// memory the GPU may still read is written. Device thread; SetCompletedFrame any thread.

#include "platform/metal/Metal.h"

#include <atomic>
#include <cstdint>

class ConstantBufferPool
{
public:
    static constexpr int kBufferSize = 524288;
    static constexpr int kBufferCount = 4;
    static constexpr int kStageCount = 6;

    void SetDevice(MTLDeviceRef device) { m_Device = std::move(device); }
    void StartFrame(int frame);
    void SetCompletedFrame(int frame) { m_CompletedFrame.store(frame, std::memory_order_relaxed); }
    void BeginBlock();
    void AddStage(int type, int bytes);
    void EndLayout();
    void CopyForward();
    void Bind(int type, MTLRenderCommandEncoder& encoder);
    void Release();

    // Where a stage's uniforms of the current block start (null before the first frame).
    uint8_t* StageData(int type);
    int GetBlockStart() const { return m_BlockStart; }
    int GetBlockSize() const { return m_BlockSize; }
    int GetStageOffset(int type) const { return m_Offsets[type]; }
    const MTLBufferRef& GetCurrentBuffer() const { return m_Buffers[m_Index]; }

private:
    void NextBuffer();

    MTLDeviceRef m_Device;
    int m_BlockStart = 0;
    int m_Offsets[kStageCount] = {};
    int m_BlockSize = 0;
    MTLBufferRef m_Buffers[kBufferCount];
    uint8_t* m_Contents = nullptr;
    int m_Index = kBufferCount - 1;
    int m_Frame = 0;
    std::atomic<int> m_CompletedFrame{0};
    int m_BufferFrames[kBufferCount] = {};
};
