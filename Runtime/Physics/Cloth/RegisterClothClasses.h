#pragma once
// Hands the callbacks of the cloth classes (Cloth, InteractiveCloth, ClothRenderer,
// SkinnedCloth) to the physics registration, which enters them in its order; Cloth's
// initialise connects the cloth scene pool's write-back to them.
void RegisterClothClasses();
