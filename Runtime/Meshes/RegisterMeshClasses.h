#pragma once
// Start-up of the mesh library: the class callbacks of Mesh, MeshFilter, Sprite and the
// renderers (mesh, skinned mesh, sprite, line) and TextMesh; the physics' mesh hooks;
// the device's skinning routines. Called from the generated
// RegisterAllClasses.
void RegisterMeshClasses();
