#pragma once
// GL uniform buffers shared by every programme that declares a block of the same name and
// size, each with a CPU copy: parameter writes touch only memory and each draw uploads
// only what changed. Context thread only (OpenGL ES 3 contexts).

#include <cstddef>
#include <cstdint>
#include <vector>

class UniformBuffersGLES
{
public:
    UniformBuffersGLES() = default;
    ~UniformBuffersGLES();
    UniformBuffersGLES(const UniformBuffersGLES&) = delete;
    UniformBuffersGLES& operator=(const UniformBuffersGLES&) = delete;

    static uint32_t MakeKey(int nameID, int size) { return (uint32_t(nameID) & 0xFFFFu) | (uint32_t(size) << 16); }

    // The key of the buffer for (name, size), creating it on first use.
    uint32_t CreateUniformBuffer(int nameID, int size);
    // The entry index of (name, size), storing a binding index of 0 or more; -1 when unknown.
    int SetUniformBufferBinding(int nameID, int bindIndex, int size);
    void ResetUniformBufferBindings();
    // Copies the value and marks the entry dirty only when it differs.
    void WriteUniformBufferValue(int entry, int offset, const void* value, int length);
    // Uploads dirty entries and binds entries with a binding index.
    void FlushUniformBuffers();
    void ClearUniformBuffers();
    // Forgets which buffers the binding points hold (someone else bound buffers there).
    void ForgetBoundBuffers();
    // The entry index of (name, size), or -1.
    int FindUniformBuffer(int nameID, int size) const;

    int GetCount() const { return int(m_Keys.size()); }
    bool IsEmpty() const { return m_Entries.empty(); }
    bool IsDirty(int entry) const { return m_Entries[size_t(entry)].dirty; }
    uint32_t GetGLBuffer(int entry) const { return m_Entries[size_t(entry)].buffer; }

private:
    struct Entry
    {
        std::vector<uint8_t> data;
        uint32_t buffer = 0;
        int16_t bindIndex = -1;
        bool dirty = true;
    };
    std::vector<uint32_t> m_Keys;
    std::vector<Entry> m_Entries;
    uint32_t m_Bound[16] = {};
};

// The uniform buffers that programme parameters inside uniform blocks are written to: the
// OpenGL ES 3 device installs its own while it exists (null: block values are dropped).
void SetUniformBufferSinkGLES(UniformBuffersGLES* buffers);
UniformBuffersGLES* GetUniformBufferSinkGLES();
