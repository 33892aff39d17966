/*
 * Derives an AES key and vector from a password, and uses them to encrypt and decrypt whole byte
 * arrays. New runs the derivation once, and each Encrypt or Decrypt then builds a fresh AES object
 * from the stored pair. The digest methods need no instance and share one lazily made hasher.
 */
#include "game/savedata/DataCipher.h"

#include "game/savedata/CipherSettings.h"
#include "platform/runtime/Cryptography.h"
#include "platform/runtime/Strings.h"

#include <iterator>

namespace Crypto = System::Security::Cryptography;

namespace
{
// Indexed by CipherPassword, so the order must follow that enumeration; the assertion below checks
// the count, not the order.
constexpr const char* kPasswords[] = {SaveDataSettings::kProgressPassword, SaveDataSettings::kContraptionPassword,
                                      SaveDataSettings::kRemoteDataPassword};
static_assert(std::size(kPasswords) == static_cast<size_t>(CipherPassword::Count), "one password per kind of file");

// The class's shared hasher, made before the class is first used (a cipher or a digest).
Crypto::SHA1* Hasher()
{
    if (DataCipher::s_Hasher == nullptr)
        DataCipher::s_Hasher = Crypto::SHA1::Create();
    return DataCipher::s_Hasher;
}

Crypto::AesManaged* MakeAes(DataCipher* cipher)
{
    Crypto::AesManaged* aes = Crypto::AesManaged::New();
    aes->set_Mode(Crypto::CipherMode::CBC);
    aes->set_Padding(Crypto::PaddingMode::PKCS7);
    aes->set_Key(cipher->key);
    aes->set_IV(cipher->iv);
    return aes;
}

// The build's salt (13 bytes).
System::ByteArray* Salt()
{
    return Managed::NewByteArray(SaveDataSettings::kCipherSalt, sizeof(SaveDataSettings::kCipherSalt));
}
} // namespace

DataCipher* DataCipher::New(System::String* password)
{
    DataCipher* cipher = Managed::New<DataCipher>();
    cipher->DeriveKeyAndIv(password);
    return cipher;
}

void DataCipher::DeriveKeyAndIv(System::String* password)
{
    Hasher();
    if (password == nullptr)
        Managed::RaiseArgumentNull("password");
    Crypto::Rfc2898DeriveBytes* derive = Crypto::Rfc2898DeriveBytes::New(password, Salt(), kIterations);
    // GetBytes continues where the previous call stopped, so the key must be taken before the
    // vector. Swapping the calls would change both, and data encrypted earlier would no longer
    // decrypt.
    key = derive->GetBytes(kKeySize);
    iv = derive->GetBytes(kIvSize);
}

System::ByteArray* DataCipher::Encrypt(System::ByteArray* plain)
{
    if (plain == nullptr)
        Managed::RaiseArgumentNull("plain");
    return MakeAes(this)->CreateEncryptor()->TransformFinalBlock(plain, 0, plain->Length());
}

System::ByteArray* DataCipher::Decrypt(System::ByteArray* data, int32_t offset)
{
    if (data == nullptr)
        Managed::RaiseArgumentNull("data");
    // The bytes before offset are left out: 52 bytes with offset 20 leave 32 to decrypt, two whole
    // blocks.
    return MakeAes(this)->CreateDecryptor()->TransformFinalBlock(data, offset, data->Length() - offset);
}

System::ByteArray* DataCipher::ComputeHash(System::ByteArray* data)
{
    return Hasher()->ComputeHash(data);
}

System::ByteArray* DataCipher::ComputeHashRange(System::ByteArray* data, int32_t offset, int32_t count)
{
    return Hasher()->ComputeHash(data, offset, count);
}

System::String* DataCipher::GetPassword(CipherPassword which)
{
    const size_t index = static_cast<size_t>(which);
    // An index beyond the table, such as Count, gives the empty text instead of reading past the
    // array.
    return Managed::NewString(index < std::size(kPasswords) ? kPasswords[index] : "");
}
