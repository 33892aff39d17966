/*
 * Keeps typed values by key in memory and stores them as an XML document, optionally encrypted
 * behind a digest. Saving runs from BuildDocument through Save to WriteFileSafely; loading runs
 * from LoadFile through DecodeFile to ParseXml, which returns a new map that replaces the entries
 * only when the whole file was accepted. Load falls back from the file to its backup and then to
 * the copy that Backup makes. The keepBackup flag links the two directions: a failed load sets it,
 * and the next successful save clears it.
 */
#include "game/savedata/XmlDataStore.h"

#include "game/savedata/DebugUtil.h"
#include "game/savedata/SaveFile.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/Encoding.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/Objects.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/XmlDocument.h"
#include "platform/runtime/XmlWriter.h"

#include <string>

namespace
{
using BlockList = SaveFile::BlockList;

// Element names by value kind, as the file spells them.
constexpr const char* kInt32Element = "Int32";
// These names are the file format: BuildDocument writes them and ParseXml compares against them,
// so changing one makes entries in existing files unknown, and unknown entries are skipped.
constexpr const char* kSingleElement = "Single";
constexpr const char* kBooleanElement = "Boolean";
constexpr const char* kStringElement = "String";
constexpr const char* kRootElement = "data";
constexpr const char* kKeyAttribute = "key";
constexpr const char* kValueAttribute = "value";

// The length is passed along, so the text does not depend on a terminating zero.
System::String* StoreText(const std::string& text)
{
    return Managed::NewString(text.c_str(), text.size());
}

System::String* WithSuffix(System::String* path, const char* suffix)
{
    return Managed::ConcatStrings(path, Managed::NewString(suffix));
}

void RequireKey(System::String* key)
{
    if (key == nullptr)
        Managed::RaiseArgumentNull("key");
}

// Changes ASCII letters only and trims spaces, tabs and line ends, so " True " becomes "true";
// text of nothing but blanks becomes empty.
std::string TrimmedLower(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    const size_t last = text.find_last_not_of(" \t\r\n");
    std::string out = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    for (char& c : out)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return out;
}

} // namespace

XmlDataStore* XmlDataStore::New(System::String* storePath, bool isEncrypted, System::String* password)
{
    XmlDataStore* store = Managed::New<XmlDataStore>();
    store->Ctor(storePath, isEncrypted, password);
    return store;
}

// A null path is refused, but an empty one is accepted: Load then does nothing and each save fails
// with a logged error. The cipher is created even for a plain store, where Save and DecodeFile do
// not use it.
void XmlDataStore::Ctor(System::String* storePath, bool isEncrypted, System::String* password)
{
    if (storePath == nullptr)
        Managed::RaiseArgumentNull("path");
    entries = EntryMap::New();
    path = storePath;
    encrypted = isEncrypted;
    cipher = DataCipher::New(password);
}

// The typed setters all end here. Null is refused because the class of the stored object is what
// tells an entry's kind. Setting an existing key replaces the value even when the kind differs, so
// SetString after SetInt turns the entry into a string.
void XmlDataStore::SetValue(System::String* key, System::Object* value)
{
    RequireKey(key);
    if (value == nullptr)
        Managed::RaiseArgumentNull("value");
    Modify([&](EntryMap* map) { map->set_Item(key, value); });
}

void XmlDataStore::SetInt(System::String* key, int32_t value)
{
    SetValue(key, Managed::BoxValue(value));
}

void XmlDataStore::SetFloat(System::String* key, float value)
{
    SetValue(key, Managed::BoxValue(value));
}

// Gives the value a float has after being saved and loaded, by formatting and parsing it once.
// Seven significant digits are kept, so 16777216 becomes "1.677722E+07" and returns as 16777220.
// The format must stay the same as in BuildDocument, or the answer no longer matches the file.
float XmlDataStore::KeptFloat(float value)
{
    std::string number;
    Managed::FormatNumber(value, true, false, "G7", number);
    float kept = value;
    return System::Single::TryParse(StoreText(number), kept) ? kept : value;
}

void XmlDataStore::SetBool(System::String* key, bool value)
{
    SetValue(key, Managed::BoxValue(value));
}

void XmlDataStore::SetString(System::String* key, System::String* value)
{
    SetValue(key, value);
}

// Kinds must match exactly: an entry stored as an integer and read as a float raises an invalid
// cast instead of being converted. A missing key is no error; found is false and the typed getters
// return their default.
System::Object* XmlDataStore::GetValue(System::String* key, Managed::Class* kind, bool& found)
{
    RequireKey(key);
    System::Object* value = nullptr;
    found = entries->TryGetValue(key, value);
    if (found && Managed::GetObjectClass(value) != kind)
        Managed::RaiseInvalidCast();
    return value;
}

int32_t XmlDataStore::GetInt(System::String* key, int32_t defaultValue)
{
    bool found = false;
    System::Object* value = GetValue(key, Managed::ClassOf<int32_t>(), found);
    return found ? Managed::UnboxValue<int32_t>(value) : defaultValue;
}

float XmlDataStore::GetFloat(System::String* key, float defaultValue)
{
    bool found = false;
    System::Object* value = GetValue(key, Managed::ClassOf<float>(), found);
    return found ? Managed::UnboxValue<float>(value) : defaultValue;
}

bool XmlDataStore::GetBool(System::String* key, bool defaultValue)
{
    bool found = false;
    System::Object* value = GetValue(key, Managed::ClassOf<bool>(), found);
    return found ? Managed::UnboxValue<bool>(value) : defaultValue;
}

System::String* XmlDataStore::GetString(System::String* key, System::String* defaultValue)
{
    bool found = false;
    System::Object* value = GetValue(key, Managed::ClassOf<System::String>(), found);
    return found ? static_cast<System::String*>(value) : defaultValue;
}

// A missing key counts as 0. The sum is made in 64 bits, so 2147483647 plus 1 is 2147483648 and is
// cut to maximum instead of wrapping to a negative number. With 95 stored, amount 10 and the range
// 0 to 100, the result stored and returned is 100.
int32_t XmlDataStore::AddIntClamped(System::String* key, int32_t amount, int32_t minimum, int32_t maximum)
{
    const int64_t sum = static_cast<int64_t>(GetInt(key, 0)) + amount;
    const int32_t clamped = sum < minimum ? minimum : (sum > maximum ? maximum : static_cast<int32_t>(sum));
    SetInt(key, clamped);
    return clamped;
}

bool XmlDataStore::HasKey(System::String* key)
{
    RequireKey(key);
    return entries->ContainsKey(key);
}

void XmlDataStore::DeleteKey(System::String* key)
{
    RequireKey(key);
    Modify([&](EntryMap* map) { map->Remove(key); });
}

void XmlDataStore::DeleteAll()
{
    Modify([](EntryMap* map) { map->Clear(); });
}

// Writes one element per entry, named after the value's kind, with key and value as attributes.
// The writer escapes special characters, so keys and strings are passed as they are.
System::ByteArray* XmlDataStore::BuildDocument()
{
    using namespace System::Xml;
    System::IO::MemoryStream* stream = System::IO::MemoryStream::New();
    XmlWriterSettings* settings = XmlWriterSettings::New();
    settings->set_Indent(true);
    settings->set_IndentChars(Managed::NewString("  "));
    settings->set_NewLineChars(Managed::NewString("\r\n"));
    settings->set_Encoding(System::Text::Encoding::get_UTF8());
    XmlWriter* writer = XmlWriter::Create(stream, settings);
    writer->WriteStartDocument();
    writer->WriteStartElement(Managed::NewString(kRootElement));
    System::String* keyName = Managed::NewString(kKeyAttribute);
    System::String* valueName = Managed::NewString(kValueAttribute);
    entries->ForEach(
        [&](System::String* key, System::Object* value)
        {
            Managed::Class* kind = Managed::GetObjectClass(value);
            // Strings are the case left over after the three tests below, so a new value kind
            // needs its own branch here and in ParseXml, or the cast in the last branch would be
            // wrong for it.
            const char* element = kStringElement;
            System::String* text = nullptr;
            if (kind == Managed::ClassOf<int32_t>())
            {
                element = kInt32Element;
                text = StoreText(Managed::FormatInt64(Managed::UnboxValue<int32_t>(value)));
            }
            else if (kind == Managed::ClassOf<float>())
            {
                std::string number;
                // The same format as in KeptFloat, which predicts what this text reads back as.
                Managed::FormatNumber(Managed::UnboxValue<float>(value), true, false, "G7", number);
                element = kSingleElement;
                text = StoreText(number);
            }
            else if (kind == Managed::ClassOf<bool>())
            {
                element = kBooleanElement;
                text = Managed::NewString(Managed::UnboxValue<bool>(value) ? "True" : "False");
            }
            else
            {
                text = static_cast<System::String*>(value);
            }
            writer->WriteStartElement(Managed::NewString(element));
            writer->WriteAttributeString(keyName, key);
            writer->WriteAttributeString(valueName, text);
            writer->WriteEndElement();
        });
    writer->WriteEndDocument();
    // Closing pushes the writer's buffered text into the stream, so it must come before ToArray or
    // the end of the document could be missing.
    writer->Close();
    return stream->ToArray();
}

bool XmlDataStore::Save()
{
    System::ByteArray* document = BuildDocument();
    BlockList* blocks = BlockList::New();
    if (encrypted)
    {
        System::ByteArray* ciphertext = cipher->Encrypt(document);
        // The digest covers the encrypted bytes and goes first, because DecodeFile expects it at
        // the start of the file. As two blocks they are written one after another without being
        // joined in memory.
        blocks->Add(DataCipher::ComputeHash(ciphertext));
        blocks->Add(ciphertext);
    }
    else
    {
        blocks->Add(document);
    }
    return WriteFileSafely(path, blocks);
}

// Any managed error becomes a log line and false, so callers need no handler.
bool XmlDataStore::WriteFileSafely(System::String* file, BlockList* blocks)
{
    try
    {
        // After a failed load the file at the path is not a save to keep as the backup.
        SaveFile::WriteAtomically(file, blocks, keepBackup ? nullptr : WithSuffix(file, kBackupSuffix));
    }
    catch (const Managed::ManagedException& e)
    {
        SaveFile::ReportSaveFailure(file, e);
        return false;
    }
    // Both flags change only after the write succeeded; after a failure the next save still knows
    // that the file at the path must not become the backup.
    dirty = false;
    keepBackup = false;
    return true;
}

XmlDataStore::EntryMap* XmlDataStore::LoadFile(System::String* file)
{
    return DecodeFile(SaveFile::ReadWhole(file, kMaxFileBytes));
}

// An encrypted file is the digest followed by the ciphertext. The length test comes first, so the
// byte count passed to the hash cannot be negative, and the digest is compared before decryption,
// so damaged bytes are reported as a mismatch rather than as a cipher or XML error.
XmlDataStore::EntryMap* XmlDataStore::DecodeFile(System::ByteArray* bytes)
{
    if (!encrypted)
        return ParseXml(bytes);
    if (bytes->Length() < kDigestSize)
        Managed::RaiseNew<System::IO::IOException>(kShortFileMessage);
    System::ByteArray* digest = DataCipher::ComputeHashRange(bytes, kDigestSize, bytes->Length() - kDigestSize);
    for (int32_t i = 0; i < kDigestSize; ++i)
        if (digest->Data()[i] != bytes->Data()[i])
            Managed::RaiseNew<System::IO::IOException>(kDigestMismatchMessage);
    return ParseXml(cipher->Decrypt(bytes, kDigestSize));
}

// Structural faults, such as a wrong root or a missing attribute, reject the whole file, while a
// value that does not parse costs only its own entry. Entries are collected in a new map, so an
// exception halfway leaves the store's current entries alone.
XmlDataStore::EntryMap* XmlDataStore::ParseXml(System::ByteArray* bytes)
{
    System::Xml::XmlDocument* document = System::Xml::XmlDocument::New();
    document->Load(System::IO::MemoryStream::New(bytes));
    System::Xml::XmlElement* root = document->get_DocumentElement();
    if (root == nullptr || !Managed::StringEqualsUtf8(root->get_Name(), kRootElement))
        Managed::RaiseNew<System::Xml::XmlException>(kMissingRootMessage);
    EntryMap* fresh = EntryMap::New();
    System::String* keyName = Managed::NewString(kKeyAttribute);
    System::String* valueName = Managed::NewString(kValueAttribute);
    System::Xml::XmlNodeList* children = root->get_ChildNodes();
    for (int32_t i = 0; i < children->get_Count(); ++i)
    {
        // Comments and other nodes that are not elements give null here and are passed over.
        auto* element = Managed::As<System::Xml::XmlElement>(children->Item(i));
        if (element == nullptr)
            continue;
        const std::string name = Managed::ToUtf8(element->get_Name());
        const bool known = name == kInt32Element || name == kSingleElement || name == kBooleanElement ||
                           name == kStringElement;
        if (!known)
            continue;
        if (!element->HasAttribute(valueName))
            Managed::RaiseNew<System::Xml::XmlException>("A store entry has no value.");
        System::String* text = element->GetAttribute(valueName);
        System::Object* value = nullptr;
        if (name == kInt32Element)
        {
            int32_t number = 0;
            // Text that is no 32-bit integer, such as "99999999999", leaves value null, and the
            // entry is dropped further down.
            if (System::Int32::TryParse(text, System::NumberStyles::Integer, nullptr, number))
                value = Managed::BoxValue(number);
        }
        else if (name == kSingleElement)
        {
            float number = 0.0F;
            if (System::Single::TryParse(text, number))
                value = Managed::BoxValue(number);
        }
        else if (name == kBooleanElement)
        {
            // BuildDocument writes "True" and "False"; comparing in lower case also accepts other
            // spellings, such as "TRUE".
            const std::string word = TrimmedLower(Managed::ToUtf8(text));
            if (word == "true" || word == "false")
                value = Managed::BoxValue(word == "true");
        }
        else
        {
            value = text;
        }
        // This test comes before the key test, so an entry with an unreadable value is skipped
        // even when it has no key.
        if (value == nullptr)
            continue;
        if (!element->HasAttribute(keyName))
            Managed::RaiseNew<System::Xml::XmlException>("A store entry has no key.");
        // When a key occurs twice, the later element wins.
        fresh->set_Item(element->GetAttribute(keyName), value);
    }
    return fresh;
}

// Tries the three files in order and stops at the first that decodes. If none does, the entries in
// memory stay as they were. Say the main file is damaged: it is renamed aside, keepBackup is set
// and the backup is loaded. The next save then writes the main file without touching that backup,
// and the save after it makes backups again.
void XmlDataStore::Load()
{
    // No folder, no file: and the suffixes alone would name files in the current folder.
    if (Managed::GetStringLength(path) == 0)
        return;
    System::String* candidates[] = {path, WithSuffix(path, kBackupSuffix), WithSuffix(path, kCopySuffix)};
    for (size_t i = 0; i < 3; ++i)
    {
        System::String* file = candidates[i];
        // Whatever holds the name and does not read as a store (a folder, a pipe, a file that
        // is too large or cannot be read or decoded) is set aside; a store file left in place
        // must not become the backup at the next save.
        if (!SaveFile::Occupied(file))
            continue;
        std::string reason;
        try
        {
            // The assignment happens only when LoadFile returns, so a failed candidate does not
            // disturb the entries.
            entries = LoadFile(file);
            dirty = true;
            return;
        }
        catch (const Managed::ManagedException& e)
        {
            reason = Managed::ToUtf8(Managed::GetExceptionMessage(e.Object()));
        }
        // SetAside runs for each failed candidate, but only the main file (i is 0) matters to the
        // flag, since that is the file a save would turn into the backup.
        if (SaveFile::SetAside(file, reason) && i == 0)
            keepBackup = true;
    }
}

// Tries the same files in the same order as Load but renames and logs nothing and leaves dirty and
// keepBackup alone. A missing file raises inside LoadFile and simply leads to the next candidate.
bool XmlDataStore::LoadReadOnly()
{
    if (Managed::GetStringLength(path) == 0)
        return false;
    // The empty suffix stands for the main file itself.
    for (const char* suffix : {"", kBackupSuffix, kCopySuffix})
    {
        try
        {
            entries = LoadFile(WithSuffix(path, suffix));
            return true;
        }
        catch (const Managed::ManagedException&)
        {
        }
    }
    return false;
}

// keepBackup alone is not enough, because it is also set when the damaged file was moved away; the
// file must still be there.
bool XmlDataStore::get_LoadFailedInPlace()
{
    return keepBackup && System::IO::File::Exists(path);
}

// Copies the bytes on disk without decoding them, so changes not yet saved are not included. A
// missing or empty file returns early and leaves an earlier copy untouched, and so does a failure
// before the rename, because the copy is written atomically too. Errors are dropped without a log
// line.
void XmlDataStore::Backup()
{
    try
    {
        if (!System::IO::File::Exists(path) || System::IO::FileInfo::New(path)->get_Length() == 0)
            return;
        SaveFile::WriteAtomically(WithSuffix(path, kCopySuffix),
                                  SaveFile::Blocks(SaveFile::ReadWhole(path, kMaxFileBytes)), nullptr);
    }
    catch (const Managed::ManagedException&)
    {
    }
}
