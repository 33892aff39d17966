#pragma once
// MemoryStream: the byte stream that cooked collision meshes travel in. Stores append
// and grow the buffer; reads never pass the bytes written (for a borrowed buffer, its
// length), so a short or truncated stream fails the read instead of handing out
// uninitialised memory. Single-thread use.

#include "Runtime/Physics/PhysicsKitInterface.h"

#include <cstdint>

class MemoryStream final : public KitStream
{
public:
    // With data: reads those length bytes, not owned. Without: an owned buffer of length bytes.
    explicit MemoryStream(const void* data = nullptr, uint32_t length = 0);
    ~MemoryStream() override;
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    // False, with the destination and position unchanged, when fewer bytes remain.
    bool ReadBuffer(void* destination, uint32_t length) override;
    bool StoreBuffer(const void* source, uint32_t length) override;

    // Typed reads answer 0 when the bytes are missing.
    uint8_t ReadByte();
    uint16_t ReadWord();
    uint32_t ReadDword();
    float ReadFloat();
    double ReadDouble();
    void StoreByte(uint8_t value) { StoreBuffer(&value, sizeof value); }
    void StoreWord(uint16_t value) { StoreBuffer(&value, sizeof value); }
    void StoreDword(uint32_t value) { StoreBuffer(&value, sizeof value); }
    void StoreFloat(float value) { StoreBuffer(&value, sizeof value); }
    void StoreDouble(double value) { StoreBuffer(&value, sizeof value); }

    bool OwnsBuffer() const { return m_OwnsBuffer; }
    uint32_t GetReadPosition() const { return m_ReadPosition; }
    uint32_t GetWritePosition() const { return m_WritePosition; }
    uint32_t GetCapacity() const { return m_Capacity; }
    const uint8_t* GetBuffer() const { return m_Buffer; }
    void Rewind() { m_ReadPosition = 0; }

private:
    template <class T>
    T ReadValue();

    bool m_OwnsBuffer;
    uint32_t m_ReadPosition;
    uint32_t m_WritePosition;
    uint32_t m_Capacity;
    uint8_t* m_Buffer;
};
