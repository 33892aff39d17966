#pragma once
// The managed heap over the conservative collector. The collector scans the stacks
// and registers of attached threads, the program's static data and collector-allocated
// blocks; it does not see malloc/new memory, thread_local storage or standard
// containers' buffers, so managed references must never be kept only there.

#include "platform/runtime/ManagedTypes.h"

#include <cstddef>

namespace Managed
{
// The collector's kind of pointer-free blocks (GC_I_PTRFREE).
inline constexpr int kPointerFreeKind = 0;

// Whether the collector scans the static data of the library at path as roots (the program
// itself, an empty path, always). The graphics driver's libraries are left out.
bool LibraryMayHoldManagedRoots(const char* path);

// Starts the collector; the first call must come from the main thread. Idempotent.
bool InitializeHeap();
bool IsHeapInitialized();

// A zeroed object of the class with its header set; no constructor runs. Null when the
// heap cannot grow or the class cannot have instances (interfaces). Any attached thread.
System::Object* AllocateObject(Class* klass);
// A zeroed object of explicit size (strings, arrays); pointerFree memory is not scanned.
System::Object* AllocateObjectSized(Class* klass, size_t bytes, bool pointerFree);
// Scanned collector memory for runtime records that hold managed references.
void* AllocateScanned(size_t bytes);
// Returns AllocateScanned memory early; the collector would reclaim it anyway.
void FreeScanned(void* block);
// Scanned collector memory that is never collected (a root) until FreeRoot.
void* AllocateRoot(size_t bytes);
void FreeRoot(void* block);

// A full collection. Any attached thread.
void Collect();
// Runs the finalizers of objects found unreachable so far; main thread. Returns how many ran.
int RunPendingFinalizers();
// Registers a finalizer to run (from RunPendingFinalizers) once the object is unreachable.
void RegisterFinalizer(System::Object* object, void (*finalizer)(System::Object*));
// The object's finalizers (class and registered ones) will not run. Any attached thread.
void SuppressFinalize(System::Object* object);
// Bytes in use by the heap and its total size.
size_t GetHeapUsedBytes();
size_t GetHeapSize();

// Registers the calling thread with the collector so it may hold managed references.
// Returns false when the heap is not initialised. Idempotent.
bool AttachCurrentThread();
// Unregisters the calling thread; it must not hold managed references afterwards.
void DetachCurrentThread();
bool IsCurrentThreadAttached();

// Attaches for the scope's lifetime when the thread was not attached yet.
class ThreadAttachScope
{
public:
    ThreadAttachScope();
    ~ThreadAttachScope();
    ThreadAttachScope(const ThreadAttachScope&) = delete;
    ThreadAttachScope& operator=(const ThreadAttachScope&) = delete;

private:
    bool m_Attached;
};

} // namespace Managed
