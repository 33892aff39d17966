// Reading a 1,000-friend list and a 1,000-line profile search answer into users, against a
// plain JSON parse of the same text.

#include "Basalt/source/util/JSON.h"
#include "source/talmor/core/ProfileDocuments.h"
#include "source/talmor/identity/JsonFriendListParser.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace
{

constexpr int kCount = 1000;

// Puts all friends in one JSON object under a single array, so the whole text is one document for
// both the reader and the plain parse.
std::string friendList()
{
    std::string text = "{\"socialFriends\":[";
    for (int i = 0; i < kCount; ++i)
    {
        // The comma goes before each element but the first, because JSON allows none after the
        // last.
        if (i != 0)
            text += ",";
        // Ids run from public-0 to public-999 and network ids from 100000 to 100999, so each
        // friend is distinct and each network id has six digits.
        text += "{\"id\":\"public-" + std::to_string(i) + "\",\"socialNetworks\":[{\"networkId\":\"" +
                std::to_string(100000 + i) + "\",\"provider\":\"facebook\",\"socialAttributes\":{\"name\":\"Friend " +
                std::to_string(i) + "\"}}]}";
    }
    return text + "]}";
}

// Each line is a complete JSON object of its own and the text as a whole is not one document. The
// last line ends in a newline too, which the line loop in ProfileSearchParse relies on.
std::string searchAnswer()
{
    std::string text;
    for (int i = 0; i < kCount; ++i)
        text += "{\"publicAccountId\":\"public-" + std::to_string(i) + "\",\"personal\":{\"nickName\":\"Nick " +
                std::to_string(i) +
                "\",\"avatarId\":\"a\",\"imageAssets\":[{\"url\":\"https://x/a.png\",\"hash\":\"h\",\"dimension\":64,"
                "\"size\":1000}]},\"socialNetworks\":[{\"provider\":\"sinaweibo\",\"id\":\"w" +
                std::to_string(i) + "\"}]}\n";
    return text;
}

// Runs the reader and the plain parse alternately; reports the reader's time per pass and
// ratio = reader time / plain parse time.
template <class Reader, class Plain> void compare(benchmark::State& state, Reader reader, Plain plain)
{
    using Clock = std::chrono::steady_clock;
    double readerSeconds = 0;
    double plainSeconds = 0;
    for (auto _ : state)
    {
        // The middle reading ends the reader's span and starts the plain parse's, so both run back
        // to back on the same text in each pass.
        const auto start = Clock::now();
        benchmark::DoNotOptimize(reader());
        const auto middle = Clock::now();
        benchmark::DoNotOptimize(plain());
        const auto end = Clock::now();
        readerSeconds += std::chrono::duration<double>(middle - start).count();
        plainSeconds += std::chrono::duration<double>(end - middle).count();
        // Only the reader's time goes to the framework, so a benchmark using this must be
        // registered with UseManualTime.
        state.SetIterationTime(std::chrono::duration<double>(middle - start).count());
    }
    state.counters["ratio"] = plainSeconds > 0 ? readerSeconds / plainSeconds : 0;
}

void FriendListParse(benchmark::State& state)
{
    const std::string text = friendList();
    // The text is built before the loop and is not timed. Both sides return a count, which gives
    // compare a result to keep alive.
    compare(
        state, [&] { return parseUsers(text).size(); },
        [&]
        {
            util::JSON json;
            json.parse(text);
            return json.getArray("socialFriends").size();
        });
}

void ProfileSearchParse(benchmark::State& state)
{
    const std::string text = searchAnswer();
    compare(
        state, [&] { return bml::parseUserSearchResults(text).size(); },
        [&]
        {
            // The same lines through the JSON reader alone.
            size_t count = 0;
            size_t start = 0;
            while (start < text.size())
            {
                // The search must find a newline: without one, end would be npos, end + 1 would
                // wrap to 0 and the loop would start over.
                const size_t end = text.find('\n', start);
                util::JSON json;
                json.parse(text.substr(start, end - start));
                count += json.isObject() ? 1 : 0;
                start = end + 1;
            }
            return count;
        });
}

BENCHMARK(FriendListParse)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ProfileSearchParse)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
