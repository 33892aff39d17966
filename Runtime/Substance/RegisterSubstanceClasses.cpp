/*
 * Ties three class ids to their static RegisterClass callbacks through one registry call each;
 * another class of this group would need its own line here.
 */
#include "Runtime/Substance/RegisterSubstanceClasses.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Substance/ProceduralMaterial.h"
#include "Runtime/Substance/ProceduralTexture.h"
#include "Runtime/Substance/SubstanceArchive.h"

void RegisterSubstanceClasses()
{
    RegisterClassCallbacks(SubstanceArchive::kClassID, &SubstanceArchive::RegisterClass);
    RegisterClassCallbacks(ProceduralMaterial::kClassID, &ProceduralMaterial::RegisterClass);
    RegisterClassCallbacks(ProceduralTexture::kClassID, &ProceduralTexture::RegisterClass);
}
