/*
 * Keeps one process-wide limit, initially the largest 32-bit int, so nothing exceeds it.
 */
#include "Runtime/Shaders/ShaderLOD.h"

namespace
{
int g_GlobalMaximumShaderLOD = 2147483647;
}

void SetGlobalMaximumShaderLOD(int lod)
{
    g_GlobalMaximumShaderLOD = lod;
}

int GetGlobalMaximumShaderLOD()
{
    return g_GlobalMaximumShaderLOD;
}
