#pragma once
// An in-memory Stream: writes append to an owned buffer; reads never pass the bytes
// written (or the length of a borrowed buffer). Single-thread use.

#include <cstdint>
#include <vector>

#include "platform/physicskit/KitCallbacks.h"

namespace PhysicsKit
{

class BufferStream final : public Stream
{
public:
    BufferStream() = default;
    // Reads the borrowed bytes; the memory must outlive the stream. Writes copy it first.
    BufferStream(const void* data, uint32_t length);

    bool ReadBuffer(void* dst, uint32_t size) override;
    bool StoreBuffer(const void* src, uint32_t size) override;

    const uint8_t* GetData() const { return m_Borrowed ? m_Borrowed : m_Owned.data(); }
    uint32_t GetLength() const { return m_Borrowed ? m_BorrowedLength : static_cast<uint32_t>(m_Owned.size()); }
    uint32_t GetReadPosition() const { return m_ReadPosition; }
    void Rewind() { m_ReadPosition = 0; }

private:
    std::vector<uint8_t> m_Owned;
    const uint8_t* m_Borrowed = nullptr;
    uint32_t m_BorrowedLength = 0;
    uint32_t m_ReadPosition = 0;
};

} // namespace PhysicsKit
