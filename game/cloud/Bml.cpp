/*
 * Wraps the runtime's generic list and dictionary as the SDK's text containers and passes the
 * identity and asset requests on to CloudServices, which holds their state. New must run Ctor
 * before anything else, since the inner container is created there and each method uses it
 * unchecked.
 */
#include "game/cloud/Bml.h"

#include "game/cloud/CloudServices.h"
#include "platform/runtime/ClassLibrary.h"

namespace Bml
{
StringList* StringList::New()
{
    auto* list = Managed::New<StringList>();
    list->Ctor();
    return list;
}

void StringList::Ctor()
{
    items = TextList::New();
}

void StringList::Add(System::String* text)
{
    items->Add(text);
}

int32_t StringList::get_Count()
{
    return items->get_Count();
}

System::String* StringList::get_Item(int32_t index)
{
    return items->get_Item(index);
}

bool StringList::Contains(System::String* text)
{
    return items->Contains(text);
}

StringDict* StringDict::New()
{
    auto* dict = Managed::New<StringDict>();
    dict->Ctor();
    return dict;
}

void StringDict::Ctor()
{
    entries = TextTable::New();
}

System::String* StringDict::get_Item(System::String* key)
{
    return entries->get_Item(key);
}

void StringDict::set_Item(System::String* key, System::String* value)
{
    entries->set_Item(key, value);
}

bool StringDict::ContainsKey(System::String* key)
{
    return entries->ContainsKey(key);
}

int32_t StringDict::get_Count()
{
    return entries->get_Count();
}

StringList* StringDict::get_Keys()
{
    StringList* keys = StringList::New();
    // The keys are copied into a new list, so a key set later does not show up in a list already
    // handed out.
    entries->ForEach([keys](System::String* key, System::String*) { keys->Add(key); });
    return keys;
}

bool Identity::isLoggedIn()
{
    return CloudServices::IsIdentityLoggedIn();
}

void Assets::Load(StringList* names, AssetsLoadCallback* onLoad, AssetsErrorCallback* onError,
                  AssetsProgressCallback* onProgress)
{
    // Raised before CloudServices is asked, so a null list starts no load and reaches no callback.
    if (names == nullptr)
        Managed::RaiseArgumentNull("names");
    CloudServices::StartAssetLoad(names, onLoad, onError, onProgress);
}
} // namespace Bml
