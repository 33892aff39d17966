// Internal calls of ZozezEngine.NavMeshAgent (destination, remaining distance, base offset and
// the settings the crowd member is built from), ZozezEngine.NavMeshObstacle (shape, velocity,
// carving), ZozezEngine.OffMeshLink (its settings and the rebuild of its connection) and
// ZozezEngine.NavMesh (the navigation layers' costs). Main thread.

#include "bindings/engine/BindingConventions.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Navigation/Components/NavMeshAgent.h"
#include "Runtime/Navigation/Components/NavMeshLayers.h"
#include "Runtime/Navigation/Components/NavMeshObstacle.h"
#include "Runtime/Navigation/Components/OffMeshLink.h"

namespace
{
// The cost of a layer; "Index out of bounds" and 0 past the 32 layers.
float NavMesh_CUSTOM_GetLayerCost(int32_t layer)
{
    NavMeshLayers* layers = GetNavMeshLayers();
    if (layers == nullptr)
        RaiseNullReferenceException("The navigation layers are not loaded.");
    return layers->GetLayerCost(static_cast<unsigned int>(layer));
}
} // namespace

#include "bindings/engine/NavigationCalls.inc"
