/*
 * Registers the area shapes, the effect with its notification, link, sensor and visuals, and the
 * two renderer helpers, all in the image the caller passes.
 */
#include "game/meshes/effects/EffectsAssembly.h"

#include "game/meshes/effects/AreaConeMesh.h"
#include "game/meshes/effects/ChildRendererSwitch.h"
#include "game/meshes/effects/MeshEffect.h"
#include "game/meshes/effects/MeshEffectSensor.h"
#include "game/meshes/effects/MeshEffectVisuals.h"
#include "game/meshes/effects/RenderQueueSetter.h"

void RegisterEffectClasses(Managed::Image* image)
{
    // The shape base class goes in ahead of AreaConeMesh, and EffectNotification ahead of
    // MeshEffect, whose hidden field has that type.
    Managed::RegisterClass<AreaDiscMesh>(image);
    Managed::RegisterClass<AreaConeMesh>(image);
    Managed::RegisterClass<EffectNotification>(image);
    Managed::RegisterClass<MeshEffect>(image);
    Managed::RegisterClass<MeshEffectLink>(image);
    Managed::RegisterClass<MeshEffectSensor>(image);
    Managed::RegisterClass<MeshEffectVisuals>(image);
    Managed::RegisterClass<RenderQueueSetter>(image);
    Managed::RegisterClass<ChildRendererSwitch>(image);
}
