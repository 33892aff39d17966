#pragma once
// Start-up of the animation module. RegisterAnimationModuleClasses registers its classes
// in the module's order: Animation, AnimationClip, RuntimeAnimatorController,
// AnimatorController, Animator, Avatar, Motion, AnimatorOverrideController (called from the
// generated RegisterAllClasses); RegisterAnimatorClasses registers the Animator alone.
void RegisterAnimatorClasses();
void RegisterAnimationModuleClasses();
