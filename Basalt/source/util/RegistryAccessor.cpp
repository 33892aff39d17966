#include "Basalt/source/util/RegistryAccessor.h"

#include "Basalt/source/io/AppDataInputStream.h"
#include "Basalt/source/io/AppDataOutputStream.h"
#include "Basalt/source/io/File.h"
#include "Basalt/source/io/IOException.h"
#include "Basalt/source/lang/Log.h"
#include "Basalt/source/lang/Mutex.h"
#include "Basalt/source/util/AES.h"

#include <ctime>
#include <string>

namespace util
{
namespace
{
const char kRegistrySource[] = "Basalt/source/util/RegistryAccessor";
// The lines the load and flush failures are logged under; the records this file adds of its
// own carry the line of their statement.
constexpr int kCorruptedLine = 99;
constexpr int kCorruptedTextLine = 105;
constexpr int kFlushFailedLine = 139;
constexpr size_t kKeySize = 32;

struct RegistryState
{
    lang::Mutex lock;
    int32_t accessors = 0;
    JSON registry;
    // False while a bad file could not be moved aside: it must not be overwritten.
    bool writable = true;
    // The key setting; empty: the built-in key.
    std::vector<unsigned char> explicitKey;
};

RegistryState& state()
{
    static RegistryState* instance = new RegistryState;
    return *instance;
}

// Built byte by byte at run time so the key is not one readable run in the binary.
std::vector<unsigned char> builtInKey()
{
    std::vector<unsigned char> key(kKeySize);
    for (size_t i = 0; i < kKeySize; ++i)
        key[i] = static_cast<unsigned char>((i * 151u + 0x3Bu) ^ (0xA5u + 7u * i));
    return key;
}

std::vector<unsigned char> currentKey(RegistryState& s)
{
    return s.explicitKey.empty() ? builtInKey() : s.explicitKey;
}

// Decrypts and strips the random padding (the pad count in the last byte).
bool decryptFile(const std::vector<unsigned char>& key, const std::vector<unsigned char>& cipher,
                 std::vector<unsigned char>& plain)
{
    AES aes(key, AES::KEY_LENGTH_BITS_AUTO, AES::PAD_MODE_ISO10126);
    return aes.decrypt(cipher, plain);
}

void moveAside(RegistryState& s)
{
    const std::string path = io::resolveInside(io::getAppDataPath(), RegistryAccessor::kFileName);
    const std::string aside = path + "." + std::to_string(static_cast<long long>(std::time(nullptr))) + ".corrupt";
    try
    {
        io::rename(path, aside);
        lang::log::log("", kRegistrySource, "RegistryAccessor", __LINE__, lang::log::LEVEL_ERROR,
                       "Registry file moved aside to %s", aside.c_str());
    }
    catch (const std::exception& e)
    {
        s.writable = false;
        lang::log::log("", kRegistrySource, "RegistryAccessor", __LINE__, lang::log::LEVEL_ERROR,
                       "Registry file left in place and not written: %s", e.what());
    }
}

void load(RegistryState& s)
{
    s.registry = JSON::Members();
    s.writable = true;
    std::vector<unsigned char> cipher;
    try
    {
        io::AppDataInputStream input(RegistryAccessor::kFileName);
        cipher = io::readAll(input);
    }
    catch (const std::exception& e)
    {
        if (!io::appdata::exists(RegistryAccessor::kFileName))
            return; // no registry yet
        lang::log::log("", kRegistrySource, "RegistryAccessor", __LINE__, lang::log::LEVEL_ERROR,
                       "Registry load failed because the file cannot be read: %s", e.what());
        moveAside(s);
        return;
    }
    // A wrong key can still give a plausible pad count, so the file counts only when its text
    // also parses as an object.
    std::string parseError;
    std::vector<unsigned char> plain;
    if (decryptFile(currentKey(s), cipher, plain))
    {
        try
        {
            JSON document;
            document.parse(std::string(plain.begin(), plain.end()));
            if (document.isObject())
            {
                s.registry = document;
                return;
            }
        }
        catch (const JSON::JSONException& e)
        {
            parseError = e.what();
        }
    }
    if (parseError.empty())
        lang::log::log("", kRegistrySource, "RegistryAccessor", kCorruptedLine, lang::log::LEVEL_ERROR,
                       "Registry load failed because the file seems to be corrupted");
    else
        lang::log::log("", kRegistrySource, "RegistryAccessor", kCorruptedTextLine, lang::log::LEVEL_ERROR,
                       "Registry load failed because the file seems to be corrupted: %s", parseError.c_str());
    moveAside(s);
}

void flush(RegistryState& s)
{
    if (!s.writable)
        return;
    try
    {
        const std::string text = s.registry.toString(false);
        AES aes(currentKey(s), AES::KEY_LENGTH_BITS_AUTO, AES::PAD_MODE_ISO10126);
        std::vector<unsigned char> cipher;
        aes.encrypt(std::vector<unsigned char>(text.begin(), text.end()), cipher);
        {
            lang::Ptr<io::AppDataOutputStream> output(new io::AppDataOutputStream(RegistryAccessor::kFileName));
            if (!cipher.empty())
                output->write(cipher.data(), static_cast<int>(cipher.size()));
        }
    }
    catch (const std::exception& e)
    {
        lang::log::log("", kRegistrySource, "~RegistryAccessor", kFlushFailedLine, lang::log::LEVEL_ERROR,
                       "Registry flush failed: %s", e.what());
    }
}
} // namespace

RegistryAccessor::RegistryAccessor() : m_Lock(&state().lock)
{
    m_Lock->lock();
    RegistryState& s = state();
    if (s.accessors++ == 0)
    {
        // Nothing escapes: the lock and the count stay for the destructor to release.
        try
        {
            load(s);
        }
        catch (const std::exception&)
        {
            s.registry = JSON::Members();
        }
    }
}

RegistryAccessor::~RegistryAccessor()
{
    RegistryState& s = state();
    flush(s);
    --s.accessors;
    m_Lock->unlock();
}

JSON& RegistryAccessor::getRegistry()
{
    return state().registry;
}

void RegistryAccessor::setKey(const std::vector<unsigned char>& key)
{
    if (key.size() != kKeySize)
        throw lang::Exception(lang::Format("Registry key must be {0} bytes, got {1}", kKeySize, key.size()));
    RegistryState& s = state();
    lang::Mutex::Lock lock(s.lock);
    s.explicitKey = key;
}

void RegistryAccessor::resetKey()
{
    RegistryState& s = state();
    lang::Mutex::Lock lock(s.lock);
    s.explicitKey.clear();
}
} // namespace util
