#include "Runtime/Shaders/ShaderLang/ShaderErrors.h"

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
