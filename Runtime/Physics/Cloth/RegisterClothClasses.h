#pragma once
// Registers the cloth classes (Cloth, InteractiveCloth, ClothRenderer, SkinnedCloth) and
// connects the cloth scene pool's write-back to them.
void RegisterClothClasses();
