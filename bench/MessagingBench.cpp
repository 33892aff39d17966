// Reading a fetch answer of 1,000 messages into message records, against a plain parse of
// the same text into a JSON value: the ratio is the cost of the records.

#include "Basalt/source/util/JSON.h"
#include "source/talmor/messaging/MessagingJsonParser.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

const std::string& FetchAnswer()
{
    static const std::string text = [] {
        std::string answer = "{\"messages\":[";
        for (int i = 0; i < 1000; ++i)
        {
            if (i > 0)
                answer += ",";
            const std::string n = std::to_string(i);
            answer += "{\"cursor\":\"c" + n + "\",\"message\":{\"class\":\"chat\",\"id\":\"m" + n +
                      "\",\"from\":\"u-" + n + "\",\"sender\":\"player " + n +
                      "\",\"content\":\"{\\\"text\\\":\\\"hello number " + n + "\\\"}\",\"timestamp\":" +
                      std::to_string(1700000000000LL + i) + ",\"level\":" + n + "}}";
        }
        return answer + "]}";
    }();
    return text;
}

void BM_ParseFetchAnswer(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(bml::MessagingJsonParser::parseMessages(FetchAnswer()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FetchAnswer().size()));
}
BENCHMARK(BM_ParseFetchAnswer);

void BM_PlainJsonParse(benchmark::State& state)
{
    for (auto _ : state)
    {
        util::JSON json;
        json.parse(FetchAnswer());
        benchmark::DoNotOptimize(json);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FetchAnswer().size()));
}
BENCHMARK(BM_PlainJsonParse);

} // namespace
