#include "Basalt/source/util/RegistryAccessor.h"

#include "Basalt/source/io/AppDataInputStream.h"
#include "Basalt/source/io/AppDataOutputStream.h"
#include "Basalt/source/io/File.h"
#include "Basalt/source/io/IOException.h"
#include "Basalt/source/lang/Log.h"
#include "Basalt/source/lang/Mutex.h"
#include "Basalt/source/util/AES.h"
#include "Basalt/source/util/BaseN.h"
#include "Basalt/source/util/KeychainNames.h"
#include "platform/crypto/Crypto.h"
#include "platform/security/Keychain.h"

#include <ctime>
#include <string>
#include <sys/stat.h>

namespace util
{
namespace
{
const char kRegistrySource[] = "Basalt/source/util/RegistryAccessor";
constexpr size_t kKeySize = 32;
// The registry holds a few small values; a file past this is not one.
constexpr off_t kMaxFileBytes = 4 << 20;

struct RegistryState
{
    lang::Mutex lock;
    int32_t accessors = 0;
    JSON registry;
    // False while a bad file could not be moved aside: it must not be overwritten.
    bool writable = true;
    std::vector<unsigned char> explicitKey;
    std::vector<unsigned char> keychainKey;
    // What the file held when this process last read or wrote it: its bytes and the compact
    // text of their document under the current key. An accessor that leaves the document as
    // that text, while the file still has those bytes, writes nothing.
    bool fileKnown = false;
    std::vector<unsigned char> fileBytes;
    std::string fileText;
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

// The per-installation key from the keychain, made there on first use. Empty when there
// is no keychain, so the built-in key applies.
std::vector<unsigned char> keychainKey(RegistryState& s)
{
    if (!s.keychainKey.empty())
        return s.keychainKey;
    const Security::ItemQuery query{keychain::kServiceName, keychain::kRegistryKeyAccount};
    std::string stored;
    int32_t status = Security::CopyItemData(query, stored);
    if (status == Security::kSuccess)
    {
        try
        {
            const std::string bytes = Base16::decode(stored);
            if (bytes.size() == kKeySize)
                s.keychainKey.assign(bytes.begin(), bytes.end());
        }
        catch (const lang::Exception&)
        {
        }
        if (s.keychainKey.empty())
            lang::log::log("", kRegistrySource, "keychainKey", 72, lang::log::LEVEL_ERROR,
                           "Registry key in the keychain is malformed; using the built-in key");
        return s.keychainKey;
    }
    if (status != Security::kItemNotFound)
        return {};
    std::vector<unsigned char> made(kKeySize);
    if (!Crypto::RandomBytes(made.data(), made.size()))
        return {};
    status = Security::AddItem(query, Base16::encode(std::string(made.begin(), made.end())),
                               Security::kAccessibleAfterFirstUnlock);
    if (status != Security::kSuccess)
        return {};
    s.keychainKey = made;
    return s.keychainKey;
}

std::vector<unsigned char> currentKey(RegistryState& s)
{
    if (!s.explicitKey.empty())
        return s.explicitKey;
    std::vector<unsigned char> key = keychainKey(s);
    return key.empty() ? builtInKey() : key;
}

// Decrypts and strips the random padding; a pad count outside 1..16 is corruption.
bool decryptFile(const std::vector<unsigned char>& key, const std::vector<unsigned char>& cipher,
                 std::vector<unsigned char>& plain)
{
    AES aes(key, AES::KEY_LENGTH_BITS_AUTO, AES::PAD_MODE_NOPAD);
    if (cipher.empty() || !aes.decrypt(cipher, plain) || plain.empty())
        return false;
    const unsigned char pad = plain.back();
    if (pad == 0 || pad > AES::BLOCK_SIZE)
        return false;
    plain.resize(plain.size() - pad);
    return true;
}

void moveAside(RegistryState& s)
{
    const std::string path = io::resolveInside(io::getAppDataPath(), RegistryAccessor::kFileName);
    const std::string aside = path + "." + std::to_string(static_cast<long long>(std::time(nullptr))) + ".corrupt";
    try
    {
        io::rename(path, aside);
        lang::log::log("", kRegistrySource, "RegistryAccessor", 118, lang::log::LEVEL_ERROR,
                       "Registry file moved aside to %s", aside.c_str());
    }
    catch (const std::exception& e)
    {
        s.writable = false;
        lang::log::log("", kRegistrySource, "RegistryAccessor", 124, lang::log::LEVEL_ERROR,
                       "Registry file left in place and not written: %s", e.what());
    }
}

// Why what holds the registry's name is not read at all: opening a pipe would wait for a
// writer, and a huge file would be read whole. Empty when it is a file the registry may be.
std::string refusal()
{
    struct stat status;
    const std::string path = io::resolveInside(io::getAppDataPath(), RegistryAccessor::kFileName);
    if (::stat(path.c_str(), &status) != 0)
        return std::string();
    if (!S_ISREG(status.st_mode))
        return "it is not a regular file";
    if (status.st_size > kMaxFileBytes)
        return "it holds " + std::to_string(static_cast<long long>(status.st_size)) + " bytes, more than a registry may";
    return std::string();
}

void load(RegistryState& s)
{
    s.registry = JSON::Members();
    s.writable = true;
    s.fileKnown = false;
    std::vector<unsigned char> cipher;
    try
    {
        const std::string refused = refusal();
        if (!refused.empty())
        {
            lang::log::log("", kRegistrySource, "RegistryAccessor", 99, lang::log::LEVEL_ERROR,
                           "Registry load failed because %s", refused.c_str());
            moveAside(s);
            return;
        }
        io::AppDataInputStream input(RegistryAccessor::kFileName);
        cipher = io::readAll(input);
    }
    catch (const std::exception& e)
    {
        if (!io::appdata::exists(RegistryAccessor::kFileName))
            return; // no registry yet
        lang::log::log("", kRegistrySource, "RegistryAccessor", 99, lang::log::LEVEL_ERROR,
                       "Registry load failed because the file cannot be read: %s", e.what());
        moveAside(s);
        return;
    }
    // A wrong key can still give a plausible pad count, so a key counts only when the text
    // also parses as an object (a pad count as long as the block leaves no text, which would
    // parse as null and wipe the registry). The built-in key opens files written while no
    // keychain was there; they are rewritten with the current key.
    std::vector<std::vector<unsigned char>> keys{currentKey(s)};
    if (keys[0] != builtInKey())
        keys.push_back(builtInKey());
    std::string parseError;
    for (const std::vector<unsigned char>& key : keys)
    {
        std::vector<unsigned char> plain;
        if (!decryptFile(key, cipher, plain))
            continue;
        try
        {
            JSON document;
            document.parse(std::string(plain.begin(), plain.end()));
            if (!document.isObject())
                continue;
            s.registry = document;
            // A file opened with the built-in key in place of the current one is rewritten.
            if (&key == &keys[0])
            {
                s.fileKnown = true;
                s.fileBytes = std::move(cipher);
                s.fileText = s.registry.toString(false);
            }
            return;
        }
        catch (const JSON::JSONException& e)
        {
            if (parseError.empty())
                parseError = e.what();
        }
    }
    if (parseError.empty())
        lang::log::log("", kRegistrySource, "RegistryAccessor", 99, lang::log::LEVEL_ERROR,
                       "Registry load failed because the file seems to be corrupted");
    else
        lang::log::log("", kRegistrySource, "RegistryAccessor", 105, lang::log::LEVEL_ERROR,
                       "Registry load failed because the file seems to be corrupted: %s", parseError.c_str());
    moveAside(s);
}

// True when the file still holds what this process last read or wrote and the document
// serialises to the same text: writing it again would store the same document.
bool unchanged(RegistryState& s, const std::string& text)
{
    if (!s.fileKnown || text != s.fileText)
        return false;
    try
    {
        io::AppDataInputStream input(RegistryAccessor::kFileName);
        return io::readAll(input) == s.fileBytes;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

void flush(RegistryState& s)
{
    if (!s.writable)
        return;
    try
    {
        std::string text = s.registry.toString(false);
        if (unchanged(s, text))
            return;
        s.fileKnown = false;
        AES aes(currentKey(s), AES::KEY_LENGTH_BITS_AUTO, AES::PAD_MODE_ISO10126);
        std::vector<unsigned char> cipher;
        aes.encrypt(std::vector<unsigned char>(text.begin(), text.end()), cipher);
        {
            lang::Ptr<io::AppDataOutputStream> output(new io::AppDataOutputStream(RegistryAccessor::kFileName));
            if (!cipher.empty())
                output->write(cipher.data(), static_cast<int>(cipher.size()));
        }
        s.fileKnown = true;
        s.fileBytes = std::move(cipher);
        s.fileText = std::move(text);
    }
    catch (const std::exception& e)
    {
        lang::log::log("", kRegistrySource, "~RegistryAccessor", 139, lang::log::LEVEL_ERROR,
                       "Registry flush failed: %s", e.what());
    }
}
} // namespace

RegistryAccessor::RegistryAccessor()
{
    RegistryState& s = state();
    s.lock.lock();
    if (s.accessors++ == 0)
        load(s);
}

RegistryAccessor::~RegistryAccessor()
{
    RegistryState& s = state();
    flush(s);
    --s.accessors;
    s.lock.unlock();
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
    s.fileKnown = false;
}

void RegistryAccessor::resetKey()
{
    RegistryState& s = state();
    lang::Mutex::Lock lock(s.lock);
    s.explicitKey.clear();
    s.keychainKey.clear();
    s.fileKnown = false;
}
} // namespace util
