#pragma once
// One declaration of a shader's Properties block: name, description, attributes, type and
// default. Records are plain values, copied into the parsed shader in declaration order.

#include <cstdint>
#include <string>
#include <vector>

namespace ShaderLang
{
enum class ParserPropertyType : int32_t
{
    Color = 0,
    Vector = 1,
    Float = 2,
    Range = 3,
    Texture = 4,
};

// Attribute flags recognised (ignoring ASCII case) and not kept as attribute texts.
constexpr uint32_t kParserPropertyHideInInspector = 1u; // "HideInInspector"
constexpr uint32_t kParserPropertyPerRendererData = 2u; // "PerRendererData"

class ParserProperty
{
public:
    ParserProperty() = default;
    // Sorts the attribute texts into flags and kept texts; the default value is (0, 0, 0, 0).
    ParserProperty(const std::string& propertyName, const std::string& propertyDescription,
                   ParserPropertyType propertyType, const std::vector<std::string>& attributeTexts);

    std::string name;
    std::string description;
    std::vector<std::string> attributes;
    ParserPropertyType type = ParserPropertyType::Color;
    uint32_t flags = 0;
    // Colour and vector use all four; float uses x; range uses x default, y minimum, z maximum.
    float defaultValue[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    std::string matrixName;
    std::string defaultTextureName;
    int32_t dimension = 5;  // 2 2D/Rect, 3 3D, 4 Cube, 5 Any
    int32_t texGenMode = 0; // 0 none, 1 SphereMap, 2 ObjectLinear, 3 EyeLinear, 4 CubeReflect, 5 CubeNormal
};
} // namespace ShaderLang
