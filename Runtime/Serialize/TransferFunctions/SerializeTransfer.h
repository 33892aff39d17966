#pragma once
// Everything a class's .cpp needs to run its transfer function through the four
// transfer kinds, and the macro that defines an Object class's four transfer entry
// points from its template Transfer. Include in .cpp files only (template-heavy).
//
//   // in the class body (light; see SerializeMacros.h):  ZZ_DECLARE_OBJECT_SERIALIZE()
//   // in the class's .cpp:                               ZZ_IMPLEMENT_OBJECT_SERIALIZE(MyClass)

#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeGenerator.h"

// The type-tree entry point opens the root as ("Base", class name) around the class's
// fields, base class fields first.
#define ZZ_IMPLEMENT_OBJECT_SERIALIZE(...)                                                                 \
    void __VA_ARGS__::TransferWrite(StreamedBinaryWrite& transfer) { Transfer(transfer); }                \
    void __VA_ARGS__::TransferRead(StreamedBinaryRead& transfer) { Transfer(transfer); }                  \
    void __VA_ARGS__::RemapPPtrs(RemapPPtrTransfer& transfer) { Transfer(transfer); }                     \
    void __VA_ARGS__::TransferTypeTree(TypeTreeGenerator& transfer)                                        \
    {                                                                                                      \
        transfer.BeginTransfer("Base", GetClassName(), this, 0);                                           \
        Transfer(transfer);                                                                                \
        transfer.EndTransfer();                                                                            \
    }

// A block of bytes without a type: the 32-bit count, the bytes (skipped on reading when
// bytes is null), then alignment to 4. Its type tree is a "TypelessData" array of "UInt8".
template <class TransferFunction>
void TransferTypelessData(TransferFunction& transfer, uint32_t& byteCount, const char* name, void* bytes,
                          uint32_t metaFlags = 0)
{
    transfer.TransferRawLength(byteCount, name, metaFlags);
    transfer.TransferRawBytes(byteCount, bytes);
}
