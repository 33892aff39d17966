/*
 * Turns contraption and ghost records into files and back, with one pair of helpers, ToXml and
 * FromXml, doing the XML for every route. A player's contraption also passes through the shared
 * cipher: record, XML, ciphertext, file, and the reverse on loading. Ghosts, exports and built-in
 * assets stay plain XML. Paths are built first, either from a digest of the save name or from a
 * name checked to be plain, and file writes go through SaveFile. The routes differ mainly in
 * failure handling: some catch and give an empty record or false, others let exceptions reach the
 * caller.
 */
#include "game/savedata/LevelDataLoader.h"

#include "game/savedata/SaveFile.h"
#include "managed/engine/Application.h"
#include "managed/engine/Debug.h"
#include "managed/engine/Resources.h"
#include "platform/runtime/Convert.h"
#include "platform/runtime/Encoding.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Objects.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/XmlDocument.h"
#include "platform/runtime/XmlWriter.h"

#include <cstdio>
#include <string>

namespace
{
// Counted in the dashed digest text, where each byte takes three characters ("AB-"): 30 characters
// cover ten bytes and their ten dashes, leaving 20 hex digits once the dashes go.
constexpr size_t kStemCharacters = 30;

System::Type* TypeObject(Managed::Class* klass)
{
    return static_cast<System::Type*>(Managed::GetTypeObject(klass));
}

// The name is appended to a folder path, so this check keeps the file directly inside that folder.
// Two dots are refused anywhere, so "a..b" fails too, while "a.b" passes.
void RequirePlainName(System::String* fileName, const char* message)
{
    const std::string name = Managed::ToUtf8(fileName);
    if (fileName == nullptr || name.empty() || name.find('/') != std::string::npos ||
        name.find('\\') != std::string::npos || name.find("..") != std::string::npos)
        Managed::RaiseNew<System::ArgumentException>(message);
}

System::String* GhostPath(System::String* fileName)
{
    RequirePlainName(fileName, "A ghost file name is a plain file name.");
    const std::string name = Managed::ToUtf8(fileName);
    return SaveFile::InFolder(ZozezEngine::Application::get_persistentDataPath(), name.c_str());
}
// What holds a contraption file's name and cannot be one (a folder, a pipe, a file larger
// than any contraption) is renamed aside: left there, it would fail every save of its level.
void SetAsideWhatIsNoContraption(System::String* path)
{
    if (!SaveFile::Occupied(path))
        return;
    std::string reason;
    // The length is asked only of a regular file. A path that is occupied but is no existing file
    // must be something else, such as a folder.
    if (!System::IO::File::Exists(path))
        reason = "not a regular file";
    else if (const int64_t length = System::IO::FileInfo::New(path)->get_Length();
             length > LevelDataLoader::kMaxFileBytes)
        reason = std::to_string(length) + " bytes, more than the " + std::to_string(LevelDataLoader::kMaxFileBytes) +
                 " a contraption file may hold";
    // An empty reason means a regular file within the limit, which stays in place; one of exactly
    // kMaxFileBytes still counts as within it.
    if (!reason.empty())
        SaveFile::SetAside(path, reason);
}
} // namespace

DataCipher* LevelDataLoader::Cipher()
{
    // Saving and loading share this one instance, so both work with the same password.
    if (s_Cipher == nullptr)
        s_Cipher = DataCipher::New(DataCipher::GetPassword(CipherPassword::ContraptionFiles));
    return s_Cipher;
}

System::String* LevelDataLoader::GetContraptionFileName(System::String* saveName)
{
    if (saveName == nullptr)
        Managed::RaiseNullReference();
    // The file name depends on the text encoding, the hash, the cut and the extension together.
    // Changing one of them makes existing saves unfindable, because loading recomputes the name
    // from the save name.
    System::ByteArray* digest = DataCipher::ComputeHash(System::Text::UTF8Encoding::New(false)->GetBytes(saveName));
    std::string stem = Managed::ToUtf8(System::BitConverter::ToString(digest)).substr(0, kStemCharacters);
    const std::string removed = kRemovedFromStem;
    // The search resumes at the same index because erasing moves the rest down: "AB-CD-" loses the
    // dash at 2, becomes "ABCD-", and the next dash is found at 4.
    for (size_t at = stem.find(removed); at != std::string::npos; at = stem.find(removed, at))
        stem.erase(at, removed.size());
    return Managed::NewString((stem + kContraptionExtension).c_str());
}

System::String* LevelDataLoader::GetContraptionFolder()
{
    return SaveFile::InFolder(ZozezEngine::Application::get_persistentDataPath(), kContraptionFolder);
}

System::String* LevelDataLoader::GetContraptionFilePath(System::String* saveName)
{
    const std::string name = Managed::ToUtf8(GetContraptionFileName(saveName));
    return SaveFile::InFolder(GetContraptionFolder(), name.c_str());
}

System::ByteArray* LevelDataLoader::ToXml(System::Object* record)
{
    using namespace System::Xml;
    // Written like every save file of the game: UTF-8 with its mark, two-space indents and
    // CR LF line breaks.
    System::IO::MemoryStream* stream = System::IO::MemoryStream::New();
    XmlWriterSettings* settings = XmlWriterSettings::New();
    settings->set_Indent(true);
    settings->set_IndentChars(Managed::NewString("  "));
    settings->set_NewLineChars(Managed::NewString(kLineBreak));
    settings->set_Encoding(System::Text::Encoding::get_UTF8());
    // The serializer is chosen by the record's runtime class, so one method serves both
    // contraptions and ghosts.
    Serialization::XmlSerializer::New(TypeObject(Managed::GetObjectClass(record)))
        ->Serialize(XmlWriter::Create(stream, settings), record);
    return stream->ToArray();
}

// Exceptions from malformed XML pass through here; each caller decides whether to swallow them.
// The result is untyped, and callers narrow it with Managed::As.
System::Object* LevelDataLoader::FromXml(Managed::Class* recordClass, System::ByteArray* bytes)
{
    return System::Xml::Serialization::XmlSerializer::New(TypeObject(recordClass))
        ->Deserialize(System::IO::MemoryStream::New(bytes));
}

bool LevelDataLoader::SaveContraptionDataset(System::String* saveName, ContraptionDataset* record)
{
    if (record == nullptr)
        Managed::RaiseArgumentNull("record");
    // Serializing and encrypting finish before the disk is touched and outside the try, so a
    // failure there reaches the caller instead of being reported as a refused save.
    System::ByteArray* ciphertext = Cipher()->Encrypt(ToXml(record));
    System::String* path = GetContraptionFilePath(saveName);
    System::String* folder = GetContraptionFolder();
    // A full or read-only disk must not stop the level: the previous build stays saved.
    try
    {
        // Raised inside the try so that a missing save folder goes through the same handler as a
        // disk error.
        if (Managed::GetStringLength(folder) == 0)
            Managed::RaiseNew<System::IO::IOException>("There is no save folder to write the contraption into.");
        System::IO::Directory::CreateDirectory(folder);
        // Must come before the write, which needs the path free of a folder or pipe. Inside the
        // try, a failed rename is handled like a failed write.
        SetAsideWhatIsNoContraption(path);
        SaveFile::WriteAtomically(path, SaveFile::Blocks(ciphertext), nullptr);
    }
    catch (const Managed::ManagedException& error)
    {
        // Only file errors become a false result; anything else is raised again unchanged.
        if (!SaveFile::IsFileError(error))
            throw;
        SaveFile::ReportSaveFailure(path, error);
        return false;
    }
    return true;
}

ContraptionDataset* LevelDataLoader::LoadContraptionDatasetFile(System::String* saveName)
{
    System::String* path = GetContraptionFilePath(saveName);
    // Runs before the existence test, so an entry renamed here is then found absent and the load
    // gives the empty record.
    SetAsideWhatIsNoContraption(path);
    if (!System::IO::File::Exists(path))
        return ContraptionDataset::New();
    // Any failure gives the empty record, without a message.
    try
    {
        System::ByteArray* plain = Cipher()->Decrypt(SaveFile::ReadWhole(path, kMaxFileBytes), 0);
        auto* record = Managed::As<ContraptionDataset>(FromXml(Managed::ClassOf<ContraptionDataset>(), plain));
        // A document that parses but leaves Units null counts as a failed load, so it falls
        // through to the empty record.
        if (record != nullptr && record->Units != nullptr)
            return record;
    }
    catch (const Managed::ManagedException&)
    {
    }
    return ContraptionDataset::New();
}

// The asset's bytes go straight to the XML reader without decryption. The engine's own object test
// comes first, as it also catches a destroyed asset whose pointer is not null.
ContraptionDataset* LevelDataLoader::LoadContraptionDatasetAsset(ZozezEngine::TextAsset* asset)
{
    // Any failure, a missing asset included, gives the empty record.
    if (!ZozezEngine::Object::op_Implicit(asset))
        return ContraptionDataset::New();
    try
    {
        auto* record =
            Managed::As<ContraptionDataset>(FromXml(Managed::ClassOf<ContraptionDataset>(), asset->get_bytes()));
        if (record != nullptr && record->Units != nullptr)
            return record;
    }
    catch (const Managed::ManagedException&)
    {
    }
    return ContraptionDataset::New();
}

// With name "Level" and index 0, a numbered export ends in "DemoContraptions/Level_01.xml".
// Without a number the separator remains: "PresetContraptions/Level_.xml".
System::String* LevelDataLoader::GetExportPath(System::String* name, bool numbered, int32_t index)
{
    RequirePlainName(name, "An exported contraption's name is a plain file name.");
    // name, separator, suffix, extension: the suffix is the number, or empty.
    char number[16] = "";
    // Two digits are a minimum, not a limit: index 99 gives "100".
    if (numbered)
        std::snprintf(number, sizeof(number), kExportNumberFormat, index + 1);
    const std::string file = Managed::ToUtf8(name) + kExportSeparator + number + kExportExtension;
    const std::string folder = Managed::ToUtf8(ZozezEngine::Application::get_dataPath()) + "/" +
                               (numbered ? kExportNumberedFolder : kExportNamedFolder);
    return Managed::NewString((folder + "/" + file).c_str());
}

void LevelDataLoader::ExportContraptionDataset(System::String* name, ContraptionDataset* record, bool numbered,
                                               int32_t index)
{
    // Building the path first means a bad name is raised before the record is checked or a folder
    // is created.
    System::String* path = GetExportPath(name, numbered, index);
    if (record == nullptr)
        Managed::RaiseArgumentNull("record");
    const std::string file = Managed::ToUtf8(path);
    // GetExportPath always puts a slash before the file name, and the name itself cannot hold one,
    // so cutting at the last slash leaves exactly the folder.
    System::IO::Directory::CreateDirectory(Managed::NewString(file.substr(0, file.rfind('/')).c_str()));
    SaveFile::WriteAtomically(path, SaveFile::Blocks(ToXml(record)), nullptr);
}

// Unlike the contraption save, nothing is caught here: a full or read-only disk raises to the
// caller.
void LevelDataLoader::SaveGhost(System::String* fileName, GhostPlayer* record)
{
    System::String* path = GhostPath(fileName);
    if (record == nullptr)
        Managed::RaiseArgumentNull("record");
    SaveFile::WriteAtomically(path, SaveFile::Blocks(ToXml(record)), nullptr);
}

GhostPlayer* LevelDataLoader::LoadGhost(System::String* fileName)
{
    // Any failure, a missing file included, gives the empty record.
    try
    {
        // GhostPath is called inside the try, which is what turns a refused name into an empty
        // record here.
        auto* record = Managed::As<GhostPlayer>(
            FromXml(Managed::ClassOf<GhostPlayer>(), SaveFile::ReadWhole(GhostPath(fileName), kMaxGhostBytes)));
        if (record != nullptr && record->Coords != nullptr)
            return record;
    }
    catch (const Managed::ManagedException&)
    {
    }
    return GhostPlayer::New();
}

GhostPlayer* LevelDataLoader::LoadGhostPlayer(System::String* fileName)
{
    // The bytes are read once and wrapped in two separate streams, since parsing the document uses
    // up the first.
    System::ByteArray* bytes = SaveFile::ReadWhole(GhostPath(fileName), kMaxGhostBytes);
    System::Xml::XmlDocument* document = System::Xml::XmlDocument::New();
    document->Load(System::IO::MemoryStream::New(bytes));
    System::Xml::XmlElement* root = document->get_DocumentElement();
    // The root element's name is compared before deserializing, so another record's document gives
    // null instead of an exception from the serializer.
    if (root == nullptr ||
        !Managed::StringEqualsUtf8(root->get_Name(), Managed::ClassOf<GhostPlayer>()->m_Name.c_str()))
        return nullptr;
    return Managed::As<GhostPlayer>(FromXml(Managed::ClassOf<GhostPlayer>(), bytes));
}
