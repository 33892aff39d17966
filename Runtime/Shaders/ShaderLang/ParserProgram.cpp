/*
 * Collects the parameters, constant buffers and keyword mask of one compiled variant. Order
 * matters: after AddConstantBuffer, vector and matrix parameters go into that buffer until the
 * next one is added, whereas texture and buffer parameters stay in the sub-program's own lists.
 * Keywords become mask bits through the installed name registry.
 */
#include "Runtime/Shaders/ShaderLang/ParserProgram.h"

#include <utility>

#include "Runtime/Shaders/ShaderLang/ShaderLangNameRegistries.h"

namespace ShaderLang
{
ParserSubProgram::ParserSubProgram()
{
    vectorParams.reserve(8);
    matrixParams.reserve(4);
    textureParams.reserve(4);
}

void ParserSubProgram::AddVectorParam(int baseType, int index, int dimension, std::string paramName)
{
    // Looked up anew on each call, because adding a constant buffer can move the existing ones and
    // change which is last.
    std::vector<ParserVectorParam>& list = constantBuffers.empty() ? vectorParams : constantBuffers.back().vectorParams;
    list.push_back(ParserVectorParam{std::move(paramName), baseType, index, dimension});
}

void ParserSubProgram::AddMatrixParam(int baseType, int index, std::string paramName, int rowCount)
{
    std::vector<ParserMatrixParam>& list = constantBuffers.empty() ? matrixParams : constantBuffers.back().matrixParams;
    list.push_back(ParserMatrixParam{std::move(paramName), baseType, index, rowCount});
}

void ParserSubProgram::AddTextureParam(int index, std::string paramName, int dimension, int samplerIndex)
{
    textureParams.push_back(ParserTextureParam{std::move(paramName), index, samplerIndex, dimension});
}

void ParserSubProgram::AddBufferParam(int index, std::string paramName)
{
    bufferParams.push_back(ParserBufferParam{std::move(paramName), index});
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
    // Replaces the former mask, whereas AddKeyword alone adds to it.
    keywordMask = 0;
    for (const std::string& keyword : keywords)
        AddKeyword(keyword.c_str());
}

void ParserSubProgram::AddKeyword(const char* keyword)
{
    const int index = GetShaderKeywordIndexForParse(keyword);
    // Keeps out -1 (empty registry slot) and 64 or more, which would make the shift undefined.
    // Index 33 sets bit 33, the same layout as ShaderKeywordSet::GetMask.
    if (index >= 0 && index < 64)
        keywordMask |= uint64_t{1} << index;
}
} // namespace ShaderLang
