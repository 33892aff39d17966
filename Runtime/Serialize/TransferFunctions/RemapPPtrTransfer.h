#pragma once
// The reference-remapping transfer: visits every object reference of an object with
// the meta flags of the fields that lead to it, asks a GenerateIDFunctor for each, and
// stores the answers back when asked to. Plain values and texts cost nothing. Lives on
// the caller's stack for one object; one thread.

#include "Runtime/Serialize/TransferFunctions/TransferKinds.h"
#include "Runtime/Serialize/TransferFunctions/GenerateIDFunctor.h"
#include "Runtime/Serialize/TransferFunctions/RuntimeLabelAllocator.h"
#include "Runtime/Serialize/TransferFunctions/TransferTraits.h"

#include <vector>

class RemapPPtrTransfer
{
public:
    static constexpr bool kIsReading = false;
    static constexpr bool kIsWriting = false;
    static constexpr bool kIsRemapping = true;

    RemapPPtrTransfer(uint32_t flags, bool writeBack);

    void SetGenerateIDFunctor(GenerateIDFunctor* functor) { m_Functor = functor; }
    GenerateIDFunctor* GetGenerateIDFunctor() const { return m_Functor; }
    uint32_t GetFlags() const { return m_Flags; }
    bool WritesBack() const { return m_WriteBack != 0; }
    uint32_t GetMetaFlags() const { return m_CurrentMetaFlags; }
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* data) { m_UserData = data; }

    // Pushes (current | flags) and makes it current; PopMetaFlag restores the one below.
    void PushMetaFlag(uint32_t flags);
    void PopMetaFlag();

    // The functor's answer for one reference under the current meta flags (the
    // identifier itself when no functor is set).
    int32_t VisitReference(int32_t instanceID)
    {
        return m_Functor ? m_Functor->VisitReference(instanceID, m_CurrentMetaFlags) : instanceID;
    }

    template <class T>
    void Transfer(T& data, const char* name, uint32_t metaFlags = 0);

    void Align() {}
    void SetVersion(int) {}
    void TransferRawLength(uint32_t&, const char* = nullptr, uint32_t = 0) {}
    void TransferRawBytes(uint32_t, const void*) {}

private:
    uint32_t m_Flags;
    void* m_UserData = nullptr;
    GenerateIDFunctor* m_Functor = nullptr;
    // Temporary storage: the transfer lives for one object on its caller's stack.
    std::vector<uint32_t, RuntimeLabelAllocator<uint32_t>> m_MetaFlagStack{RuntimeLabelAllocator<uint32_t>(kMemTempAlloc)};
    uint32_t m_CurrentMetaFlags = 0;
    int32_t m_WriteBack;
};

template <class T>
void RemapPPtrTransfer::Transfer(T& data, const char*, uint32_t metaFlags)
{
    using namespace serialize_detail;
    if constexpr (MayHoldReferences<T>())
    {
        if (metaFlags != 0)
            PushMetaFlag(metaFlags);
        if constexpr (PairTraits<T>::kIsPair)
        {
            Transfer(data.first, "first");
            Transfer(data.second, "second");
        }
        else if constexpr (kIsContainer<T>)
        {
            using Traits = ContainerTraits<T>;
            if constexpr (Traits::kKind == ContainerKind::Vector)
            {
                for (auto& element : data)
                    Transfer(element, "data");
            }
            else
            {
                // Keys are const in place: visit copies and rebuild when answers are kept.
                T rebuilt;
                for (const auto& element : data)
                {
                    typename Traits::Element copy(element);
                    Transfer(copy, "data");
                    rebuilt.insert(rebuilt.end(), std::move(copy));
                }
                if (WritesBack())
                    data.swap(rebuilt);
            }
        }
        else
        {
            data.Transfer(*this);
        }
        if (metaFlags != 0)
            PopMetaFlag();
    }
}
