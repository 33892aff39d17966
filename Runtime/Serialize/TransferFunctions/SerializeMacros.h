#pragma once
// Declares an Object class's four transfer entry points in its class body; the
// definitions come from ZZ_IMPLEMENT_OBJECT_SERIALIZE (SerializeTransfer.h) in its .cpp.

#define ZZ_DECLARE_OBJECT_SERIALIZE()                                                                      \
    void TransferWrite(StreamedBinaryWrite& transfer) override;                                            \
    void TransferRead(StreamedBinaryRead& transfer) override;                                              \
    void RemapPPtrs(RemapPPtrTransfer& transfer) override;                                                 \
    void TransferTypeTree(TypeTreeGenerator& transfer) override;
