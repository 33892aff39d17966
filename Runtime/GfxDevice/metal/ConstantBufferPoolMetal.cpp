/*
 * Hands out uniform blocks, padded to 64 bytes, from a ring of Metal buffers. StartFrame selects
 * the frame's first buffer; a new layout then runs BeginBlock, AddStage per stage and EndLayout.
 * After that StageData gives the write address, Bind attaches the block to the encoder and
 * CopyForward moves on to a fresh copy.
 */
#include "Runtime/GfxDevice/metal/ConstantBufferPoolMetal.h"

#include <cstdio>
#include <cstring>

void ConstantBufferPool::StartFrame(int frame)
{
    m_Frame = frame;
    NextBuffer();
    std::memset(m_Offsets, 0, sizeof(m_Offsets));
    m_BlockSize = 0;
}

void ConstantBufferPool::NextBuffer()
{
    m_Index = (m_Index + 1) % kBufferCount;
    // If frame 5 last used the slot and frame 4 is the newest completed, 5 > 4 and the slot gets a
    // new buffer.
    if (!m_Buffers[m_Index] || m_BufferFrames[m_Index] > m_CompletedFrame.load(std::memory_order_relaxed))
    {
        // The old buffer stays alive while a command buffer still refers to it.
        m_Buffers[m_Index].reset();
        // Without a device the slot stays empty and m_Contents null, so StageData returns null.
        if (m_Device)
        {
            m_Buffers[m_Index] = m_Device->newBufferWithLength(kBufferSize, 0);
            char label[32];
            std::snprintf(label, sizeof(label), "ConstBuffer_%i", m_Frame);
            m_Buffers[m_Index]->setLabel(label);
        }
    }
    m_BufferFrames[m_Index] = m_Frame;
    m_Contents = m_Buffers[m_Index] ? static_cast<uint8_t*>(m_Buffers[m_Index]->contents()) : nullptr;
    m_BlockStart = 0;
}

void ConstantBufferPool::BeginBlock()
{
    m_BlockStart += m_BlockSize;
    std::memset(m_Offsets, 0, sizeof(m_Offsets));
    m_BlockSize = 0;
}

void ConstantBufferPool::AddStage(int type, int bytes)
{
    if (type < 0 || type >= kStageCount)
        return;
    m_Offsets[type] = m_BlockSize;
    m_BlockSize += bytes;
}

void ConstantBufferPool::EndLayout()
{
    // Stages of 200 and 100 bytes sum to 300, which becomes 320.
    m_BlockSize = (m_BlockSize + 63) & ~63;
    if (m_BlockStart + m_BlockSize > kBufferSize)
        NextBuffer();
}

// The GPU reads the current block later, so the next draw writes to a copy, where values it leaves
// alone carry over.
void ConstantBufferPool::CopyForward()
{
    if (m_BlockSize <= 0 || m_Contents == nullptr)
        return;
    const uint8_t* oldContents = m_Contents;
    const int oldStart = m_BlockStart;
    MTLBufferRef keepAlive = m_Buffers[m_Index];
    m_BlockStart = oldStart + m_BlockSize;
    if (m_BlockStart + m_BlockSize > kBufferSize)
        NextBuffer();
    if (m_Contents != nullptr)
        std::memmove(m_Contents + m_BlockStart, oldContents + oldStart, size_t(m_BlockSize));
}

void ConstantBufferPool::Bind(int type, MTLRenderCommandEncoder& encoder)
{
    if (type == 1)
        encoder.setVertexBuffer(m_Buffers[m_Index], m_BlockStart + m_Offsets[1], 0);
    else
        encoder.setFragmentBuffer(m_Buffers[m_Index], m_BlockStart + m_Offsets[2], 0);
}

uint8_t* ConstantBufferPool::StageData(int type)
{
    if (m_Contents == nullptr || type < 0 || type >= kStageCount)
        return nullptr;
    return m_Contents + m_BlockStart + m_Offsets[type];
}

void ConstantBufferPool::Release()
{
    for (MTLBufferRef& buffer : m_Buffers)
        buffer.reset();
    m_Contents = nullptr;
    m_Device.reset();
}
