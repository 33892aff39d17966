/*
 * Hands a thread a number below 64, its slot, and takes it back when the thread ends. The first
 * call claims the lowest free bit of an atomic mask and stores the number under a pthread key
 * whose destructor clears the bit. A thread that gets no slot stays on the shared one. The second
 * half sets up the membarrier system call once and uses it to fence the threads of the process.
 */
#include "foundation/Allocator/detail/AllocatorThreadSlot.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <linux/membarrier.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

__thread int t_AllocatorThreadSlot = -1;
AllocatorBusyEntry g_AllocatorBusy[kAllocatorThreadSlots];

namespace
{
static_assert(kAllocatorThreadSlots == 64, "the slots in use are one 64-bit mask");

std::atomic<uint64_t> s_AllocatorSlotsInUse{0};
pthread_key_t s_AllocatorSlotKey;
bool s_AllocatorSlotKeyMade = false;
pthread_once_t s_AllocatorSlotKeyOnce = PTHREAD_ONCE_INIT;

// Runs at thread exit. Later frees on this thread (other thread-exit work) use the shared slot.
void ReleaseAllocatorThreadSlot(void* value)
{
    // The key holds slot + 1, as pthreads skips the destructor for a null value and slot 0 would
    // never be released.
    const int slot = static_cast<int>(reinterpret_cast<uintptr_t>(value)) - 1;
    // Done before the bit is cleared: afterwards another thread may own the slot.
    t_AllocatorThreadSlot = -2;
    if (slot >= 0 && slot < kAllocatorThreadSlots)
        s_AllocatorSlotsInUse.fetch_and(~(uint64_t(1) << slot), std::memory_order_release);
}

void MakeAllocatorSlotKey()
{
    s_AllocatorSlotKeyMade = pthread_key_create(&s_AllocatorSlotKey, ReleaseAllocatorThreadSlot) == 0;
}
} // namespace

int ClaimAllocatorThreadSlot()
{
    if (t_AllocatorThreadSlot == -2)
        return kAllocatorSharedSlot;
    // Set first, so that each failing path below leaves the thread on the shared slot for good.
    t_AllocatorThreadSlot = -2;
    pthread_once(&s_AllocatorSlotKeyOnce, MakeAllocatorSlotKey);
    if (!s_AllocatorSlotKeyMade)
        return kAllocatorSharedSlot;
    uint64_t used = s_AllocatorSlotsInUse.load(std::memory_order_acquire);
    while (used != ~uint64_t(0))
    {
        // Lowest clear bit: with used = 0b1011 this is slot 2. A failed exchange reloads used and
        // the loop picks again.
        const int slot = __builtin_ctzll(~used);
        const uint64_t bit = uint64_t(1) << slot;
        if (!s_AllocatorSlotsInUse.compare_exchange_weak(used, used | bit, std::memory_order_acq_rel))
            continue;
        if (pthread_setspecific(s_AllocatorSlotKey, reinterpret_cast<void*>(static_cast<uintptr_t>(slot) + 1)) != 0)
        {
            // Without the key value nothing would hand the slot back at thread exit.
            s_AllocatorSlotsInUse.fetch_and(~bit, std::memory_order_release);
            return kAllocatorSharedSlot;
        }
        t_AllocatorThreadSlot = slot;
        return slot;
    }
    return kAllocatorSharedSlot;
}

namespace
{
bool s_AllocatorFenceReady = false;
pthread_once_t s_AllocatorFenceOnce = PTHREAD_ONCE_INIT;

long AllocatorMembarrier(int command) { return syscall(SYS_membarrier, command, 0, 0); }

void SetUpAllocatorFence()
{
    const long commands = AllocatorMembarrier(MEMBARRIER_CMD_QUERY);
    if (commands < 0 || (commands & MEMBARRIER_CMD_PRIVATE_EXPEDITED) == 0 ||
        (commands & MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED) == 0)
        return;
    // The kernel accepts the private expedited fence only from a process that has registered for
    // it.
    s_AllocatorFenceReady = AllocatorMembarrier(MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED) == 0;
}
} // namespace

bool AllocatorCanFenceThreads()
{
    pthread_once(&s_AllocatorFenceOnce, SetUpAllocatorFence);
    return s_AllocatorFenceReady;
}

void AllocatorFenceThreads()
{
    // Registered and supported, so only an interrupted call can fail; a fence that cannot be had
    // would let two threads change one map word at once.
    while (AllocatorMembarrier(MEMBARRIER_CMD_PRIVATE_EXPEDITED) != 0)
    {
        if (errno != EINTR && errno != EAGAIN)
            std::abort();
    }
}
