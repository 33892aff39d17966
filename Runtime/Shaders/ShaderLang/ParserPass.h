#pragma once
// Parsed passes of the three kinds (normal, UsePass, GrabPass) and the render-state
// records a normal pass carries. Every state value is a literal or a reference to a
// material property, resolved when device state is made. Built and read on the main thread.

#include "Runtime/Shaders/ShaderLang/ChannelBindings.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ShaderLang
{
class ParserProgram;

// Tag-name id to tag-value id (ids of the shader tag registry).
using ParserTagMap = std::map<int, int>;

// A literal (propertyId -1) or a material property reference (value unused, 0).
struct StateValue
{
    float value = 0.0f;
    int32_t propertyId = -1;
};

// Four components, or the whole vector from one vector property when vectorPropertyId is not -1.
struct StateVector
{
    StateValue x, y, z, w;
    int32_t vectorPropertyId = -1;
};

struct StencilOps
{
    StateValue pass{0.0f, -1};  // Keep
    StateValue fail{0.0f, -1};  // Keep
    StateValue zFail{0.0f, -1}; // Keep
    StateValue comp{8.0f, -1};  // Always
};

// One SetTexture command. Combiner words: bits 0-7 second operand source, 8-15 operation,
// 16-23 first operand source, 24-31 scale.
struct TextureStage
{
    int32_t textureId = -1;
    int32_t matrixId = -1;
    uint32_t colorCombine = 0x01010000u; // texture, scale 1
    uint32_t alphaCombine = 0x01050004u; // texture alpha, scale 1
    StateVector constantColor;
    uint8_t hasConstantColor = 0;
};

// The render state a pass-state record carries from zTest to channels; the defaults are
// those of a pass without commands except the fog entries, which the parser points at the
// built-in fog properties.
struct ParsedRenderState
{
    StateValue zTest{4.0f, -1};
    StateValue zWrite{1.0f, -1};
    StateValue alphaTestFunc{0.0f, -1};
    StateValue alphaTestRef{0.0f, -1};
    StateValue shininess{0.0f, -1};
    StateValue cull{2.0f, -1};
    StateValue offsetFactor{0.0f, -1};
    StateValue offsetUnits{0.0f, -1};
    uint8_t lighting = 0;
    StateValue alphaToMask{0.0f, -1};
    StateValue srcBlend{1.0f, -1};
    StateValue dstBlend{0.0f, -1};
    StateValue srcBlendAlpha{1.0f, -1};
    StateValue dstBlendAlpha{0.0f, -1};
    StateValue blendOp{0.0f, -1};
    StateValue blendOpAlpha{0.0f, -1};
    StateValue colorMask{15.0f, -1};
    StateVector color{{0, -1}, {0, -1}, {0, -1}, {1, -1}, -1};
    StateVector diffuse{{0, -1}, {0, -1}, {0, -1}, {1, -1}, -1};
    StateVector ambient{{0, -1}, {0, -1}, {0, -1}, {1, -1}, -1};
    StateVector specular{{0, -1}, {0, -1}, {0, -1}, {1, -1}, -1};
    StateVector emission{{0, -1}, {0, -1}, {0, -1}, {1, -1}, -1};
    uint8_t separateSpecular = 0;
    StencilOps stencilOps;
    StencilOps stencilOpsFront;
    StencilOps stencilOpsBack;
    StateValue stencilReadMask{255.0f, -1};
    StateValue stencilWriteMask{255.0f, -1};
    StateValue stencilRef{0.0f, -1};
    StateValue fogStart{0.0f, -1};
    StateValue fogEnd{0.0f, -1};
    StateValue fogDensity{0.0f, -1};
    StateVector fogColor;
    int32_t fogMode = -1; // -1 global, 0 off, 1 linear, 2 exp, 3 exp2
    int32_t programId = -1;
    int32_t colorMaterial = 0; // 0 none, 1 emission, 2 ambient and diffuse
    ChannelBindings channels;
};

enum class ParserPassKind : int32_t
{
    Normal = 0,
    Use = 1,
    Grab = 2,
};

class ParserBasePass
{
public:
    virtual ~ParserBasePass();

    ParserPassKind kind;
    std::string name;

protected:
    explicit ParserBasePass(ParserPassKind passKind) : kind(passKind) {}
};

// Program slots: 1 "vp", 2 "fp", 3 "gp", 4 "hp", 5 "dp"; slot 0 is never filled by the language.
constexpr int kParserProgramSlotCount = 6;

class ParserPass : public ParserBasePass, public ParsedRenderState
{
public:
    ParserPass();
    ~ParserPass() override;

    ParserTagMap tags;
    int32_t lod = 0;
    std::vector<TextureStage> textureStages;
    std::unique_ptr<ParserProgram> programs[kParserProgramSlotCount];
};

// "UsePass": name holds the text as written (shader name, "/", pass name).
class ParserUsePass : public ParserBasePass
{
public:
    explicit ParserUsePass(std::string text) : ParserBasePass(ParserPassKind::Use) { name = std::move(text); }
};

class ParserGrabPass : public ParserBasePass
{
public:
    ParserGrabPass() : ParserBasePass(ParserPassKind::Grab) {}

    std::string textureName; // empty for the default grab texture
    ParserTagMap tags;
};
} // namespace ShaderLang
