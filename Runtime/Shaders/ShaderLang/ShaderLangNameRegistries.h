#pragma once
// The name registries the parser needs but a higher layer owns: shader tag ids and shader
// keyword indices. The shader layer fills the slot at start-up (main thread) before the
// first parse; without it tags and keywords are not recorded and an error is logged
// (once per process).

namespace ShaderLang
{
struct ShaderLangNameRegistries
{
    // Id of a tag name or value; equal ignoring ASCII case gives the same id.
    int (*getShaderTagID)(const char* text);
    // Index of a keyword name (64 or more: no bit).
    int (*getShaderKeywordIndex)(const char* name);
};

// The registries must outlive their use; null empties the slot.
void SetShaderLangNameRegistries(const ShaderLangNameRegistries* registries);
const ShaderLangNameRegistries* GetShaderLangNameRegistries();

// Lookups through the slot; -1 (logged once) when the slot or its member is empty.
int GetShaderTagIDForParse(const char* text);
int GetShaderKeywordIndexForParse(const char* name);
} // namespace ShaderLang
