/*
 * Turns a protected data file into text, and text back into that file form. ReadText compares the
 * leading digest before it decrypts, and Protect computes that digest over the ciphertext rather
 * than the plain text, so the two must keep the same layout.
 */
#include "game/cloud/EncryptedFileReader.h"

#include "platform/runtime/ClassLibrary.h"
#include "platform/runtime/Encoding.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Strings.h"

#include <cstring>
#include <filesystem>
#include <limits>

EncryptedFileReader* EncryptedFileReader::New(System::String* password)
{
    auto* reader = Managed::New<EncryptedFileReader>();
    reader->Ctor(password);
    return reader;
}

EncryptedTextFile* EncryptedTextFile::New(System::String* password)
{
    auto* file = Managed::New<EncryptedTextFile>();
    file->Ctor(password);
    return file;
}

void EncryptedFileReader::Ctor(System::String* password)
{
    cipher = DataCipher::New(password);
}

System::String* EncryptedFileReader::ReadText(System::String* path)
{
    System::String* empty = Managed::NewString("");
    if (path == nullptr || !System::IO::File::Exists(path))
        return empty;
    // Checked before the bytes are loaded, as lengths here are 32-bit: 2147483647 bytes pass, one
    // more raises. If the size cannot be read, the check is skipped.
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(Managed::ToUtf8(path), error);
    if (!error && size > static_cast<uintmax_t>(std::numeric_limits<int32_t>::max()))
        Managed::RaiseOverflow();
    System::ByteArray* bytes = System::IO::File::ReadAllBytes(path);
    const int32_t length = bytes->Length();
    if (length < kDigestSize)
        return empty;
    // In a 52-byte file, bytes 0 to 19 are the digest and the 32 bytes from offset 20 are hashed.
    // A mismatch ends here, so damaged ciphertext never reaches the cipher.
    System::ByteArray* digest = DataCipher::ComputeHashRange(bytes, kDigestSize, length - kDigestSize);
    if (std::memcmp(digest->Data(), bytes->Data(), kDigestSize) != 0)
        return empty;
    return System::Text::UTF8Encoding::New(false)->GetString(cipher->Decrypt(bytes, kDigestSize));
}

System::ByteArray* EncryptedFileReader::Protect(System::String* text)
{
    if (text == nullptr)
        Managed::RaiseArgumentNull("text");
    System::ByteArray* ciphertext = cipher->Encrypt(System::Text::UTF8Encoding::New(false)->GetBytes(text));
    System::ByteArray* digest = DataCipher::ComputeHash(ciphertext);
    System::ByteArray* file = System::ByteArray::New(kDigestSize + ciphertext->Length());
    std::memcpy(file->Data(), digest->Data(), kDigestSize);
    std::memcpy(file->Data() + kDigestSize, ciphertext->Data(), static_cast<size_t>(ciphertext->Length()));
    return file;
}
