#pragma once
// The cloud SDK's managed types the game's scripts use, as the interim cloud client offers
// them: text lists and dictionaries, the identity's logged-in query and the asset
// service's load request with its callbacks. Answers arrive through CloudServices' pump on
// the main thread, never inside the request. Main thread only.

#include "platform/runtime/Delegate.h"
#include "platform/runtime/Dictionary.h"
#include "platform/runtime/List.h"

namespace Bml
{
ZZ_MANAGED_NAMESPACE("Bml");

// A list of texts.
class StringList : public System::Object
{
    ZZ_CLASS(StringList, System::Object);

public:
    using TextList = System::Collections::Generic::List<System::String*>;

    ZZ_FIELD(TextList*, items);

    static StringList* New();
    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void Add(System::String* text);
    ZZ_METHOD(Add);
    int32_t get_Count();
    ZZ_METHOD(get_Count);
    // IndexOutOfRange outside the list.
    System::String* get_Item(int32_t index);
    ZZ_METHOD(get_Item);
    bool Contains(System::String* text);
    ZZ_METHOD(Contains);
};

// A dictionary from text to text; its keys in the order they were first set.
class StringDict : public System::Object
{
    ZZ_CLASS(StringDict, System::Object);

public:
    using TextTable = System::Collections::Generic::Dictionary<System::String*, System::String*>;

    ZZ_FIELD(TextTable*, entries);

    static StringDict* New();
    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    // KeyNotFoundException for a missing key.
    System::String* get_Item(System::String* key);
    ZZ_METHOD(get_Item);
    void set_Item(System::String* key, System::String* value);
    ZZ_METHOD(set_Item);
    bool ContainsKey(System::String* key);
    ZZ_METHOD(ContainsKey);
    int32_t get_Count();
    ZZ_METHOD(get_Count);
    StringList* get_Keys();
    ZZ_METHOD(get_Keys);
};

// void (StringDict paths): the loaded assets' names mapped to their local files.
class AssetsLoadCallback : public System::MulticastDelegate
{
    ZZ_CLASS_EX(AssetsLoadCallback, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};
// void (StringList failedNames, int error, string message).
class AssetsErrorCallback : public System::MulticastDelegate
{
    ZZ_CLASS_EX(AssetsErrorCallback, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};
// void (string name, float progress): 1 once the asset's load has ended.
class AssetsProgressCallback : public System::MulticastDelegate
{
    ZZ_CLASS_EX(AssetsProgressCallback, System::MulticastDelegate,
                Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};

// The signed-in identity of the cloud services.
class Identity : public System::Object
{
    ZZ_CLASS(Identity, System::Object);

public:
    bool isLoggedIn();
    ZZ_METHOD(isLoggedIn);
};

// The asset service: downloads the newest copies of named assets.
class Assets : public System::Object
{
    ZZ_CLASS(Assets, System::Object);

public:
    // Asks for every name; once all have ended the load callback hears the downloaded ones
    // and then the error callback the failed ones (each only when there are any), the
    // progress callback once per name before. ArgumentNullException for no list.
    void Load(StringList* names, AssetsLoadCallback* onLoad, AssetsErrorCallback* onError,
              AssetsProgressCallback* onProgress);
    ZZ_METHOD(Load);
};
} // namespace Bml
