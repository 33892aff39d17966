#include "Runtime/Shaders/ShaderLang/ParserProgram.h"

#include "Runtime/Shaders/ShaderLang/ShaderLangNameRegistries.h"

namespace ShaderLang
{
ParserSubProgram::ParserSubProgram()
{
    vectorParams.reserve(8);
    matrixParams.reserve(4);
    textureParams.reserve(4);
}

void ParserSubProgram::AddVectorParam(int baseType, int index, int dimension, const std::string& paramName)
{
    std::vector<ParserVectorParam>& list = constantBuffers.empty() ? vectorParams : constantBuffers.back().vectorParams;
    list.push_back(ParserVectorParam{paramName, baseType, index, dimension});
}

void ParserSubProgram::AddMatrixParam(int baseType, int index, const std::string& paramName, int rowCount)
{
    std::vector<ParserMatrixParam>& list = constantBuffers.empty() ? matrixParams : constantBuffers.back().matrixParams;
    list.push_back(ParserMatrixParam{paramName, baseType, index, rowCount});
}

void ParserSubProgram::AddTextureParam(int index, const std::string& paramName, int dimension, int samplerIndex)
{
    textureParams.push_back(ParserTextureParam{paramName, index, samplerIndex, dimension});
}

void ParserSubProgram::AddBufferParam(int index, const std::string& paramName)
{
    bufferParams.push_back(ParserBufferParam{paramName, index});
}

void ParserSubProgram::AddConstantBuffer(const std::string& bufferName, int size)
{
    ParserConstantBuffer buffer;
    buffer.name = bufferName;
    buffer.size = size;
    constantBuffers.push_back(std::move(buffer));
}

void ParserSubProgram::AddConstantBufferBinding(const std::string& bufferName, int bindIndex)
{
    constantBufferBinds.push_back(ParserConstantBufferBind{bufferName, bindIndex});
}

void ParserSubProgram::SetKeywords(const std::vector<std::string>& keywords)
{
    keywordMask = 0;
    for (const std::string& keyword : keywords)
    {
        const int index = GetShaderKeywordIndexForParse(keyword.c_str());
        if (index >= 0 && index < 64)
            keywordMask |= uint64_t{1} << index;
    }
}
} // namespace ShaderLang
