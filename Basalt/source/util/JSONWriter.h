#pragma once
// Writes a util::JSON value as compact or tab-indented text. Numbers come out the same in
// every C locale; whole numbers beyond 2^53 are written exactly from the integer view.

#include "Basalt/source/util/JSON.h"

#include <deque>
#include <string>

namespace util
{
class JSONWriter : public JSON::Visitor
{
public:
    explicit JSONWriter(bool indented);

    void visit(const std::string& key) override;
    void visit(const std::string& key, bool value) override;
    // Throws JSON::JSONException for infinity and not-a-number.
    void visit(const std::string& key, double number, int64_t integer) override;
    void visit(const std::string& key, const std::string& text) override;
    void beginObject(const std::string& key) override;
    void endObject() override;
    void beginArray(const std::string& key) override;
    void endArray() override;

    void appendKey(const std::string& key);
    const std::string& getText() const { return m_Text; }

    struct Entry
    {
        int32_t containerType;
        bool first;
    };

private:
    void newLine();
    void appendEscaped(const std::string& text);

    std::deque<Entry> m_Stack;
    std::string m_Text;
    bool m_Indented;
};
} // namespace util
