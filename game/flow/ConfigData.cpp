/*
 * Turns the fetched JSON text into a table of ConfigSection objects and answers lookups by section
 * and key. Awake makes an empty table and a request whose delegates point back at this object.
 * When a text arrives, ParseJson lets ReadSections build a separate table and swaps it in whole,
 * so readers do not meet a half-filled one. GetInt and GetText share TryGetText, which treats a
 * missing table, section or key alike.
 */
#include "game/flow/ConfigData.h"

#include "game/cloud/CloudNames.h"
#include "game/savedata/DataCipher.h"
#include "game/savedata/Json.h"
#include "managed/engine/Debug.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/Strings.h"

void ConfigData::Awake()
{
    Singleton<ConfigData>::Awake();
    state = 0;
    sections = SectionTable::New();
    request = RemoteDataFile::New(Managed::NewString(CloudNames::kConfigAssetName),
                                  DataCipher::GetPassword(CipherPassword::RemoteData));
    Managed::Class* klass = Managed::ClassOf<ConfigData>();
    // The handlers are found by name at run time, so renaming ParseJson or OnRequestFailed means
    // changing the strings here too; the compiler does not link them.
    request->loadedCallback = static_cast<RemoteDataLoadedCallback*>(Managed::CreateDelegate(
        Managed::ClassOf<RemoteDataLoadedCallback>(), this, Managed::FindMethod(klass, "ParseJson", 1, 0)));
    request->secondCallback = static_cast<RemoteDataCallback*>(Managed::CreateDelegate(
        Managed::ClassOf<RemoteDataCallback>(), this, Managed::FindMethod(klass, "OnRequestFailed", 0, 0)));
}

void ConfigData::OnDestroy()
{
    // The request holds delegates bound to this object, so it is closed before the reference is
    // dropped. With the sections null, later reads still give their defaults.
    if (request != nullptr)
        request->Close();
    request = nullptr;
    sections = nullptr;
}

ConfigData::SectionTable* ConfigData::ReadSections(System::String* text, std::string& error)
{
    error.clear();
    JsonTable* table = text != nullptr ? Json::DecodeTable(text) : nullptr;
    if (table == nullptr)
        return nullptr;
    SectionTable* read = SectionTable::New();
    table->ForEach(
        [&](System::String* name, System::Object* value)
        {
            // ForEach cannot be stopped from the callback, so the remaining sections are skipped
            // one by one and the first error is the one reported.
            if (!error.empty())
                return;
            auto* entries = Managed::As<JsonTable>(value);
            if (entries == nullptr)
            {
                error = "the section \"" + Managed::ToUtf8(name) + "\" is not an object";
                return;
            }
            entries->ForEach(
                [&](System::String* key, System::Object* entry)
                {
                    // The cast gives null for a null entry and for a wrong type alike, so the
                    // entry itself is tested too. {"a": {"x": null}} passes, while {"a": {"x": 1}}
                    // is refused, naming "x" and "a".
                    if (error.empty() && entry != nullptr && Managed::As<System::String>(entry) == nullptr)
                        error = "the value of \"" + Managed::ToUtf8(key) + "\" in the section \"" +
                                Managed::ToUtf8(name) + "\" is not a text";
                });
            // The entries have passed the check above, so the text cast inside FromDictionary has
            // nothing to raise on.
            if (error.empty())
                read->set_Item(name, ConfigSection::FromDictionary(name, entries));
        });
    return error.empty() ? read : nullptr;
}

void ConfigData::ParseJson(System::String* text)
{
    std::string error;
    SectionTable* read = ReadSections(text, error);
    if (!error.empty())
    {
        ZozezEngine::Debug::LogError(
            Managed::NewString(("ConfigData: the configuration is refused: " + error + ".").c_str()));
        return;
    }
    sections = read != nullptr ? read : SectionTable::New();
}

bool ConfigData::TryGetText(System::String* section, System::String* key, System::String*& value)
{
    ConfigSection* found = nullptr;
    // The tests run left to right, so found is set before it is used. A true result can still
    // carry a null value, because a JSON null is kept as an entry.
    if (sections == nullptr || section == nullptr || key == nullptr || !sections->TryGetValue(section, found) ||
        !found->ContainsKey(key))
        return false;
    value = found->GetValue(key);
    return true;
}

int32_t ConfigData::GetInt(System::String* section, System::String* key)
{
    System::String* text = nullptr;
    int32_t number = 0;
    // A caller cannot tell a stored "0" from a missing key or a text such as "abc": all three read
    // as 0.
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
    return found->ToDictionary();
}
