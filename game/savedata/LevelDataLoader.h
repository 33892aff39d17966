#pragma once
// LevelDataLoader: the saved contraption and ghost files. A player's contraption is the
// record's XML (UTF-8 with byte-order mark, CR LF line breaks) encrypted with the
// contraption-file cipher and nothing else, at <persistent data>/contraptions/<name>, the
// name being the first ten bytes of the SHA-1 digest of the save name as 20 upper-case hex
// digits plus ".contraption"; it is written atomically over the previous file, and a save the disk
// refuses (full, read-only) keeps the previous file, logs one error line and lets play go
// on. Built-in contraptions are plain XML text assets; the development-time export writes
// them into the application's data folder. A ghost is plain XML at <persistent data>/<name>,
// written atomically too. Every load that fails gives an empty record, never null, without
// a message; what holds a contraption file's name and cannot be read as one (a folder, a
// pipe, a file over kMaxFileBytes) is renamed aside first, so the next save can take its
// place. Main thread only.

#include "game/savedata/ContraptionDataset.h"
#include "game/savedata/DataCipher.h"
#include "game/savedata/GhostPlayer.h"
#include "managed/engine/Object.h"
#include "managed/engine/Resources.h"

// An engine object class that is never instantiated: every member is static.
class LevelDataLoader : public ZozezEngine::Object
{
    ZZ_CLASS(LevelDataLoader, ZozezEngine::Object);

public:
    static constexpr const char* kContraptionFolder = "contraptions";
    static constexpr const char* kRemovedFromStem = "-";
    static constexpr const char* kContraptionExtension = ".contraption";
    // No contraption file is read past this size (a full build grid is a few kilobytes).
    static constexpr int64_t kMaxFileBytes = 1 << 20;
    // Nor a ghost past this (a point of a recorded run a frame is some 60 bytes of XML).
    static constexpr int64_t kMaxGhostBytes = 64 << 20;
    // Exported built-in records: <data folder>/<folder>/<name>[<separator><number>]<extension>.
    static constexpr const char* kExportNumberedFolder = "DemoContraptions";
    static constexpr const char* kExportNamedFolder = "PresetContraptions";
    static constexpr const char* kExportSeparator = "_";
    static constexpr const char* kExportNumberFormat = "%02d";
    static constexpr const char* kExportExtension = ".xml";
    // Between the lines of every document written here.
    static constexpr const char* kLineBreak = "\r\n";

    // The contraption-file cipher, made on first use.
    ZZ_STATIC_FIELD(DataCipher*, s_Cipher);

    static System::String* GetContraptionFileName(System::String* saveName);
    ZZ_METHOD(GetContraptionFileName);
    // False, with one error line, when the folder or the disk refuses the file; the previous
    // file is then as it was. ArgumentNullException for a null record.
    static bool SaveContraptionDataset(System::String* saveName, ContraptionDataset* record);
    ZZ_METHOD(SaveContraptionDataset);
    static ContraptionDataset* LoadContraptionDatasetFile(System::String* saveName);
    ZZ_METHOD(LoadContraptionDatasetFile);
    static ContraptionDataset* LoadContraptionDatasetAsset(ZozezEngine::TextAsset* asset);
    ZZ_METHOD(LoadContraptionDatasetAsset);
    // Writes the record as plain XML into the data folder: numbered records (index + 1 in
    // the name) into the first export folder, others into the second. The folder is
    // created when missing; ArgumentException for a name that is not a plain file name.
    static void ExportContraptionDataset(System::String* name, ContraptionDataset* record, bool numbered,
                                         int32_t index);
    ZZ_METHOD(ExportContraptionDataset);
    // Saving raises ArgumentException for an empty name or one holding a separator or "..";
    // loading gives an empty record for such a name, as for any other failure.
    static void SaveGhost(System::String* fileName, GhostPlayer* record);
    ZZ_METHOD(SaveGhost);
    static GhostPlayer* LoadGhost(System::String* fileName);
    ZZ_METHOD(LoadGhost);
    // The level layer's pair: the same file, but loading raises what fails (a missing file
    // too) to the caller and gives null for a document of another record.
    static void SaveGhostPlayer(System::String* fileName, GhostPlayer* record) { SaveGhost(fileName, record); }
    ZZ_METHOD(SaveGhostPlayer);
    static GhostPlayer* LoadGhostPlayer(System::String* fileName);
    ZZ_METHOD(LoadGhostPlayer);

private:
    // <persistent data>/contraptions; "" when there is no persistent data folder.
    static System::String* GetContraptionFolder();
    // The full path of a save name's contraption file.
    static System::String* GetContraptionFilePath(System::String* saveName);
    // The file ExportContraptionDataset writes.
    static System::String* GetExportPath(System::String* name, bool numbered, int32_t index);
    static DataCipher* Cipher();
    // The record's document bytes and the record of document bytes (null when they are not one).
    static System::ByteArray* ToXml(System::Object* record);
    static System::Object* FromXml(Managed::Class* recordClass, System::ByteArray* bytes);
};
