#pragma once
// EncryptedFileReader: reads a protected data file, a 20-byte SHA-1 digest of everything
// after it followed by the AES ciphertext of UTF-8 text (DataCipher under the reader's
// password), and gives the text. Main thread only (DataCipher's digests).

#include "game/savedata/DataCipher.h"

class EncryptedFileReader : public System::Object
{
    ZZ_CLASS(EncryptedFileReader, System::Object);

public:
    static constexpr int32_t kDigestSize = 20;

    ZZ_FIELD(DataCipher*, cipher);

    // ArgumentNullException for no password.
    static EncryptedFileReader* New(System::String* password);
    void Ctor(System::String* password);
    ZZ_CONSTRUCTOR(Ctor);

    // The decrypted text; the empty text for a missing file, one shorter than the digest
    // or one whose digest does not match. A file of 2 GB or more raises the overflow
    // error; ciphertext that does not decrypt after a good digest raises the cipher's
    // CryptographicException.
    System::String* ReadText(System::String* path);
    ZZ_METHOD(ReadText);

    // The file form of the text: the digest and the ciphertext (the data build writes it).
    System::ByteArray* Protect(System::String* text);
    ZZ_METHOD(Protect);
};

// EncryptedTextFile: the same file form read under a password of its own; kept for data
// that is not the catalog's.
class EncryptedTextFile : public EncryptedFileReader
{
    ZZ_CLASS(EncryptedTextFile, EncryptedFileReader);

public:
    static EncryptedTextFile* New(System::String* password);
    void Ctor(System::String* password) { EncryptedFileReader::Ctor(password); }
    ZZ_CONSTRUCTOR(Ctor);
};
