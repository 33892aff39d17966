/*
 * Serves requests from free lists grouped by size and found through two levels of bitmaps, so no
 * list is scanned for a fit. Malloc rounds the size, takes the head of a class whose blocks are
 * big enough, splits off the surplus and marks the block used. Free joins the block with free
 * neighbours before listing it again, so two free blocks do not stay side by side. Realloc
 * combines both paths. State lives in the caller's area and is reached through TlsfArea. A block
 * must leave its list before its size changes, because the size selects the list.
 */
#include "foundation/Allocator/detail/Tlsf.h"

#include <cstdio>
#include <cstring>

namespace
{
// Granularity 4 bytes, 32 second-level classes, first level from 128 bytes to 2^30.
constexpr uint32_t kTlsfAlign = 4;
constexpr uint32_t kTlsfSlLog2 = 5;
constexpr uint32_t kTlsfSlCount = 1u << kTlsfSlLog2;
constexpr uint32_t kTlsfFlMax = 30;
constexpr uint32_t kTlsfFlShift = kTlsfSlLog2 + 2;
constexpr uint32_t kTlsfFlCount = kTlsfFlMax - kTlsfFlShift + 1; // 24
constexpr uint32_t kTlsfSmallBlock = 1u << kTlsfFlShift;          // 128

// Block header, as offsets from the block: the previous block's link (valid only
// while that block is free, it overlaps the previous block's last bytes), the size
// word with two flag bits, then the free-list links, present only in free blocks.
constexpr uint32_t kTlsfPrevPhys = 0;
constexpr uint32_t kTlsfSizeWord = 4;
constexpr uint32_t kTlsfNextFree = 8;
constexpr uint32_t kTlsfPrevFree = 12;
constexpr uint32_t kTlsfHeaderStruct = 16;
// A used block costs only its size word, since the link in front of it lies in the previous
// block's payload.
constexpr uint32_t kTlsfHeaderOverhead = 4;
constexpr uint32_t kTlsfStartOffset = 8;
// A free block needs 12 payload bytes: two list links of 4 bytes each, plus the last 4 bytes,
// where the next block keeps its link back.
constexpr uint32_t kTlsfBlockMin = kTlsfHeaderStruct - 4; // 12
constexpr uint32_t kTlsfBlockMax = 1u << kTlsfFlMax;
constexpr uint32_t kTlsfFreeBit = 1;
constexpr uint32_t kTlsfPrevFreeBit = 2;

// Control structure at offset 0: the null block (offset 0 is the end of every
// list), the first-level bitmap, the second-level bitmaps and the list heads.
constexpr uint32_t kTlsfNullBlock = 0;
constexpr uint32_t kTlsfFlBitmap = kTlsfHeaderStruct;
constexpr uint32_t kTlsfSlBitmaps = kTlsfFlBitmap + 4;
constexpr uint32_t kTlsfHeads = kTlsfSlBitmaps + 4 * kTlsfFlCount;
constexpr uint32_t kTlsfControlSize = kTlsfHeads + 4 * kTlsfFlCount * kTlsfSlCount; // 3188
// One size word for the first block and one for the zero-size end marker.
constexpr uint32_t kTlsfPoolOverhead = 2 * kTlsfHeaderOverhead;

static_assert(kTlsfControlSize == 3188);
static_assert(Tlsf::kMinAreaSize == kTlsfControlSize + kTlsfPoolOverhead + kTlsfBlockMin);
static_assert(Tlsf::kMaxAreaSize == kTlsfControlSize + kTlsfPoolOverhead + kTlsfBlockMax);

struct TlsfArea
{
    uint8_t* base;

    uint32_t& Word(uint32_t offset) const { return *reinterpret_cast<uint32_t*>(base + offset); }

    // Sizes are multiples of 4, which leaves the two low bits free for the flags.
    uint32_t Size(uint32_t b) const { return Word(b + kTlsfSizeWord) & ~(kTlsfFreeBit | kTlsfPrevFreeBit); }
    // Keeps the flags already in the word, so a word that held payload has to be zeroed first.
    void SetSize(uint32_t b, uint32_t size) const
    {
        uint32_t& w = Word(b + kTlsfSizeWord);
        w = size | (w & (kTlsfFreeBit | kTlsfPrevFreeBit));
    }
    // The end marker has size 0, while real blocks hold at least 12 bytes; the pool walks stop on
    // this.
    bool IsLast(uint32_t b) const { return Size(b) == 0; }
    bool IsFree(uint32_t b) const { return (Word(b + kTlsfSizeWord) & kTlsfFreeBit) != 0; }
    void SetFree(uint32_t b) const { Word(b + kTlsfSizeWord) |= kTlsfFreeBit; }
    void SetUsed(uint32_t b) const { Word(b + kTlsfSizeWord) &= ~kTlsfFreeBit; }
    bool IsPrevFree(uint32_t b) const { return (Word(b + kTlsfSizeWord) & kTlsfPrevFreeBit) != 0; }
    void SetPrevFree(uint32_t b) const { Word(b + kTlsfSizeWord) |= kTlsfPrevFreeBit; }
    void SetPrevUsed(uint32_t b) const { Word(b + kTlsfSizeWord) &= ~kTlsfPrevFreeBit; }

    uint32_t FromPtr(const void* p) const
    {
        return static_cast<uint32_t>(static_cast<const uint8_t*>(p) - base) - kTlsfStartOffset;
    }
    void* ToPtr(uint32_t b) const { return base + b + kTlsfStartOffset; }
    // The next block starts inside this one's last payload word, hence the subtraction: offset
    // 3184 with size 12 gives 3200.
    uint32_t Next(uint32_t b) const { return b + kTlsfStartOffset + Size(b) - kTlsfHeaderOverhead; }
    // Meaningful only while IsPrevFree(b) holds; otherwise the word is payload of the previous
    // block.
    uint32_t Prev(uint32_t b) const { return Word(b + kTlsfPrevPhys); }
    uint32_t LinkNext(uint32_t b) const
    {
        const uint32_t next = Next(b);
        Word(next + kTlsfPrevPhys) = b;
        return next;
    }
    // The following block must learn of the change too: its back offset and prev-free flag are
    // what TlsfMergePrev later relies on.
    void MarkAsFree(uint32_t b) const
    {
        const uint32_t next = LinkNext(b);
        SetPrevFree(next);
        SetFree(b);
    }
    // Leaves the back offset as it is, because that word now belongs to the caller's data.
    void MarkAsUsed(uint32_t b) const
    {
        SetPrevUsed(Next(b));
        SetUsed(b);
    }

    uint32_t& FlBitmap() const { return Word(kTlsfFlBitmap); }
    uint32_t& SlBitmap(uint32_t fl) const { return Word(kTlsfSlBitmaps + 4 * fl); }
    uint32_t& Head(uint32_t fl, uint32_t sl) const { return Word(kTlsfHeads + 4 * (fl * kTlsfSlCount + sl)); }
};

int TlsfFls(uint32_t x) { return x ? 31 - __builtin_clz(x) : -1; }
int TlsfFfs(uint32_t x) { return x ? __builtin_ctz(x) : -1; }

// Below 128 bytes the classes are 4 bytes apart: 12 gives fl 0, sl 3. From there each power of two
// is cut into 32 steps: for 1000 the top bit is 9, so fl is 3 and sl is (1000 >> 4) ^ 32 = 30, the
// class of sizes 992 to 1007.
void TlsfMappingInsert(uint32_t size, uint32_t* fl, uint32_t* sl)
{
    if (size < kTlsfSmallBlock)
    {
        *fl = 0;
        *sl = size / (kTlsfSmallBlock / kTlsfSlCount);
    }
    else
    {
        const int f = TlsfFls(size);
        *sl = (size >> (f - kTlsfSlLog2)) ^ kTlsfSlCount;
        *fl = static_cast<uint32_t>(f - (kTlsfFlShift - 1));
    }
}

// Rounds the request up to the start of the next class so any block found fits.
void TlsfMappingSearch(uint32_t size, uint32_t* fl, uint32_t* sl)
{
    // A request for 1000 becomes 1015 and maps to sl 31, sizes 1008 to 1023. Class 30 is passed
    // over even if it holds a block of 1000, because its head might be only 992 bytes. Sizes under
    // 32 skip the step, as the shift count would be negative.
    if (size >= kTlsfSlCount)
        size += (1u << (TlsfFls(size) - kTlsfSlLog2)) - 1;
    TlsfMappingInsert(size, fl, sl);
}

// Returns 0 for a request that cannot be served. Otherwise 5 becomes 12 and 13 becomes 16.
uint32_t TlsfAdjustRequest(size_t size)
{
    if (size == 0 || size >= kTlsfBlockMax)
        return 0;
    const uint32_t aligned = static_cast<uint32_t>((size + kTlsfAlign - 1) & ~size_t(kTlsfAlign - 1));
    return aligned < kTlsfBlockMin ? kTlsfBlockMin : aligned;
}

// Looks for a list at sl or above within the same first level, then takes the lowest list of the
// next non-empty first level. The class found is written back to fl and sl, since the caller
// unlinks the block from that list.
uint32_t TlsfSearchSuitable(const TlsfArea& a, uint32_t* fl, uint32_t* sl)
{
    uint32_t slMap = a.SlBitmap(*fl) & (~0u << *sl);
    if (!slMap)
    {
        const uint32_t flMap = a.FlBitmap() & (~0u << (*fl + 1));
        if (!flMap)
            return kTlsfNullBlock;
        *fl = static_cast<uint32_t>(TlsfFfs(flMap));
        slMap = a.SlBitmap(*fl);
    }
    *sl = static_cast<uint32_t>(TlsfFfs(slMap));
    return a.Head(*fl, *sl);
}

void TlsfRemoveFree(const TlsfArea& a, uint32_t b, uint32_t fl, uint32_t sl)
{
    const uint32_t prev = a.Word(b + kTlsfPrevFree);
    const uint32_t next = a.Word(b + kTlsfNextFree);
    // Either neighbour may be the null block. Its link words at offsets 8 and 12 are real memory
    // in the control structure, so these writes need no test.
    a.Word(next + kTlsfPrevFree) = prev;
    a.Word(prev + kTlsfNextFree) = next;
    if (a.Head(fl, sl) == b)
    {
        a.Head(fl, sl) = next;
        if (next == kTlsfNullBlock)
        {
            // The bits must follow the lists exactly: a bit left set over an empty list would make
            // the search return the null block while larger blocks are free.
            a.SlBitmap(fl) &= ~(1u << sl);
            if (!a.SlBitmap(fl))
                a.FlBitmap() &= ~(1u << fl);
        }
    }
}

// Puts the block at the head, so the most recently freed block of a class is reused first.
void TlsfInsertFree(const TlsfArea& a, uint32_t b, uint32_t fl, uint32_t sl)
{
    const uint32_t current = a.Head(fl, sl);
    a.Word(b + kTlsfNextFree) = current;
    a.Word(b + kTlsfPrevFree) = kTlsfNullBlock;
    a.Word(current + kTlsfPrevFree) = b;
    a.Head(fl, sl) = b;
    a.FlBitmap() |= 1u << fl;
    a.SlBitmap(fl) |= 1u << sl;
}

void TlsfBlockRemove(const TlsfArea& a, uint32_t b)
{
    uint32_t fl, sl;
    TlsfMappingInsert(a.Size(b), &fl, &sl);
    TlsfRemoveFree(a, b, fl, sl);
}

void TlsfBlockInsert(const TlsfArea& a, uint32_t b)
{
    uint32_t fl, sl;
    TlsfMappingInsert(a.Size(b), &fl, &sl);
    TlsfInsertFree(a, b, fl, sl);
}

// The remainder needs its own size word and 12 bytes of payload, 16 bytes beyond the request.
bool TlsfCanSplit(const TlsfArea& a, uint32_t b, uint32_t size) { return a.Size(b) >= kTlsfHeaderStruct + size; }

// Cutting 40 bytes from a block of 100 leaves a remainder at b + 44 with size 56, as 40 + 4 + 56 =
// 100. Whether the remainder's prev-free flag is set depends on the state of b, so the caller
// settles it and also lists the remainder.
uint32_t TlsfSplit(const TlsfArea& a, uint32_t b, uint32_t size)
{
    const uint32_t remaining = b + kTlsfStartOffset + size - kTlsfHeaderOverhead;
    const uint32_t remainSize = a.Size(b) - (size + kTlsfHeaderOverhead);
    // This word was payload until now, and SetSize would keep its low bits as flags.
    a.Word(remaining + kTlsfSizeWord) = 0;
    a.SetSize(remaining, remainSize);
    a.SetSize(b, size);
    a.MarkAsFree(remaining);
    return remaining;
}

// The absorbed block's size word becomes payload, hence the extra 4 bytes. The block after the
// pair must then point back to the merged start.
uint32_t TlsfAbsorb(const TlsfArea& a, uint32_t prev, uint32_t b)
{
    a.SetSize(prev, a.Size(prev) + a.Size(b) + kTlsfHeaderOverhead);
    a.LinkNext(prev);
    return prev;
}

uint32_t TlsfMergePrev(const TlsfArea& a, uint32_t b)
{
    if (a.IsPrevFree(b))
    {
        const uint32_t prev = a.Prev(b);
        // Unlinked while its size still names the list it is in.
        TlsfBlockRemove(a, prev);
        b = TlsfAbsorb(a, prev, b);
    }
    return b;
}

// The end marker is never free, so merging stops at the end of the pool.
uint32_t TlsfMergeNext(const TlsfArea& a, uint32_t b)
{
    const uint32_t next = a.Next(b);
    if (a.IsFree(next))
    {
        TlsfBlockRemove(a, next);
        b = TlsfAbsorb(a, b, next);
    }
    return b;
}

// For a block just taken from a list and still flagged free. Its following neighbour cannot be
// free, so the remainder needs no merge.
void TlsfTrimFree(const TlsfArea& a, uint32_t b, uint32_t size)
{
    if (TlsfCanSplit(a, b, size))
    {
        const uint32_t remaining = TlsfSplit(a, b, size);
        a.LinkNext(b);
        a.SetPrevFree(remaining);
        TlsfBlockInsert(a, remaining);
    }
}

// For a block that stays in use. Here the following neighbour may be free, so the remainder is
// merged with it before being listed.
void TlsfTrimUsed(const TlsfArea& a, uint32_t b, uint32_t size)
{
    if (TlsfCanSplit(a, b, size))
    {
        uint32_t remaining = TlsfSplit(a, b, size);
        a.SetPrevUsed(remaining);
        remaining = TlsfMergeNext(a, remaining);
        TlsfBlockInsert(a, remaining);
    }
}

uint32_t TlsfLocateFree(const TlsfArea& a, uint32_t size)
{
    if (size == 0)
        return kTlsfNullBlock;
    uint32_t fl, sl;
    TlsfMappingSearch(size, &fl, &sl);
    // Rounding up can pass the last class: a request of 2^30 - 4 maps to first level 24, which has
    // no bitmap.
    if (fl >= kTlsfFlCount)
        return kTlsfNullBlock;
    const uint32_t b = TlsfSearchSuitable(a, &fl, &sl);
    if (b != kTlsfNullBlock)
        TlsfRemoveFree(a, b, fl, sl);
    return b;
}

// Trims before marking, so that MarkAsUsed clears the prev-free flag of the block that now
// follows. When the surplus is too small to split, the caller gets the whole block.
void* TlsfPrepareUsed(const TlsfArea& a, uint32_t b, uint32_t size)
{
    if (b == kTlsfNullBlock)
        return nullptr;
    TlsfTrimFree(a, b, size);
    a.MarkAsUsed(b);
    return a.ToPtr(b);
}

// The first block's link field overlaps the last word of the control structure.
constexpr uint32_t kTlsfFirstBlock = kTlsfControlSize - kTlsfHeaderOverhead;

// The size is printed in hexadecimal and the last address is that of the block header.
void TlsfPrintBlock(void* ptr, size_t size, bool used, void*)
{
    std::printf("\t%p %s size: %x (%p)\n", ptr, used ? "used" : "free", static_cast<unsigned>(size),
                static_cast<void*>(static_cast<uint8_t*>(ptr) - kTlsfStartOffset));
}
} // namespace

Tlsf::Handle Tlsf::Create(void* memory, size_t bytes)
{
    if (memory == nullptr || (reinterpret_cast<uintptr_t>(memory) & (kTlsfAlign - 1)) != 0)
        return nullptr;
    if (bytes < kMinAreaSize || bytes > kMaxAreaSize)
    {
        std::printf("tlsf_create: Pool size must be between %u and %u bytes.\n", kMinAreaSize, kMaxAreaSize);
        return nullptr;
    }
    const TlsfArea a{static_cast<uint8_t*>(memory)};
    std::memset(memory, 0, kTlsfControlSize);

    // Bytes beyond a multiple of 4 stay unused. With 3208 bytes the pool is one block of 12, and
    // the end marker's size word fills bytes 3204 to 3207.
    const uint32_t poolBytes =
        static_cast<uint32_t>(bytes - kTlsfControlSize - kTlsfPoolOverhead) & ~(kTlsfAlign - 1);
    const uint32_t b = kTlsfFirstBlock;
    a.Word(b + kTlsfSizeWord) = 0;
    a.SetSize(b, poolBytes);
    a.SetFree(b);
    // Nothing precedes the first block. Its link word is really the last list head, so it must
    // never be read as a back offset.
    a.SetPrevUsed(b);
    TlsfBlockInsert(a, b);
    const uint32_t sentinel = a.LinkNext(b);
    a.Word(sentinel + kTlsfSizeWord) = 0;
    a.SetUsed(sentinel);
    a.SetPrevFree(sentinel);
    return memory;
}

void Tlsf::Destroy(Handle) {}

// An adjusted size of 0 passes through the helpers as the null block and comes back as null.
// Results are aligned to 4 bytes only.
void* Tlsf::Malloc(Handle tlsf, size_t size)
{
    const TlsfArea a{static_cast<uint8_t*>(tlsf)};
    const uint32_t adjusted = TlsfAdjustRequest(size);
    return TlsfPrepareUsed(a, TlsfLocateFree(a, adjusted), adjusted);
}

void Tlsf::Free(Handle tlsf, void* ptr)
{
    if (ptr == nullptr)
        return;
    const TlsfArea a{static_cast<uint8_t*>(tlsf)};
    uint32_t b = a.FromPtr(ptr);
    // Marking comes first, so the block after it has a valid back offset even if neither merge
    // happens.
    a.MarkAsFree(b);
    b = TlsfMergePrev(a, b);
    b = TlsfMergeNext(a, b);
    TlsfBlockInsert(a, b);
}

// Size 0 with a live pointer returns null and does not free the block.
void* Tlsf::Realloc(Handle tlsf, void* ptr, size_t size)
{
    if (ptr == nullptr)
        return Malloc(tlsf, size);
    const uint32_t adjusted = TlsfAdjustRequest(size);
    if (adjusted == 0)
        return nullptr;
    const TlsfArea a{static_cast<uint8_t*>(tlsf)};
    const uint32_t b = a.FromPtr(ptr);
    const uint32_t next = a.Next(b);
    const uint32_t current = a.Size(b);
    // Payload available if the next block were absorbed, its size word included.
    const uint32_t combined = current + a.Size(next) + kTlsfHeaderOverhead;

    if (adjusted > current && (!a.IsFree(next) || adjusted > combined))
    {
        void* moved = Malloc(tlsf, size);
        if (moved)
        {
            std::memcpy(moved, ptr, current < size ? current : size);
            Free(tlsf, ptr);
        }
        return moved;
    }
    if (adjusted > current)
    {
        // The following free block is absorbed whole; TlsfTrimUsed below gives back what the
        // request does not need.
        TlsfMergeNext(a, b);
        a.MarkAsUsed(b);
    }
    TlsfTrimUsed(a, b, adjusted);
    return ptr;
}

// Needs no handle, as the size word lies 4 bytes before the pointer. The result can exceed the
// size requested.
size_t Tlsf::BlockSize(const void* ptr)
{
    if (ptr == nullptr)
        return 0;
    uint32_t word;
    std::memcpy(&word, static_cast<const uint8_t*>(ptr) - kTlsfStartOffset + kTlsfSizeWord, sizeof(word));
    return word & ~(kTlsfFreeBit | kTlsfPrevFreeBit);
}

int Tlsf::Check(Handle tlsf)
{
    const TlsfArea a{static_cast<uint8_t*>(tlsf)};
    int errors = 0;
    for (uint32_t fl = 0; fl < kTlsfFlCount; ++fl)
    {
        for (uint32_t sl = 0; sl < kTlsfSlCount; ++sl)
        {
            const bool flBit = (a.FlBitmap() & (1u << fl)) != 0;
            const bool slListBit = (a.SlBitmap(fl) & (1u << sl)) != 0;
            uint32_t b = a.Head(fl, sl);
            // Tested once per second-level class, so one missing first-level bit adds 32 to the
            // count.
            if (!flBit && a.SlBitmap(fl) != 0)
                ++errors; // second-level bits without the first-level bit
            if (!slListBit && b != kTlsfNullBlock)
                ++errors; // a list without its bit
            if (slListBit && b == kTlsfNullBlock)
                ++errors; // a bit without a list
            int guard = 0;
            // The guard ends the loop if damaged links form a cycle.
            while (b != kTlsfNullBlock && guard++ < (1 << 24))
            {
                uint32_t f, s;
                if (!a.IsFree(b))
                    ++errors;
                if (a.IsPrevFree(b))
                    ++errors; // free neighbours must have merged
                const uint32_t next = a.Next(b);
                if (a.IsFree(next) || !a.IsPrevFree(next))
                    ++errors;
                if (a.Size(b) < kTlsfBlockMin)
                    ++errors;
                TlsfMappingInsert(a.Size(b), &f, &s);
                if (f != fl || s != sl)
                    ++errors;
                b = a.Word(b + kTlsfNextFree);
            }
        }
    }
    // Physical walk: every block's prev-free flag must match its neighbour.
    uint32_t b = kTlsfFirstBlock;
    // The first block has no predecessor, so its flag must be clear.
    bool prevFree = false;
    while (!a.IsLast(b))
    {
        if (a.IsPrevFree(b) != prevFree)
            ++errors;
        if (prevFree && a.IsFree(b))
            ++errors;
        prevFree = a.IsFree(b);
        b = a.Next(b);
    }
    // The end marker carries the flag for the last real block, which the loop does not reach.
    if (a.IsPrevFree(b) != prevFree)
        ++errors;
    return errors;
}

void Tlsf::WalkPool(Handle tlsf, Walker walker, void* user)
{
    const TlsfArea a{static_cast<uint8_t*>(tlsf)};
    if (walker == nullptr)
        walker = TlsfPrintBlock;
    uint32_t b = kTlsfFirstBlock;
    while (!a.IsLast(b))
    {
        // The next offset is computed after the walker returns, so the walker must not free or
        // resize the block it is given.
        walker(a.ToPtr(b), a.Size(b), !a.IsFree(b), user);
        b = a.Next(b);
    }
}
