#pragma once
// Declares an Object class's four transfer entry points in its class body; the
// definitions come from ZZ_IMPLEMENT_OBJECT_SERIALIZE (SerializeTransfer.h) in its .cpp.

#define ZZ_DECLARE_OBJECT_SERIALIZE()                                                                      \
    void TransferWrite(StreamedBinaryWrite& transfer) override;                                            \
    void TransferRead(StreamedBinaryRead& transfer) override;                                              \
    void RemapPPtrs(RemapPPtrTransfer& transfer) override;                                                 \
    void TransferTypeTree(TypeTreeGenerator& transfer) override;

// A value type's transfer by kind: each kind runs the type's one Transfer template.
#define ZZ_DECLARE_VALUE_TRANSFER_KINDS()                                                                  \
    template <class Reader>                                                                                \
    void TransferRead(Reader& reader) { Transfer(reader); }                                                \
    template <class Writer>                                                                                \
    void TransferWrite(Writer& writer) { Transfer(writer); }                                               \
    template <class Generator>                                                                             \
    void TransferTypeTree(Generator& generator) { Transfer(generator); }
