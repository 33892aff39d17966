#pragma once
// Shader and material property names turned into 32-bit identifiers once, through a
// process-wide table. Names the graphics layer knows as built-in parameters carry
// their kind in the top two bits and their index in the low 30 bits; every other name
// is numbered in order of first use from 0. Main thread only (the render thread may
// read after names were entered).

#include <cstdint>

// Serialized type name of such identifiers.
constexpr const char* kFastPropertyNameTypeName = "FastPropertyName";

constexpr int kPropertyNameNotInitialized = -1;
constexpr const char* kPropertyNameNotInitializedText = "<noninit>";
constexpr uint32_t kPropertyNameKindMask = 0xC0000000u;
constexpr uint32_t kPropertyNameIndexMask = 0x3FFFFFFFu;
constexpr uint32_t kPropertyNameBuiltinVector = 0x40000000u;
constexpr uint32_t kPropertyNameBuiltinMatrix = 0x80000000u;
constexpr uint32_t kPropertyNameBuiltinTexture = 0xC0000000u;

// The graphics layer's built-in name tables. It installs one provider at start-up;
// without one there are no built-in names. Any member may be null.
struct BuiltinPropertyNameProvider
{
    void (*initialize)();
    void (*cleanup)();
    bool (*isBuiltinVector)(const char* name, int* outIndex);
    bool (*isBuiltinMatrix)(const char* name, int* outIndex);
    bool (*isBuiltinTexture)(const char* name, int* outIndex);
    const char* (*getBuiltinVectorName)(int index);
    const char* (*getBuiltinMatrixName)(int index);
    const char* (*getBuiltinTextureName)(int index);
};

// The provider must outlive its use; null removes it.
void SetBuiltinPropertyNameProvider(const BuiltinPropertyNameProvider* provider);

// The identifier of a name, entering it on first use. A null name gives -1 and an error.
int PropertyNameToID(const char* name, int& outID);
int PropertyNameToID(const char* name);

// The name of an identifier; "<noninit>" for -1 and for identifiers never handed out.
const char* PropertyNameIDToString(int id);

// Sets outID to the identifier of the last entry, in name order, whose name hash equals
// hash; -1 when none does or the table does not exist.
void PropertyNameIDFromHash(uint32_t hash, int& outID);
inline void FindPropertyIDByCRCKey(int& outID, uint32_t key) { PropertyNameIDFromHash(key, outID); }

// Standard CRC-32 of the name's bytes with the top four bits cleared.
uint32_t ComputePropertyNameHash(const char* name);

// Frees the table (the next use starts a new one, numbering from 0 again) and lets the
// graphics layer free its built-in tables. Engine clean-up calls it.
void CleanupPropertyNames();
inline void ClearPropertyNameRegistry() { CleanupPropertyNames(); }
