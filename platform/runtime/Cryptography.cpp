/*
 * Wraps the digest, keyed-hash, key-derivation and AES routines of the Crypto namespace as managed
 * classes working on byte arrays. Each entry point checks its arguments, passes raw pointers and
 * lengths to the native routine, and returns the result in a new managed array. Keys, salts,
 * passwords and vectors are copied when a caller supplies them, so later writes to the caller's
 * array have no effect. SHA1 keeps no state between calls, while Rfc2898DeriveBytes keeps its
 * position in the output. An AesManaged holds settings, and the AesTransform objects made from it
 * do the work.
 */
#include "platform/runtime/Cryptography.h"

#include "platform/runtime/Strings.h"
#include "platform/crypto/Crypto.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace System::Security::Cryptography
{
namespace
{
// Both SHA1 overloads end here after their own checks, so data and count are taken as valid.
ByteArray* DigestOf(const uint8_t* data, size_t count)
{
    uint8_t digest[Crypto::kSha1Size];
    Crypto::Sha1Digest(data, count, digest);
    return Managed::NewByteArray(digest, sizeof(digest));
}

// Gives the object an array of its own. The argument must not be null, so callers check it first.
ByteArray* CopyOf(ByteArray* bytes)
{
    return Managed::NewByteArray(bytes->Data(), static_cast<size_t>(bytes->Length()));
}
} // namespace

SHA1* SHA1::Create()
{
    // SHA1Managed is the concrete class handed out, but hashing stays in the SHA1 methods.
    return SHA1Managed::New();
}

ByteArray* SHA1::ComputeHash(ByteArray* buffer)
{
    if (buffer == nullptr)
        Managed::RaiseArgumentNull("buffer");
    return DigestOf(buffer->Data(), static_cast<size_t>(buffer->Length()));
}

ByteArray* SHA1::ComputeHash(ByteArray* buffer, int32_t offset, int32_t count)
{
    if (buffer == nullptr)
        Managed::RaiseArgumentNull("buffer");
    // Must come before the pointer arithmetic and the cast below, because a negative count cast to
    // size_t would become a huge length.
    Managed::CheckRange(buffer->Length(), offset, count);
    return DigestOf(buffer->Data() + offset, static_cast<size_t>(count));
}

SHA1Managed* SHA1Managed::New()
{
    return Managed::New<SHA1Managed>();
}

HMACSHA1* HMACSHA1::New(ByteArray* key)
{
    if (key == nullptr)
        Managed::RaiseArgumentNull("key");
    HMACSHA1* hmac = Managed::New<HMACSHA1>();
    hmac->m_Key = CopyOf(key);
    return hmac;
}

ByteArray* HMACSHA1::ComputeHash(ByteArray* buffer)
{
    if (buffer == nullptr)
        Managed::RaiseArgumentNull("buffer");
    // The digest goes to a local array first, whose sizeof is the byte count for the managed copy.
    // m_Key is only read, so one object can hash many buffers.
    uint8_t digest[Crypto::kSha1Size];
    Crypto::HmacSha1(m_Key->Data(), static_cast<size_t>(m_Key->Length()), buffer->Data(),
                              static_cast<size_t>(buffer->Length()), digest);
    return Managed::NewByteArray(digest, sizeof(digest));
}

Rfc2898DeriveBytes* Rfc2898DeriveBytes::New(String* password, ByteArray* salt, int32_t iterations)
{
    if (password == nullptr)
        Managed::RaiseArgumentNull("password");
    const std::string bytes = Managed::ToUtf8(password);
    // The other overload checks the salt and iterations, so a null password is reported before a
    // null salt.
    return New(Managed::NewByteArray(bytes.data(), bytes.size()), salt, iterations);
}

Rfc2898DeriveBytes* Rfc2898DeriveBytes::New(ByteArray* password, ByteArray* salt, int32_t iterations)
{
    if (password == nullptr)
        Managed::RaiseArgumentNull("password");
    if (salt == nullptr)
        Managed::RaiseArgumentNull("salt");
    if (iterations < 1)
        Managed::RaiseArgumentOutOfRange("iterations");
    Rfc2898DeriveBytes* derive = Managed::New<Rfc2898DeriveBytes>();
    derive->m_Password = CopyOf(password);
    derive->m_Salt = CopyOf(salt);
    derive->m_Iterations = iterations;
    // PBKDF2 numbers its blocks from 1, not 0.
    derive->m_NextBlock = 1;
    derive->m_Block = ByteArray::New(static_cast<int32_t>(Crypto::kSha1Size));
    // Marks the still unfilled block as fully used, so the first GetBytes derives block 1 before
    // copying anything.
    derive->m_BlockUsed = static_cast<int32_t>(Crypto::kSha1Size);
    return derive;
}

ByteArray* Rfc2898DeriveBytes::GetBytes(int32_t cb)
{
    if (cb <= 0)
        Managed::RaiseArgumentOutOfRange("cb");
    ByteArray* out = ByteArray::New(cb);
    int32_t filled = 0;
    // Takes what is left of the current block, then derives more. With 20-byte blocks,
    // GetBytes(32) copies all of block 1 and 12 bytes of block 2, leaving m_BlockUsed at 12. A
    // following GetBytes(16) copies the last 8 bytes of block 2 and the first 8 of block 3.
    while (filled < cb)
    {
        if (m_BlockUsed == m_Block->Length())
        {
            // m_Block is overwritten for every block, which is possible because callers only get
            // copies of its bytes. The counter moves on with each derivation.
            Crypto::Pbkdf2Sha1Block(m_Password->Data(), static_cast<size_t>(m_Password->Length()),
                                             m_Salt->Data(), static_cast<size_t>(m_Salt->Length()), m_Iterations,
                                             m_NextBlock++, m_Block->Data());
            m_BlockUsed = 0;
        }
        const int32_t take = std::min(cb - filled, m_Block->Length() - m_BlockUsed);
        std::memcpy(out->Data() + filled, m_Block->Data() + m_BlockUsed, static_cast<size_t>(take));
        filled += take;
        m_BlockUsed += take;
    }
    return out;
}

AesManaged* AesManaged::New()
{
    AesManaged* aes = Managed::New<AesManaged>();
    aes->m_Key = ByteArray::New(32);
    aes->m_IV = ByteArray::New(16);
    // Both arrays must be filled before the object is returned. If either draw fails, the
    // exception leaves no half-initialised object with the caller.
    if (!Crypto::RandomBytes(aes->m_Key->Data(), 32) || !Crypto::RandomBytes(aes->m_IV->Data(), 16))
        Managed::RaiseNew<CryptographicException>("The random number generator failed.");
    aes->m_Mode = CipherMode::CBC;
    aes->m_Padding = PaddingMode::PKCS7;
    return aes;
}

void AesManaged::set_Key(ByteArray* key)
{
    if (key == nullptr)
        Managed::RaiseArgumentNull("value");
    const int32_t length = key->Length();
    if (length != 16 && length != 24 && length != 32)
        Managed::RaiseNew<CryptographicException>("Specified key is not a valid size for this algorithm.");
    // Stores a new array instead of writing into the old one, so transforms created earlier keep
    // the key they started with.
    m_Key = CopyOf(key);
}

void AesManaged::set_IV(ByteArray* iv)
{
    if (iv == nullptr)
        Managed::RaiseArgumentNull("value");
    // The vector is one AES block, 16 bytes for every key size.
    if (iv->Length() != 16)
        Managed::RaiseNew<CryptographicException>("Specified initialization vector (IV) does not match the block "
                                                  "size for this algorithm.");
    m_IV = CopyOf(iv);
}

void AesManaged::set_Mode(CipherMode mode)
{
    // An enum can carry any int32 value, and TransformFinalBlock reduces the mode to a CBC yes or
    // no. Without this check an unknown value would run as ECB.
    if (mode != CipherMode::CBC && mode != CipherMode::ECB)
        Managed::RaiseNew<CryptographicException>("Specified cipher mode is not valid for this algorithm.");
    m_Mode = mode;
}

void AesManaged::set_Padding(PaddingMode padding)
{
    // The same applies here: TransformFinalBlock only asks whether the padding is PKCS7, so any
    // other value would act as None.
    if (padding != PaddingMode::None && padding != PaddingMode::PKCS7)
        Managed::RaiseNew<CryptographicException>("Specified padding mode is not valid for this algorithm.");
    m_Padding = padding;
}

namespace
{
// Takes a snapshot of the settings. The key and vector arrays are shared by reference, not copied;
// set_Key and set_IV replace the arrays in aes, so the transform goes on using the ones it was
// given.
AesTransform* MakeTransform(AesManaged* aes, bool encrypt)
{
    AesTransform* transform = Managed::New<AesTransform>();
    transform->m_Key = aes->m_Key;
    transform->m_IV = aes->m_IV;
    transform->m_Mode = aes->m_Mode;
    transform->m_Padding = aes->m_Padding;
    transform->m_Encrypt = encrypt;
    return transform;
}
} // namespace

AesTransform* AesManaged::CreateEncryptor()
{
    return MakeTransform(this, true);
}

AesTransform* AesManaged::CreateDecryptor()
{
    return MakeTransform(this, false);
}

ByteArray* AesTransform::TransformFinalBlock(ByteArray* input, int32_t offset, int32_t count)
{
    if (input == nullptr)
        Managed::RaiseArgumentNull("inputBuffer");
    Managed::CheckRange(input->Length(), offset, count);
    // Serves as a growable byte buffer, not text. Its size can differ from count, since PKCS7 adds
    // 1 to 16 bytes: 16 bytes of input encrypt to 32.
    std::string out;
    const Crypto::AesResult result = Crypto::AesTransformBytes(
        m_Encrypt, m_Mode == CipherMode::CBC, m_Padding == PaddingMode::PKCS7, m_Key->Data(),
        static_cast<size_t>(m_Key->Length()), m_IV->Data(), input->Data() + offset, static_cast<size_t>(count), out);
    // Every result but Ok raises, and the raising calls do not return, so the cases need no break
    // and out is used only after success.
    switch (result)
    {
        case Crypto::AesResult::Ok: break;
        case Crypto::AesResult::BadLength:
            // When encrypting, this concerns input without padding, such as 20 bytes with
            // PaddingMode::None, which is not a multiple of 16.
            Managed::RaiseNew<CryptographicException>(m_Encrypt ? "The input data is not a complete block."
                                                                : "Length of the data to decrypt is invalid.");
        case Crypto::AesResult::BadPadding:
            Managed::RaiseNew<CryptographicException>("Padding is invalid and cannot be removed.");
        case Crypto::AesResult::Failed:
            Managed::RaiseNew<CryptographicException>("The cipher failed.");
    }
    return Managed::NewByteArray(out.data(), out.size());
}
} // namespace System::Security::Cryptography
