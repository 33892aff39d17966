#pragma once
// The records of a human description: ZozezEngine.SkeletonBone (a bone of the skeleton by
// name with its pose), ZozezEngine.HumanLimit and ZozezEngine.HumanBone (a skeleton bone
// given a human bone's name, with its muscle limits), and their marshalled native forms.
// Native texts are zero-terminated UTF-8 copies owned by the native record until its
// clean-up. Script thread.

#include "managed/engine/Quaternion.h"
#include "managed/engine/Vector3.h"

namespace ZozezEngine
{
struct SkeletonBone
{
    ZZ_STRUCT(SkeletonBone);

public:
    ZZ_FIELD(System::String*, name);
    ZZ_FIELD(Vector3, position);
    ZZ_FIELD(Quaternion, rotation);
    ZZ_FIELD(Vector3, scale);
    ZZ_FIELD(int32_t, transformModified);
};

struct HumanLimit
{
    ZZ_STRUCT(HumanLimit);

public:
    ZZ_FIELD(Vector3, m_Min);
    ZZ_FIELD(Vector3, m_Max);
    ZZ_FIELD(Vector3, m_Center);
    ZZ_FIELD(float, m_AxisLength);
    ZZ_FIELD(int32_t, m_UseDefaultValues);
};

struct HumanBone
{
    ZZ_STRUCT(HumanBone);

public:
    ZZ_FIELD(System::String*, m_BoneName);
    ZZ_FIELD(System::String*, m_HumanName);
    ZZ_FIELD(HumanLimit, limit);

    System::String* get_boneName() const { return m_BoneName; }
    ZZ_METHOD(get_boneName);
    void set_boneName(System::String* value) { m_BoneName = value; }
    ZZ_METHOD(set_boneName);
    System::String* get_humanName() const { return m_HumanName; }
    ZZ_METHOD(get_humanName);
    void set_humanName(System::String* value) { m_HumanName = value; }
    ZZ_METHOD(set_humanName);
};

// The native forms: the managed fields in declared order, texts as UTF-8 (null for null).
struct SkeletonBoneNative
{
    char* name = nullptr;
    Vector3 position{};
    Quaternion rotation{};
    Vector3 scale{};
    int32_t transformModified = 0;
};

struct HumanBoneNative
{
    char* boneName = nullptr;
    char* humanName = nullptr;
    HumanLimit limit{};
};

// To native: fresh text copies the native record owns; call the clean-up when done.
void MarshalToNative(const SkeletonBone& bone, SkeletonBoneNative& native);
void MarshalToNative(const HumanBone& bone, HumanBoneNative& native);
// Back to managed: new managed strings; the native record keeps its texts.
SkeletonBone MarshalFromNative(const SkeletonBoneNative& native);
HumanBone MarshalFromNative(const HumanBoneNative& native);
// Frees each native text and clears its slot (a second clean-up does nothing).
void CleanupNative(SkeletonBoneNative& native);
void CleanupNative(HumanBoneNative& native);
} // namespace ZozezEngine
