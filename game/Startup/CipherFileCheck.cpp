/*
 * Takes a text through an encrypted file across two runs: one writes it, a later one reads it
 * back. Protect and Unprotect share one layout, digest then ciphertext, and Start picks between
 * them by whether the file exists. A managed exception on either path ends as one log line.
 */
#include "game/Startup/CipherFileCheck.h"

#include "game/Startup/GameLog.h"
#include "game/savedata/DataCipher.h"
#include "game/savedata/SaveFile.h"
#include "managed/engine/Application.h"
#include "platform/runtime/Encoding.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Strings.h"

#include <string>

namespace
{
constexpr int32_t kDigestSize = 20;
constexpr const char* kTemporarySuffix = ".tmp";
constexpr const char* kPrefix = "CipherFileCheck: ";

// The protected file's bytes: digest of the ciphertext, then the ciphertext.
System::ByteArray* Protect(DataCipher* cipher, System::String* text)
{
    System::ByteArray* encrypted = cipher->Encrypt(System::Text::Encoding::get_UTF8()->GetBytes(text));
    // Hashing the ciphertext rather than the text lets Unprotect check the file before it decrypts
    // anything.
    System::ByteArray* digest = DataCipher::ComputeHash(encrypted);
    // A ciphertext of 32 bytes gives a file of 52.
    System::ByteArray* file = System::ByteArray::New(kDigestSize + encrypted->Length());
    for (int32_t i = 0; i < kDigestSize; ++i)
        file->Data()[i] = digest->Data()[i];
    for (int32_t i = 0; i < encrypted->Length(); ++i)
        file->Data()[kDigestSize + i] = encrypted->Data()[i];
    return file;
}

// Gives the decrypted text. A file shorter than the digest gives an empty string, while a digest
// mismatch raises an IOException that Start logs as a failure.
std::string Unprotect(DataCipher* cipher, System::ByteArray* file)
{
    if (file->Length() < kDigestSize)
        return "";
    System::ByteArray* digest = DataCipher::ComputeHashRange(file, kDigestSize, file->Length() - kDigestSize);
    for (int32_t i = 0; i < kDigestSize; ++i)
        if (digest->Data()[i] != file->Data()[i])
            Managed::RaiseNew<System::IO::IOException>("The file's digest does not match its content.");
    return Managed::ToUtf8(System::Text::Encoding::get_UTF8()->GetString(cipher->Decrypt(file, kDigestSize)));
}
} // namespace

void CipherFileCheck::Start()
{
    using System::IO::File;
    System::String* path =
        SaveFile::InFolder(ZozezEngine::Application::get_persistentDataPath(), Managed::ToUtf8(m_FileName).c_str());
    DataCipher* cipher = DataCipher::New(DataCipher::GetPassword(CipherPassword::Progress));
    try
    {
        if (File::Exists(path))
        {
            GameLog(kPrefix + std::string("read back \"") + Unprotect(cipher, File::ReadAllBytes(path)) + "\"");
            return;
        }
        System::ByteArray* file = Protect(cipher, m_Text);
        System::String* temporary = Managed::ConcatStrings(path, Managed::NewString(kTemporarySuffix));
        // The whole content goes under the temporary name first and is then moved, so a write cut
        // short does not leave a partial file at the path that the next run tests for.
        File::WriteAllBytes(temporary, file);
        File::Move(temporary, path);
        GameLog(kPrefix + std::string("wrote ") + std::to_string(file->Length()) + " bytes to " + Managed::ToUtf8(path));
    }
    catch (const Managed::ManagedException& e)
    {
        GameLog(kPrefix + std::string("failed: ") + Managed::ToUtf8(Managed::GetExceptionMessage(e.Object())));
    }
}
