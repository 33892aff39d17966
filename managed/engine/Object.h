#pragma once
// ZozezEngine.Object: the managed base of every engine object scripts can hold. It
// carries the native object's instance identifier and cached pointer (the layout of
// Managed::EngineObjectData); the engine binds them, scripts never write them.

#include "platform/runtime/Managed.h"

namespace ZozezEngine
{
ZZ_MANAGED_NAMESPACE("ZozezEngine");

class Object : public Managed::EngineObjectData
{
    ZZ_CLASS(Object, Managed::EngineObjectData);

public:
    ZZ_LAYOUT_FIELD(m_InstanceID, Managed::kFieldAttrPrivate);
    ZZ_LAYOUT_FIELD(m_CachedPtr, Managed::kFieldAttrPrivate);

    int32_t GetInstanceID() { return m_InstanceID; }
    ZZ_METHOD(GetInstanceID);
};
} // namespace ZozezEngine
