#pragma once
// System.Security.Cryptography over libcrypto: SHA-1 (FIPS 180) of an array or a range,
// HMAC-SHA1 (RFC 2104), PBKDF2 with HMAC-SHA1 (RFC 2898) as one output stream, and AES
// in CBC or ECB mode with PKCS7 or no padding. Failures raise CryptographicException.
// An instance is not safe for concurrent use; separate instances are.

#include "platform/runtime/ClassLibrary.h"

namespace System::Security::Cryptography
{

enum class CipherMode : int32_t
{
    CBC = 1,
    ECB = 2,
};
ZZ_ENUM(CipherMode);

enum class PaddingMode : int32_t
{
    None = 1,
    PKCS7 = 2,
};
ZZ_ENUM(PaddingMode);

struct SHA1 : Object
{
    ZZ_CLASS(SHA1, Object);

public:
    // The default SHA-1 implementation.
    static SHA1* Create();
    ZZ_METHOD(Create);
    // 20-byte digest of the whole array. ArgumentNullException for null.
    ByteArray* ComputeHash(ByteArray* buffer);
    ZZ_METHOD_SIG(ComputeHash, ByteArray*(ByteArray*));
    // Digest of count bytes from offset; ArgumentException when the range leaves the array.
    ByteArray* ComputeHash(ByteArray* buffer, int32_t offset, int32_t count);
    ZZ_METHOD_SIG(ComputeHash, ByteArray*(ByteArray*, int32_t, int32_t));
    int32_t get_HashSize() { return 160; }
    ZZ_METHOD(get_HashSize);
};

struct SHA1Managed : SHA1
{
    ZZ_CLASS(SHA1Managed, SHA1);

public:
    static SHA1Managed* New();
};

struct HMACSHA1 : Object
{
    ZZ_CLASS(HMACSHA1, Object);

public:
    ZZ_PRIVATE_FIELD(ByteArray*, m_Key);

    // Keyed by a copy of key (any length). ArgumentNullException for null.
    static HMACSHA1* New(ByteArray* key);
    ByteArray* ComputeHash(ByteArray* buffer);
    ZZ_METHOD(ComputeHash);
};

// PBKDF2-HMAC-SHA1: successive GetBytes calls continue one output stream, so 32 then 16
// bytes equal the first 48 bytes split.
struct Rfc2898DeriveBytes : Object
{
    ZZ_CLASS(Rfc2898DeriveBytes, Object);

public:
    ZZ_PRIVATE_FIELD(ByteArray*, m_Password);
    ZZ_PRIVATE_FIELD(ByteArray*, m_Salt);
    ZZ_PRIVATE_FIELD(int32_t, m_Iterations);
    ZZ_PRIVATE_FIELD(uint32_t, m_NextBlock);
    ZZ_PRIVATE_FIELD(ByteArray*, m_Block);
    ZZ_PRIVATE_FIELD(int32_t, m_BlockUsed);

    // The password as its UTF-8 bytes. ArgumentNullException for a null password or salt;
    // ArgumentOutOfRangeException for fewer than one iteration.
    static Rfc2898DeriveBytes* New(String* password, ByteArray* salt, int32_t iterations);
    static Rfc2898DeriveBytes* New(ByteArray* password, ByteArray* salt, int32_t iterations);
    // The next cb bytes of the stream; ArgumentOutOfRangeException for cb <= 0.
    ByteArray* GetBytes(int32_t cb);
    ZZ_METHOD(GetBytes);
    int32_t get_IterationCount() { return m_Iterations; }
    ZZ_METHOD(get_IterationCount);
};

struct AesTransform;

// AES with a 128-, 192- or 256-bit key; CBC and PKCS7 by default.
struct AesManaged : Object
{
    ZZ_CLASS(AesManaged, Object);

public:
    ZZ_PRIVATE_FIELD(ByteArray*, m_Key);
    ZZ_PRIVATE_FIELD(ByteArray*, m_IV);
    ZZ_PRIVATE_FIELD(CipherMode, m_Mode);
    ZZ_PRIVATE_FIELD(PaddingMode, m_Padding);

    // A random 256-bit key and vector, CBC, PKCS7.
    static AesManaged* New();
    ByteArray* get_Key() { return m_Key; }
    ZZ_METHOD(get_Key);
    // CryptographicException for a key of another length; the array is copied.
    void set_Key(ByteArray* key);
    ZZ_METHOD(set_Key);
    ByteArray* get_IV() { return m_IV; }
    ZZ_METHOD(get_IV);
    // CryptographicException unless 16 bytes.
    void set_IV(ByteArray* iv);
    ZZ_METHOD(set_IV);
    CipherMode get_Mode() { return m_Mode; }
    ZZ_METHOD(get_Mode);
    void set_Mode(CipherMode mode);
    ZZ_METHOD(set_Mode);
    PaddingMode get_Padding() { return m_Padding; }
    ZZ_METHOD(get_Padding);
    void set_Padding(PaddingMode padding);
    ZZ_METHOD(set_Padding);
    // Transforms bound to the current key, vector, mode and padding.
    AesTransform* CreateEncryptor();
    ZZ_METHOD(CreateEncryptor);
    AesTransform* CreateDecryptor();
    ZZ_METHOD(CreateDecryptor);
};

// One encryption or decryption set-up; each TransformFinalBlock starts from the vector.
struct AesTransform : Object
{
    ZZ_CLASS(AesTransform, Object);

public:
    ZZ_PRIVATE_FIELD(ByteArray*, m_Key);
    ZZ_PRIVATE_FIELD(ByteArray*, m_IV);
    ZZ_PRIVATE_FIELD(CipherMode, m_Mode);
    ZZ_PRIVATE_FIELD(PaddingMode, m_Padding);
    ZZ_PRIVATE_FIELD(bool, m_Encrypt);

    // The whole transform of count bytes from offset. Decryption raises
    // CryptographicException for a length that is not a whole number of blocks and for
    // padding that is not valid PKCS7.
    ByteArray* TransformFinalBlock(ByteArray* input, int32_t offset, int32_t count);
    ZZ_METHOD(TransformFinalBlock);
    int32_t get_InputBlockSize() { return 16; }
    ZZ_METHOD(get_InputBlockSize);
    void Dispose() {}
    ZZ_METHOD(Dispose);
};
} // namespace System::Security::Cryptography
