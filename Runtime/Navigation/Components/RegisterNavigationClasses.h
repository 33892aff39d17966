#pragma once
// Registers the navigation classes with the class registry at start-up, in the order
// NavMeshLayers, NavMesh, NavMeshAgent, NavMeshSettings, OffMeshLink, NavMeshObstacle.

void RegisterNavigationClasses();
