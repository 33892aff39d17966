#include "Runtime/Shaders/ShaderLang/ShaderErrors.h"

#include "foundation/Logging/LogAssert.h"

bool ShaderErrorOrder::operator()(const ShaderError& a, const ShaderError& b) const
{
    if (a.isWarning != b.isWarning)
        return !a.isWarning; // errors first
    if (a.line != b.line)
        return a.line < b.line;
    return a.message.compare(b.message) < 0; // byte-wise, shorter first on a common prefix
}

bool ShaderErrors::AddShaderError(const std::string& message, int line, bool isWarning)
{
    return m_Errors.insert(ShaderError{message, line, isWarning}).second;
}

bool ShaderErrors::HasErrors() const
{
    // Errors sort first, so the first entry decides.
    return !m_Errors.empty() && !m_Errors.begin()->isWarning;
}

void ShaderErrors::LogAll(const std::string& shaderName) const
{
    const char* name = shaderName.empty() ? "<unnamed>" : shaderName.c_str();
    for (const ShaderError& entry : m_Errors)
    {
        const char* kind = entry.isWarning ? "warning" : "error";
        if (entry.line >= 0)
            LogFormatted(entry.isWarning ? kLogWarning : kLogError, 0, 0, "Shader %s in '%s': %s at line %d", kind,
                         name, entry.message.c_str(), entry.line);
        else
            LogFormatted(entry.isWarning ? kLogWarning : kLogError, 0, 0, "Shader %s in '%s': %s", kind, name,
                         entry.message.c_str());
    }
}
