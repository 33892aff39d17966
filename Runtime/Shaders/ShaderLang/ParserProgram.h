#pragma once
// Parsed GPU programs: one ParserProgram per filled program slot of a pass, holding one
// ParserSubProgram per compiled variant accepted for the current graphics API, in text order.

#include "Runtime/Shaders/ShaderLang/ChannelBindings.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ShaderLang
{
// Base types of program parameters: 0 float, 1 integer, 2 boolean, 3 half, 4 short.
struct ParserVectorParam
{
    std::string name;
    int32_t baseType = 0;
    int32_t index = 0;
    int32_t dimension = 0;
};

struct ParserMatrixParam
{
    std::string name;
    int32_t baseType = 0; // 0 float, 3 half
    int32_t index = 0;
    int32_t rowCount = 0;
};

struct ParserTextureParam
{
    std::string name;
    int32_t index = 0;
    int32_t samplerIndex = 0;
    int32_t dimension = 0;
};

struct ParserBufferParam
{
    std::string name;
    int32_t index = 0;
};

struct ParserConstantBuffer
{
    std::string name;
    std::vector<ParserMatrixParam> matrixParams;
    std::vector<ParserVectorParam> vectorParams;
    int32_t size = 0; // bytes
};

struct ParserConstantBufferBind
{
    std::string name;
    int32_t bindIndex = 0;
};

class ParserSubProgram
{
public:
    ParserSubProgram();

    // Vector and matrix parameters go into the last constant buffer once one is declared.
    void AddVectorParam(int baseType, int index, int dimension, std::string paramName);
    void AddMatrixParam(int baseType, int index, std::string paramName, int rowCount);
    void AddTextureParam(int index, std::string paramName, int dimension, int samplerIndex);
    void AddBufferParam(int index, std::string paramName);
    void AddConstantBuffer(const std::string& bufferName, int size);
    void AddConstantBufferBinding(const std::string& bufferName, int bindIndex);
    // Bit i for keyword index i of each name; indices of 64 or more set no bit.
    // Names map to indices through the keyword registry slot (ShaderLangNameRegistries.h).
    void SetKeywords(const std::vector<std::string>& keywords);
    // Adds the bit of one more name to the mask.
    void AddKeyword(const char* keyword);

    std::string text;
    ChannelBindings channels;
    uint64_t keywordMask = 0;
    std::vector<ParserVectorParam> vectorParams;
    std::vector<ParserMatrixParam> matrixParams;
    std::vector<ParserTextureParam> textureParams;
    std::vector<ParserBufferParam> bufferParams;
    std::vector<ParserConstantBuffer> constantBuffers;
    std::vector<ParserConstantBufferBind> constantBufferBinds;
};

class ParserProgram
{
public:
    std::vector<std::unique_ptr<ParserSubProgram>> subPrograms;
};
} // namespace ShaderLang
