#pragma once
// The transfer flags and meta flags that engine classes test in their transfer
// functions, and the four transfer kinds that Object's virtual entry points take.
// They belong to the serialization library, below the object model that tests them.
//
// Each serialized class writes one generic function
//     template <class TransferFunction> void Transfer(TransferFunction& transfer);
// which calls its base's Transfer first and then its own fields. A transfer type offers:
//     static constexpr bool kIsReading, kIsWriting, kIsRemapping;   (all false: type tree)
//     uint32_t GetFlags() const;                                    the transfer flags below
//     void Transfer(Field& field, const char* name, uint32_t metaFlags = 0);
//         a basic value, std::string, a vector, or a type with its own Transfer (which
//         names its type tree node with static GetTypeString())
//     void Align();                                                 4-byte alignment
//     void SetVersion(int version);
// Remapping transfers also offer
//     int32_t VisitReference(int32_t instanceID);    the functor's answer under the current meta flags
//     bool WritesBack() const;                       whether answers are stored back
// and object references convert to and from the file form through PersistenceHooks.

#include <cstdint>

class StreamedBinaryWrite;
class StreamedBinaryRead;
class RemapPPtrTransfer;
class TypeTreeGenerator;

enum TransferFlags : uint32_t
{
    kNoTransferFlags = 0,
    kSerializedFileMode = 0x1,       // references travel as (file index, local identifier)
    kTypeTreeNumbering = 0x20,
    kReadFromSerializedFile = 0x100,
    kSwapEndianess = 0x200,
    kCopyWithinMemory = 0x4000,      // cloning and serialized copies: ownership links stay out
    kLoadedOnLoadingThread = 0x800000,
    kBuiltinResourceFile = 0x1000000,
};

enum TransferMetaFlags : uint32_t
{
    kNoMetaFlags = 0,
    kMetaFlagStored1 = 0x1,
    kMetaFlagStored10 = 0x10,
    kMetaFlagStrongReference = 0x40,
    kMetaFlagBooleanUInt8 = 0x100,
    kMetaFlagSettingsField = 0x800,
    kMetaFlagNotNumbered = 0x1000,
    kMetaFlagAlignAfter = 0x4000,
    kMetaFlagChildAligns = 0x8000,
    kMetaFlagStored10000 = 0x10000,
    kMetaFlagCompactValue = 0x200000,
    // The owner and component-list references: 65601.
    kMetaFlagsOwnershipReference = kMetaFlagStored10000 | kMetaFlagStrongReference | kMetaFlagStored1,
};
