/*
 * Builds a property record, splitting its attribute texts into flag bits and kept texts.
 */
#include "Runtime/Shaders/ShaderLang/ParserProperty.h"

#include "Runtime/Utilities/Word.h"

namespace ShaderLang
{
ParserProperty::ParserProperty(const std::string& propertyName, const std::string& propertyDescription,
                               ParserPropertyType propertyType, const std::vector<std::string>& attributeTexts)
    : name(propertyName), description(propertyDescription), type(propertyType)
{
    attributes.reserve(attributeTexts.size());
    for (const std::string& text : attributeTexts)
    {
        // A recognised name only sets its flag, so repeating it changes nothing; other texts are
        // kept as written and in order, duplicates included.
        if (StrICmp(text.c_str(), "HideInInspector") == 0)
            flags |= kParserPropertyHideInInspector;
        else if (StrICmp(text.c_str(), "PerRendererData") == 0)
            flags |= kParserPropertyPerRendererData;
        else
            attributes.push_back(text);
    }
}
} // namespace ShaderLang
