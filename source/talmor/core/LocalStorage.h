#pragma once
// bml::LocalStorage: one named text kept enciphered in the application-data folder (the
// file is named by a digest of the name, so any name is safe). Opening reads it; an absent
// file, or one that does not decipher, reads as ""; the destructor writes it back when it
// was changed. The key is a keychain item (memory only without a keychain, so files then
// do not outlive the process's key). One object per thread.

#include <string>

namespace bml
{

class LocalStorage
{
public:
    // bml::Exception "LocalStorageImpl: file could not be loaded." on a read error.
    explicit LocalStorage(const std::string& name);
    // Writes back when changed; failures are logged ("LocalStorageImpl: file could not be saved.").
    ~LocalStorage();
    LocalStorage(const LocalStorage&) = delete;
    LocalStorage& operator=(const LocalStorage&) = delete;

    std::string getContent() const { return m_Content; }
    void setContent(const std::string& text);

    // The file, relative to the application-data folder, that holds a name's text.
    static std::string fileFor(const std::string& name);

private:
    std::string m_File;
    std::string m_Content;
    bool m_Changed = false;
};

} // namespace bml
