#pragma once
// Start-up of the legacy animation classes: Animation (its update lists, player-loop
// step, clip hook, network provider and event dispatch), AnimationClip with its field
// renames, and Motion. The animation module registers them among its other classes
// (Runtime/Motive/Animator/RegisterAnimatorClasses.h); RegisterAnimationClasses registers
// the three alone, for programs without the animator.
void RegisterAnimationClass();
void RegisterAnimationClipClass();
void RegisterMotionClass();
void RegisterAnimationClasses();
