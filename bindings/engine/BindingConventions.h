#pragma once
// How an area of internal calls is written. An area file holds its implementations, then
// one declarative table of (registered name, function), from which ZZ_INTERNAL_CALL_AREA
// makes one registrar per call and the area's Register<Area>InternalCalls(), which
// registers them in table order:
//
//   #define ZZ_TEXTASSET_INTERNAL_CALLS(X) (one row per line, continued with a backslash)
//       X("ZozezEngine.TextAsset::get_text", TextAsset_Get_Custom_PropText)
//       X("ZozezEngine.TextAsset::get_bytes", TextAsset_Get_Custom_PropBytes)
//   ZZ_INTERNAL_CALL_AREA(TextAsset, ZZ_TEXTASSET_INTERNAL_CALLS)
//
// and one line in EngineBindings.cpp's area list. Implementations follow the conventions:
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

#define ZZ_INTERNAL_CALL_AREA(Area_, List_)                                                                            \
    List_(ZZ_DETAIL_INTERNAL_CALL_REGISTRAR) void Register##Area_##InternalCalls()                                     \
    {                                                                                                                  \
        List_(ZZ_DETAIL_INTERNAL_CALL_REGISTER)                                                                        \
    }
