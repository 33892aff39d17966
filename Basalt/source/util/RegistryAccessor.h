#pragma once
// The framework's persistent registry: one util::JSON document shared by the process and
// kept encrypted in "basalt.registry" under the application-data folder. An accessor holds
// the registry's recursive lock for its lifetime; the first accessor of a quiet period loads
// the file, and every accessor writes it back when it ends. A file that cannot be read,
// decrypted or parsed is moved aside and logged, never overwritten.

#include "Basalt/source/util/JSON.h"

#include <vector>

namespace lang
{
class Mutex;
}

namespace util
{
class RegistryAccessor
{
public:
    // Never throws for a missing or bad file.
    RegistryAccessor();
    // Writes the document; failures are logged, never thrown.
    ~RegistryAccessor();
    RegistryAccessor(const RegistryAccessor&) = delete;
    RegistryAccessor& operator=(const RegistryAccessor&) = delete;

    // The document; touch it only while this thread holds an accessor.
    static JSON& getRegistry();
    // getRegistry under the names the SDK's layers use.
    static JSON& data() { return getRegistry(); }
    static JSON& getRoot() { return getRegistry(); }

    // The 32-byte file key, a setting of the application: by default the built-in key.
    // setKey replaces it for the process, resetKey returns to the default. Throws
    // lang::Exception for a key that is not 32 bytes.
    static void setKey(const std::vector<unsigned char>& key);
    static void resetKey();

    static constexpr const char* kFileName = "basalt.registry";

private:
    // The registry's lock, held from construction to destruction.
    lang::Mutex* m_Lock;
};
} // namespace util
