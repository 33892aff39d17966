#pragma once
// Start-up of the serialization library: enters the class callbacks of PreloadData,
// AssetBundle and ResourceManager; called from the generated RegisterAllClasses before
// RunClassRegisterCallbacks.
void RegisterSerializeClasses();
