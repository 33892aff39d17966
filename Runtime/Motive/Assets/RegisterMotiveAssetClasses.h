#pragma once
// Start-up of the animator's assets: Avatar, RuntimeAnimatorController, AnimatorController
// (with its clip-change forwarding) and AnimatorOverrideController, and the old field
// names their constants accept. Called from the generated RegisterAllClasses.
void RegisterMotiveAssetClasses();
