#include "game/flow/ConfigData.h"

#include "game/savedata/Json.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/Strings.h"

ConfigSection* ConfigSection::New(System::String* name, JsonTable* table)
{
    auto* section = Managed::New<ConfigSection>();
    section->name = name;
    section->keys = TextList::New();
    section->values = TextList::New();
    table->ForEach(
        [section](System::String* key, System::Object* value)
        {
            auto* text = Managed::As<System::String>(value);
            section->keys->Add(key);
            section->values->Add(text != nullptr || value == nullptr ? text : Json::Encode(value));
        });
    return section;
}

bool ConfigSection::TryGetValue(System::String* key, System::String*& value)
{
    for (int32_t i = 0; i < keys->get_Count(); ++i)
        if (Managed::StringEquals(keys->Get(i), key))
        {
            value = values->Get(i);
            return true;
        }
    return false;
}

void ConfigData::Awake()
{
    Singleton<ConfigData>::Awake();
    state = 0;
}

void ConfigData::OnDestroy()
{
    sections = nullptr;
}

void ConfigData::ParseJson(System::String* text)
{
    sections = SectionTable::New();
    JsonTable* table = Json::DecodeTable(text);
    if (table == nullptr)
        return;
    table->ForEach(
        [this](System::String* name, System::Object* value)
        {
            auto* entries = Managed::As<JsonTable>(value);
            if (entries == nullptr)
                Managed::RaiseInvalidCast();
            sections->set_Item(name, ConfigSection::New(name, entries));
        });
}

bool ConfigData::TryGetText(System::String* section, System::String* key, System::String*& value)
{
    ConfigSection* found = nullptr;
    return sections != nullptr && section != nullptr && key != nullptr && sections->TryGetValue(section, found) &&
           found->TryGetValue(key, value);
}

int32_t ConfigData::GetInt(System::String* section, System::String* key)
{
    System::String* text = nullptr;
    int32_t number = 0;
    if (!TryGetText(section, key, text) || text == nullptr || !System::Int32::TryParse(text, number))
        return 0;
    return number;
}

System::String* ConfigData::GetText(System::String* section, System::String* key)
{
    System::String* text = nullptr;
    return TryGetText(section, key, text) ? text : nullptr;
}

ConfigData::TextTable* ConfigData::GetSectionTable(System::String* section)
{
    ConfigSection* found = nullptr;
    if (sections == nullptr || section == nullptr || !sections->TryGetValue(section, found))
        return nullptr;
    TextTable* table = TextTable::New();
    for (int32_t i = 0; i < found->keys->get_Count(); ++i)
        table->set_Item(found->keys->Get(i), found->values->Get(i));
    return table;
}
