// The maker's framework against plain baselines in the same run: a 1 MB JSON document read
// and written against copying the same bytes; AES-256-CBC and SHA-1 of 1 MB through
// util::AES and util::sha1Hex against libcrypto called directly; and lang::event::process
// running 1,000 posted calls against calling the same functors in a loop.

#include "Basalt/source/lang/Event.h"
#include "Basalt/source/lang/Functor.h"
#include "Basalt/source/util/AES.h"
#include "Basalt/source/util/JSON.h"
#include "Basalt/source/util/SHA1.h"
#include "bench/support/BenchSupport.h"
#include "platform/crypto/Crypto.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Objects of mixed members (texts with escapes, integers, doubles, flags, nested arrays)
// until the text passes 1 MB.
std::string MegabyteDocument()
{
    util::JSON root;
    util::JSON::Array items;
    std::string text;
    // The condition looks at text, which changes only when a batch is serialised below, so the
    // loop can end only after a multiple of 256 items.
    for (int i = 0; text.size() < (1u << 20); ++i)
    {
        util::JSON item;
        item["id"] = i;
        // The inner quotes need escaping when written, and the last two bytes are the UTF-8 form
        // of an accented e, so both escapes and non-ASCII text are covered.
        item["name"] = "item \"" + std::to_string(i) + "\" caf\xC3\xA9";
        item["score"] = i * 0.25;
        item["active"] = (i % 3) == 0;
        item["tags"] = util::JSON::Array{util::JSON(std::string("a")), util::JSON(std::string("b/c"))};
        items.push_back(item);
        // Serialising after every item would rewrite the whole growing document each time. Doing
        // it at i = 255, 511 and so on keeps the set-up short, at the price of overshooting the
        // target by up to one batch.
        if (i % 256 == 255)
        {
            root["items"] = items;
            text = root.toString();
        }
    }
    return text;
}

void BM_JsonReadAgainstCopy(benchmark::State& state)
{
    const std::string text = MegabyteDocument();
    // Sized up front, so the copying side times the memcpy and no allocation.
    std::vector<char> copy(text.size());
    TimeSideBySide(
        state,
        [&]()
        {
            // Built inside the lambda, so each run parses into a new value and also pays for
            // destroying it.
            util::JSON value;
            value.parse(text);
            benchmark::DoNotOptimize(value);
        },
        [&]()
        {
            std::memcpy(copy.data(), text.data(), text.size());
            // Marks the buffer as used; otherwise the compiler could drop a copy that nobody
            // reads.
            benchmark::DoNotOptimize(copy.data());
        });
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_JsonReadAgainstCopy)->Unit(benchmark::kMillisecond);

void BM_JsonWriteAgainstCopy(benchmark::State& state)
{
    const std::string text = MegabyteDocument();
    util::JSON value;
    // Parsed once outside the timed lambdas, which leaves only toString to be measured.
    value.parse(text);
    std::vector<char> copy(text.size());
    TimeSideBySide(
        state, [&]() { benchmark::DoNotOptimize(value.toString()); },
        [&]()
        {
            std::memcpy(copy.data(), text.data(), text.size());
            benchmark::DoNotOptimize(copy.data());
        });
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_JsonWriteAgainstCopy)->Unit(benchmark::kMillisecond);

void BM_Aes256CbcAgainstLibcrypto(benchmark::State& state)
{
    constexpr size_t kSize = 1u << 20;
    std::vector<unsigned char> plain(kSize);
    // Keeps the low byte of i * 31, so i = 9 gives 279 - 256 = 23. The pattern repeats every 256
    // bytes.
    for (size_t i = 0; i < kSize; ++i)
        plain[i] = static_cast<unsigned char>(i * 31);
    const std::vector<unsigned char> key(32, 0x42);
    const std::vector<unsigned char> iv(16, 0);
    // Constructed once, outside the timed lambdas. The 32-byte key matches the 256-bit length
    // given here.
    util::AES aes(key, util::AES::KEY_LENGTH_BITS_256, util::AES::PAD_MODE_PKCS7);
    std::vector<unsigned char> cipher;
    // PKCS7 always adds padding, and 1,048,576 is a multiple of 16, so a whole extra block is
    // added: the cipher text takes 1,048,592 bytes and a buffer of kSize would be too small.
    std::vector<uint8_t> out(Crypto::AesOutputCapacity(kSize));
    TimeSideBySide(
        state,
        [&]()
        {
            aes.encrypt(plain, cipher);
            benchmark::DoNotOptimize(cipher.data());
        },
        [&]()
        {
            // Receives the output length; the benchmark does not use it.
            size_t written = 0;
            Crypto::AesTransformInto(true, true, true, key.data(), key.size(), iv.data(), plain.data(), kSize,
                                     out.data(), written);
            benchmark::DoNotOptimize(out.data());
        });
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kSize));
}
BENCHMARK(BM_Aes256CbcAgainstLibcrypto)->Unit(benchmark::kMillisecond);

void BM_Sha1HexAgainstLibcrypto(benchmark::State& state)
{
    const std::string data(1u << 20, 'q');
    uint8_t digest[Crypto::kSha1Size];
    // The two sides do not end in the same form: the direct call stops at the raw digest bytes,
    // while the left side returns its result by value and destroys it in each run.
    TimeSideBySide(
        state, [&]() { benchmark::DoNotOptimize(util::sha1Hex(data)); },
        [&]()
        {
            Crypto::Sha1Digest(reinterpret_cast<const uint8_t*>(data.data()), data.size(), digest);
            benchmark::DoNotOptimize(digest);
        });
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_Sha1HexAgainstLibcrypto)->Unit(benchmark::kMillisecond);

// Both sides add to this counter, and it is handed to DoNotOptimize after the loop so that the
// additions count as used.
int g_Counter = 0;
void Bump(int amount)
{
    g_Counter += amount;
}

void BM_EventProcessAgainstFunctorLoop(benchmark::State& state)
{
    constexpr int kCalls = 1000;
    std::vector<lang::Functor> functors;
    // Built before timing starts and shared by both sides. The bound amounts cycle through 0 to 7,
    // so one pass over all 1,000 adds 125 * 28 = 3,500.
    for (int i = 0; i < kCalls; ++i)
        functors.emplace_back(&Bump, i & 7);
    const auto& run = lang::event::getRunEvent();
    double engine = 0.0;
    double baseline = 0.0;
    for (auto _ : state)
    {
        // Posting is part of handing calls to the main thread, so it is timed too.
        const auto t0 = std::chrono::steady_clock::now();
        // Each functor is copied into a new std::function for posting, and that cost falls on the
        // engine side.
        for (const lang::Functor& functor : functors)
            lang::event::post(run, std::function<void()>(functor));
        // Has to run before t1 is taken, so that each iteration's posted calls are charged to the
        // engine side and are not left for the next iteration.
        lang::event::process(0.0f);
        const auto t1 = std::chrono::steady_clock::now();
        // Starts from the same clock reading that ended the engine part, so the two intervals meet
        // without a gap or an overlap.
        for (const lang::Functor& functor : functors)
            functor();
        const auto t2 = std::chrono::steady_clock::now();
        engine += std::chrono::duration<double>(t1 - t0).count();
        baseline += std::chrono::duration<double>(t2 - t1).count();
    }
    benchmark::DoNotOptimize(g_Counter);
    // The sums are kept by hand because one iteration holds both measurements, which the library's
    // own timer cannot separate.
    SetRatioCounter(state, engine, baseline);
}
BENCHMARK(BM_EventProcessAgainstFunctorLoop);
} // namespace
