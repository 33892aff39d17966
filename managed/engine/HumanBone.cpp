/*
 * Converts skeleton and human bone records between managed and native form. Plain values are
 * assigned across, while texts are copied to the C heap on the way out and become new managed
 * strings on the way back. Each MarshalToNative must be followed by CleanupNative on the same
 * record.
 */
#include "managed/engine/HumanBone.h"

#include "platform/runtime/Strings.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace ZozezEngine
{
namespace
{
char* NativeText(const System::String* text)
{
    if (text == nullptr)
        return nullptr;
    const std::string utf8 = Managed::ToUtf8(text);
    // The extra byte holds the terminator: "Hips" is 4 bytes and takes 5. An empty text still gets
    // 1 byte, which keeps it distinct from null.
    char* copy = static_cast<char*>(std::malloc(utf8.size() + 1));
    if (copy != nullptr)
        std::memcpy(copy, utf8.c_str(), utf8.size() + 1);
    return copy;
}

System::String* ManagedText(const char* text)
{
    return text != nullptr ? Managed::NewString(text) : nullptr;
}

// Takes the pointer by reference so it can clear the caller's slot. std::free matches the
// std::malloc in NativeText and accepts null.
void FreeText(char*& text)
{
    std::free(text);
    text = nullptr;
}
} // namespace

// Overwrites the name slot without freeing it, so a reused record must be cleaned up first.
void MarshalToNative(const SkeletonBone& bone, SkeletonBoneNative& native)
{
    native.name = NativeText(bone.name);
    native.position = bone.position;
    native.rotation = bone.rotation;
    native.scale = bone.scale;
    native.transformModified = bone.transformModified;
}

void MarshalToNative(const HumanBone& bone, HumanBoneNative& native)
{
    native.boneName = NativeText(bone.m_BoneName);
    native.humanName = NativeText(bone.m_HumanName);
    native.limit = bone.limit;
}

SkeletonBone MarshalFromNative(const SkeletonBoneNative& native)
{
    SkeletonBone bone{};
    bone.name = ManagedText(native.name);
    bone.position = native.position;
    bone.rotation = native.rotation;
    bone.scale = native.scale;
    bone.transformModified = native.transformModified;
    return bone;
}

HumanBone MarshalFromNative(const HumanBoneNative& native)
{
    HumanBone bone{};
    bone.m_BoneName = ManagedText(native.boneName);
    bone.m_HumanName = ManagedText(native.humanName);
    bone.limit = native.limit;
    return bone;
}

void CleanupNative(SkeletonBoneNative& native)
{
    FreeText(native.name);
}

void CleanupNative(HumanBoneNative& native)
{
    FreeText(native.boneName);
    FreeText(native.humanName);
}
} // namespace ZozezEngine
