#pragma once
// Start-up of the legacy animation library: the class callbacks of Animation (its update
// lists, player-loop step, clip hook and network provider), AnimationClip with its field
// renames, and Motion. Called from the generated
// RegisterAllClasses.
void RegisterAnimationClasses();
