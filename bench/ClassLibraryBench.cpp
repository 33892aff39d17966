// The runtime's class library against the libraries under it, in the same run: AES-256-CBC
// encryption plus a SHA-1 digest of 64 KB through the managed classes (new managed arrays,
// transforms, checks) against the same libcrypto calls made directly; and reading a
// document of 1,000 store elements into the managed tree against a bare libexpat parse
// that only counts elements.

#include "bench/support/BenchSupport.h"
#include "platform/runtime/Cryptography.h"
#include "platform/runtime/Managed.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/XmlDocument.h"
#include "platform/runtime/detail/BareXmlParse.h"
#include "platform/crypto/Crypto.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
using namespace System::Security::Cryptography;

void EnsureRuntime()
{
    // Both benchmarks call this, and the library may enter each more than once; the flag lets the
    // runtime be initialised a single time per process.
    static bool ready = false;
    if (!ready)
    {
        Managed::Initialize("AOT Root Domain");
        ready = true;
    }
}

void BM_AesAndSha1Of64KB(benchmark::State& state)
{
    EnsureRuntime();
    constexpr int32_t kSize = 64 * 1024;
    System::ByteArray* plain = System::ByteArray::New(kSize);
    // The cast keeps the low byte, so index 9 gives 279 - 256 = 23. The largest product, 65535 *
    // 31, still fits in 32 bits.
    for (int32_t i = 0; i < kSize; ++i)
        plain->Data()[i] = static_cast<uint8_t>(i * 31);
    AesManaged* aes = AesManaged::New();
    SHA1* sha = SHA1::Create();
    // Allocated once and sized by AesOutputCapacity, because padded block cipher output can be
    // longer than its input. The direct side therefore allocates nothing per pass, while the
    // managed side makes a new transform and array each time.
    std::vector<uint8_t> out(Crypto::AesOutputCapacity(kSize));
    uint8_t digest[Crypto::kSha1Size];
    TimeSideBySide(
        state,
        [&]()
        {
            System::ByteArray* encrypted = aes->CreateEncryptor()->TransformFinalBlock(plain, 0, kSize);
            benchmark::DoNotOptimize(sha->ComputeHash(encrypted));
        },
        [&]()
        {
            size_t written = 0;
            // Key and IV come from the managed object, so both sides encrypt the same input the
            // same way; 32 is the key length in bytes for AES-256.
            Crypto::AesTransformInto(true, true, true, aes->get_Key()->Data(), 32, aes->get_IV()->Data(),
                                              plain->Data(), kSize, out.data(), written);
            // Hashes the bytes actually produced, not the buffer's full capacity, whose tail may
            // be unused.
            Crypto::Sha1Digest(out.data(), written, digest);
            benchmark::DoNotOptimize(digest);
        });
    state.SetBytesProcessed(state.iterations() * kSize);
}
BENCHMARK(BM_AesAndSha1Of64KB);

// Produces a UTF-8 byte order mark, a declaration and one flat list under a single root. Values
// run from negative to positive: element 42 holds -6 and element 43 holds 1.
std::string StoreDocument(int elements)
{
    std::string text = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<data>\r\n";
    for (int i = 0; i < elements; ++i)
        text += "  <Int32 key=\"level-" + std::to_string(i) + "\" value=\"" + std::to_string(i * 7 - 300) + "\" />\r\n";
    return text + "</data>";
}

void BM_ReadDocumentOf1000Elements(benchmark::State& state)
{
    EnsureRuntime();
    const std::string text = StoreDocument(1000);
    System::ByteArray* bytes = Managed::NewByteArray(text.data(), text.size());
    TimeSideBySide(
        state,
        [&]()
        {
            System::Xml::XmlDocument* document = System::Xml::XmlDocument::New();
            // Reading moves a stream forward, so each pass wraps the bytes in a new one and fills
            // a new document. Those allocations belong to the managed cost being measured.
            document->Load(System::IO::MemoryStream::New(bytes));
            benchmark::DoNotOptimize(document->get_DocumentElement());
        },
        [&]()
        {
            benchmark::DoNotOptimize(Managed::detail::ParseXmlBare(reinterpret_cast<const uint8_t*>(text.data()),
                                                                   text.size()));
        });
    // The document's size is counted once per iteration, although both bodies parse it.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReadDocumentOf1000Elements);
} // namespace
