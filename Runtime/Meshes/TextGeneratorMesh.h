#pragma once
// The hidden meshes of the text generators (CachedTextMesh): made, filled from a laid-out
// text, drawn through the device's dynamic buffer and destroyed for the text library
// through its hooks. Main thread only.

class CachedTextMesh;
class Mesh;

void InstallTextGeneratorMeshHooks();
void RemoveTextGeneratorMeshHooks();
// The generator's mesh, or null while it has none.
Mesh* GetTextGeneratorMesh(const CachedTextMesh& generator);
