#pragma once
// The class registry's derivation matrix, read in place by the class checks made most often
// (a script's object handed to a native call, an object's own class test). The registry
// keeps it in step: set when the matrix is built, emptied with the registry. Written on the
// main thread during start-up and shut-down only.

#include <cstddef>
#include <cstdint>

struct ClassDerivationMatrix
{
    const uint32_t* words = nullptr;
    uint32_t width = 0;
};

extern ClassDerivationMatrix g_ClassDerivationMatrix;

// IsDerivedFrom without the call: false for identifiers outside the matrix or without one.
inline bool IsDerivedFromInline(int32_t classID, int32_t baseClassID)
{
    const ClassDerivationMatrix& matrix = g_ClassDerivationMatrix;
    const uint32_t width = matrix.width;
    if (static_cast<uint32_t>(classID) >= width || static_cast<uint32_t>(baseClassID) >= width)
        return false;
    const size_t index = static_cast<size_t>(classID) * width + static_cast<uint32_t>(baseClassID);
    return ((matrix.words[index >> 5] >> (index & 31)) & 1u) != 0;
}
