#pragma once
// One input of a procedural material's graph and the rules by which a new value is
// written into it: enumerations snap to their items, integer inputs round, clamped inputs
// stay within their range, and only components that differ count as a change. Callers
// hold the substance input mutex.

#include "Runtime/BaseClasses/PPtr.h"

#include <cfloat>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class Texture2D;

struct SubstanceValue
{
    float scalar[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    PPtr<Texture2D> texture;

    static const char* GetTypeString() { return "SubstanceValue"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(scalar[0], "scalar[0]");
        transfer.Transfer(scalar[1], "scalar[1]");
        transfer.Transfer(scalar[2], "scalar[2]");
        transfer.Transfer(scalar[3], "scalar[3]");
        transfer.Transfer(texture, "texture");
    }
};

struct SubstanceEnumItem
{
    int32_t value = 0;
    std::string text;

    static const char* GetTypeString() { return "SubstanceEnumItem"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value, "value");
        transfer.Transfer(text, "text");
        transfer.Align();
    }
};

// SubstanceInput::flags bits.
constexpr uint32_t kSubstanceInputChanged = 0x2;
constexpr uint32_t kSubstanceInputMustSend = 0x8;
constexpr uint32_t kSubstanceInputClamp = 0x10;

// SubstanceInput::type values the engine treats specially.
constexpr int32_t kSubstanceInputTypeEnumeration = 7;
constexpr int32_t kSubstanceInputTypeTexture = 8;
// internalType of an image input.
constexpr int32_t kSubstanceInternalTypeImage = 5;

struct SubstanceInput
{
    std::string name;
    std::string label;
    std::string group;
    int32_t type = 1;
    SubstanceValue value;
    int32_t internalType = 0;
    uint32_t internalIndex = 0;
    uint32_t internalIdentifier = 0;
    uint32_t linkedIdentifier = 0;
    std::vector<std::string> componentLabels;
    float minimum = -FLT_MAX;
    float maximum = FLT_MAX;
    float step = 0.0f;
    std::vector<SubstanceEnumItem> enumValues;
    uint32_t flags = kSubstanceInputMustSend;
    std::set<uint32_t> alteredTexturesUID;

    static const char* GetTypeString() { return "SubstanceInput"; }
    // linkedIdentifier is runtime state and not saved.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Align();
        transfer.Transfer(label, "label");
        transfer.Align();
        transfer.Transfer(group, "group");
        transfer.Align();
        transfer.Transfer(type, "type");
        transfer.Transfer(value, "value");
        transfer.Transfer(internalType, "internalType");
        transfer.Transfer(internalIndex, "internalIndex");
        transfer.Transfer(internalIdentifier, "internalIdentifier");
        transfer.Transfer(componentLabels, "componentLabels");
        transfer.Transfer(minimum, "minimum");
        transfer.Transfer(maximum, "maximum");
        transfer.Transfer(step, "step");
        transfer.Transfer(flags, "flags");
        transfer.Transfer(alteredTexturesUID, "alteredTexturesUID");
        transfer.Transfer(enumValues, "enumValues");
    }
};

// Scalars of an internal type that take part in clamping, comparing and copying (0: none).
int SubstanceComponentCount(int32_t internalType);
bool IsSubstanceIntegerType(int32_t internalType);

// Writes value into input by the rules above; true (and flag 2 set) when it changed.
// A texture input always counts as changed.
bool ApplySubstanceValue(SubstanceInput& input, const SubstanceValue& value);

// The first input of exactly that name (case-sensitive), or null.
SubstanceInput* FindSubstanceInput(std::vector<SubstanceInput>& inputs, std::string_view name);

// Whether an animated material sends "$time" now: rate in milliseconds (0 or less never),
// lastSent the time sent before; a time that went backwards always sends.
bool IsSubstanceAnimationDue(int32_t rateMilliseconds, float lastSent, float time);
