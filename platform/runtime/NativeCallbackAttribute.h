#pragma once
// The mark on a managed method that native code is handed as a callback, with the delegate
// type it is called through. The class belongs to the engine's library ("ZozezEngine",
// registered there); it is declared here so that libraries below the engine (the SDK's
// managed binding) can mark their callbacks too. Apply it with ZZ_NATIVE_CALLBACK.

#include "platform/runtime/CoreLibrary.h"
#include "platform/runtime/Objects.h"
#include "platform/runtime/Registration.h"

namespace Managed::EngineClasses
{
ZZ_MANAGED_NAMESPACE("ZozezEngine");

class NativeCallbackAttribute : public System::Attribute
{
    ZZ_CLASS(NativeCallbackAttribute, System::Attribute);

public:
    // The delegate type is not kept.
    void Ctor(System::Type*) {}
    ZZ_CONSTRUCTOR(Ctor);
};

template <class Delegate> void InitNativeCallback(NativeCallbackAttribute* attribute)
{
    attribute->Ctor(static_cast<System::Type*>(GetTypeObject(ClassOf<Delegate>())));
}
} // namespace Managed::EngineClasses

// The method declared just before is handed to native code as a callback of type Delegate_.
#define ZZ_NATIVE_CALLBACK(Delegate_)                                                                                  \
    ZZ_ATTRIBUTE_INIT(::Managed::EngineClasses::NativeCallbackAttribute,                                               \
                      (&::Managed::EngineClasses::InitNativeCallback<Delegate_>))
