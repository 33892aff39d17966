#pragma once
// Destroying engine objects at once: a single object, a component taken off its game
// object, or a game object with its whole transform hierarchy, deleted in one batch
// under the object registry lock. Refusals (destruction already under way, activation
// in progress, the immediate-destruction guard) are logged and change nothing.
// Main thread; destructors run under the registry lock and must not wait for threads
// that take it.

#include <cstddef>
#include <cstdint>

class Object;
namespace Zozez
{
class GameObject;
}

// Destroys the object now or logs why not. skipRemovalCheck leaves out the component
// rules' removal check (engine callers only).
void DestroyObjectHighLevel(Object* object, bool skipRemovalCheck = false);
// Deletes one object at once, without the high-level checks: detached from the persistent
// manager, taken out of the instance map, destructed and freed. Null does nothing.
void DestroySingleObject(Object* object);
// Deactivates, tells and deletes a game object with its components and everything below it.
void DestroyGameObjectHierarchy(Zozez::GameObject& gameObject);
// Destroys the live objects among the identifiers in one batch; others are skipped.
void DestroyObjectsByInstanceID(const int32_t* instanceIDs, size_t count);
// Queues DestroyObjectHighLevel for the object after the delay (run points 1 and 2).
void DestroyObjectDelayed(Object* object, float delay);

// Fills the destruction slot of the scene hooks (start-up) and empties it (shut-down).
void InstallObjectDestructionHooks();
void UninstallObjectDestructionHooks();
