/*
 * Gives the class registry the registration callback of each navigation class, plus start-up and
 * shutdown callbacks for the classes that need them.
 */
#include "Runtime/Navigation/Components/RegisterNavigationClasses.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Navigation/Components/NavMesh.h"
#include "Runtime/Navigation/Components/NavMeshAgent.h"
#include "Runtime/Navigation/Components/NavMeshLayers.h"
#include "Runtime/Navigation/Components/NavMeshManager.h"
#include "Runtime/Navigation/Components/NavMeshObstacle.h"
#include "Runtime/Navigation/Components/NavMeshSettings.h"
#include "Runtime/Navigation/Components/OffMeshLink.h"

void RegisterNavigationClasses()
{
    RegisterClassCallbacks(NavMeshLayers::kClassID, &NavMeshLayers::RegisterClass);
    RegisterClassCallbacks(NavMesh::kClassID, &NavMesh::RegisterClass);
    RegisterClassCallbacks(NavMeshAgent::kClassID, &NavMeshAgent::RegisterClass, &NavMeshAgent::InitializeClass);
    // The manager lives while the scene settings class is initialised.
    RegisterClassCallbacks(NavMeshSettings::kClassID, &NavMeshSettings::RegisterClass, &CreateNavMeshManager, nullptr,
                           &DestroyNavMeshManager);
    // No initialiser is passed because the link installs no message handlers; it is driven through
    // UpdateOffMeshLink instead.
    RegisterClassCallbacks(OffMeshLink::kClassID, &OffMeshLink::RegisterClass);
    // InitializeClass installs the transform and velocity handlers. Without it the crowd entry
    // would not follow a moving object, and carving would not learn of movement.
    RegisterClassCallbacks(NavMeshObstacle::kClassID, &NavMeshObstacle::RegisterClass,
                           &NavMeshObstacle::InitializeClass);
}
