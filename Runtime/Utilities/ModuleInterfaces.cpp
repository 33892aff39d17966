/*
 * Stores one pointer per engine interface, so that callers can reach a module without linking to
 * its classes. Setters simply overwrite the pointer and getters return it, null until something is
 * installed. The slots do not own their objects: whoever installs one keeps it alive and sets null
 * before destroying it. Access is not synchronised.
 */
#include "Runtime/Utilities/ModuleInterfaces.h"

namespace
{
IPhysics* gIPhysics = nullptr;
IRaycast* gIRaycast = nullptr;
ITerrainManager* gITerrainManager = nullptr;
IAudio* gIAudio = nullptr;
IAnimation* gIAnimation = nullptr;
IAnimationStateNetworkProvider* gIAnimationStateNetworkProvider = nullptr;
} // namespace

IPhysics* GetIPhysics() { return gIPhysics; }
void SetIPhysics(IPhysics* physics) { gIPhysics = physics; }

IRaycast* GetIRaycast() { return gIRaycast; }
void SetIRaycast(IRaycast* raycast) { gIRaycast = raycast; }

ITerrainManager* GetITerrainManager() { return gITerrainManager; }
void SetITerrainManager(ITerrainManager* terrainManager) { gITerrainManager = terrainManager; }

IAudio* GetIAudio() { return gIAudio; }
void SetIAudio(IAudio* audio) { gIAudio = audio; }

IAnimation* GetIAnimation() { return gIAnimation; }
void SetIAnimation(IAnimation* animation) { gIAnimation = animation; }

IAnimationStateNetworkProvider* GetIAnimationStateNetworkProvider() { return gIAnimationStateNetworkProvider; }
void SetIAnimationStateNetworkProvider(IAnimationStateNetworkProvider* provider)
{
    gIAnimationStateNetworkProvider = provider;
}
