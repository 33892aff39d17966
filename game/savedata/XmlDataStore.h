#pragma once
// XmlDataStore: the game's typed key-value store (Int32, Single, Boolean and String values
// under ordinal text keys), kept in memory and saved whole to one XML file, plain or
// encrypted (a 20-byte SHA-1 digest of the ciphertext, then AES-256-CBC of the document).
//
// Saving never loses the previous save: the document goes to a temporary file that is
// flushed to disk, the current store file is copied to a side file, the temporary file is
// renamed over the store file, and only then does the side copy become the backup. A
// failure at any step returns false with the store file and backup as they were. Loading
// tries the store file, then the backup, then the copy Backup() wrote; each attempt parses
// into a fresh map and replaces the entries only when it succeeds. A file that fails its
// digest, decryption, parse or read, one whose length does not fit a signed 32-bit count,
// and anything at a file's name that is not a regular file (a folder, a pipe), is renamed
// aside under a new name that is never overwritten, with one error line naming it, so no
// later save can rotate it into the backup. A failed save logs the file and the reason.
// Main thread only.

#include "game/savedata/DataCipher.h"
#include "game/savedata/SaveFile.h"
#include "platform/runtime/Dictionary.h"
#include "platform/runtime/List.h"

#include <climits>
#include <string>

class XmlDataStore : public System::Object
{
    ZZ_CLASS(XmlDataStore, System::Object);

public:
    using EntryMap = System::Collections::Generic::Dictionary<System::String*, System::Object*>;

    static constexpr const char* kBackupSuffix = ".bak";
    static constexpr const char* kCopySuffix = ".copy";
    // Damaged files are kept as path + this suffix + a number.
    static constexpr const char* kDamagedSuffix = SaveFile::kDamagedSuffix;
    // No store file is read past the largest signed 32-bit length.
    static constexpr int64_t kMaxFileBytes = INT32_MAX;
    static constexpr const char* kShortFileMessage = "The file is too short to hold its digest.";
    static constexpr const char* kDigestMismatchMessage = "The file's digest does not match its content.";
    static constexpr const char* kMissingRootMessage = "The document has no \"data\" root element.";
    static constexpr int32_t kDigestSize = 20;

    ZZ_PRIVATE_FIELD(System::String*, path);
    ZZ_PRIVATE_FIELD(bool, encrypted);
    ZZ_PRIVATE_FIELD(EntryMap*, entries);
    ZZ_PRIVATE_FIELD(bool, dirty);
    ZZ_PRIVATE_FIELD(DataCipher*, cipher);
    // The store file failed to load: the next save must not turn what is there into the backup.
    ZZ_PRIVATE_FIELD(bool, keepBackup);

    // An empty, clean store; nothing is read until Load. ArgumentNullException for a null
    // path or password (the empty password is valid).
    static XmlDataStore* New(System::String* storePath, bool isEncrypted, System::String* password);
    void Ctor(System::String* storePath, bool isEncrypted, System::String* password);
    ZZ_CONSTRUCTOR(Ctor);

    System::String* get_Path() { return path; }
    ZZ_METHOD(get_Path);
    void set_Path(System::String* value) { path = value; }
    ZZ_METHOD(set_Path);
    bool get_IsDirty() { return dirty; }
    ZZ_METHOD(get_IsDirty);

    // Setters replace any value (and kind) under the key. A null key raises
    // ArgumentNullException; so does a null text (an absent text cannot be saved).
    void SetInt(System::String* key, int32_t value);
    ZZ_METHOD(SetInt);
    void SetFloat(System::String* key, float value);
    ZZ_METHOD(SetFloat);
    // The float as the file keeps it (seven significant digits): what a later load reads back.
    static float KeptFloat(float value);
    void SetBool(System::String* key, bool value);
    ZZ_METHOD(SetBool);
    void SetString(System::String* key, System::String* value);
    ZZ_METHOD(SetString);
    // The stored value, or the default when the key is absent; InvalidCastException when
    // the key holds another kind.
    int32_t GetInt(System::String* key, int32_t defaultValue);
    ZZ_METHOD(GetInt);
    float GetFloat(System::String* key, float defaultValue);
    ZZ_METHOD(GetFloat);
    bool GetBool(System::String* key, bool defaultValue);
    ZZ_METHOD(GetBool);
    System::String* GetString(System::String* key, System::String* defaultValue);
    ZZ_METHOD(GetString);
    // (stored or 0) + amount in 64 bits, clamped to [minimum, maximum], stored and returned.
    int32_t AddIntClamped(System::String* key, int32_t amount, int32_t minimum, int32_t maximum);
    ZZ_METHOD(AddIntClamped);
    bool HasKey(System::String* key);
    ZZ_METHOD(HasKey);
    // Marks the store dirty even when the key is absent.
    void DeleteKey(System::String* key);
    ZZ_METHOD(DeleteKey);
    void DeleteAll();
    ZZ_METHOD(DeleteAll);
    int32_t get_Count() { return entries->get_Count(); }
    ZZ_METHOD(get_Count);

    // Writes the whole store (dirty or not); true when the file was replaced.
    // ArgumentException when a key or text holds a character XML cannot carry.
    bool Save();
    ZZ_METHOD(Save);
    // Fills the entries from the store file, else the backup, else the copy; keeps them
    // when none loads. Never raises for file problems.
    void Load();
    ZZ_METHOD(Load);
    // Load for a reader beside the game: the first of the store file, backup and copy that
    // reads fills the entries; nothing is renamed, written or logged. False when none reads.
    bool LoadReadOnly();
    ZZ_METHOD(LoadReadOnly);
    // The last load met a store file it could not read and could not set aside: it is still
    // at the path, and a save would replace it. Cleared by a successful save.
    bool get_LoadFailedInPlace();
    ZZ_METHOD(get_LoadFailedInPlace);
    // Copies a non-empty store file to the copy file; errors are ignored.
    void Backup();
    ZZ_METHOD(Backup);

private:
    // The document's bytes as Save writes them (before encryption).
    System::ByteArray* BuildDocument();
    // The entries a file holds; raises for a file that cannot be read or is damaged.
    EntryMap* LoadFile(System::String* file);
    // The entries of a store file's bytes; raises for damaged bytes.
    EntryMap* DecodeFile(System::ByteArray* bytes);
    void SetValue(System::String* key, System::Object* value);
    // Applies one change to the entries and marks the store dirty; every change goes through it.
    template <class Change>
    void Modify(Change&& change)
    {
        change(entries);
        dirty = true;
    }
    // The typed lookup behind the four getters: found is false for an absent key;
    // InvalidCastException when the entry holds another kind.
    System::Object* GetValue(System::String* key, Managed::Class* kind, bool& found);
    EntryMap* ParseXml(System::ByteArray* bytes);
    bool WriteFileSafely(System::String* file, System::Collections::Generic::List<System::ByteArray*>* blocks);
};
