#include "Runtime/Mono/TextAsset.h"

#include "Runtime/BaseClasses/ClassRegistry.h"

ZZ_IMPLEMENT_OBJECT_CLASS(TextAsset, false)

bool TextAsset::SetScriptText(const std::string& text, bool)
{
    m_Script = text;
    return true;
}

const std::string& TextAsset::GetScriptClassName() const
{
    static const std::string kNoClassName;
    return kNoClassName;
}
