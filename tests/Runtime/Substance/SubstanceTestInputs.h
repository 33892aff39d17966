#pragma once
// Graph inputs for the procedural material tests (engine and script side).

#include "Runtime/Substance/SubstanceInput.h"

#include <cstdint>
#include <vector>

// An input known to the package under the identifier, with its stored value.
inline SubstanceInput MakeSubstanceTestInput(const char* name, uint32_t identifier, int32_t internalType,
                                             std::vector<float> value)
{
    SubstanceInput input;
    input.name = name;
    input.internalIdentifier = identifier;
    input.internalType = internalType;
    for (size_t i = 0; i < value.size() && i < 4; ++i)
        input.value.scalar[i] = value[i];
    return input;
}
