/*
 * Runs expat over a whole buffer in one call and counts elements and attributes through a
 * start-tag callback that gets the result struct as user data.
 */
#include "platform/runtime/detail/BareXmlParse.h"

#include <expat.h>

namespace Managed::detail
{
namespace
{
void OnStart(void* data, const XML_Char*, const XML_Char** attributes)
{
    auto* counts = static_cast<BareXmlCounts*>(data);
    ++counts->elements;
    // Expat passes names and values alternately and ends the list with null, hence the step of
    // two.
    for (int i = 0; attributes[i] != nullptr; i += 2)
        ++counts->attributes;
}
} // namespace

BareXmlCounts ParseXmlBare(const uint8_t* bytes, size_t count)
{
    BareXmlCounts counts;
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (parser == nullptr)
        return counts;
    XML_SetUserData(parser, &counts);
    XML_SetStartElementHandler(parser, &OnStart);
    counts.wellFormed =
        XML_Parse(parser, reinterpret_cast<const char*>(bytes), static_cast<int>(count), XML_TRUE) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return counts;
}
} // namespace Managed::detail
