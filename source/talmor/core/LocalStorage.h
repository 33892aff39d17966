#pragma once
// bml::LocalStorage: one named text kept enciphered in a file of the application-data folder
// (AES-256, chained blocks from a zero vector, random padding whose last byte counts it; no
// header; an empty text is an empty file). The name is a relative path inside the folder.
// Opening reads it: an absent file reads as "", and so does one that does not decipher,
// which is moved aside (name + ".unreadable") and logged rather than overwritten later.
// save writes the text (once set) and throws when it cannot (no folder is made for it); the
// destructor writes it again.
// One object per thread; objects on one name are independent.

#include <memory>
#include <string>
#include <vector>

namespace bml
{

class LocalStorageImpl;

class LocalStorage
{
public:
    // bml::Exception "LocalStorageImpl: file could not be loaded." on a read error or a name
    // that leaves the folder (absolute, "..", NUL).
    explicit LocalStorage(const std::string& name);
    // Writes the file when the text was set. A failed write throws bml::Exception
    // "LocalStorageImpl: file could not be saved." unless another exception is already
    // on its way, when it is logged instead.
    ~LocalStorage() noexcept(false);
    LocalStorage(const LocalStorage&) = delete;
    LocalStorage& operator=(const LocalStorage&) = delete;

    const std::string& getContent() const;
    void setContent(const std::string& text);
    // Writes the file now when the text was set; the same failure as the destructor's.
    void save();

    // The files' key: 32 bytes, the same for every file. A setting of the application; by
    // default a constant of this SDK, so files outlive the process and the device's keychain.
    static void setKey(const std::vector<unsigned char>& key);
    static void resetKey();

    // What an unreadable file is renamed to.
    static constexpr const char* kUnreadableSuffix = ".unreadable";

private:
    std::unique_ptr<LocalStorageImpl> m_Impl;
};

} // namespace bml
