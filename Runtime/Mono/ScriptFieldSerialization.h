#pragma once
// Managed-field serialization: the serialized fields of a script class take part in the
// four transfer kinds through flat command arrays compiled once per class and cached on
// the class's MonoScriptCache record. Any thread that runs a transfer; the cache is
// published without a lock.

#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

class StreamedBinaryRead;
class StreamedBinaryWrite;
class RemapPPtrTransfer;
class TypeTreeGenerator;
struct MonoScriptCache;

// Transfer kind codes of a ScriptTransferKey.
enum class ScriptTransferKind : uint8_t
{
    Read = 1,
    Write = 3,
    TypeTree = 6,
    Remap = 7,
};

struct ScriptTransferKey
{
    ScriptTransferKind kind = ScriptTransferKind::Read;
    // Only fields whose type can hold object references produce commands.
    uint8_t referencesOnly = 0;
};

// Runs the class's commands of the kind over the instance; a null record builds a
// temporary command list for this call only.
void TransferScriptFields(StreamedBinaryRead& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                          MonoScriptCache* record);
void TransferScriptFields(StreamedBinaryWrite& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                          MonoScriptCache* record);
void TransferScriptFields(RemapPPtrTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                          MonoScriptCache* record);
void TransferScriptFields(TypeTreeGenerator& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                          MonoScriptCache* record);

// How fields of the GUI style class move their native style record. The record lives in the
// GUI layer, which installs these at start-up; until then such fields are left out. Each
// function takes the record behind a wrapper (null: a default record for writes, a scratch
// one for reads).
struct ScriptFieldStyleTransfer
{
    void (*write)(StreamedBinaryWrite& transfer, const void* style);
    void (*read)(StreamedBinaryRead& transfer, void* style);
    void (*describe)(TypeTreeGenerator& transfer, const char* name, uint32_t metaFlags);
    // The eight state backgrounds, then the font, through the remapper's functor.
    void (*remap)(RemapPPtrTransfer& transfer, void* style);
    // The fewest bytes one stored record takes.
    uint64_t minStoredBytes;
};
// Null removes them. Set before script classes build their commands (cached per class).
void SetScriptFieldStyleTransfer(const ScriptFieldStyleTransfer* transfer);
const ScriptFieldStyleTransfer* GetScriptFieldStyleTransfer();

// Fills the script behaviour's field-transfer slots (MonoBehaviourHooks).
void InstallScriptFieldSerializationHooks();

// Frees a record's command cache (the record's fieldCommandCache word); null does nothing.
void FreeScriptFieldCommandCache(void* cache);
// Whether building the command cache logged a message (false for null).
bool ScriptFieldCommandCacheLogged(const void* cache);
