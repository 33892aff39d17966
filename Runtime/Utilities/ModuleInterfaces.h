#pragma once
// One slot per optional engine module, filled by the module itself when it starts (in
// start-up, before the first frame) and never cleared. Consumers test the getter each
// time and skip the module's work when it is null, so a build without a module runs.
// Written once on the main thread, read afterwards: no lock.

// The modules implement these interfaces (IRaycast.h and IAnimation.h beside this file declare
// two of them, for their callers below the modules); the objects live for the rest of the process.
class IPhysics;
class IRaycast;
class ITerrainManager;
class IAudio;
class IAnimation;
class IAnimationStateNetworkProvider;

IPhysics* GetIPhysics();
void SetIPhysics(IPhysics* physics);

IRaycast* GetIRaycast();
void SetIRaycast(IRaycast* raycast);

ITerrainManager* GetITerrainManager();
void SetITerrainManager(ITerrainManager* terrainManager);

IAudio* GetIAudio();
void SetIAudio(IAudio* audio);

IAnimation* GetIAnimation();
void SetIAnimation(IAnimation* animation);

IAnimationStateNetworkProvider* GetIAnimationStateNetworkProvider();
void SetIAnimationStateNetworkProvider(IAnimationStateNetworkProvider* provider);
