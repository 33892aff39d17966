#pragma once
// The process-wide maximum shader level of detail: subshaders above it are skipped.

void SetGlobalMaximumShaderLOD(int lod);
int GetGlobalMaximumShaderLOD();
