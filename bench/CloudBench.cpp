// Reading a protected 1 MB data file (EncryptedFileReader.ReadText: file read, SHA-1
// digest check, AES-256-CBC decryption, UTF-8 decoding) against the same SHA-1 and AES
// over the same bytes with libcrypto directly, after one plain read of the file.

#include "bench/support/BenchSupport.h"
#include "game/cloud/EncryptedFileReader.h"
#include "game/savedata/SaveDataAssembly.h"
#include "platform/runtime/Managed.h"
#include "platform/runtime/Strings.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// Created on first use and shared by writing and reading. The runtime and the class registrations
// have to be in place before the reader and its managed string are made.
EncryptedFileReader* Reader()
{
    // Static storage: the collector sees it.
    static EncryptedFileReader* reader = nullptr;
    if (reader == nullptr)
    {
        Managed::Initialize("AOT Root Domain");
        Managed::Image* image = Managed::CreateImage("Assembly-CSharp.dll");
        RegisterSaveDataClasses(image);
        Managed::RegisterClass<EncryptedFileReader>(image);
        reader = EncryptedFileReader::New(Managed::NewString("bench"));
    }
    return reader;
}

// A 1 MB configuration-like text, protected, written once.
std::string DataFile()
{
    const std::string path = (std::filesystem::temp_directory_path() / "zozez-cloud-bench.dat").string();
    std::string text = "{\"Section\": {";
    // Stops at the first entry that reaches 1,048,576 bytes, so the text overshoots by less than
    // one entry. Entry 3 maps key3 to value 21.
    for (int i = 0; text.size() < (1u << 20); ++i)
        text += "\"key" + std::to_string(i) + "\": \"value " + std::to_string(i * 7) + "\", ";
    // Each entry above ends in a comma, so this last one without a comma keeps the text valid
    // JSON.
    text += "\"end\": \"1\"}}";
    System::ByteArray* bytes = Reader()->Protect(Managed::NewString(text.c_str()));
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before its path is returned.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes->Data()), bytes->Length());
    return path;
}

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void BM_EncryptedFileRead(benchmark::State& state)
{
    EncryptedFileReader* reader = Reader();
    const std::string path = DataFile();
    System::String* file = Managed::NewString(path.c_str());
    // Borrowed from the reader's own cipher, so the direct side decrypts with what Protect used.
    // They are valid as long as the cipher keeps these arrays.
    const uint8_t* key = reader->cipher->key->Data();
    const uint8_t* iv = reader->cipher->iv->Data();
    std::vector<uint8_t> plain;
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    size_t fileBytes = 0;
    TimeSideBySide(
        state, [&]() { benchmark::DoNotOptimize(reader->ReadText(file)); },
        [&]()
        {
            const std::vector<uint8_t> bytes = ReadFile(path);
            fileBytes = bytes.size();
            uint8_t digest[SHA_DIGEST_LENGTH];
            // The file starts with a 20-byte SHA-1 digest of everything after it, so both the hash
            // and the decryption skip 20 bytes.
            SHA1(bytes.data() + 20, bytes.size() - 20, digest);
            benchmark::DoNotOptimize(std::memcmp(digest, bytes.data(), sizeof(digest)));
            // OpenSSL may need room for the input plus one 16-byte block. The input is 20 bytes
            // shorter than the file, so the file's size leaves 4 bytes to spare. After the first
            // pass the vector already has this capacity.
            plain.resize(bytes.size());
            int length = 0;
            int last = 0;
            // Initialising again resets the context, which lets one context serve every pass and
            // be freed once after the timing.
            EVP_DecryptInit_ex(context, EVP_aes_256_cbc(), nullptr, key, iv);
            EVP_DecryptUpdate(context, plain.data(), &length, bytes.data() + 20, static_cast<int>(bytes.size() - 20));
            // The final block goes right behind the bytes already written, so this relies on the
            // length set by the update call.
            EVP_DecryptFinal_ex(context, plain.data() + length, &last);
            benchmark::DoNotOptimize(plain.data());
        });
    EVP_CIPHER_CTX_free(context);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fileBytes));
}
BENCHMARK(BM_EncryptedFileRead)->Unit(benchmark::kMicrosecond);
} // namespace

