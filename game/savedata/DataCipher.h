#pragma once
// DataCipher: encrypts and decrypts the game's protected files and computes the SHA-1
// digests that guard them. Each instance holds the AES-256 key and vector derived from one
// password (PBKDF2-HMAC-SHA1, the build's 13-byte salt, 1000 iterations: output bytes
// 0-31 the key, 32-47 the vector); every encryption starts from that vector, so equal
// plaintexts give equal ciphertexts. Main thread only: the digests share one hasher.

#include "platform/runtime/ClassLibrary.h"
#include "platform/runtime/Cryptography.h"

// The fixed passwords of the build, one per kind of protected file.
enum class CipherPassword : uint8_t
{
    Progress,
    ContraptionFiles,
    RemoteData,
    Count,
};

class DataCipher : public System::Object
{
    ZZ_CLASS(DataCipher, System::Object);

public:
    static constexpr int32_t kIterations = 1000;
    static constexpr int32_t kKeySize = 32;
    static constexpr int32_t kIvSize = 16;

    ZZ_PRIVATE_FIELD(System::ByteArray*, key);
    ZZ_PRIVATE_FIELD(System::ByteArray*, iv);
    ZZ_STATIC_FIELD(System::Security::Cryptography::SHA1*, s_Hasher);

    // A cipher for the password; ArgumentNullException for null (the empty text is valid).
    static DataCipher* New(System::String* password);
    void DeriveKeyAndIv(System::String* password);
    ZZ_METHOD_NAMED(".ctor", DeriveKeyAndIv);

    // AES-256-CBC with PKCS7 of the whole input: 16 * (n / 16 + 1) bytes for n.
    System::ByteArray* Encrypt(System::ByteArray* plain);
    ZZ_METHOD(Encrypt);
    // The plaintext of data from offset to the end. CryptographicException for a length
    // that is not whole blocks or padding that is not valid (another password, a damaged
    // file); ArgumentException for an offset outside the array.
    System::ByteArray* Decrypt(System::ByteArray* data, int32_t offset);
    ZZ_METHOD(Decrypt);
    // 20-byte SHA-1 digests of the array or of count bytes from offset (ArgumentException
    // when the range leaves the array).
    static System::ByteArray* ComputeHash(System::ByteArray* data);
    ZZ_METHOD(ComputeHash);
    static System::ByteArray* ComputeHashRange(System::ByteArray* data, int32_t offset, int32_t count);
    ZZ_METHOD(ComputeHashRange);

    // The build's fixed password of one kind of file.
    static System::String* GetPassword(CipherPassword which);
};
