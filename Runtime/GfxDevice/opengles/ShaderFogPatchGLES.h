#pragma once
// Rewrites GLSL source pairs so that OpenGL ES programs, which have no fixed-function
// fog, compute and apply fog themselves. Pure text work: any thread, no GL calls.

#include <cstddef>
#include <string>

// Fog modes understood by the patcher; other values add no vertex fog statement.
enum FogModeGLES
{
    kFogModeNoneGLES = 0,
    kFogModeLinearGLES = 1,
    kFogModeExpGLES = 2,
    kFogModeExp2GLES = 3,
};

// Adds the fog declarations, the vertex fog statement and the fragment blend to both
// sources in place. True when fully patched; on false the texts may be partly changed,
// so callers patch copies.
bool PatchShaderFogGLES(std::string& vertexSource, std::string& fragmentSource, int fogMode, bool premultiplied);

// Whether the vertex program has room for the two fog varyings: the number of
// "varying " occurrences plus 2 must not exceed maxVaryingVectors.
bool CanPatchFogVaryings(const std::string& vertexSource, int maxVaryingVectors);

// The same with the device's limit read through the slot below. Without a slot it
// logs once and answers false, so nothing is patched on a guess.
bool CanPatchFogVaryings(const std::string& vertexSource);

// Slot the GLES back end fills with its maximum number of varying vectors (main thread,
// at device start-up; null clears it).
using MaxVaryingVectorsQuery = int (*)();
void SetMaxVaryingVectorsQuery(MaxVaryingVectorsQuery query);

// True when arraySize is above 1 or the name ends with "[0]" (names of at least 4
// characters); outEndsWithZero receives the second condition and may be null.
bool IsArrayUniformName(const char* name, size_t nameLength, int arraySize, bool* outEndsWithZero);

// The number of a leading "#version" line at or after start, 0 when there is none.
int GetGLSLVersion(const std::string& source, size_t start);

// Position of the first character at or after start that is neither white space nor
// part of a line beginning with "#"; the source length when there is none.
size_t SkipGLSLPreprocessorLines(const std::string& source, size_t start);
