#pragma once
// Start-up of the mesh library: the class callbacks of Mesh, MeshFilter and Sprite; the
// physics' mesh hooks; the device's skinning routines. Called from the generated
// RegisterAllClasses.
void RegisterMeshClasses();
