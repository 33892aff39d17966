#pragma once
// Reading and writing the assembly bytes a package holds. The bytes are outside data: the
// reader checks every count, length and enumeration against the bytes present and
// returns an error with nothing read.
//
// Layout (little-endian): "ZSBA", u32 version 1, u32 graph count; each graph: string name,
// u32 input count, inputs (u32 identifier, u32 type, string name, 4 floats), u32 output
// count, outputs (u32 identifier, u32 generator, 4 u32 parameters). A string is a u32
// length and its bytes. Identifiers are unique and not 0 within a graph set.

#include "platform/substance/SubstanceTypes.h"

namespace substance
{
struct AssemblyReadResult
{
    int error = kOk;
    std::string message;
    Assembly assembly;
};

AssemblyReadResult ReadAssembly(const void* bytes, size_t size);
std::vector<uint8_t> WriteAssembly(const Assembly& assembly);
} // namespace substance
