#include "foundation/Allocator/MemoryManager.h"

#include "foundation/Allocator/DynamicHeapAllocator.h"
#include "foundation/Allocator/IphoneNewLabelAllocator.h"
#include "foundation/Allocator/LowLevelAllocator.h"
#include "foundation/Allocator/StackAllocator.h"
#include "foundation/Allocator/TLSAllocator.h"
#include "foundation/Allocator/ZozezDefaultAllocator.h"
#include "foundation/Allocator/detail/AllocatorMutex.h"
#include "foundation/Allocator/detail/MemoryManagerInline.h"
#include "foundation/Logging/LogAssert.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <pthread.h>

namespace
{
using DefaultAllocator = ZozezDefaultAllocator<LowLevelAllocator>;
using FallbackAllocator = DynamicHeapAllocator<LowLevelAllocator>;
using TempAllocator = TLSAllocator<StackAllocator>;

// Names of the manager's allocators.
constexpr const char* kAllocDefaultName = "ALLOC_DEFAULT";
constexpr const char* kAllocTempThreadName = "ALLOC_TEMP_THREAD";
constexpr const char* kAllocFallbackName = "ALLOC_FALLBACK";
constexpr const char* kAllocNewDeleteName = "IOS new_delete";
constexpr const char* kAllocGameObjectName = "ALLOC_GAMEOBJECT";
constexpr const char* kAllocGfxName = "ALLOC_GFX";
constexpr const char* kAllocProfilerName = "ALLOC_PROFILER";

constexpr uint32_t kFallbackPoolSize = 1048576;
constexpr size_t kFallbackSplitLimit = 0;

constexpr MemoryLabel kGfxLabels[] = {kMemDynamicGeometry, kMemVertexData, kMemImmediateGeometry,
                                      kMemGeometry,        kMemBatchedGeometry, kMemTexture};
constexpr MemoryLabel kProfilerLabels[] = {kMemProfiler, kMemMemoryProfiler, kMemMemoryProfilerString};

// Out-of-memory report.
constexpr size_t kOutOfMemoryTextSize = 30720;
constexpr size_t kOutOfMemoryPieceSize = 10240;
constexpr int kOutOfMemoryLogLine = 920;
constexpr const char* kOutOfMemoryHeader = "Could not allocate memory: System out of memory!\n";
constexpr const char* kOutOfMemoryRequest = "Trying to allocate: %zuB with %d alignment. MemoryLabel: %s\n";
constexpr const char* kOutOfMemoryWhere = "Allocation happend at: Line:%d in %s\n";
constexpr const char* kOutOfMemoryOverview = "Memory overview\n\n";
constexpr const char* kOutOfMemoryAllocatorLine = "\n[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n";
constexpr const char* kUnownedPointerText =
    "Memory at %p (MemoryLabel: %s) belongs to no allocator of the memory manager; it is not released";

constexpr size_t AlignAreaOffset(size_t offset, size_t alignment) { return (offset + alignment - 1) & ~(alignment - 1); }
template <class T>
constexpr size_t PlaceInArea(size_t offset)
{
    return AlignAreaOffset(offset, alignof(T)) + sizeof(T);
}
// The allocators in the order the manager places them.
constexpr size_t kRequiredAllocatorArea = PlaceInArea<DefaultAllocator>(PlaceInArea<DefaultAllocator>(
    PlaceInArea<DefaultAllocator>(PlaceInArea<IphoneNewLabelAllocator>(PlaceInArea<DefaultAllocator>(
        PlaceInArea<TempAllocator>(PlaceInArea<FallbackAllocator>(0)))))));
template <size_t Have, size_t Need>
struct AllocatorAreaSizeCheck
{
    static_assert(Have == Need, "MemoryManager::kAllocatorAreaSize must equal the size of its allocators");
    static constexpr bool kOk = true;
};
static_assert(AllocatorAreaSizeCheck<MemoryManager::kAllocatorAreaSize, kRequiredAllocatorArea>::kOk);

// A report raised while the same thread builds one (the logger allocating in an
// exhausted heap) is dropped.
thread_local bool t_InOutOfMemoryReport = false;

struct OutOfMemoryText
{
    char* data;
    size_t capacity;
    size_t length;

    void Append(const char* format, ...) ZZ_PRINTF_FORMAT(2, 3)
    {
        char piece[kOutOfMemoryPieceSize];
        va_list args;
        va_start(args, format);
        std::vsnprintf(piece, sizeof(piece), format, args);
        va_end(args);
        const size_t n = std::strlen(piece);
        const size_t room = capacity - 1 - length;
        const size_t take = n < room ? n : room;
        std::memcpy(data + length, piece, take);
        length += take;
        data[length] = '\0';
    }
};

// Used when not even the temp allocator can hold the report.
char s_OutOfMemoryFallbackText[kOutOfMemoryTextSize];
pthread_mutex_t s_OutOfMemoryFallbackMutex = PTHREAD_MUTEX_INITIALIZER;

alignas(MemoryManager) unsigned char s_ProcessManagerStorage[sizeof(MemoryManager)];
pthread_once_t s_ProcessManagerOnce = PTHREAD_ONCE_INIT;

void BuildProcessMemoryManager()
{
    RecordAllocatorMainThread();
    AllocatorDetail::g_ProcessMemoryManager.store(new (s_ProcessManagerStorage) MemoryManager(), std::memory_order_release);
}
} // namespace

MemoryManager& GetMemoryManager()
{
    MemoryManager* manager = AllocatorDetail::g_ProcessMemoryManager.load(std::memory_order_acquire);
    if (__builtin_expect(manager != nullptr, 1))
        return *manager;
    pthread_once(&s_ProcessManagerOnce, BuildProcessMemoryManager);
    return *AllocatorDetail::g_ProcessMemoryManager.load(std::memory_order_acquire);
}

std::atomic<MemoryManager*> AllocatorDetail::g_ProcessMemoryManager{nullptr};

namespace
{
// Builds the process manager during static initialisation, on the main thread,
// even when nothing allocates before main.
[[maybe_unused]] MemoryManager& s_ProcessManagerAtStartUp = GetMemoryManager();
} // namespace

size_t MemoryManager::RoundAlignment(size_t alignment)
{
    if (alignment <= 16)
        return 16;
    if ((alignment & (alignment - 1)) == 0 || alignment > (size_t(1) << 62))
        return alignment;
    return size_t(1) << (64 - __builtin_clzll(static_cast<unsigned long long>(alignment)));
}

template <class T, class... Args>
T* MemoryManager::PlaceAllocator(Args... args)
{
    static_assert(alignof(T) <= kAllocatorAreaAlignment);
    const size_t offset = AlignAreaOffset(m_AreaUsed, alignof(T));
    if (offset + sizeof(T) > kAllocatorAreaSize)
    {
        ConsolePrintf("MemoryManager: the allocator area is too small\n");
        std::abort();
    }
    m_AreaUsed = offset + sizeof(T);
    return new (m_AllocatorArea + offset) T(args...);
}

MemoryManager::MemoryManager()
{
    m_FallbackAllocator =
        PlaceAllocator<FallbackAllocator>(kFallbackPoolSize, kFallbackSplitLimit, true, kAllocFallbackName);
    for (BaseAllocator*& entry : m_LabelAllocators)
        entry = m_FallbackAllocator;
}

MemoryManager::~MemoryManager()
{
    ShutDown();
    for (int i = m_NumRetiredAllocators - 1; i >= 0; --i)
        m_RetiredAllocators[i]->~BaseAllocator();
    m_NumRetiredAllocators = 0;
    if (m_TempAllocatorObject != nullptr)
        m_TempAllocatorObject->~BaseAllocator();
    m_FallbackAllocator->~FallbackAllocator();
}

void MemoryManager::RegisterAllocator(BaseAllocator* allocator)
{
    if (m_NumAllocators < kMaxRegisteredAllocators)
        m_Allocators[m_NumAllocators++] = allocator;
}

BaseAllocator* MemoryManager::GetRegisteredAllocator(int index) const
{
    return index >= 0 && index < m_NumAllocators ? m_Allocators[index] : nullptr;
}

void MemoryManager::InitializeMainThreadAllocators()
{
    m_TempAllocator = PlaceAllocator<TempAllocator>(kAllocTempThreadName, this);
    m_TempAllocatorObject = m_TempAllocator;

    BaseAllocator* defaultAllocator = PlaceAllocator<DefaultAllocator>(kAllocDefaultName);
    RegisterAllocator(defaultAllocator);
    for (BaseAllocator*& entry : m_LabelAllocators)
        entry = defaultAllocator;
    m_LabelAllocators[kMemTempAlloc] = m_TempAllocator;
    m_LabelAllocators[kMemStaticString] = m_FallbackAllocator;

    BaseAllocator* newDelete = PlaceAllocator<IphoneNewLabelAllocator>(kAllocNewDeleteName);
    RegisterAllocator(newDelete);
    m_LabelAllocators[kMemNewDelete] = newDelete;

    BaseAllocator* gameObject = PlaceAllocator<DefaultAllocator>(kAllocGameObjectName);
    RegisterAllocator(gameObject);
    m_LabelAllocators[kMemBaseObject] = gameObject;

    BaseAllocator* gfx = PlaceAllocator<DefaultAllocator>(kAllocGfxName);
    RegisterAllocator(gfx);
    for (MemoryLabel label : kGfxLabels)
        m_LabelAllocators[label] = gfx;

    BaseAllocator* profiler = PlaceAllocator<DefaultAllocator>(kAllocProfilerName);
    RegisterAllocator(profiler);
    for (MemoryLabel label : kProfilerLabels)
        m_LabelAllocators[label] = profiler;

    m_MainAllocatorsInstalled = true;
    m_Active = true;
}

BaseAllocator* MemoryManager::GetAllocator(MemoryLabel label) const
{
    if (label >= 0 && label < kMemLabelCount)
        return m_LabelAllocators[label];
    if (label == kMemNoLabel)
        return nullptr;
    for (int i = 0; i < m_NumCustomAllocators; ++i)
    {
        if (m_CustomAllocators[i].label == label)
            return m_CustomAllocators[i].allocator;
    }
    return nullptr;
}

bool MemoryManager::SetCustomAllocator(MemoryLabel label, BaseAllocator* allocator)
{
    if (label <= kMemNoLabel || allocator == nullptr)
        return false;
    for (int i = 0; i < m_NumCustomAllocators; ++i)
    {
        if (m_CustomAllocators[i].label == label)
        {
            m_CustomAllocators[i].allocator = allocator;
            return true;
        }
    }
    if (m_NumCustomAllocators == kMaxCustomAllocators)
        return false;
    m_CustomAllocators[m_NumCustomAllocators++] = {label, allocator};
    return true;
}

BaseAllocator* MemoryManager::GetAllocatorContainingPtr(const void* ptr) const
{
    if (ptr == nullptr)
        return nullptr;
    for (int i = 0; i < m_NumAllocators; ++i)
    {
        if (m_Allocators[i]->Contains(ptr))
            return m_Allocators[i];
    }
    if (m_FallbackAllocator->Contains(ptr))
        return m_FallbackAllocator;
    for (int i = 0; i < m_NumCustomAllocators; ++i)
    {
        if (m_CustomAllocators[i].allocator->Contains(ptr))
            return m_CustomAllocators[i].allocator;
    }
    if (m_TempAllocator != nullptr && m_TempAllocator->Contains(ptr))
        return m_TempAllocator;
    return nullptr;
}

bool MemoryManager::DeallocateThroughOwner(void* ptr, const BaseAllocator* tried)
{
    // The order of GetAllocatorContainingPtr.
    for (int i = 0; i < m_NumAllocators; ++i)
    {
        if (m_Allocators[i] != tried && m_Allocators[i]->TryDeallocate(ptr))
            return true;
    }
    if (m_FallbackAllocator != tried && m_FallbackAllocator->TryDeallocate(ptr))
        return true;
    for (int i = 0; i < m_NumCustomAllocators; ++i)
    {
        if (m_CustomAllocators[i].allocator != tried && m_CustomAllocators[i].allocator->TryDeallocate(ptr))
            return true;
    }
    if (m_TempAllocator != nullptr && m_TempAllocator != tried && m_TempAllocator->TryDeallocate(ptr))
        return true;
    for (int i = 0; i < m_NumRetiredAllocators; ++i)
    {
        if (m_RetiredAllocators[i] != tried && m_RetiredAllocators[i]->TryDeallocate(ptr))
            return true;
    }
    return false;
}

void MemoryManager::ReportUnownedPointer(const void* ptr, MemoryLabel label) const
{
    LogFormatted(kLogError, __LINE__, 0, kUnownedPointerText, ptr, GetMemoryLabelName(label));
}

void* MemoryManager::Allocate(size_t size, size_t alignment, MemoryLabel label, int options, const char* file,
                              int line)
{
    if (void* ptr = AllocateFromThreadStack(size, alignment, label))
        return ptr;
    return AllocateRouted(size, alignment, label, options, file, line);
}

void* MemoryManager::AllocateRouted(size_t size, size_t alignment, MemoryLabel label, int options, const char* file,
                                    int line)
{
    // The common request: an installed manager, a built-in label other than TempAlloc, served at
    // once by the label's allocator.
    if (__builtin_expect(m_Active && static_cast<unsigned>(label) < static_cast<unsigned>(kMemLabelCount) &&
                             label != kMemTempAlloc,
                         1))
    {
        BaseAllocator* allocator = m_LabelAllocators[label];
        alignment = RoundAlignment(alignment);
        void* ptr = allocator->Allocate(size, alignment);
        if (__builtin_expect(ptr != nullptr, 1))
            return ptr;
        return FailAllocation(size, alignment, label, options, file, line);
    }
    return AllocateSlow(size, alignment, label, options, file, line);
}

void* MemoryManager::FailAllocation(size_t size, size_t alignment, MemoryLabel label, int options, const char* file,
                                    int line)
{
    if ((options & kAllocateOptionReturnNullIfOutOfMemory) == 0)
        OutOfMemoryError(size, alignment, label, line, file);
    return nullptr;
}

void* MemoryManager::AllocateSlow(size_t size, size_t alignment, MemoryLabel label, int options, const char* file,
                                  int line)
{
    alignment = RoundAlignment(alignment);
    if (!m_Active)
        return m_FallbackAllocator->Allocate(size, alignment);

    if (label == kMemTempAlloc)
    {
        if (m_TempAllocator != nullptr)
        {
            if (void* ptr = m_TempAllocator->Allocate(size, alignment))
                return ptr;
        }
        label = kMemDefault;
    }

    BaseAllocator* allocator = GetAllocator(label);
    void* ptr = allocator ? allocator->Allocate(size, alignment) : nullptr;
    if (ptr != nullptr)
        return ptr;
    return FailAllocation(size, alignment, label, options, file, line);
}

void MemoryManager::Deallocate(void* ptr, MemoryLabel label)
{
    if (ptr == nullptr || DeallocateFromThreadStack(ptr, label))
        return;
    DeallocateRouted(ptr, label);
}

void MemoryManager::DeallocateRouted(void* ptr, MemoryLabel label)
{
    if (ptr == nullptr)
        return;
    // Each allocator answers ownership and frees in one step (one look-up, no second lock).
    if (__builtin_expect(m_Active && static_cast<unsigned>(label) < static_cast<unsigned>(kMemLabelCount) &&
                             label != kMemTempAlloc,
                         1))
    {
        if (m_LabelAllocators[label]->TryDeallocate(ptr))
            return;
    }
    DeallocateSlow(ptr, label);
}

void MemoryManager::DeallocateSlow(void* ptr, MemoryLabel label)
{
    if (!m_Active)
    {
        if (!DeallocateThroughOwner(ptr, nullptr) && !m_MainAllocatorsInstalled)
            ReportUnownedPointer(ptr, label);
        // After shutdown a block of a removed allocator goes back to it (it is kept alive
        // for this); blocks no allocator owns are left alone.
        return;
    }

    // The fast path has asked the allocator of a built-in label other than TempAlloc already.
    const bool asked = label >= 0 && label < kMemLabelCount && label != kMemTempAlloc;
    if (label == kMemTempAlloc)
    {
        if (m_TempAllocator != nullptr && m_TempAllocator->TryDeallocate(ptr))
            return;
        label = kMemDefault;
    }

    BaseAllocator* allocator = GetAllocator(label);
    if (!asked && allocator != nullptr && allocator->TryDeallocate(ptr))
        return;
    if (DeallocateThroughOwner(ptr, allocator))
        return;
    // No allocator of ours owns it: a block of the system heap.
    std::free(ptr);
}

void* MemoryManager::Reallocate(void* ptr, size_t size, size_t alignment, MemoryLabel label, int options,
                                const char* file, int line)
{
    if (ptr == nullptr)
        return Allocate(size, alignment, label, options, file, line);
    alignment = RoundAlignment(alignment);
    if (!m_Active)
    {
        if (m_FallbackAllocator->Contains(ptr))
            return m_FallbackAllocator->Reallocate(ptr, size, alignment);
        ReportUnownedPointer(ptr, label);
        return nullptr;
    }

    if (label == kMemTempAlloc)
    {
        if (m_TempAllocator != nullptr && m_TempAllocator->Contains(ptr))
        {
            if (void* moved = m_TempAllocator->Reallocate(ptr, size, alignment))
                return moved;
        }
        label = kMemDefault;
    }

    BaseAllocator* allocator = GetAllocator(label);
    if (allocator != nullptr && allocator->Contains(ptr))
    {
        void* moved = allocator->Reallocate(ptr, size, alignment);
        if (moved == nullptr && (options & kAllocateOptionReturnNullIfOutOfMemory) == 0)
            OutOfMemoryError(size, alignment, label, line, file);
        return moved;
    }

    // The block changes allocator; one no allocator owns is a block of the system heap.
    void* moved = Allocate(size, alignment, label, options, file, line);
    if (moved == nullptr)
        return nullptr;
    BaseAllocator* owner = GetAllocatorContainingPtr(ptr);
    const size_t oldSize = owner != nullptr ? owner->GetPtrSize(ptr) : malloc_usable_size(ptr);
    std::memcpy(moved, ptr, oldSize < size ? oldSize : size);
    if (owner != nullptr)
        owner->Deallocate(ptr);
    else
        std::free(ptr);
    return moved;
}

void MemoryManager::ThreadInitialize(size_t blockSize)
{
    size_t defaultSize = kThreadTempBlockSize;
    if (IsAllocatorMainThread() && !m_MainAllocatorsInstalled)
    {
        InitializeMainThreadAllocators();
        defaultSize = kMainThreadTempBlockSize;
    }
    if (blockSize == 0)
        blockSize = defaultSize;
    // After shutdown there is no temp allocator; a thread that already has a stack keeps it.
    // Read once: the main thread may shut the manager down while a late thread starts.
    TLSAllocator<StackAllocator>* temp = m_TempAllocator;
    if (temp == nullptr || temp->IsAssigned())
        return;
    void* memory = Allocate(sizeof(StackAllocator), 16, kMemManager, 0, __FILE__, __LINE__);
    if (memory == nullptr)
        return;
    StackAllocator* stack = new (memory) StackAllocator(blockSize, kAllocTempThreadName, this);
    temp->ThreadInitialize(stack);
}

void MemoryManager::ThreadCleanup()
{
    for (int i = 0; i < m_NumAllocators; ++i)
        m_Allocators[i]->ThreadCleanup();
    if (m_TempAllocator != nullptr)
        m_TempAllocator->ThreadCleanup();
    if (IsAllocatorMainThread())
        ShutDown();
}

void MemoryManager::ShutDown()
{
    m_TempAllocator = nullptr;
    m_Active = false;
    // New requests go to the fallback; the removed allocators are kept, not destroyed.
    for (BaseAllocator*& entry : m_LabelAllocators)
        entry = m_FallbackAllocator;
    for (int i = 0; i < m_NumAllocators && m_NumRetiredAllocators < kMaxRegisteredAllocators; ++i)
        m_RetiredAllocators[m_NumRetiredAllocators++] = m_Allocators[i];
    m_NumAllocators = 0;
}

void MemoryManager::SetTempAllocatorSize(size_t size)
{
    if (m_TempAllocator != nullptr && !m_TempAllocator->SetBlockSize(size))
        LogFormatted(kLogError, __LINE__, 0, "The temporary allocator of this thread cannot be resized to %zu bytes", size);
}

void MemoryManager::FrameMaintenance(bool cleanup)
{
    if (m_TempAllocator != nullptr)
        m_TempAllocator->FrameMaintenance(cleanup);
    for (int i = 0; i < m_NumAllocators; ++i)
        m_Allocators[i]->FrameMaintenance(cleanup);
}

void MemoryManager::OutOfMemoryError(size_t size, size_t alignment, MemoryLabel label, int line, const char* file)
{
    if (t_InOutOfMemoryReport)
        return;
    t_InOutOfMemoryReport = true;

    char* storage = static_cast<char*>(
        Allocate(kOutOfMemoryTextSize, 16, kMemTempAlloc, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    const bool useFallback = storage == nullptr;
    if (useFallback)
    {
        pthread_mutex_lock(&s_OutOfMemoryFallbackMutex);
        storage = s_OutOfMemoryFallbackText;
    }
    OutOfMemoryText text{storage, kOutOfMemoryTextSize, 0};
    storage[0] = '\0';

    text.Append("%s", kOutOfMemoryHeader);
    text.Append(kOutOfMemoryRequest, size, static_cast<int>(alignment), GetMemoryLabelName(label));
    text.Append(kOutOfMemoryWhere, line, file ? file : "");
    text.Append("%s", kOutOfMemoryOverview);
    for (int i = 0; i < m_NumAllocators; ++i)
    {
        const BaseAllocator* a = m_Allocators[i];
        text.Append(kOutOfMemoryAllocatorLine, a->GetName(), a->GetAllocatedMemorySize(),
                    a->GetPeakAllocatedMemorySize(), a->GetReservedSizeTotal());
    }

    ConsolePrintf("%s", storage);
    try
    {
        LogToConsole(storage, 0, "", kOutOfMemoryLogLine, kLogFatalReport);
    }
    catch (...)
    {
        // The logger could not allocate either; the console line above stands.
    }

    if (useFallback)
        pthread_mutex_unlock(&s_OutOfMemoryFallbackMutex);
    else
        Deallocate(storage, kMemTempAlloc);
    t_InOutOfMemoryReport = false;
}

// The entry points try the thread's stack block inline for TempAlloc requests and leave every
// other request to the routed paths with one tail call.
namespace
{
// A request the thread's stack did not take, through the manager's routed paths (which build the
// manager on first use). A free function of the entry point's six arguments, so that the entry
// point reaches it with a tail call.
[[gnu::noinline]] void* AllocateRoutedByProcessManager(size_t size, size_t alignment, MemoryLabel label, int options,
                                                       const char* file, int line)
{
    return GetMemoryManager().AllocateRouted(size, alignment, label, options, file, line);
}

[[gnu::noinline]] void DeallocateRoutedByProcessManager(void* ptr, MemoryLabel label)
{
    GetMemoryManager().DeallocateRouted(ptr, label);
}
} // namespace

void* MallocWithLabel(size_t size, size_t alignment, MemoryLabel label, int options, const char* file, int line)
{
    MemoryManager* manager = AllocatorDetail::g_ProcessMemoryManager.load(std::memory_order_acquire);
    if (__builtin_expect(manager != nullptr, 1))
    {
        if (void* ptr = manager->AllocateFromThreadStack(size, alignment, label))
            return ptr;
    }
    return AllocateRoutedByProcessManager(size, alignment, label, options, file, line);
}

void* ReallocWithLabel(void* ptr, size_t size, size_t alignment, MemoryLabel label, int options, const char* file,
                       int line)
{
    return GetMemoryManager().Reallocate(ptr, size, alignment, label, options, file, line);
}

void FreeWithLabel(void* ptr, MemoryLabel label)
{
    MemoryManager* manager = AllocatorDetail::g_ProcessMemoryManager.load(std::memory_order_acquire);
    if (__builtin_expect(manager != nullptr, 1) && manager->DeallocateFromThreadStack(ptr, label))
        return;
    DeallocateRoutedByProcessManager(ptr, label);
}

void* NewWithLabel(size_t size, MemoryLabel label, bool, size_t alignment, const char* file, int line)
{
    return MallocWithLabel(size, alignment, label, 0, file, line);
}

void DeleteWithLabel(void* ptr, MemoryLabel label)
{
    FreeWithLabel(ptr, label);
}

void FreeTempMemory(void* ptr)
{
    GetMemoryManager().Deallocate(ptr, kMemTempAlloc);
}
