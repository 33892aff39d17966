/*
 * Keeps a section's pairs in two lists, where the same index in both makes one pair. Lookups
 * search the key list and use the index found on the value list, so an operation that adds or
 * removes must change both lists alike. FromDictionary fills a new section through Append, and
 * ToDictionary copies the pairs out again.
 */
#include "game/flow/ConfigSection.h"

#include "platform/runtime/ClassLibrary.h"
#include "platform/runtime/Strings.h"

ConfigSection* ConfigSection::Create(System::String* name)
{
    auto* section = Managed::New<ConfigSection>();
    section->Ctor(name);
    return section;
}

void ConfigSection::Ctor(System::String* name)
{
    sectionName = name;
    sectionKeys = TextList::New();
    sectionValues = TextList::New();
}

void ConfigSection::RaiseNullTable()
{
    Managed::RaiseNullReference();
}

void ConfigSection::RaiseNotText()
{
    Managed::RaiseInvalidCast();
}

System::String* ConfigSection::TextOf(System::Object* value)
{
    auto* text = Managed::As<System::String>(value);
    // The cast also gives null for a null value, so only a non-null object that is no text raises;
    // null passes through.
    if (value != nullptr && text == nullptr)
        RaiseNotText();
    return text;
}

// Skips the duplicate search that Add makes, relying on the source dictionary to hold each key
// once.
void ConfigSection::Append(System::String* key, System::String* value)
{
    sectionKeys->Add(key);
    sectionValues->Add(value);
}

int32_t ConfigSection::get_Count()
{
    return sectionKeys->get_Count();
}

Managed::Array<System::String*>* ConfigSection::get_Keys()
{
    return sectionKeys->ToArray();
}

Managed::Array<System::String*>* ConfigSection::get_Values()
{
    return sectionValues->ToArray();
}

bool ConfigSection::ContainsKey(System::String* key)
{
    return sectionKeys != nullptr && sectionKeys->Contains(key);
}

int32_t ConfigSection::IndexOfPresent(System::String* key)
{
    const int32_t index = sectionKeys->IndexOf(key);
    if (index < 0)
        Managed::RaiseStandard(Managed::StandardException::KeyNotFound, kMissingKeyMessage);
    return index;
}

System::String* ConfigSection::GetValue(System::String* key)
{
    return sectionValues->Get(IndexOfPresent(key));
}

void ConfigSection::SetValue(System::String* key, System::String* value)
{
    sectionValues->set_Item(IndexOfPresent(key), value);
}

void ConfigSection::Add(System::String* key, System::String* value)
{
    // Checked before either list is touched, so a refused key leaves both at the same length.
    if (sectionKeys->Contains(key))
        Managed::RaiseStandard(Managed::StandardException::Argument, kDuplicateKeyMessage);
    sectionKeys->Add(key);
    sectionValues->Add(value);
}

void ConfigSection::Remove(System::String* key)
{
    // The index is taken once, before the key goes, and serves both lists. With keys a, b, c,
    // removing b drops index 1 from each, and c's pair moves from 2 to 1.
    const int32_t index = IndexOfPresent(key);
    sectionKeys->RemoveAt(index);
    sectionValues->RemoveAt(index);
}

void ConfigSection::RenameKey(System::String* key, System::String* newKey)
{
    // Uses IndexOf directly, since IndexOfPresent would raise for a missing key. The value list is
    // untouched, so the pair keeps its place and value.
    const int32_t index = sectionKeys->IndexOf(key);
    if (index >= 0)
        sectionKeys->set_Item(index, newKey);
}

ConfigSection::TextTable* ConfigSection::ToDictionary()
{
    TextTable* table = TextTable::New();
    for (int32_t i = 0; i < sectionKeys->get_Count(); ++i)
        table->Add(sectionKeys->Get(i), sectionValues->Get(i));
    return table;
}
