#include "Runtime/Mono/TextAsset.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Mono/MonoTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

ZZ_IMPLEMENT_OBJECT_CLASS(TextAsset, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(TextAsset)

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
