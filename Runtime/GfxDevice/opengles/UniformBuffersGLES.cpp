/*
 * Keeps uniform blocks in CPU memory and sends them to GL in batches. CreateUniformBuffer makes a
 * zero-filled copy with its GL buffer, SetUniformBufferBinding gives it a binding point,
 * WriteUniformBufferValue changes the copy, and FlushUniformBuffers uploads and binds what
 * changed. m_Keys and m_Entries run in parallel, so an index found in one is valid in the other
 * until ClearUniformBuffers. m_Bound mirrors the GL binding points to avoid repeated binds.
 */
#include "Runtime/GfxDevice/opengles/UniformBuffersGLES.h"

#include "foundation/Allocator/MemoryManager.h"
#include "platform/egl/GLESApi.h"

#include <algorithm>
#include <cstring>

namespace
{
UniformBuffersGLES* g_UniformBufferSink = nullptr;

// Memory-tracker keys of GL objects: the name with the object kind in the high bits.
const void* UniformBufferMemoryKey(uint32_t name)
{
    return reinterpret_cast<const void*>((uintptr_t(3) << 40) | uintptr_t(name));
}
} // namespace

UniformBuffersGLES::~UniformBuffersGLES()
{
    // GL names die with their context; only the CPU side is freed here.
    m_Entries.clear();
    m_Keys.clear();
}

uint32_t UniformBuffersGLES::CreateUniformBuffer(int nameID, int size)
{
    const uint32_t key = MakeKey(nameID, size);
    if (std::find(m_Keys.begin(), m_Keys.end(), key) != m_Keys.end())
        return key;
    Entry entry;
    entry.data.assign(size_t(std::max(size, 0)), 0);
    glGenBuffers(1, &entry.buffer);
    glBindBuffer(GL_UNIFORM_BUFFER, entry.buffer);
    // This reserves storage without contents; a new entry starts dirty, so the first flush uploads
    // the zeros.
    glBufferData(GL_UNIFORM_BUFFER, size, nullptr, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    RegisterExternalAllocation(UniformBufferMemoryKey(entry.buffer), size_t(size), nullptr, __FILE__, __LINE__);
    m_Entries.push_back(std::move(entry));
    m_Keys.push_back(key);
    return key;
}

int UniformBuffersGLES::SetUniformBufferBinding(int nameID, int bindIndex, int size)
{
    const uint32_t key = MakeKey(nameID, size);
    auto it = std::find(m_Keys.begin(), m_Keys.end(), key);
    if (it == m_Keys.end())
        return -1;
    const int index = int(it - m_Keys.begin());
    // A negative index leaves the stored binding alone, which makes the call a plain look-up.
    if (bindIndex >= 0)
        m_Entries[size_t(index)].bindIndex = int16_t(bindIndex);
    return index;
}

void UniformBuffersGLES::ResetUniformBufferBindings()
{
    for (Entry& entry : m_Entries)
        entry.bindIndex = -1;
}

void UniformBuffersGLES::WriteUniformBufferValue(int index, int offset, const void* value, int length)
{
    if (index < 0 || size_t(index) >= m_Entries.size())
        return;
    Entry& entry = m_Entries[size_t(index)];
    // Writes that would run past the copy are dropped whole: in a 64-byte block, 4 bytes fit at
    // offset 60 but not at 61.
    if (offset < 0 || length < 0 || size_t(offset) + size_t(length) > entry.data.size())
        return;
    uint8_t* destination = entry.data.data() + offset;
    // Four-byte values take a cheaper compare; going through memcpy keeps unaligned addresses
    // valid.
    if (length == 4)
    {
        uint32_t a = 0;
        uint32_t b = 0;
        std::memcpy(&a, destination, 4);
        std::memcpy(&b, value, 4);
        if (a == b)
            return;
    }
    else if (std::memcmp(destination, value, size_t(length)) == 0)
    {
        return;
    }
    std::memcpy(destination, value, size_t(length));
    entry.dirty = true;
}

void UniformBuffersGLES::FlushUniformBuffers()
{
    for (Entry& entry : m_Entries)
    {
        if (entry.dirty)
        {
            glBindBuffer(GL_UNIFORM_BUFFER, entry.buffer);
            // The whole copy is sent even for one changed value. The buffer keeps its name, so a
            // binding point that holds it stays valid.
            glBufferData(GL_UNIFORM_BUFFER, GLsizeiptr(entry.data.size()), entry.data.data(), GL_DYNAMIC_DRAW);
        }
        if (entry.bindIndex >= 0 && entry.bindIndex < 16 && m_Bound[entry.bindIndex] != entry.buffer)
        {
            glBindBufferBase(GL_UNIFORM_BUFFER, GLuint(entry.bindIndex), entry.buffer);
            m_Bound[entry.bindIndex] = entry.buffer;
        }
        entry.dirty = false;
    }
}

void UniformBuffersGLES::ClearUniformBuffers()
{
    // GL may hand out deleted names again; without this reset a new buffer with an old name would
    // look already bound.
    std::fill(std::begin(m_Bound), std::end(m_Bound), 0u);
    for (Entry& entry : m_Entries)
    {
        UnregisterExternalAllocation(UniformBufferMemoryKey(entry.buffer));
        glDeleteBuffers(1, &entry.buffer);
    }
    m_Entries.clear();
    m_Keys.clear();
}

void UniformBuffersGLES::ForgetBoundBuffers()
{
    // Zero matches no generated buffer, so the next flush binds again.
    std::fill(std::begin(m_Bound), std::end(m_Bound), 0u);
}

int UniformBuffersGLES::FindUniformBuffer(int nameID, int size) const
{
    auto it = std::find(m_Keys.begin(), m_Keys.end(), MakeKey(nameID, size));
    return it == m_Keys.end() ? -1 : int(it - m_Keys.begin());
}

void SetUniformBufferSinkGLES(UniformBuffersGLES* buffers)
{
    g_UniformBufferSink = buffers;
}

UniformBuffersGLES* GetUniformBufferSinkGLES()
{
    return g_UniformBufferSink;
}
