#include "Basalt/source/util/JSONWriter.h"

#include "Basalt/source/lang/Log.h"
#include "Basalt/source/lang/UTFConverter.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace util
{
JSONWriter::JSONWriter(bool indented) : m_Indented(indented)
{
    m_Stack.push_back({JSON::TYPE_NULL, true});
}

void JSONWriter::newLine()
{
    m_Text += '\n';
    m_Text.append(m_Stack.size() - 1, '\t');
}

void JSONWriter::appendEscaped(const std::string& text)
{
    for (const unsigned short unit : lang::toUtf16(text))
    {
        switch (unit)
        {
            case '\\': m_Text += "\\\\"; break;
            case '"': m_Text += "\\\""; break;
            case '/': m_Text += "\\/"; break;
            case 0x08: m_Text += "\\b"; break;
            case 0x09: m_Text += "\\t"; break;
            case 0x0A: m_Text += "\\n"; break;
            case 0x0C: m_Text += "\\f"; break;
            case 0x0D: m_Text += "\\r"; break;
            default:
                if (unit >= 0x20 && unit <= 0x7E)
                    m_Text += static_cast<char>(unit);
                else
                {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04X", unit);
                    m_Text += escape;
                }
        }
    }
}

void JSONWriter::appendKey(const std::string& key)
{
    Entry& top = m_Stack.back();
    if (!top.first)
    {
        m_Text += ',';
        if (m_Indented)
            newLine();
    }
    top.first = false;
    if (top.containerType == JSON::TYPE_OBJECT || !key.empty())
    {
        m_Text += '"';
        appendEscaped(key);
        m_Text += "\":";
        if (m_Indented)
            m_Text += ' ';
    }
}

void JSONWriter::visit(const std::string& key)
{
    appendKey(key);
    m_Text += "null";
}

void JSONWriter::visit(const std::string& key, bool value)
{
    appendKey(key);
    m_Text += value ? "true" : "false";
}

void JSONWriter::visit(const std::string& key, double number, int64_t integer)
{
    if (!std::isfinite(number))
        throw JSON::JSONException(lang::Format("Number {0} has no JSON text", number));
    appendKey(key);
    char digits[40];
    std::to_chars_result result;
    // "%.16g", except for whole numbers beyond 2^53, where the double view has lost digits.
    if (std::fabs(number) >= 9007199254740992.0 && static_cast<double>(integer) == number)
        result = std::to_chars(digits, digits + sizeof digits, integer);
    else
        result = std::to_chars(digits, digits + sizeof digits, number, std::chars_format::general, 16);
    if (result.ec != std::errc() || result.ptr == digits)
    {
        lang::log::log("", "Basalt/source/util/JSONWriter", "visit", 92, lang::log::LEVEL_ERROR,
                       "JSONWriter::visit(string,double,int64_t) - Printing a value didn't result in output.\n");
        return;
    }
    m_Text.append(digits, result.ptr);
}

void JSONWriter::visit(const std::string& key, const std::string& text)
{
    appendKey(key);
    m_Text += '"';
    appendEscaped(text);
    m_Text += '"';
}

void JSONWriter::beginObject(const std::string& key)
{
    appendKey(key);
    m_Stack.push_back({JSON::TYPE_OBJECT, true});
    m_Text += '{';
    if (m_Indented)
        newLine();
}

void JSONWriter::endObject()
{
    m_Stack.pop_back();
    if (m_Indented)
        newLine();
    m_Text += '}';
}

void JSONWriter::beginArray(const std::string& key)
{
    appendKey(key);
    m_Stack.push_back({JSON::TYPE_ARRAY, true});
    m_Text += '[';
    if (m_Indented)
        newLine();
}

void JSONWriter::endArray()
{
    m_Stack.pop_back();
    if (m_Indented)
        newLine();
    m_Text += ']';
}

std::string JSON::toString(bool indented) const
{
    JSONWriter writer(indented);
    accept(std::string(), writer);
    return writer.getText();
}
} // namespace util
