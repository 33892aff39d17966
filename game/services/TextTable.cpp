/*
 * Parses a text resource into a dictionary from id to text and answers lookups from it. GetText
 * fills the static table through LoadText when it is null, and later lookups reuse it until Reset
 * or another LoadText. Bad lines are reported and counted without stopping the load.
 */
#include "game/services/TextTable.h"

#include "game/savedata/DebugUtil.h"
#include "managed/engine/Resources.h"
#include "platform/runtime/Strings.h"

#include <charconv>
#include <string>

namespace
{
void ReportLine(size_t number, const char* problem)
{
    const std::string message = "TextTable: line " + std::to_string(number) + " " + problem;
    DebugUtil::LogError(Managed::NewString(message.c_str(), message.size()));
}

// A decimal id of digits only, within int32.
bool ParseTextId(const std::string& digits, int32_t& id)
{
    // from_chars would accept a leading minus, so "-5" has to be refused here.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    // The error check refuses numbers beyond int32 such as "2147483648"; "007" passes as 7 and so
    // collides with "7".
    return error == std::errc() && end == digits.data() + digits.size();
}
} // namespace

System::String* TextTable::GetText(int32_t id)
{
    if (texts == nullptr)
    {
        auto* asset = ZozezEngine::Resources::Load<ZozezEngine::TextAsset>(TextTableNames::kResource);
        if (asset == nullptr)
        {
            // The empty table is stored so that later lookups neither load nor report again.
            texts = TextById::New();
            DebugUtil::LogError(Managed::NewString(
                (std::string("TextTable: no text resource \"") + TextTableNames::kResource + "\"").c_str()));
        }
        else
            LoadText(asset->get_text());
    }
    System::String* text = nullptr;
    if (!texts->TryGetValue(id, text) || text == nullptr)
        return Managed::EmptyString();
    return text;
}

int32_t TextTable::LoadText(System::String* text)
{
    // The table is replaced before the null check, so GetText has a table to search even after a
    // null text.
    texts = TextById::New();
    if (text == nullptr)
        return 0;
    const std::string whole = Managed::ToUtf8(text);
    int32_t skipped = 0;
    size_t number = 0;
    // A text ending in a newline gives one last empty line, which is skipped: "5 A\n" has size 4,
    // and start runs 0, 4, 5.
    for (size_t start = 0; start <= whole.size();)
    {
        size_t end = whole.find('\n', start);
        if (end == std::string::npos)
            end = whole.size();
        std::string line = whole.substr(start, end - start);
        start = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == TextTableNames::kCommentMark)
            continue;
        // Only the first space separates, so "5 Two words" stores "Two words" under 5, and a line
        // starting with a space has an empty id and is malformed.
        const size_t separator = line.find(TextTableNames::kIdSeparator);
        int32_t id = 0;
        if (separator == std::string::npos || !ParseTextId(line.substr(0, separator), id))
        {
            ReportLine(number, "is not \"<id> <text>\"");
            ++skipped;
            continue;
        }
        if (texts->ContainsKey(id))
        {
            ReportLine(number, "repeats an id; the first text stays");
            ++skipped;
            continue;
        }
        const std::string value = line.substr(separator + 1);
        texts->set_Item(id, Managed::NewString(value.c_str(), value.size()));
    }
    return skipped;
}
