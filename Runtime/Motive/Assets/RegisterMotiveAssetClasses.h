#pragma once
// Start-up of the animator's assets: Avatar, RuntimeAnimatorController, AnimatorController
// (with its clip-change forwarding) and AnimatorOverrideController (with its base-change
// handling). The animation module registers them among its other classes
// (Runtime/Motive/Animator/RegisterAnimatorClasses.h); RegisterMotiveAssetClasses
// registers the four alone.
void RegisterAvatarClass();
void RegisterRuntimeAnimatorControllerClass();
void RegisterAnimatorControllerClass();
void RegisterAnimatorOverrideControllerClass();
void RegisterMotiveAssetClasses();
