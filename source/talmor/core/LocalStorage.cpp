#include "source/talmor/core/LocalStorage.h"

#include "Basalt/source/io/AppDataInputStream.h"
#include "Basalt/source/io/AppDataOutputStream.h"
#include "Basalt/source/io/File.h"
#include "Basalt/source/io/InputStream.h"
#include "Basalt/source/lang/Log.h"
#include "Basalt/source/util/AES.h"
#include "source/talmor/core/Exception.h"

#include <exception>
#include <mutex>

namespace bml
{
namespace
{

constexpr size_t kLocalStorageKeySize = 32;
// The default key is 32 printable bytes, the same in every build that reads another's files.
// It stands nowhere in the program as it is: each byte is kept masked and unmasked one by one
// into zeroed storage when the key is needed.
constexpr unsigned char kMaskedKey[kLocalStorageKeySize] = {
    0x0e, 0x18, 0x90, 0xbe, 0x41, 0x0f, 0x5f, 0xbb, 0x2d, 0xa2, 0x45, 0x37, 0xc5, 0x31, 0x77, 0x8d,
    0x4b, 0x6e, 0x29, 0xd9, 0x95, 0x5b, 0xf3, 0x24, 0x63, 0x69, 0x38, 0x11, 0x54, 0x82, 0x05, 0x3a};
// Read through a volatile so the compiler cannot fold the unmasked key into a constant.
volatile unsigned char g_KeyMaskSeed = 0x5a;

std::vector<unsigned char> defaultKey()
{
    std::vector<unsigned char> key(kLocalStorageKeySize, 0);
    unsigned char mask = g_KeyMaskSeed;
    for (size_t i = 0; i < kLocalStorageKeySize; ++i)
    {
        key[i] = static_cast<unsigned char>(kMaskedKey[i] ^ mask);
        mask = static_cast<unsigned char>(mask * 29 + 71);
    }
    return key;
}

std::mutex& keyMutex()
{
    static std::mutex* mutex = new std::mutex();
    return *mutex;
}

std::vector<unsigned char>& keySetting()
{
    static std::vector<unsigned char>* key = new std::vector<unsigned char>();
    return *key;
}

// The key setting, or the built-in key.
std::vector<unsigned char> currentKey()
{
    std::lock_guard<std::mutex> lock(keyMutex());
    if (!keySetting().empty())
        return keySetting();
    return defaultKey();
}

bool nameStaysInside(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name.find('\0') != std::string::npos)
        return false;
    size_t start = 0;
    while (start <= name.size())
    {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2)
            return false;
        start = end + 1;
    }
    return true;
}

void logLocalStorage(int level, const char* function, const std::string& text)
{
    lang::log::log("LocalStorage", "core/LocalStorage", function, __LINE__, level, "%s", text.c_str());
}

} // namespace

void LocalStorage::setKey(const std::vector<unsigned char>& key)
{
    if (key.size() != kLocalStorageKeySize)
        throw Exception("LocalStorage: the key must have 32 bytes");
    std::lock_guard<std::mutex> lock(keyMutex());
    keySetting() = key;
}

void LocalStorage::resetKey()
{
    std::lock_guard<std::mutex> lock(keyMutex());
    keySetting().clear();
}

// One file's state: its key, its whole text, its name and whether the text was set.
class LocalStorageImpl
{
public:
    explicit LocalStorageImpl(const std::string& name) : key(kLocalStorageKeySize, 0), fileName(name)
    {
        const std::vector<unsigned char> value = currentKey();
        for (size_t i = 0; i < kLocalStorageKeySize; ++i)
            key[i] = value[i];
    }

    void load();
    void save();

    std::vector<unsigned char> key;
    std::string content;
    std::string fileName;
    bool dirty = false;
};

void LocalStorageImpl::load()
{
    if (!nameStaysInside(fileName))
        throw Exception("LocalStorageImpl: file could not be loaded.");
    std::vector<unsigned char> sealed;
    try
    {
        if (!io::appdata::exists(fileName))
            return;
        io::AppDataInputStream input(fileName);
        unsigned char buffer[4096];
        for (int count = input.read(buffer, sizeof buffer); count > 0; count = input.read(buffer, sizeof buffer))
            sealed.insert(sealed.end(), buffer, buffer + count);
    }
    catch (const std::exception&)
    {
        throw Exception("LocalStorageImpl: file could not be loaded.");
    }
    std::vector<unsigned char> plain;
    util::AES aes(key, util::AES::KEY_LENGTH_BITS_256, util::AES::PAD_MODE_ISO10126);
    if (aes.decrypt(sealed, plain))
    {
        content.assign(plain.begin(), plain.end());
        return;
    }
    // Kept for inspection and never overwritten: the next save starts a new file.
    const std::string base = io::getAppDataPath() + "/";
    try
    {
        io::rename(base + fileName, base + fileName + LocalStorage::kUnreadableSuffix);
        logLocalStorage(lang::log::LEVEL_ERROR, "LocalStorage",
                        "unreadable file " + fileName + " moved to " + fileName + LocalStorage::kUnreadableSuffix);
    }
    catch (const std::exception& e)
    {
        logLocalStorage(lang::log::LEVEL_ERROR, "LocalStorage",
                        "unreadable file " + fileName + " could not be moved aside: " + e.what());
        throw Exception("LocalStorageImpl: file could not be loaded.");
    }
}

void LocalStorageImpl::save()
{
    if (!dirty)
        return;
    try
    {
        std::vector<unsigned char> cipher;
        util::AES aes(key, util::AES::KEY_LENGTH_BITS_256, util::AES::PAD_MODE_ISO10126);
        aes.encrypt(std::vector<unsigned char>(content.begin(), content.end()), cipher);
        // No folders are made: a name in a folder that does not exist cannot be saved.
        lang::Ptr<io::AppDataOutputStream> output(new io::AppDataOutputStream(fileName));
        if (!cipher.empty())
            output->write(cipher.data(), static_cast<int>(cipher.size()));
    }
    catch (const std::exception&)
    {
        throw Exception("LocalStorageImpl: file could not be saved.");
    }
}

LocalStorage::LocalStorage(const std::string& name) : m_Impl(std::make_unique<LocalStorageImpl>(name))
{
    m_Impl->load();
}

LocalStorage::~LocalStorage() noexcept(false)
{
    if (!m_Impl->dirty)
        return;
    if (std::uncaught_exceptions() == 0)
    {
        m_Impl->save();
        return;
    }
    // Another exception is on its way: this failure must not end the process.
    try
    {
        m_Impl->save();
    }
    catch (const std::exception& e)
    {
        logLocalStorage(lang::log::LEVEL_ERROR, "~LocalStorage", std::string(e.what()) + " (" + m_Impl->fileName + ")");
    }
}

const std::string& LocalStorage::getContent() const
{
    return m_Impl->content;
}

void LocalStorage::setContent(const std::string& text)
{
    m_Impl->dirty = true;
    m_Impl->content = text;
}

void LocalStorage::save()
{
    m_Impl->save();
}

} // namespace bml
