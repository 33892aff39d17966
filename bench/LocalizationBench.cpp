// Loading the game's localisation document (2,000 entries in 11 languages) into the
// current and default tables for one language, against a plain tree parse of the same text
// in the same round; counter `ratio` = load time / parse time.

#include "bench/support/BenchSupport.h"
#include "game/savedata/Localization.h"
#include "game/savedata/SaveDataAssembly.h"
#include "platform/runtime/Managed.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/XmlDocument.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
constexpr int kEntries = 2000;

void EnsureRuntime()
{
    static bool ready = false;
    if (!ready)
    {
        Managed::Initialize("AOT Root Domain");
        RegisterSaveDataClasses(Managed::CreateImage("Assembly-CSharp.dll"));
        ready = true;
    }
}

// Every entry has a text in every language; one in ten carries both factors.
std::string MakeDocument()
{
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Localization>\n  <Languages>";
    std::string all[11];
    all[0] = LocalizationNames::kDefaultCode;
    for (int i = 0; i < 10; ++i)
        all[i + 1] = LocalizationNames::kLanguageCodes[i].code;
    for (const std::string& code : all)
        text += "<" + code + " />";
    text += "</Languages>\n";
    for (int e = 0; e < kEntries; ++e)
    {
        text += "  <Entry><Key>screen.item." + std::to_string(e) + "</Key>";
        for (const std::string& code : all)
        {
            text += "<" + code;
            if (e % 10 == 0)
                text += " characterSize=\"0.85\" lineSpacing=\"1.1\"";
            text += ">Text " + std::to_string(e) + " in " + code + " with a few more words</" + code + ">";
        }
        text += "</Entry>\n";
    }
    return text + "</Localization>\n";
}

void BM_LocalizationLoad(benchmark::State& state)
{
    EnsureRuntime();
    System::String* document = Managed::NewString(MakeDocument().c_str());
    System::String* code = Managed::NewString("fr");
    TimeSideBySide(
        state,
        [&]()
        {
            // The tables alone: a behaviour's constructor needs the engine.
            auto* localization = Managed::New<Localization>();
            localization->currentTable = Localization::EntryTable::New();
            localization->LoadLanguageFrom(Localization::ParseDocument(document), code);
            benchmark::DoNotOptimize(localization);
        },
        [&]()
        {
            System::Xml::XmlDocument* tree = System::Xml::XmlDocument::New();
            tree->LoadXml(document);
            benchmark::DoNotOptimize(tree);
        });
    state.counters["entries"] = kEntries;
}
BENCHMARK(BM_LocalizationLoad)->Unit(benchmark::kMillisecond);
} // namespace
