// Internal calls of ZozezEngine.WWW: the engine's web request a managed request holds in
// its first field. Every call but DestroyWWW raises NullReferenceException "WWW class
// has already been disposed." when the request was never started or is disposed. Main
// thread.

#include "bindings/engine/BindingConventions.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureImageLoading.h"
#include "Runtime/Image/TextureFormat.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Player/WWW.h"
#include "Runtime/Serialize/AssetBundle.h"
#include "platform/runtime/ObjectLayout.h"

#include <cstring>

namespace
{
constexpr const char* kDisposedMessage = "WWW class has already been disposed.";
constexpr const char* kCachedDataMessage = "WWWCached data can only be accessed using the assetBundle property!";

WWW*& RequestSlot(ScriptingObjectPtr self)
{
    return reinterpret_cast<WWW*&>(static_cast<Managed::NativeHandleData*>(self)->m_Ptr);
}

WWW& RequestOf(ScriptingObjectPtr self)
{
    if (self == nullptr || RequestSlot(self) == nullptr)
        RaiseNullReferenceException("%s", kDisposedMessage);
    return *RequestSlot(self);
}

void WWW_CUSTOM_DestroyWWW(ScriptingObjectPtr self, bool cancel)
{
    if (self == nullptr)
        return;
    WWW* request = RequestSlot(self);
    RequestSlot(self) = nullptr;
    if (request == nullptr)
        return;
    if (cancel)
        request->Cancel();
    request->Release();
}

void WWW_CUSTOM_InitWWW(ScriptingObjectPtr self, ScriptingStringPtr url, ScriptingArrayPtr postData,
                        ScriptingArrayPtr headers)
{
    ScriptingNullCheck(self);
    StringHeaderMap map;
    const int32_t count = headers != nullptr ? scripting_array_length(headers) : 0;
    // Key and value alternate; a trailing key without a value is dropped.
    for (int32_t i = 0; i + 1 < count; i += 2)
    {
        const std::string key = MonoStringToCpp(static_cast<ScriptingStringPtr>(scripting_array_get_ref(headers, i)));
        map[key] = MonoStringToCpp(static_cast<ScriptingStringPtr>(scripting_array_get_ref(headers, i + 1)));
    }
    const std::string address = MonoStringToCpp(url);
    const void* body = nullptr;
    int length = -1;
    if (postData != nullptr)
    {
        length = scripting_array_length(postData);
        body = length > 0 ? scripting_array_element_ptr(postData, 0, 1) : nullptr;
    }
    // Starting again replaces the earlier request rather than leaking it.
    WWW_CUSTOM_DestroyWWW(self, true);
    RequestSlot(self) = WWW::Create(address.c_str(), body, length, map);
}

ScriptingArrayPtr WWW_Get_Custom_PropBytes(ScriptingObjectPtr self)
{
    WWW& request = RequestOf(self);
    if (request.GetKind() == WWW::kKindCached)
    {
        ZZ_LOG_ERROR("%s", kCachedDataMessage);
        return nullptr;
    }
    if (!request.IsAccessAllowed())
        RaiseSecurityException("No valid crossdomain policy available to allow access");
    ScriptingClassPtr byteClass = GetMonoManager().GetCommonClasses().systemByte;
    if (!request.IsDone())
        return scripting_array_new(byteClass, 0);
    const uint8_t* data = request.GetData();
    const int32_t length = data != nullptr ? static_cast<int32_t>(request.GetSize()) : 0;
    ScriptingArrayPtr bytes = scripting_array_new(byteClass, length);
    if (length > 0)
        std::memcpy(scripting_array_element_ptr(bytes, 0, 1), data, static_cast<size_t>(length));
    return bytes;
}

ScriptingStringPtr WWW_Get_Custom_PropError(ScriptingObjectPtr self)
{
    const char* error = RequestOf(self).GetError();
    return error != nullptr ? scripting_string_new(error) : nullptr;
}

// A new texture holding the downloaded picture; before the download is done (or for bytes
// that are no picture) the image loader's placeholder.
ScriptingObjectPtr WWW_CUSTOM_GetTexture(ScriptingObjectPtr self, bool markNonReadable)
{
    WWW& request = RequestOf(self);
    if (request.GetKind() == WWW::kKindCached)
    {
        ZZ_LOG_ERROR("%s", kCachedDataMessage);
        return nullptr;
    }
    auto* texture = static_cast<Texture2D*>(Produce(kClassIDTexture2D, 0, kMemBaseObject, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    if (!texture->InitTexture(2, 2, ARGB32, 0, 1, 0))
    {
        Object::UnregisterObject(texture);
        return nullptr;
    }
    texture->AwakeFromLoad(AwakeFromLoadMode(4));
    const bool done = request.IsDone();
    const uint8_t* data = done ? request.GetData() : nullptr;
    const size_t size = data != nullptr ? request.GetSize() : 0;
    LoadMemoryBufferIntoTexture(*texture, data, size, false, markNonReadable || !request.IsAccessAllowed());
    return ScriptingWrapperFor(texture);
}

ScriptingObjectPtr WWW_Get_Custom_PropAssetBundle(ScriptingObjectPtr self)
{
    AssetBundle* bundle = RequestOf(self).GetAssetBundle();
    return bundle != nullptr ? ScriptingWrapperFor(bundle) : nullptr;
}
} // namespace

#include "bindings/engine/WWWCalls.inc"
