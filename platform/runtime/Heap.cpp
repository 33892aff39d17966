/*
 * Wraps the Boehm collector as the runtime's managed heap: starting it, handing out object,
 * scanned and root memory, queueing finalizers and registering threads. The allocating functions
 * start the collector on demand through InitializeHeap, while the queries, Collect and the thread
 * functions merely check s_HeapReady and have no effect before that. AllocateObjectSized writes
 * the object header and ties the class's finalizers to the block; they wait until the object is
 * found unreachable and RunPendingFinalizers is called.
 */
#include "platform/runtime/Heap.h"

#include "foundation/Logging/LogAssert.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/Invoke.h"
#include "platform/runtime/ObjectLayout.h"

#include <gc/gc.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <pthread.h>

namespace Managed
{
namespace
{
// Stored with release order after s_HeapMainThread is written, so a thread that reads true with
// acquire order also sees the main thread's id.
std::atomic<bool> s_HeapReady{false};
std::mutex s_HeapInitMutex;
pthread_t s_HeapMainThread;

// Runs the native finalizer before the managed one. The exception slot handed to Invoke makes a
// throwing managed finalizer end as a log entry instead of unwinding through the collector's
// finalizer loop.
void RunClassFinalizer(void* object, void*)
{
    System::Object* managed = static_cast<System::Object*>(object);
    Class* klass = managed->m_Class;
    if (klass->m_NativeFinalizer != nullptr)
        klass->m_NativeFinalizer(managed);
    if (klass->m_Finalizer != nullptr)
    {
        System::Object* exception = nullptr;
        Invoke(klass->m_Finalizer, managed, nullptr, &exception);
        if (exception != nullptr)
            ZZ_LOG_ERROR("Finalizer of %s threw an exception", klass->m_Name.c_str());
    }
}

// The collector passes data back untouched, so the plain function pointer given to
// RegisterFinalizer travels in it and is cast back here.
void RunNativeFinalizer(void* object, void* data)
{
    auto finalizer = reinterpret_cast<void (*)(System::Object*)>(data);
    finalizer(static_cast<System::Object*>(object));
}

// Libraries whose static data never holds a managed reference: the graphics driver and its
// shader compiler (about 12 MiB of writable data with llvmpipe, scanned by every collection).
// Matched against the start of the file name.
constexpr const char* kLibrariesWithoutManagedRoots[] = {
    "libLLVM", "libgallium", "libEGL_mesa", "libGLX_mesa", "libglapi", "libz3", "libdrm",
};

int ScanLibraryData(const char* path, void*, size_t)
{
    return LibraryMayHoldManagedRoots(path) ? 1 : 0;
}
} // namespace

bool LibraryMayHoldManagedRoots(const char* path)
{
    if (path == nullptr || *path == '\0')
        return true; // the program itself
    if (std::strstr(path, "/dri/") != nullptr)
        return false;
    // Only the file name is compared with the prefixes: "/usr/lib/libLLVM.so" gives "libLLVM.so"
    // and is left out, whereas "/opt/libLLVM/libfoo.so" gives "libfoo.so" and is scanned.
    const char* slash = std::strrchr(path, '/');
    const char* name = slash != nullptr ? slash + 1 : path;
    for (const char* prefix : kLibrariesWithoutManagedRoots)
        if (std::strncmp(name, prefix, std::strlen(prefix)) == 0)
            return false;
    return true;
}

bool InitializeHeap()
{
    if (s_HeapReady.load(std::memory_order_acquire))
        return true;
    std::lock_guard<std::mutex> lock(s_HeapInitMutex);
    if (s_HeapReady.load(std::memory_order_relaxed))
        return true;
    // Finalizers touch engine state, so they run only when the main loop asks.
    GC_set_finalize_on_demand(1);
    // One marking thread: the managed heap is a few megabytes, marked in a millisecond or
    // two, while waking a marker per core for every collection costs far more than that on
    // a busy machine (each collection waits for the slowest). GC_MARKERS still overrides.
    GC_set_markers_count(1);
    // Set before GC_INIT so that no collection can scan library data without the filter.
    GC_register_has_static_roots_callback(&ScanLibraryData);
    GC_INIT();
    if (!GC_is_init_called())
    {
        ZZ_LOG_ERROR("The managed heap could not be initialised");
        return false;
    }
    // Has to precede a GC_register_my_thread call from another thread; readiness is published only
    // afterwards, so AttachCurrentThread cannot get there too early.
    GC_allow_register_threads();
    s_HeapMainThread = pthread_self();
    s_HeapReady.store(true, std::memory_order_release);
    return true;
}

bool IsHeapInitialized()
{
    return s_HeapReady.load(std::memory_order_acquire);
}

System::Object* AllocateObjectSized(Class* klass, size_t bytes, bool pointerFree)
{
    // A size below the header would let the header writes further down run past the block.
    if (!InitializeHeap() || klass == nullptr || bytes < kObjectHeaderSize)
        return nullptr;
    void* memory = pointerFree ? GC_MALLOC_ATOMIC(bytes) : GC_MALLOC(bytes);
    if (memory == nullptr)
        return nullptr;
    // Atomic blocks come back uncleared; managed objects start zeroed.
    if (pointerFree)
        std::memset(memory, 0, bytes);
    System::Object* object = static_cast<System::Object*>(memory);
    object->m_Class = klass;
    object->m_Monitor = nullptr;
    // No-order finalization also covers objects in reference cycles, at the price that a finalizer
    // may meet objects whose own finalizers already ran.
    if (klass->m_Finalizer != nullptr || klass->m_NativeFinalizer != nullptr)
        GC_register_finalizer_no_order(object, &RunClassFinalizer, nullptr, nullptr, nullptr);
    return object;
}

System::Object* AllocateObject(Class* klass)
{
    if (klass == nullptr || klass->IsInterface())
        return nullptr;
    EnsureMembers(klass);
    return AllocateObjectSized(klass, klass->m_InstanceSize, klass->m_PointerFree);
}

void* AllocateScanned(size_t bytes)
{
    if (!InitializeHeap())
        return nullptr;
    return GC_MALLOC(bytes);
}

void FreeScanned(void* block)
{
    if (block != nullptr)
        GC_FREE(block);
}

void* AllocateRoot(size_t bytes)
{
    if (!InitializeHeap())
        return nullptr;
    void* block = GC_MALLOC_UNCOLLECTABLE(bytes);
    if (block != nullptr)
        std::memset(block, 0, bytes);
    return block;
}

void FreeRoot(void* block)
{
    if (block != nullptr)
        GC_FREE(block);
}

void Collect()
{
    if (IsHeapInitialized())
        GC_gcollect();
}

int RunPendingFinalizers()
{
    if (!IsHeapInitialized())
        return 0;
    // Finalization is on demand, so the finalizers run here, on the calling thread.
    return GC_invoke_finalizers();
}

void RegisterFinalizer(System::Object* object, void (*finalizer)(System::Object*))
{
    if (object == nullptr || finalizer == nullptr)
        return;
    GC_register_finalizer_no_order(object, &RunNativeFinalizer, reinterpret_cast<void*>(finalizer), nullptr, nullptr);
}

size_t GetHeapUsedBytes()
{
    // A heap of 8 MiB with 3 MiB free reports 5 MiB.
    return IsHeapInitialized() ? GC_get_heap_size() - GC_get_free_bytes() : 0;
}

void SuppressFinalize(System::Object* object)
{
    // Registering a null function clears the object's one finalizer slot, which covers the class's
    // finalizer and one set by RegisterFinalizer alike.
    if (object != nullptr && IsHeapInitialized())
        GC_register_finalizer_no_order(object, nullptr, nullptr, nullptr, nullptr);
}

size_t GetHeapSize()
{
    return IsHeapInitialized() ? GC_get_heap_size() : 0;
}

bool AttachCurrentThread()
{
    if (!IsHeapInitialized())
        return false;
    if (GC_thread_is_registered())
        return true;
    GC_stack_base stackBase;
    if (GC_get_stack_base(&stackBase) != GC_SUCCESS)
    {
        ZZ_LOG_ERROR("Cannot attach a thread to the managed heap: its stack is unknown");
        return false;
    }
    const int result = GC_register_my_thread(&stackBase);
    return result == GC_SUCCESS || result == GC_DUPLICATE;
}

void DetachCurrentThread()
{
    if (!IsHeapInitialized() || !GC_thread_is_registered())
        return;
    ZZ_FAIL_COND(pthread_equal(pthread_self(), s_HeapMainThread), "The main thread stays attached to the managed heap");
    GC_unregister_my_thread();
}

bool IsCurrentThreadAttached()
{
    return IsHeapInitialized() && GC_thread_is_registered() != 0;
}

ThreadAttachScope::ThreadAttachScope() : m_Attached(false)
{
    // m_Attached becomes true only when this scope did the attaching, so an inner scope on an
    // attached thread leaves the outer registration in place.
    if (!IsCurrentThreadAttached())
        m_Attached = AttachCurrentThread();
}

ThreadAttachScope::~ThreadAttachScope()
{
    if (m_Attached)
        DetachCurrentThread();
}

} // namespace Managed
