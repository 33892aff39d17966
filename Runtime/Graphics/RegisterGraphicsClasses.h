#pragma once
// Start-up of the texture library: the class callbacks of Texture, Texture2D, Cubemap
// and Texture3D. The texture class's initialise callback connects the texture code to
// the libraries below it (quality settings, the loading queue, the device's reload
// request, the font texture) and its clean-up callback disconnects it again. Called from
// the generated RegisterAllClasses before RunClassRegisterCallbacks.
void RegisterGraphicsClasses();

// The connections alone (tests that do not run the class callbacks).
void ConnectGraphicsServices();
void DisconnectGraphicsServices();
