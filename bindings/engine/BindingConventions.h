#pragma once
// How an area of internal calls is written. bindings/Engine.calls lists every call; an area file
// holds the bodies with logic of their own (in an anonymous namespace, named by their rows' "by"
// parts) and ends with the generated part of its area,
//
//   #include "bindings/engine/TextAssetCalls.inc"
//
// which adds the forwarders, checks each body's signature against its row and makes, with
// ZZ_INTERNAL_CALL_AREA, one registrar per call and Register<Area>InternalCalls(), which
// registers them in table order. Bodies follow the conventions:
// "this" and required engine objects through ScriptingObjectToNativeChecked<T> (a null or
// destroyed object raises NullReferenceException with an empty message before anything
// changes), optional ones through ScriptingObjectToNative<T>, other required references
// through ScriptingNullCheck, strings through MonoStringToCpp / scripting_string_new,
// returned engine objects through ScriptingWrapperFor, errors through the Raise* functions.

#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingWrapper.h"

#define ZZ_DETAIL_INTERNAL_CALL_REGISTRAR(name_, function_)                                                            \
    inline void Register_##function_()                                                                                 \
    {                                                                                                                  \
        scripting_add_internal_call(name_, &function_);                                                                \
    }
#define ZZ_DETAIL_INTERNAL_CALL_REGISTER(name_, function_) Register_##function_();

// X(registered name, function) rows become one registrar each and Register<Area>InternalCalls.
#define ZZ_INTERNAL_CALL_AREA(Area_, List_)                                                                            \
    List_(ZZ_DETAIL_INTERNAL_CALL_REGISTRAR) void Register##Area_##InternalCalls()                                     \
    {                                                                                                                  \
        List_(ZZ_DETAIL_INTERNAL_CALL_REGISTER)                                                                        \
    }
