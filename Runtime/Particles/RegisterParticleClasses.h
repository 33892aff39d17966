#pragma once
// Registers the particle classes with the object model (start-up list).

void RegisterParticleClasses();
