/*
 * Forwards tag and keyword lookups through one pointer to a table of functions. The setter stores
 * the pointer without copying the table, so later changes to the table take effect at once.
 */
#include "Runtime/Shaders/ShaderLang/ShaderLangNameRegistries.h"

#include "foundation/Logging/LogAssert.h"

namespace ShaderLang
{
namespace
{
const ShaderLangNameRegistries* gNameRegistries = nullptr;
} // namespace

void SetShaderLangNameRegistries(const ShaderLangNameRegistries* registries)
{
    gNameRegistries = registries;
}

const ShaderLangNameRegistries* GetShaderLangNameRegistries()
{
    return gNameRegistries;
}

int GetShaderTagIDForParse(const char* text)
{
    // The member is tested as well as the slot, so a table may supply one lookup and leave the
    // other null.
    if (gNameRegistries == nullptr || gNameRegistries->getShaderTagID == nullptr)
    {
        ZZ_LOG_ERROR_ONCE("ShaderLang: no shader tag registry installed; tags are not recorded");
        return -1;
    }
    return gNameRegistries->getShaderTagID(text);
}

int GetShaderKeywordIndexForParse(const char* name)
{
    if (gNameRegistries == nullptr || gNameRegistries->getShaderKeywordIndex == nullptr)
    {
        ZZ_LOG_ERROR_ONCE("ShaderLang: no shader keyword registry installed; keywords are not recorded");
        return -1;
    }
    return gNameRegistries->getShaderKeywordIndex(name);
}
} // namespace ShaderLang
