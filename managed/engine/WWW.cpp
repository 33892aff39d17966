#include "managed/engine/WWW.h"

#include "managed/engine/Debug.h"
#include "managed/engine/EngineExceptions.h"
#include "managed/engine/Random.h"
#include "managed/engine/Resources.h"
#include "managed/engine/calls/WWWCalls.h"
#include "platform/runtime/ClassLibrary.h"
#include "platform/runtime/Encoding.h"
#include "platform/runtime/ManagedException.h"
#include "platform/runtime/Strings.h"

#include <algorithm>
#include <cwctype>
#include <string>
#include <vector>

namespace ZozezEngine
{
ZZ_OFFSETOF_BEGIN
static_assert(offsetof(WWW, m_Ptr) == Managed::kNativeHandleOffset,
              "the engine reads the request from the first field");
ZZ_OFFSETOF_END

namespace
{
constexpr const char* kNotDoneMessage = "WWW is not ready downloading yet";
constexpr const char* kStatusKey = "STATUS";
constexpr const char* kContentTypeKey = "CONTENT-TYPE";
constexpr const char* kFormContentType = "application/x-www-form-urlencoded";
// Printable characters a URL-encoded form value may not carry as they are.
constexpr const char* kForbiddenCharacters = " !\"#$%&'()*+,/:;<=>?@[\\]^`{|}~";
constexpr const char* kHexDigits = "0123456789ABCDEF";
constexpr const char* kPairSeparator = "&";
constexpr const char* kNameValueSeparator = "=";
bool s_TranscoderStaticsReady = false;

std::u16string Units(System::String* text)
{
    return std::u16string(text->Chars(), static_cast<size_t>(Managed::GetStringLength(text)));
}

System::String* FromUnits(const std::u16string& units)
{
    return Managed::NewStringUtf16(units.data(), static_cast<int32_t>(units.size()));
}

std::u16string Upper(std::u16string text)
{
    for (char16_t& unit : text)
        unit = static_cast<char16_t>(std::towupper(unit));
    return text;
}

bool IsSpace(char16_t unit)
{
    return unit == u' ' || unit == u'\t' || unit == u'\r' || unit == u'\n' || unit == u'\v' || unit == u'\f';
}

std::u16string Trim(const std::u16string& text, bool quotes)
{
    size_t begin = 0;
    size_t end = text.size();
    auto trimmed = [quotes](char16_t unit) { return quotes ? unit == u'\'' || unit == u'"' : IsSpace(unit); };
    while (begin < end && trimmed(text[begin]))
        ++begin;
    while (end > begin && trimmed(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

void WriteBytes(std::vector<uint8_t>& out, const System::ByteArray* bytes)
{
    out.insert(out.end(), bytes->Data(), bytes->Data() + bytes->Length());
}
} // namespace

void WWWForm::Ctor()
{
    formData = System::Collections::Generic::List<System::ByteArray*>::New();
    fieldNames = System::Collections::Generic::List<System::String*>::New();
    boundary = Managed::Array<uint8_t>::New(40);
    for (int32_t i = 0; i < 40; ++i)
    {
        int32_t r = Random::Range(48, 110);
        if (r >= 58)
            r += 7;
        if (r >= 91)
            r += 6;
        boundary->Data()[i] = static_cast<uint8_t>(r);
    }
}

WWWForm* WWWForm::New()
{
    WWWForm* form = Managed::New<WWWForm>();
    form->Ctor();
    return form;
}

void WWWForm::AddField(System::String* fieldName, System::String* value)
{
    AddField(fieldName, value, System::Text::Encoding::get_UTF8());
}

void WWWForm::AddField(System::String* fieldName, System::String* value, System::Text::Encoding* encoding)
{
    if (encoding == nullptr)
        Managed::RaiseNullReference();
    // Encode first: a name without its value would shift every later field's name.
    System::ByteArray* bytes = encoding->GetBytes(value);
    fieldNames->Add(fieldName);
    formData->Add(bytes);
}

StringDictionary* WWWForm::get_headers()
{
    StringDictionary* headers = StringDictionary::New();
    headers->set_Item(Managed::NewString("Content-Type"), Managed::NewString(kFormContentType));
    return headers;
}

System::ByteArray* WWWForm::get_data()
{
    System::Text::Encoding* utf8 = System::Text::Encoding::get_UTF8();
    System::Text::Encoding* separators = WWW::get_DefaultEncoding();
    System::ByteArray* pairSeparator = separators->GetBytes(Managed::NewString(kPairSeparator));
    System::ByteArray* nameSeparator = separators->GetBytes(Managed::NewString(kNameValueSeparator));
    std::vector<uint8_t> body;
    body.reserve(1024);
    for (int32_t i = 0; i < formData->Count(); ++i)
    {
        System::String* name = fieldNames->Get(i);
        if (name == nullptr)
            Managed::RaiseNullReference();
        System::ByteArray* value = formData->Get(i);
        if (i > 0)
            WriteBytes(body, pairSeparator);
        WriteBytes(body, WWWTranscoder::URLEncode(utf8->GetBytes(name)));
        WriteBytes(body, nameSeparator);
        WriteBytes(body, WWWTranscoder::URLEncode(value));
    }
    return Managed::NewByteArray(body.data(), body.size());
}

void WWWTranscoder::EnsureStatics()
{
    if (s_TranscoderStaticsReady)
        return;
    System::Text::Encoding* encoding = WWW::get_DefaultEncoding();
    ucHexChars = encoding->GetBytes(Managed::NewString(kHexDigits));
    urlEscapeChar = '%';
    urlSpace = '+';
    urlForbidden = encoding->GetBytes(Managed::NewString(kForbiddenCharacters));
    s_TranscoderStaticsReady = true;
}

System::ByteArray* WWWTranscoder::URLEncode(System::ByteArray* toEncode)
{
    EnsureStatics();
    if (toEncode == nullptr)
        Managed::RaiseNullReference();
    const uint8_t* forbiddenBegin = urlForbidden->Data();
    const uint8_t* forbiddenEnd = forbiddenBegin + urlForbidden->Length();
    const uint8_t* digits = ucHexChars->Data();
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(toEncode->Length()) * 2);
    for (int32_t i = 0; i < toEncode->Length(); ++i)
    {
        const uint8_t b = toEncode->Data()[i];
        if (b == 32)
        {
            out.push_back(urlSpace);
        }
        else if (b < 32 || b >= 127 || std::find(forbiddenBegin, forbiddenEnd, b) != forbiddenEnd)
        {
            out.push_back(urlEscapeChar);
            out.push_back(digits[b >> 4]);
            out.push_back(digits[b & 15]);
        }
        else
        {
            out.push_back(b);
        }
    }
    return Managed::NewByteArray(out.data(), out.size());
}

void WWW::Ctor(System::String* url)
{
    InitWWW(url, nullptr, nullptr);
}

void WWW::CtorForm(System::String* url, WWWForm* form)
{
    if (form == nullptr)
        Managed::RaiseNullReference();
    InitWWW(url, form->get_data(), FlattenedHeadersFrom(form->get_headers()));
}

void WWW::CtorData(System::String* url, System::ByteArray* postData, StringDictionary* headers)
{
    InitWWW(url, postData, FlattenedHeadersFrom(headers));
}

WWW* WWW::New(System::String* url)
{
    WWW* request = Managed::New<WWW>();
    request->Ctor(url);
    return request;
}

WWW* WWW::New(System::String* url, WWWForm* form)
{
    WWW* request = Managed::New<WWW>();
    request->CtorForm(url, form);
    return request;
}

WWW* WWW::New(System::String* url, System::ByteArray* postData, StringDictionary* headers)
{
    WWW* request = Managed::New<WWW>();
    request->CtorData(url, postData, headers);
    return request;
}

void WWW::Dispose()
{
    DestroyWWW(true);
}

void WWW::ZzFinalize(System::Object* object)
{
    auto* www = static_cast<WWW*>(object);
    if (www->m_Ptr != nullptr)
        Calls::WWW_DestroyWWW_IfRegistered(www, false);
}

void WWW::DestroyWWW(bool cancel)
{
    Calls::WWW_DestroyWWW(this, cancel);
}

void WWW::InitWWW(System::String* url, System::ByteArray* postData, Managed::Array<System::String*>* headers)
{
    Calls::WWW_InitWWW(this, url, postData, headers);
}

bool WWW::get_isDone()
{
    return Calls::WWW_get_isDone(this);
}

System::ByteArray* WWW::get_bytes()
{
    return Calls::WWW_get_bytes(this);
}

System::String* WWW::get_error()
{
    return Calls::WWW_get_error(this);
}

System::String* WWW::get_responseHeadersString()
{
    return Calls::WWW_get_responseHeadersString(this);
}

AssetBundle* WWW::get_assetBundle()
{
    return Calls::WWW_get_assetBundle(this);
}

Texture2D* WWW::GetTexture(bool markNonReadable)
{
    return Calls::WWW_GetTexture(this, markNonReadable);
}

StringDictionary* WWW::get_responseHeaders()
{
    if (!get_isDone())
        Managed::RaiseNew<ZozezException>(kNotDoneMessage);
    return ParseHTTPHeaderString(get_responseHeadersString());
}

System::String* WWW::get_text()
{
    if (!get_isDone())
        Managed::RaiseNew<ZozezException>(kNotDoneMessage);
    System::ByteArray* data = get_bytes();
    return GetTextEncoder()->GetString(data, 0, data->Length());
}

System::Text::Encoding* WWW::get_DefaultEncoding()
{
    return System::Text::Encoding::get_ASCII();
}

System::Text::Encoding* WWW::GetTextEncoder()
{
    StringDictionary* headers = get_responseHeaders();
    System::String* contentType = nullptr;
    if (!headers->TryGetValue(Managed::NewString(kContentTypeKey), contentType) || contentType == nullptr)
        return System::Text::Encoding::get_UTF8();
    const std::u16string value = Units(contentType);
    const std::u16string upper = Upper(value);
    const size_t charset = upper.find(u"CHARSET");
    if (charset == std::u16string::npos)
        return System::Text::Encoding::get_UTF8();
    const size_t equals = value.find(u'=', charset);
    if (equals == std::u16string::npos)
        return System::Text::Encoding::get_UTF8();
    std::u16string name = Trim(Trim(Trim(value.substr(equals + 1), false), true), false);
    const size_t semicolon = name.find(u';');
    if (semicolon != std::u16string::npos)
        name = name.substr(0, semicolon);
    System::String* nameText = FromUnits(name);
    try
    {
        return System::Text::Encoding::GetEncoding(nameText);
    }
    catch (const Managed::ManagedException&)
    {
        Debug::Log(Managed::ConcatStrings(Managed::NewString("Unsupported encoding: '"),
                                          Managed::ConcatStrings(nameText, Managed::NewString("'"))));
        return System::Text::Encoding::get_UTF8();
    }
}

StringDictionary* WWW::ParseHTTPHeaderString(System::String* input)
{
    if (input == nullptr)
        Managed::RaiseArgumentNull("input");
    StringDictionary* result = StringDictionary::New();
    const std::u16string text = Units(input);
    size_t position = 0;
    bool first = true;
    while (position < text.size())
    {
        size_t end = position;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        const std::u16string line = text.substr(position, end - position);
        // A line ends at "\r\n", "\r" or "\n".
        position = end;
        if (position < text.size() && text[position] == u'\r')
            ++position;
        if (position < text.size() && text[position] == u'\n' && (position == end || text[end] == u'\r'))
            ++position;
        const bool isFirst = first;
        first = false;
        if (isFirst && line.compare(0, 5, u"HTTP/") == 0)
        {
            result->set_Item(Managed::NewString(kStatusKey), FromUnits(line));
            continue;
        }
        const size_t separator = line.find(u": ");
        if (separator == std::u16string::npos)
            continue;
        result->set_Item(FromUnits(Upper(line.substr(0, separator))), FromUnits(line.substr(separator + 2)));
    }
    return result;
}

Managed::Array<System::String*>* WWW::FlattenedHeadersFrom(StringDictionary* headers)
{
    if (headers == nullptr)
        return nullptr;
    auto* flat = Managed::Array<System::String*>::New(headers->Count() * 2);
    int32_t index = 0;
    headers->ForEach(
        [&](System::String* key, System::String* value)
        {
            if (value == nullptr)
                Managed::RaiseNullReference();
            flat->Data()[index++] = key;
            flat->Data()[index++] = value;
        });
    return flat;
}
} // namespace ZozezEngine

void RegisterWWWClasses(Managed::Image* image)
{
    Managed::RegisterClass<ZozezEngine::WWWForm>(image);
    Managed::RegisterClass<ZozezEngine::WWWTranscoder>(image);
    Managed::RegisterClass<ZozezEngine::WWW>(image);
}
