#pragma once
// The engine's reference-counted string. Its representation holds the length, the capacity
// and a reference count ahead of the characters, in one block from the engine allocator under
// the string label. Copies share the block; a string whose characters were handed out for
// writing stops being shareable, and copies of it copy.
//
// The count is that of the other owners: 0 for one owner, -1 for an unshareable block.
// Releasing an owner lowers it; the block is freed when it drops below zero.

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>

class EngineString
{
public:
    struct _Rep
    {
        size_t m_Length;
        size_t m_Capacity;
        std::atomic<int> m_Refcount;

        char* _M_refdata() { return reinterpret_cast<char*>(this + 1); }
        bool _M_is_shared() const { return m_Refcount.load(std::memory_order_acquire) > 0; }
        bool _M_is_leaked() const { return m_Refcount.load(std::memory_order_relaxed) < 0; }
        // A block for capacity characters and the terminating zero; count 0.
        static _Rep* _S_create(size_t capacity);
        // Another owner of this block, or a fresh copy when it cannot be shared.
        _Rep* _M_grab();
        void _M_dispose();
        // Frees the block; called once its count has dropped below zero.
        void _M_destroy();
    };

    EngineString();
    EngineString(const char* text);
    EngineString(const char* text, size_t length);
    explicit EngineString(std::string_view text) : EngineString(text.data(), text.size()) {}
    EngineString(const EngineString& other);
    EngineString(EngineString&& other) noexcept;
    ~EngineString();

    EngineString& operator=(const EngineString& other) { return assign(other); }
    EngineString& operator=(EngineString&& other) noexcept;
    EngineString& operator=(const char* text) { return assign(text); }

    // Shares other's block (copies it when it is not shareable).
    EngineString& assign(const EngineString& other);
    EngineString& assign(const char* text);
    EngineString& assign(const char* text, size_t length);

    EngineString& append(const char* text, size_t length);
    EngineString& operator+=(std::string_view text) { return append(text.data(), text.size()); }

    const char* c_str() const { return m_Rep->_M_refdata(); }
    const char* data() const { return m_Rep->_M_refdata(); }
    size_t size() const { return m_Rep->m_Length; }
    size_t length() const { return m_Rep->m_Length; }
    size_t capacity() const { return m_Rep->m_Capacity; }
    bool empty() const { return m_Rep->m_Length == 0; }
    char operator[](size_t i) const { return m_Rep->_M_refdata()[i]; }
    // Writable characters: the block becomes this string's own and is no longer shared.
    char* writable_data();
    void clear();

    int compare(std::string_view other) const;
    int compare(const EngineString& other) const { return compare(other.view()); }

    std::string_view view() const { return std::string_view(data(), size()); }
    operator std::string_view() const { return view(); }
    std::string str() const { return std::string(data(), size()); }

    // The block, for tests of sharing.
    const _Rep* rep() const { return m_Rep; }

private:
    void Release();
    _Rep* m_Rep;
};

inline bool operator==(const EngineString& a, const EngineString& b)
{
    return a.rep() == b.rep() || a.view() == b.view();
}
inline bool operator==(const EngineString& a, std::string_view b) { return a.view() == b; }
inline bool operator==(const EngineString& a, const char* b) { return a.view() == std::string_view(b); }
inline bool operator<(const EngineString& a, const EngineString& b) { return a.compare(b) < 0; }
