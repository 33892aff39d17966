#pragma once
// ZozezEngine.WWW: a script's handle on one web download, and ZozezEngine.WWWForm with
// ZozezEngine.WWWTranscoder, the URL-encoded form a request can post. The download runs
// in the engine's request object, which the handle holds in its first field (null before
// the start and after disposal); every member that reaches it goes through an internal
// call. Main thread.

#include "managed/engine/Attributes.h"
#include "managed/engine/ManagedBase.h"
#include "managed/engine/Resources.h"
#include "managed/engine/Texture.h"
#include "platform/runtime/ClassLibrary.h"
#include "platform/runtime/Dictionary.h"
#include "platform/runtime/Encoding.h"
#include "platform/runtime/List.h"

namespace ZozezEngine
{

using StringDictionary = System::Collections::Generic::Dictionary<System::String*, System::String*>;

class WWWForm : public System::Object
{
    ZZ_CLASS_EX(WWWForm, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    ZZ_PRIVATE_FIELD(System::Collections::Generic::List<System::ByteArray*>*, formData);
    ZZ_PRIVATE_FIELD(System::Collections::Generic::List<System::String*>*, fieldNames);
    ZZ_PRIVATE_FIELD(System::ByteArray*, boundary);

    // The empty lists and a boundary of 40 letters and digits from the shared random generator.
    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    static WWWForm* New();

    void AddField(System::String* fieldName, System::String* value);
    ZZ_METHOD_SIG(AddField, void(System::String*, System::String*));
    ZZ_ATTRIBUTE(ExcludeFromDocsAttribute);
    // The value's bytes in that encoding; a failing encoding leaves the form unchanged.
    void AddField(System::String* fieldName, System::String* value, System::Text::Encoding* encoding);
    ZZ_METHOD_SIG(AddField, void(System::String*, System::String*, System::Text::Encoding*));
    ZZ_DEFAULT_VALUE(2, "System.Text.Encoding.UTF8");
    // One entry: the URL-encoded form content type.
    StringDictionary* get_headers();
    ZZ_METHOD(get_headers);
    // name=value pairs joined by "&", both URL-encoded.
    System::ByteArray* get_data();
    ZZ_METHOD(get_data);
};

class WWWTranscoder : public System::Object
{
    ZZ_CLASS_EX(WWWTranscoder, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    // The digits, the escape and space bytes and the reserved characters, as bytes of the
    // web request's default encoding; made by EnsureStatics.
    ZZ_STATIC_FIELD(System::ByteArray*, ucHexChars);
    ZZ_STATIC_FIELD(uint8_t, urlEscapeChar);
    ZZ_STATIC_FIELD(uint8_t, urlSpace);
    ZZ_STATIC_FIELD(System::ByteArray*, urlForbidden);

    // Space as "+", control bytes, bytes from 0x7F and the form's reserved characters as
    // "%" and two hexadecimal digits.
    static System::ByteArray* URLEncode(System::ByteArray* toEncode);
    ZZ_METHOD_SIG(URLEncode, System::ByteArray*(System::ByteArray*));

    // The class's static initialiser.
    static void EnsureStatics();
};

class WWW : public System::Object
{
    ZZ_CLASS_EX(WWW, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    ZZ_PRIVATE_FIELD(void*, m_Ptr);

    void Ctor(System::String* url);
    ZZ_CONSTRUCTOR(Ctor);
    void CtorForm(System::String* url, WWWForm* form);
    ZZ_METHOD_NAMED(".ctor", CtorForm);
    void CtorData(System::String* url, System::ByteArray* postData, StringDictionary* headers);
    ZZ_METHOD_NAMED(".ctor", CtorData);
    static WWW* New(System::String* url);
    static WWW* New(System::String* url, WWWForm* form);
    static WWW* New(System::String* url, System::ByteArray* postData, StringDictionary* headers);

    // Cancels a running download and releases the engine's request; again does nothing.
    void Dispose();
    ZZ_METHOD(Dispose);
    static void ZzFinalize(System::Object* object);

    void DestroyWWW(bool cancel);
    ZZ_METHOD(DestroyWWW);
    void InitWWW(System::String* url, System::ByteArray* postData, Managed::Array<System::String*>* headers);
    ZZ_METHOD(InitWWW);

    bool get_isDone();
    ZZ_METHOD(get_isDone);
    System::ByteArray* get_bytes();
    ZZ_METHOD(get_bytes);
    System::String* get_error();
    ZZ_METHOD(get_error);
    System::String* get_responseHeadersString();
    ZZ_METHOD(get_responseHeadersString);
    AssetBundle* get_assetBundle();
    ZZ_METHOD(get_assetBundle);
    // A new texture of the downloaded picture (the loader's placeholder before done).
    Texture2D* get_texture() { return GetTexture(false); }
    ZZ_METHOD(get_texture);
    Texture2D* GetTexture(bool markNonReadable);
    ZZ_METHOD(GetTexture);
    // ZozezException while the download is not done.
    StringDictionary* get_responseHeaders();
    ZZ_METHOD(get_responseHeaders);
    // The bytes decoded by the response's charset (UTF-8 when none or unknown);
    // ZozezException while the download is not done.
    System::String* get_text();
    ZZ_METHOD(get_text);
    static System::Text::Encoding* get_DefaultEncoding();
    ZZ_METHOD(get_DefaultEncoding);

    // Keys upper-cased, a later line replacing an earlier one; a first line beginning with
    // "HTTP/" is kept whole under "STATUS". ArgumentNullException for null.
    static StringDictionary* ParseHTTPHeaderString(System::String* input);
    ZZ_METHOD(ParseHTTPHeaderString);
    static Managed::Array<System::String*>* FlattenedHeadersFrom(StringDictionary* headers);
    ZZ_METHOD(FlattenedHeadersFrom);

private:
    System::Text::Encoding* GetTextEncoder();
};
} // namespace ZozezEngine

namespace Managed
{
struct Image;
}
void RegisterWWWClasses(Managed::Image* image);
