/*
 * Enters the ground surface, its builders, the height profiles and the generator's setting records
 * into one managed image, one call per class.
 */
#include "game/meshes/ground/GroundAssembly.h"

#include "game/meshes/ground/GeneratorPresets.h"
#include "game/meshes/ground/GroundSurface.h"
#include "game/meshes/ground/HeightProfiles.h"
#include "game/meshes/ground/LanguageVariantSwap.h"
#include "game/meshes/ground/MidpointProfile.h"
#include "game/meshes/ground/OctaveNoise.h"
#include "game/meshes/ground/PeakProfile.h"
#include "game/meshes/ground/PolygonTriangulator.h"
#include "game/meshes/ground/SurfaceGenerator.h"

// Keeps no record of having run, so running it just once is up to the caller, who also supplies
// the image.
void RegisterGroundClasses(Managed::Image* image)
{
    Managed::RegisterClass<SurfaceNode>(image);
    Managed::RegisterClass<SurfaceTexture>(image);
    Managed::RegisterClass<SurfaceBounds>(image);
    Managed::RegisterClass<SurfacePart>(image);
    Managed::RegisterClass<SurfaceFill>(image);
    Managed::RegisterClass<SurfaceEdge>(image);
    Managed::RegisterClass<PolygonTriangulator>(image);
    Managed::RegisterClass<GroundSurface>(image);
    Managed::RegisterClass<NoiseOctave>(image);
    Managed::RegisterClass<OctaveNoise>(image);
    Managed::RegisterClass<MidpointProfile>(image);
    Managed::RegisterClass<PeakProfile>(image);
    Managed::RegisterClass<HeightProfiles>(image);
    // The base record is listed ahead of the four setting records that derive from it.
    Managed::RegisterClass<GeneratorPreset>(image);
    Managed::RegisterClass<NoiseSettings>(image);
    Managed::RegisterClass<MidpointSettings>(image);
    Managed::RegisterClass<PeakSettings>(image);
    Managed::RegisterClass<WalkSettings>(image);
    // Declared abstract and sealed, so it has no instances; what it brings is its static presets
    // field and its lookup methods.
    Managed::RegisterClass<GeneratorPresetTable>(image);
    Managed::RegisterClass<GeneratorPoint>(image);
    Managed::RegisterClass<SurfaceGenerator>(image);
    Managed::RegisterClass<LanguageVariantSwap>(image);
}
