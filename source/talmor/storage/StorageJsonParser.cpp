/*
 * Each reader parses one JSON answer from text and picks the needed fields out of it. The public
 * functions pass a small lambda to readAnswer(), which owns the parsed document and turns JSON
 * failures into the storage error code. The hash and encoding readers go through onlyElement()
 * first, so they share the rule of exactly one array element.
 */
#include "source/talmor/storage/StorageJsonParser.h"

#include "Basalt/source/util/JSON.h"
#include "source/talmor/core/Exception.h"

namespace bml
{

namespace
{

constexpr const char* kInvalidStorageAnswer = "StorageJsonParser: Invalid JSON response.";

// The plain auto return type yields a value, never a reference, so no result points into the
// document that dies on return. An Exception thrown by read passes through as it is; only JSON
// errors are translated.
template <class Read> auto readAnswer(const std::string& text, Read read)
{
    try
    {
        util::JSON document;
        document.parse(text);
        return read(document);
    }
    catch (const util::JSON::JSONException& e)
    {
        throw Exception(e.what(), StorageJsonParser::kMalformedCode);
    }
}

const util::JSON& onlyElement(const util::JSON& document)
{
    const util::JSON::Array& elements = document.getArray();
    // Both an empty array and one of two elements are refused; front() on an empty array would be
    // undefined.
    if (elements.size() != 1)
        throw Exception(kInvalidStorageAnswer, StorageJsonParser::kMalformedCode);
    return elements.front();
}

} // namespace

std::string StorageJsonParser::toHash(const std::string& text)
{
    return readAnswer(text, [](const util::JSON& d) { return onlyElement(d).getString("hash"); });
}

std::string StorageJsonParser::toEncoding(const std::string& text)
{
    return readAnswer(text, [](const util::JSON& d) {
        const util::JSON& element = onlyElement(d);
        return element.hasString("encoding") ? element.getString("encoding") : std::string();
    });
}

std::pair<std::string, std::string> StorageJsonParser::toHashAndValue(const std::string& text)
{
    return readAnswer(text, [](const util::JSON& d) {
        const util::JSON& element = onlyElement(d);
        return std::make_pair(element.getString("hash"), element.getString("value"));
    });
}

std::map<std::string, StorageJsonParser::StorageValueUploadMode> StorageJsonParser::toAccountValues(
    const std::string& text)
{
    return readAnswer(text, [](const util::JSON& d) {
        std::map<std::string, StorageValueUploadMode> values;
        for (const util::JSON& result : d.getArray("result"))
        {
            const util::JSON::Array& states = result.getArray("states");
            // One account without exactly one state fails the whole answer; no partial map is
            // returned.
            if (states.size() != 1)
                throw Exception(kInvalidStorageAnswer, kMalformedCode);
            StorageValueUploadMode entry;
            entry.encodingName = states[0].hasString("encoding") ? states[0].getString("encoding") : "";
            entry.encodedValue = states[0].getString("value");
            // emplace leaves an existing key alone, whereas assigning through operator[] would let
            // the last entry win.
            values.emplace(result.getString("accountId"), entry);
        }
        return values;
    });
}

} // namespace bml
