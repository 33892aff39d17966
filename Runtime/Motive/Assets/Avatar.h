#pragma once
// The avatar asset: the skeleton of a character with its poses, the optional human
// description and the root-motion skeleton, as one constant blob in the avatar's own
// chained allocator, plus a table of names behind the blob's hashes. A loaded blob that
// fails validation is refused (logged) and the avatar has no constant. Main thread.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Motive/ListenerList.h"
#include "Runtime/Motive/MotiveAllocator.h"

#include <cstdint>
#include <map>
#include <string>

namespace motive
{
struct AvatarConstant;
}

class Avatar : public NamedObject
{
    ZZ_OBJECT_CLASS(Avatar, NamedObject)
public:
    explicit Avatar(MemoryLabel label);
    ~Avatar() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    const motive::AvatarConstant* GetAvatarConstant() const { return m_Avatar; }
    bool IsHuman() const;
    // A fresh default constant in the avatar's allocator, replacing any other (builders).
    motive::AvatarConstant& CreateAvatarConstant();
    motive::memory::ChainedAllocator& GetAllocator() { return m_Allocator; }
    std::map<uint32_t, std::string>& GetTOS() { return m_TOS; }
    ListenerList& GetUsers() { return m_Users; }

private:
    uint32_t m_AvatarSize = 0;
    motive::memory::ChainedAllocator m_Allocator;
    motive::AvatarConstant* m_Avatar = nullptr;
    std::map<uint32_t, std::string> m_TOS;
    ListenerList m_Users;
};
