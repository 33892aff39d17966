#pragma once
// The object model's start in two halves around an area's Register*Classes calls.

// The engine's start-up initializations (the renamed-field table first), the object
// model on this thread and the base classes registered.
void StartBaseClasses();

// After the registrations: the engine's message names, every class's registration, the
// message registry, the class identifiers of the manager slots, every class's initialize
// and post-initialize callbacks, and the message registry closed.
void StartRegisteredClasses();
