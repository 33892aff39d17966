/*
 * Writes fixed values on one launch and reads them back on a later one, so the round trip passes
 * through storage. Start loads the progress store, then takes the write or the read branch by
 * whether the "runs" setting exists. The fallbacks in the read branch all differ from the written
 * values, so a lost key is visible in the log.
 */
#include "game/Startup/SaveDataCheck.h"

#include "game/Startup/GameLog.h"
#include "game/savedata/LevelDataLoader.h"
#include "game/savedata/SettingsStore.h"
#include "game/savedata/XmlDataStore.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/Strings.h"

#include <string>

namespace
{
constexpr const char* kCheckPrefix = "SaveDataCheck: ";

System::String* Key(const char* text)
{
    return Managed::NewString(text);
}

std::string Number(float value)
{
    return Managed::FormatSingle(value);
}

std::string Truth(bool value)
{
    return value ? "True" : "False";
}
} // namespace

void SaveDataCheck::Start()
{
    GameLog(kCheckPrefix + std::string("label ") + Managed::ToUtf8(m_Label));
    System::String* progressPath = SettingsStore::GetDataFilePath(kProgressFileName);
    XmlDataStore* progress = XmlDataStore::New(progressPath, true, DataCipher::GetPassword(CipherPassword::Progress));
    // Loading comes before the branch because the read branch takes its progress values from this
    // same store object.
    progress->Load();
    if (!SettingsStore::HasKey(Key("runs")))
    {
        SettingsStore::SetFloat(Key("volume"), 0.25F);
        SettingsStore::SetInt(Key("quality"), 3);
        SettingsStore::SetBool(Key("music"), false);
        SettingsStore::SetString(Key("language"), Key("fr"));
        // The presence of this key, not its value, marks the first run as over. Nothing here
        // raises it, so later runs leave it at 1.
        SettingsStore::SetInt(Key("runs"), 1);
        progress->SetInt(Key("stars"), 42);
        progress->SetFloat(Key("best"), 12.5F);
        progress->SetBool(Key("unlocked"), true);
        // The two escaped bytes are one non-ASCII letter in UTF-8, so the text also tests the
        // encoding on its way through the store.
        progress->SetString(Key("player"), Key("Zo\xC3\xAB"));
        // The result only chooses the log line below; the contraption record is saved in either
        // case.
        const bool saved = progress->Save();
        ContraptionDataset* record = ContraptionDataset::New();
        record->AddUnit(1, 2, 3, 0, false);
        record->AddUnit(-4, -5, 6, 2, true);
        LevelDataLoader::SaveContraptionDataset(Key(kContraptionName), record);
        GameLog(kCheckPrefix + std::string(saved ? "wrote" : "failed to write the progress store"));
        return;
    }
    // Volume falls back to -1 where 0.25 was written, and music to true where false was written,
    // so a fallback cannot pass for a stored value.
    GameLog(kCheckPrefix + std::string("settings volume=") + Number(SettingsStore::GetFloat(Key("volume"), -1.0F)) +
            " quality=" + std::to_string(SettingsStore::GetInt(Key("quality"), -1)) +
            " music=" + Truth(SettingsStore::GetBool(Key("music"), true)) +
            " language=" + Managed::ToUtf8(SettingsStore::GetString(Key("language"), Key("?"))) +
            " runs=" + std::to_string(SettingsStore::GetInt(Key("runs"), -1)));
    GameLog(kCheckPrefix + std::string("progress stars=") + std::to_string(progress->GetInt(Key("stars"), -1)) +
            " best=" + Number(progress->GetFloat(Key("best"), -1.0F)) +
            " unlocked=" + Truth(progress->GetBool(Key("unlocked"), false)) +
            " player=" + Managed::ToUtf8(progress->GetString(Key("player"), Key("?"))));
    std::string units;
    // Units are joined without a separator. One at x -4, y -5 with part type 6, rotation 2 and the
    // flip set prints as (-4,-5,6,2,f); an unflipped one ends in "-".
    for (ContraptionDatasetUnit* unit : *LevelDataLoader::LoadContraptionDatasetFile(Key(kContraptionName))->get_Units())
        units += "(" + std::to_string(unit->x) + "," + std::to_string(unit->y) + "," + std::to_string(unit->partType) +
                 "," + std::to_string(unit->rot) + "," + (unit->flipped ? "f" : "-") + ")";
    GameLog(kCheckPrefix + std::string("contraption ") + units);
}
