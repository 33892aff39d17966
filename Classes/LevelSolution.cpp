/*
 * Turns the text of episode, record and presses files into plain structs and refuses input that
 * breaks the rules checked here. The Load functions read a file, hand its text to the matching
 * Parse function and put the path in front of the parser's message. JSON text first becomes a
 * SolutionJson tree, from which values are picked by name, while contraption records are searched
 * directly for their elements. A level's record has to be parsed before its presses, since the
 * taps and the tray check refer to the parts it yields. Failure is reported by a false return with
 * a message in error, and the output may then be partly filled.
 */
#include "Classes/LevelSolution.h"

#include "Runtime/Files/FileUtilities.h"

#include "Classes/DriverNames.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <utility>

namespace
{
// The few JSON shapes the solution files use: numbers, texts, lists and objects.
struct SolutionJson
{
    enum class Kind
    {
        kNull,
        kBool,
        kNumber,
        kText,
        kList,
        kObject,
    };
    // The kind decides which field below holds the value; the others keep their defaults. A JSON
    // null is the default state, so the reader returns it without setting anything.
    Kind kind = Kind::kNull;
    double number = 0.0;
    bool truth = false;
    std::string text;
    std::vector<SolutionJson> items;
    // Members stay in file order and duplicate names are kept; Member returns the first match.
    std::vector<std::pair<std::string, SolutionJson>> members;

    // Null means the name is absent, which callers keep apart from a member that is present with
    // an unfit value. The pointer reaches into this object's own vector, so it lasts only while
    // the tree is alive and unchanged.
    const SolutionJson* Member(const char* name) const
    {
        for (const auto& member : members)
            if (member.first == name)
                return &member.second;
        return nullptr;
    }
};

// Recursive descent over one text, with m_At as the only cursor. Each step returns false on
// failure after storing a message, and the cursor then stays where reading stopped, which gives
// the offset in the final error.
class SolutionJsonReader
{
public:
    explicit SolutionJsonReader(const std::string& text) : m_Text(text) {}

    bool Read(SolutionJson& value, std::string& error)
    {
        if (!Value(value, 0))
        {
            error = m_Error + " at offset " + std::to_string(m_At);
            return false;
        }
        // Trailing blanks are fine, anything else is not: "[] 5" reads the list, skips to the 5
        // and fails at offset 3.
        Skip();
        if (m_At != m_Text.size())
        {
            error = "text after the value at offset " + std::to_string(m_At);
            return false;
        }
        return true;
    }

private:
    // A reference, not a copy: the text has to outlive the reader. Callers here build the reader
    // as a temporary and finish reading within the same expression.
    const std::string& m_Text;
    size_t m_At = 0;
    std::string m_Error;

    void Skip()
    {
        // The cast matters because isspace is undefined for negative values, which a plain char
        // can hold for bytes above 127.
        while (m_At < m_Text.size() && std::isspace(static_cast<unsigned char>(m_Text[m_At])))
            ++m_At;
    }
    // Returns false so that a caller can store the message and leave in one statement.
    bool Fail(const char* what)
    {
        m_Error = what;
        return false;
    }
    bool Word(const char* word)
    {
        const size_t length = std::char_traits<char>::length(word);
        // The cursor moves only on a match, so a failed try leaves the text for the next
        // alternative. Nothing checks the character after the word; in "[truex]" the x is refused
        // later, where the list expects ',' or ']'.
        if (m_Text.compare(m_At, length, word) != 0)
            return false;
        m_At += length;
        return true;
    }
    // Expects the cursor on the opening quote and leaves it just past the closing one. It appends
    // to out, so callers pass an empty string.
    bool Text(std::string& out)
    {
        ++m_At;
        while (m_At < m_Text.size() && m_Text[m_At] != '"')
        {
            char c = m_Text[m_At++];
            if (c == '\\')
            {
                // A backslash as the last character leaves the loop and ends in the unterminated
                // message below.
                if (m_At >= m_Text.size())
                    break;
                c = m_Text[m_At++];
                if (c == 'n')
                    c = '\n';
                else if (c == 't')
                    c = '\t';
                else if (c != '"' && c != '\\' && c != '/')
                    return Fail("an escape the solution files do not use");
            }
            out += c;
        }
        if (m_At >= m_Text.size())
            return Fail("an unterminated text");
        ++m_At;
        return true;
    }
    // Reads one value at the cursor, calling itself for list items and object members. The first
    // character picks text, list or object; then come the words, and a number is tried last. The
    // value passed in has to be a fresh one, since items and members are appended.
    bool Value(SolutionJson& value, int depth)
    {
        // Bounds the recursion, and so the stack, whatever the input. The outermost value has
        // depth 0, so values down to depth 16 are read and one at depth 17 is refused.
        if (depth > 16)
            return Fail("nesting too deep");
        Skip();
        if (m_At >= m_Text.size())
            return Fail("a value is missing");
        const char c = m_Text[m_At];
        if (c == '"')
        {
            value.kind = SolutionJson::Kind::kText;
            return Text(value.text);
        }
        if (c == '[' || c == '{')
        {
            const bool list = c == '[';
            value.kind = list ? SolutionJson::Kind::kList : SolutionJson::Kind::kObject;
            ++m_At;
            Skip();
            // The empty list or object is taken here because the loop below insists on an item
            // first. This also means a trailing comma fails: after "[1," the loop asks for another
            // value and finds ']'.
            if (m_At < m_Text.size() && m_Text[m_At] == (list ? ']' : '}'))
            {
                ++m_At;
                return true;
            }
            for (;;)
            {
                SolutionJson item;
                if (list)
                {
                    if (!Value(item, depth + 1))
                        return false;
                    value.items.push_back(std::move(item));
                }
                else
                {
                    Skip();
                    std::string name;
                    // Whatever Text reported about a broken name is replaced by this more general
                    // message; the offset still shows where reading stopped.
                    if (m_At >= m_Text.size() || m_Text[m_At] != '"' || !Text(name))
                        return Fail("a member name is missing");
                    Skip();
                    if (m_At >= m_Text.size() || m_Text[m_At] != ':')
                        return Fail("':' is missing");
                    ++m_At;
                    if (!Value(item, depth + 1))
                        return false;
                    value.members.emplace_back(std::move(name), std::move(item));
                }
                Skip();
                if (m_At < m_Text.size() && m_Text[m_At] == ',')
                {
                    ++m_At;
                    continue;
                }
                if (m_At < m_Text.size() && m_Text[m_At] == (list ? ']' : '}'))
                {
                    ++m_At;
                    return true;
                }
                return Fail(list ? "',' or ']' is missing" : "',' or '}' is missing");
            }
        }
        if (Word("true") || Word("false"))
        {
            value.kind = SolutionJson::Kind::kBool;
            // Word has already moved past the match, so the last four characters are compared:
            // "true" for one word, "alse" for the other.
            value.truth = m_Text.compare(m_At - 4, 4, "true") == 0;
            return true;
        }
        if (Word("null"))
            return true;
        // strtod sets errno on a range error but does not clear it on success, so a leftover value
        // would make a good number look bad.
        errno = 0;
        char* end = nullptr;
        const char* start = m_Text.c_str() + m_At;
        value.number = std::strtod(start, &end);
        // An unmoved end pointer means no number was there at all, so unknown words and stray
        // punctuation end up here too. The finite check refuses the "inf" and "nan" spellings that
        // strtod accepts.
        if (end == start || errno != 0 || !std::isfinite(value.number))
            return Fail("a value the solution files do not use");
        value.kind = SolutionJson::Kind::kNumber;
        m_At += size_t(end - start);
        return true;
    }
};

bool ReadWholeFile(const std::string& path, std::string& text, std::string& error)
{
    // A regular file of a bounded size only: nothing else is opened.
    if (!ReadTextFile(path, text))
    {
        error = "cannot read " + path;
        return false;
    }
    return true;
}

// A null pointer fails like a wrong kind, so callers pass the result of Member directly. 3.0 gives
// 3, while 3.5 is refused. The range is checked on the double before the cast, because converting
// a value outside int's range is undefined. On failure out keeps its old value.
bool WholeNumber(const SolutionJson* value, int low, int high, int& out)
{
    if (value == nullptr || value->kind != SolutionJson::Kind::kNumber || value->number != std::floor(value->number) ||
        value->number < low || value->number > high)
        return false;
    out = int(value->number);
    return true;
}

// Accepts 0 to 1000000 inclusive. Callers that need more than 0 test the float afterwards, which
// also refuses a tiny positive number that rounds to zero as a float.
bool Seconds(const SolutionJson* value, float& out)
{
    if (value == nullptr || value->kind != SolutionJson::Kind::kNumber || value->number < 0.0 || value->number > 1e6)
        return false;
    out = float(value->number);
    return true;
}

// A level name becomes a file name in the solutions folder: plain characters only.
bool IsPlainName(const std::string& name)
{
    // With no slash among the allowed characters and no leading dot, names such as ".." or "a/b"
    // fail, so the path built from the name stays in the folder.
    if (name.empty() || name.size() > 64 || name[0] == '.')
        return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.'; });
}

// The value of name="..." inside one element's text.
bool Attribute(const std::string& element, const char* name, std::string& value)
{
    // The leading space keeps a short name from matching the tail of a longer one: a search for x
    // does not hit the end of max="5". It also means attributes have to be separated by a space.
    const std::string key = std::string(" ") + name + "=\"";
    const size_t at = element.find(key);
    if (at == std::string::npos)
        return false;
    const size_t start = at + key.size();
    const size_t end = element.find('"', start);
    if (end == std::string::npos)
        return false;
    value = element.substr(start, end - start);
    return true;
}

bool IntAttribute(const std::string& element, const char* name, int& value)
{
    std::string text;
    // Empty text is refused first, since strtol would return 0 for it with end on the terminator,
    // which looks like success.
    if (!Attribute(element, name, text) || text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    // The whole text has to be used up, so "12a" fails. The limits also make the narrowing from
    // long to int exact. As with WholeNumber, value changes only on success, so a caller's default
    // survives a bad attribute.
    if (*end != '\0' || errno != 0 || number < -100000 || number > 100000)
        return false;
    value = int(number);
    return true;
}
} // namespace

namespace
{
// One episode's members of the episode file's object.
bool ReadEpisode(const SolutionJson& root, EpisodeSolution& episode, std::string& error)
{
    const SolutionJson* group = root.Member("group");
    if (group == nullptr || group->kind != SolutionJson::Kind::kText || group->text.empty())
    {
        error = "the episode file names its \"group\"";
        return false;
    }
    episode.group = group->text;
    if (root.Member("groupButton") != nullptr && !WholeNumber(root.Member("groupButton"), 0, 1000, episode.groupButton))
    {
        error = "\"groupButton\" is a button index of 0 or more";
        return false;
    }
    if (root.Member("timeBudget") != nullptr &&
        (!Seconds(root.Member("timeBudget"), episode.timeBudget) || episode.timeBudget <= 0.0F))
    {
        error = "\"timeBudget\" is a number of seconds above 0";
        return false;
    }
    if (root.Member("screenWait") != nullptr &&
        (!Seconds(root.Member("screenWait"), episode.screenWait) || episode.screenWait <= 0.0F))
    {
        error = "\"screenWait\" is a number of seconds above 0";
        return false;
    }
    const SolutionJson* levels = root.Member("levels");
    if (levels == nullptr || levels->kind != SolutionJson::Kind::kList || levels->items.empty())
    {
        error = "the episode file lists its \"levels\"";
        return false;
    }
    episode.levels.clear();
    for (const SolutionJson& item : levels->items)
    {
        if (item.kind != SolutionJson::Kind::kText || !IsPlainName(item.text))
        {
            error = "a level is named by a text of letters, digits, '_', '-' and '.'";
            return false;
        }
        LevelSolution level;
        level.level = item.text;
        episode.levels.push_back(level);
    }
    return true;
}
} // namespace

bool ParseEpisodeFile(const std::string& text, EpisodeSolution& episode, std::string& error)
{
    SolutionJson root;
    // The reader's message already carries the offset; the path is added by LoadEpisodeFolder.
    if (!SolutionJsonReader(text).Read(root, error))
        return false;
    if (root.kind != SolutionJson::Kind::kObject)
    {
        error = "the episode file holds an object";
        return false;
    }
    return ReadEpisode(root, episode, error);
}

bool ParseEpisodeList(const std::string& text, std::vector<EpisodeSolution>& episodes, std::string& error)
{
    SolutionJson root;
    if (!SolutionJsonReader(text).Read(root, error))
        return false;
    if (root.kind != SolutionJson::Kind::kObject)
    {
        error = "the episode file holds an object";
        return false;
    }
    episodes.clear();
    const SolutionJson* list = root.Member("episodes");
    // Without an "episodes" member the root object itself is read as the single episode.
    if (list == nullptr)
    {
        EpisodeSolution episode;
        if (!ReadEpisode(root, episode, error))
            return false;
        episodes.push_back(std::move(episode));
        return true;
    }
    if (list->kind != SolutionJson::Kind::kList || list->items.empty())
    {
        error = "\"episodes\" lists one episode or more";
        return false;
    }
    for (const SolutionJson& item : list->items)
    {
        if (item.kind != SolutionJson::Kind::kObject)
        {
            error = "an episode of \"episodes\" is an object";
            return false;
        }
        // The outer time budget and screen wait are every episode's defaults.
        SolutionJson merged = item;
        for (const char* name : {"timeBudget", "screenWait"})
            if (item.Member(name) == nullptr && root.Member(name) != nullptr)
                merged.members.emplace_back(name, *root.Member(name));
        EpisodeSolution episode;
        if (!ReadEpisode(merged, episode, error))
        {
            // Episodes read so far number one less than the current position, so the message
            // counts from 1.
            error = "episode " + std::to_string(episodes.size() + 1) + ": " + error;
            return false;
        }
        // Group names have to be unique within the file; the comparison is exact and
        // case-sensitive.
        for (const EpisodeSolution& earlier : episodes)
            if (earlier.group == episode.group)
            {
                error = "the group \"" + episode.group + "\" is listed twice";
                return false;
            }
        episodes.push_back(std::move(episode));
    }
    return true;
}

bool ParseContraptionRecord(const std::string& text, std::vector<SolutionPart>& parts, std::string& error)
{
    parts.clear();
    const std::string tag = "<ContraptionDatasetUnit";
    if (text.find("<ContraptionDataset") == std::string::npos)
    {
        error = "the record has no ContraptionDataset element";
        return false;
    }
    // Each search resumes just past the last tag, so parts come out in the order of the record.
    for (size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + tag.size()))
    {
        const size_t end = text.find('>', at);
        if (end == std::string::npos)
        {
            error = "an unterminated part element";
            return false;
        }
        // The closing '>' is left out and the text is bounded to this element, so an attribute
        // missing here cannot be picked up from the next part.
        const std::string element = text.substr(at, end - at);
        SolutionPart part;
        if (!IntAttribute(element, "x", part.x) || !IntAttribute(element, "y", part.y) ||
            !IntAttribute(element, "partType", part.partType) || part.partType < 0)
        {
            error = "part " + std::to_string(parts.size() + 1) + " needs whole x, y and partType values";
            return false;
        }
        // Unlike x, y and partType, a missing or malformed rot is not an error and counts as no
        // turn.
        if (!IntAttribute(element, "rot", part.rotation))
            part.rotation = 0;
        // The % operator keeps the sign of its left side, so 4 is added before the second %. For
        // -1 this gives (-1 + 4) % 4 = 3, and for 5 it gives (1 + 4) % 4 = 1.
        part.rotation = ((part.rotation % 4) + 4) % 4;
        // The default count of taps; ReadTaps overwrites it for cells the presses file names.
        part.taps = part.rotation;
        std::string flipped;
        part.flipped = Attribute(element, "flipped", flipped) && (flipped == "true" || flipped == "True");
        parts.push_back(part);
    }
    if (parts.empty())
    {
        error = "the record holds no parts";
        return false;
    }
    return true;
}

namespace
{
// "taps": [{"x", "y", "taps"}], each naming a part of the record by its cell.
bool ReadTaps(const SolutionJson& list, LevelSolution& level, std::string& error)
{
    if (list.kind != SolutionJson::Kind::kList)
    {
        error = "\"taps\" is a list of {\"x\", \"y\", \"taps\"}";
        return false;
    }
    for (const SolutionJson& item : list.items)
    {
        int x = 0;
        int y = 0;
        int taps = 0;
        if (item.kind != SolutionJson::Kind::kObject || !WholeNumber(item.Member("x"), -1000, 1000, x) ||
            !WholeNumber(item.Member("y"), -1000, 1000, y) || !WholeNumber(item.Member("taps"), 0, 7, taps))
        {
            // A part that turns diagonally goes through eight rotations.
            error = "\"taps\" is a list of {\"x\", \"y\", \"taps\"} with 0 to 7 taps";
            return false;
        }
        // The first part at the cell takes the taps. If a cell is named twice in the list, the
        // later entry wins.
        auto part = std::find_if(level.parts.begin(), level.parts.end(),
                                 [x, y](const SolutionPart& p) { return p.x == x && p.y == y; });
        if (part == level.parts.end())
        {
            error = "\"taps\" names the cell " + std::to_string(x) + "," + std::to_string(y) + ", which holds no part";
            return false;
        }
        part->taps = taps;
    }
    return true;
}
} // namespace

// Accepts a bare list or an object around it. The tray, timeBudget and taps members exist only in
// the object form, and when absent they leave the level's fields as they were.
bool ParsePresses(const std::string& text, LevelSolution& level, std::string& error)
{
    SolutionJson root;
    if (!SolutionJsonReader(text).Read(root, error))
        return false;
    const SolutionJson* list = &root;
    if (root.kind == SolutionJson::Kind::kObject)
    {
        // Null when the object has no presses; that is reported below with the same message as a
        // value of the wrong kind.
        list = root.Member("presses");
        if (const SolutionJson* tray = root.Member("tray"))
        {
            if (tray->kind != SolutionJson::Kind::kList)
            {
                error = "\"tray\" lists part types";
                return false;
            }
            level.tray.clear();
            for (const SolutionJson& item : tray->items)
            {
                int type = 0;
                if (!WholeNumber(&item, 0, 100000, type))
                {
                    error = "\"tray\" lists part types";
                    return false;
                }
                level.tray.push_back(type);
            }
        }
        if (root.Member("timeBudget") != nullptr &&
            (!Seconds(root.Member("timeBudget"), level.timeBudget) || level.timeBudget <= 0.0F))
        {
            error = "\"timeBudget\" is a number of seconds above 0";
            return false;
        }
        if (const SolutionJson* taps = root.Member("taps"); taps != nullptr && !ReadTaps(*taps, level, error))
            return false;
    }
    if (list == nullptr || list->kind != SolutionJson::Kind::kList)
    {
        error = "the presses are a list of {\"time\", \"category\", \"facing\"}";
        return false;
    }
    level.presses.clear();
    for (const SolutionJson& item : list->items)
    {
        SolutionPress press;
        // All three members are required. A category goes down to -1, while a facing may be any
        // whole number within the limits, negative ones included.
        if (item.kind != SolutionJson::Kind::kObject || !Seconds(item.Member("time"), press.time) ||
            !WholeNumber(item.Member("category"), -1, 100000, press.category) ||
            !WholeNumber(item.Member("facing"), -100000, 100000, press.facing))
        {
            error = "press " + std::to_string(level.presses.size() + 1) +
                    " needs a time of 0 or more seconds and whole category and facing values";
            return false;
        }
        level.presses.push_back(press);
    }
    // The stable sort keeps presses with equal times in file order, so controls due at the same
    // moment keep the order they were written in.
    std::stable_sort(level.presses.begin(), level.presses.end(),
                     [](const SolutionPress& a, const SolutionPress& b) { return a.time < b.time; });
    return true;
}

std::vector<int> TrayOrder(const LevelSolution& level)
{
    std::vector<int> types;
    TrayOrder(level, types);
    return types;
}

// An empty tray list counts as none. Otherwise the part types are sorted before unique, which
// drops only neighbouring repeats: types 5, 2, 5 become 2, 5, 5 and then 2, 5.
void TrayOrder(const LevelSolution& level, std::vector<int>& order)
{
    if (!level.tray.empty())
    {
        order.assign(level.tray.begin(), level.tray.end());
        return;
    }
    order.clear();
    for (const SolutionPart& part : level.parts)
        order.push_back(part.partType);
    std::sort(order.begin(), order.end());
    order.erase(std::unique(order.begin(), order.end()), order.end());
}

namespace
{
// A record and its presses file (optional when pressesNeeded is false) read into level.
bool LoadRecordAndPresses(const std::string& record, const std::string& presses, bool pressesNeeded,
                          LevelSolution& level, std::string& error)
{
    std::string text;
    if (!ReadWholeFile(record, text, error))
        return false;
    if (!ParseContraptionRecord(text, level.parts, error))
    {
        error = record + ": " + error;
        return false;
    }
    // When presses are optional, opening the file is the test for its presence; if it does not
    // open, the level keeps its empty presses and default taps. Once it opens, its faults count as
    // errors like those of a required file.
    if (pressesNeeded || std::ifstream(presses).good())
    {
        if (!ReadWholeFile(presses, text, error))
            return false;
        if (!ParsePresses(text, level, error))
        {
            error = presses + ": " + error;
            return false;
        }
    }
    // Each part's type has to appear in the tray order. A derived order passes by construction, so
    // this can fail only for a tray list from the presses file. Extra types in that list are
    // accepted.
    const std::vector<int> tray = TrayOrder(level);
    for (const SolutionPart& part : level.parts)
        if (std::find(tray.begin(), tray.end(), part.partType) == tray.end())
        {
            error = presses + ": the tray order leaves out part type " + std::to_string(part.partType);
            return false;
        }
    return true;
}

bool LoadLevels(const std::string& folder, EpisodeSolution& episode, std::string& error)
{
    for (LevelSolution& level : episode.levels)
        if (!LoadRecordAndPresses(folder + "/" + level.level + DriverNames::kRecordSuffix,
                                  folder + "/" + level.level + DriverNames::kPressesSuffix, true, level, error))
            return false;
    return true;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    // The size test comes first because the unsigned subtraction would wrap around for a text
    // shorter than the ending.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The folder's episode file read by parse into episodes, then every level's two files.
template <class Parse>
bool LoadEpisodeFolder(const std::string& folder, Parse parse, std::vector<EpisodeSolution>& episodes,
                       std::string& error)
{
    std::string text;
    const std::string episodePath = folder + "/" + DriverNames::kEpisodeFile;
    if (!ReadWholeFile(episodePath, text, error))
        return false;
    if (!parse(text))
    {
        error = episodePath + ": " + error;
        return false;
    }
    for (EpisodeSolution& episode : episodes)
        if (!LoadLevels(folder, episode, error))
            return false;
    return true;
}
} // namespace

bool LoadEpisodeSolution(const std::string& folder, EpisodeSolution& episode, std::string& error)
{
    // A one-element vector lets the single episode share the folder loader. It starts from
    // defaults, so nothing of the caller's old episode leaks in, and the caller's object is
    // replaced only after everything has loaded.
    std::vector<EpisodeSolution> one(1);
    if (!LoadEpisodeFolder(
            folder, [&](const std::string& text) { return ParseEpisodeFile(text, one[0], error); }, one, error))
        return false;
    episode = std::move(one[0]);
    return true;
}

bool LoadEpisodeSolutions(const std::string& folder, std::vector<EpisodeSolution>& episodes, std::string& error)
{
    return LoadEpisodeFolder(
        folder, [&](const std::string& text) { return ParseEpisodeList(text, episodes, error); }, episodes, error);
}

// First collects the record paths, one or many, then loads each in the same way. Builds loaded
// before a failing record remain in the output.
bool LoadLevelBuilds(const std::string& level, const std::string& file, std::vector<LevelSolution>& builds,
                     std::string& error)
{
    builds.clear();
    std::vector<std::string> records;
    if (EndsWith(file, DriverNames::kRecordSuffix))
        records.push_back(file);
    else
    {
        std::string text;
        if (!ReadWholeFile(file, text, error))
            return false;
        const size_t slash = file.rfind('/');
        // For "sets/list.txt" the folder is "sets", and for a bare "list.txt" it is ".". A list
        // directly under the root gives an empty folder, which still works since the slash added
        // below makes the path absolute.
        const std::string folder = slash == std::string::npos ? std::string(".") : file.substr(0, slash);
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);)
        {
            // Trailing blanks go, including the carriage return that getline leaves on lines with
            // Windows endings; without this the suffix check would fail. Leading blanks are kept
            // as part of the path.
            while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
                line.pop_back();
            if (line.empty() || line[0] == '#')
                continue;
            records.push_back(line[0] == '/' ? line : folder + "/" + line);
        }
        if (records.empty())
        {
            error = file + ": the list names no build";
            return false;
        }
    }
    for (const std::string& record : records)
    {
        // Paths from a list have not been checked yet. This also guarantees that the substr below
        // has a full suffix to cut off.
        if (!EndsWith(record, DriverNames::kRecordSuffix))
        {
            error = record + ": a build is a saved contraption record (" + DriverNames::kRecordSuffix + ")";
            return false;
        }
        LevelSolution build;
        build.level = level;
        const std::string stem = record.substr(0, record.size() - std::strlen(DriverNames::kRecordSuffix));
        const size_t slash = stem.rfind('/');
        // Only the last path component names the build, so records of the same file name in
        // different folders get the same name.
        build.build = slash == std::string::npos ? stem : stem.substr(slash + 1);
        if (!LoadRecordAndPresses(record, stem + DriverNames::kPressesSuffix, false, build, error))
            return false;
        builds.push_back(std::move(build));
    }
    return true;
}
