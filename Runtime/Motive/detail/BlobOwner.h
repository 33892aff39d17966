#pragma once
// The owner side of a constant blob: the size field has been transferred; the root is
// made in the owner's chained allocator (one block of the stored size, bounded by the
// bytes left), the allocator becomes the transfer's, and after a read the blob goes
// through validation: a blob with bad counts or out-of-range indices is refused with a
// logged error and the owner keeps no root. Included by the asset .cpp files only.

#include "foundation/Logging/LogAssert.h"
#include "Runtime/Motive/BlobTransfer.h"

#include <algorithm>
#include <string>

namespace motive::blob
{
template <class TransferFunction, class T>
void TransferOwnedBlob(TransferFunction& transfer, T*& root, memory::ChainedAllocator& allocator, uint32_t size,
                       const char* name, int32_t ownerInstanceID, const char* what,
                       bool (*validate)(const T&, std::string&))
{
    if constexpr (TransferFunction::kIsRemapping)
    {
        // The prologue alone: the blob holds no references.
        (void)transfer, (void)name, (void)ownerInstanceID, (void)what, (void)validate;
        if (root == nullptr)
        {
            if (size != 0 && allocator.IsEmpty())
                allocator.AllocateBlock(size);
            root = NewRecord<T>(&allocator, 4);
        }
    }
    else if constexpr (!TransferFunction::kIsReading && !TransferFunction::kIsWriting)
    {
        T standIn;
        transfer.Transfer(standIn, name);
    }
    else
    {
        if (root == nullptr)
        {
            size_t reserve = size;
            if constexpr (TransferFunction::kIsReading)
            {
                const auto& reader = transfer.GetCachedReader();
                const uint64_t left = reader.GetRangeEnd() > reader.GetPosition()
                                          ? uint64_t(reader.GetRangeEnd() - reader.GetPosition())
                                          : 0;
                reserve = size_t(std::min<uint64_t>(reserve, left * 8 + sizeof(T) + 64));
            }
            if (reserve != 0 && allocator.IsEmpty())
                allocator.AllocateBlock(reserve + 16);
            root = NewRecord<T>(&allocator, 16);
        }
        void* previous = transfer.GetUserData();
        transfer.SetUserData(static_cast<memory::Allocator*>(&allocator));
        const uint32_t badBefore = t_BadCountReads;
        if (root != nullptr)
            transfer.Transfer(*root, name);
        else
        {
            T standIn;
            transfer.Transfer(standIn, name);
        }
        transfer.SetUserData(previous);
        if constexpr (TransferFunction::kIsReading)
        {
            std::string error;
            if (t_BadCountReads != badBefore)
                error = "an array count is negative or larger than the data";
            else if (root != nullptr && !validate(*root, error))
                error = error.empty() ? "invalid" : error;
            else
                error.clear();
            if (!error.empty())
            {
                ZZ_LOG_ERROR_OBJECT(ownerInstanceID, "The %s data is invalid and was not loaded: %s", what,
                                    error.c_str());
                root = nullptr;
                allocator.Release();
            }
        }
    }
}
} // namespace motive::blob
