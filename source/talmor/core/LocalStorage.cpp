#include "source/talmor/core/LocalStorage.h"

#include "Basalt/source/io/AppDataInputStream.h"
#include "Basalt/source/io/AppDataOutputStream.h"
#include "Basalt/source/io/File.h"
#include "Basalt/source/lang/Log.h"
#include "Basalt/source/util/AES.h"
#include "Basalt/source/util/BaseN.h"
#include "Basalt/source/util/SHA1.h"
#include "platform/crypto/Crypto.h"
#include "source/talmor/core/CloudRegistry.h"
#include "source/talmor/core/Exception.h"

#include <mutex>
#include <vector>

namespace bml
{
namespace
{

constexpr const char* kStorageFolder = "localstorage";
constexpr const char* kStorageKeyItem = "cloud.localstorage.key";
// Marks a text that deciphered with the right key.
constexpr const char* kStorageMagic = "LS1\n";
constexpr size_t kStorageKeySize = 32;

std::vector<unsigned char> storageKey()
{
    static std::mutex* mutex = new std::mutex();
    std::lock_guard<std::mutex> lock(*mutex);
    std::string hex = SecretStore::get(kStorageKeyItem);
    std::string bytes;
    try
    {
        bytes = util::Base16::decode(hex);
    }
    catch (const std::exception&)
    {
        bytes.clear();
    }
    if (bytes.size() != kStorageKeySize)
    {
        std::vector<uint8_t> fresh(kStorageKeySize);
        if (!Crypto::RandomBytes(fresh.data(), fresh.size()))
            throw Exception("LocalStorageImpl: no random key");
        bytes.assign(fresh.begin(), fresh.end());
        SecretStore::set(kStorageKeyItem, util::Base16::encode(bytes));
    }
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

} // namespace

std::string LocalStorage::fileFor(const std::string& name)
{
    return std::string(kStorageFolder) + "/" + util::sha1Hex(name);
}

LocalStorage::LocalStorage(const std::string& name) : m_File(fileFor(name))
{
    std::vector<unsigned char> sealed;
    try
    {
        if (!io::appdata::exists(m_File))
            return;
        io::AppDataInputStream input(m_File);
        unsigned char buffer[4096];
        for (int count = input.read(buffer, sizeof buffer); count > 0; count = input.read(buffer, sizeof buffer))
            sealed.insert(sealed.end(), buffer, buffer + count);
    }
    catch (const std::exception&)
    {
        throw Exception("LocalStorageImpl: file could not be loaded.");
    }
    if (sealed.size() <= static_cast<size_t>(util::AES::BLOCK_SIZE))
        return;
    const std::vector<unsigned char> iv(sealed.begin(), sealed.begin() + util::AES::BLOCK_SIZE);
    const std::vector<unsigned char> cipher(sealed.begin() + util::AES::BLOCK_SIZE, sealed.end());
    std::vector<unsigned char> plain;
    util::AES aes(storageKey(), util::AES::KEY_LENGTH_BITS_256, util::AES::PAD_MODE_PKCS7, iv);
    if (!aes.decrypt(cipher, plain))
        return;
    const std::string text(plain.begin(), plain.end());
    if (text.rfind(kStorageMagic, 0) == 0)
        m_Content = text.substr(std::string(kStorageMagic).size());
}

void LocalStorage::setContent(const std::string& text)
{
    m_Content = text;
    m_Changed = true;
}

LocalStorage::~LocalStorage()
{
    if (!m_Changed)
        return;
    try
    {
        std::vector<unsigned char> iv(util::AES::BLOCK_SIZE);
        if (!Crypto::RandomBytes(iv.data(), iv.size()))
            throw Exception("no random bytes");
        const std::string text = kStorageMagic + m_Content;
        std::vector<unsigned char> cipher;
        util::AES aes(storageKey(), util::AES::KEY_LENGTH_BITS_256, util::AES::PAD_MODE_PKCS7, iv);
        aes.encrypt(std::vector<unsigned char>(text.begin(), text.end()), cipher);
        std::vector<unsigned char> sealed = iv;
        sealed.insert(sealed.end(), cipher.begin(), cipher.end());
        lang::Ptr<io::AppDataOutputStream> output = io::openAppDataOutputStream(m_File, true);
        output->write(sealed.data(), static_cast<int>(sealed.size()));
    }
    catch (const std::exception&)
    {
        lang::log::log("LocalStorage", __FILE__, __func__, __LINE__, lang::log::LEVEL_ERROR,
                       "LocalStorageImpl: file could not be saved.");
    }
}

} // namespace bml
