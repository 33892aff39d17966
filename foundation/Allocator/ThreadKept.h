#pragma once
// A thread's own object of type T (a cache of freed blocks, a list of spare arrays), made on
// the thread's first use, or null once the thread's objects are being destroyed: what a
// late free on that thread would have kept then goes straight back to the heap.

// Whether freed blocks may be kept for reuse: address sanitizer builds free every block, so
// that a use after free is still caught.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kKeepFreedBlocks = false;
#else
inline constexpr bool kKeepFreedBlocks = true;
#endif

namespace detail
{
template <class T> struct ThreadKeptHolder
{
    T value;
    // Set before the kept object goes, so that the frees its destructor makes are not kept.
    ~ThreadKeptHolder() { s_Gone = true; }
    static inline thread_local bool s_Gone = false;
};
} // namespace detail

template <class T> T* ThreadKept()
{
    using Holder = ::detail::ThreadKeptHolder<T>;
    if (Holder::s_Gone)
        return nullptr;
    thread_local Holder holder;
    return &holder.value;
}
