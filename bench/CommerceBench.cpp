// Commerce: saving the payment queue's recovery record in the registry (10 and 100
// transactions) against writing the same bytes to a plain file; the SDK's LZMA text
// compression (1 KiB to 1 MiB) against liblzma's LZMA-alone encoder with the same
// dictionary, with both compression ratios.

#include "source/talmor/payment/PaymentQueue.h"
#include "source/talmor/payment/PaymentTransaction.h"

#include "Basalt/source/io/File.h"
#include "Basalt/source/util/JSON.h"
#include "Basalt/source/util/RegistryAccessor.h"
#include "source/talmor/core/LzmaText.h"
#include "tests/source/talmor/payment/PaymentDoubles.h"

#include <benchmark/benchmark.h>
#include <lzma.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <unistd.h>

namespace
{

// The process id in the name keeps two runs at the same time out of each other's folder, which
// matters because the benchmark deletes it at the end.
std::string ScratchFolder()
{
    const std::string folder = (std::filesystem::temp_directory_path() / ("commerce-bench-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder);
    return folder;
}

// Builds count succeeded purchases, each with a 400-character receipt, and stores them under their
// transaction ids. Two equal ids would leave one entry.
util::JSON RecordOf(int count)
{
    // Static, so the listener outlives the transactions that are given its address.
    static QuietTransactionListener listener;
    util::JSON transactions;
    for (int i = 0; i < count; ++i)
    {
        const bml::PaymentProduct product("{\"productId\":\"product-" + std::to_string(i) +
                                          "\",\"productType\":\"CONSUMABLE\",\"productToken\":\"token-" +
                                          std::to_string(i) + "\",\"referencePrice\":0.99}");
        lang::Ptr<bml::payment::PaymentTransaction> t(new bml::payment::PaymentTransaction(&listener, "iOSStore", product));
        t->purchaseSucceeded(0, "store-" + std::to_string(i), {{"receipt-data", std::string(400, 'R')}});
        transactions[t->getId()] = t->toJSON();
    }
    return transactions;
}

// The flush must come before fsync: it hands the stdio buffer to the system, and fsync then waits
// until the system has written it out. Without both, the baseline would mostly measure a copy into
// memory.
void WriteFile(const std::string& path, const std::string& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fflush(file);
    fsync(fileno(file));
    std::fclose(file);
}

void BM_RecoveryRecordSave(benchmark::State& state)
{
    const std::string folder = ScratchFolder();
    // The path and the key are process-wide settings. Both are set before the first accessor is
    // made and put back after the loop, so later benchmarks do not inherit them.
    const std::string saved = io::getAppDataPath();
    io::setAppDataPath(folder);
    util::RegistryAccessor::setKey(std::vector<unsigned char>(32, 0x42));
    const util::JSON record = RecordOf(static_cast<int>(state.range(0)));
    // Serialised once before the loop, so the raw side times file writing alone.
    const std::string bytes = record.toString(false);
    double registry = 0;
    double raw = 0;
    for (auto _ : state)
    {
        // The inner scope destroys the accessor before the clock is read again, so the work its
        // destructor does counts as registry time.
        auto start = std::chrono::steady_clock::now();
        {
            // What the queue's save does: one accessor, the record put in place, written back.
            util::RegistryAccessor accessor;
            util::JSON& recovery = util::RegistryAccessor::getRoot()["com.talmor.payment"]["recovery"];
            recovery["version"] = 1;
            recovery["transactions"] = record;
        }
        registry += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        start = std::chrono::steady_clock::now();
        WriteFile(folder + "/raw.json", bytes);
        raw += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["record_bytes"] = static_cast<double>(bytes.size());
    // Seconds summed over all passes become milliseconds per pass: 0.5 s over 100 iterations gives
    // 5 ms. The benchmark's own time column covers both saves together, because no manual time is
    // set; these counters hold the split.
    state.counters["registry_ms"] = 1000.0 * registry / static_cast<double>(state.iterations());
    state.counters["file_ms"] = 1000.0 * raw / static_cast<double>(state.iterations());
    state.counters["ratio"] = registry / raw;
    util::RegistryAccessor::resetKey();
    // The old path is restored before the folder is removed, so the setting does not point at a
    // deleted folder.
    io::setAppDataPath(saved);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_RecoveryRecordSave)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// Text with some repetition, as saved states are.
std::string SampleText(size_t size)
{
    // The seed is fixed and the standard defines this generator's sequence. Taking remainders
    // instead of using a library distribution keeps the text the same on every run and standard
    // library.
    std::mt19937 random(7);
    static const char* const words[] = {"level", "stars", "score", "true", "false", "\"coins\":", "{", "}", "[", "]"};
    std::string text;
    while (text.size() < size)
    {
        text += words[random() % 10];
        text += std::to_string(random() % 100);
        text += ',';
    }
    // The loop stops at or past the wanted size, so the text is cut to the exact length, possibly
    // in the middle of a word.
    text.resize(size);
    return text;
}

// Compresses the input in one call and returns an empty string if the encoder cannot start or does
// not reach the end of the stream.
std::string LiblzmaAlone(const std::string& input)
{
    lzma_options_lzma options;
    lzma_lzma_preset(&options, LZMA_PRESET_DEFAULT);
    // Must follow the preset, which fills in every option including a much larger dictionary. 16 *
    // 1024 is 16,384 bytes.
    options.dict_size = 16 * 1024;
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_alone_encoder(&stream, &options) != LZMA_OK)
        return "";
    // There is no loop to enlarge the output, so it must hold the whole stream, with room for
    // input that does not shrink. For 1,024 bytes of input it is 1024 + 341 + 128 = 1,493 bytes.
    std::string out(input.size() + input.size() / 3 + 128, '\0');
    stream.next_in = reinterpret_cast<const uint8_t*>(input.data());
    stream.avail_in = input.size();
    stream.next_out = reinterpret_cast<uint8_t*>(out.data());
    stream.avail_out = out.size();
    if (lzma_code(&stream, LZMA_FINISH) != LZMA_STREAM_END)
        out.clear();
    // avail_out is the space left unused: 1,493 bytes with 1,000 left means 493 were written. A
    // cleared string stays empty.
    out.resize(out.empty() ? 0 : out.size() - stream.avail_out);
    // Releases the encoder's memory, and is reached whether or not the encoding succeeded.
    lzma_end(&stream);
    return out;
}

void BM_LzmaText(benchmark::State& state)
{
    const std::string input = SampleText(static_cast<size_t>(state.range(0)));
    double sdk = 0;
    double reference = 0;
    size_t sdkBytes = 0;
    size_t referenceBytes = 0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        const std::string packed = bml::compressLzma(input);
        sdk += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        start = std::chrono::steady_clock::now();
        const std::string other = LiblzmaAlone(input);
        reference += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The input is the same in each pass, so keeping the last size is enough.
        sdkBytes = packed.size();
        referenceBytes = other.size();
        benchmark::DoNotOptimize(packed.data());
        benchmark::DoNotOptimize(other.data());
    }
    // Packed size over input size, so a smaller value means better compression; the plain ratio
    // counter below compares time.
    state.counters["sdk_size_ratio"] = static_cast<double>(sdkBytes) / static_cast<double>(input.size());
    state.counters["liblzma_size_ratio"] = static_cast<double>(referenceBytes) / static_cast<double>(input.size());
    state.counters["ratio"] = sdk / reference;
}
// Steps of 32 give three sizes: 1,024, 32,768 and 1,048,576 bytes.
BENCHMARK(BM_LzmaText)->RangeMultiplier(32)->Range(1 << 10, 1 << 20)->Unit(benchmark::kMillisecond);

} // namespace
