// "OnCollisionEnter", "OnCollisionStay", "OnCollisionExit" and their 2D forms reach scripts
// with a new managed Collision or Collision2D built from the message's record as its
// receiver sees it. Without the managed classes the argument is null.

#include "bindings/engine/CollisionMessageBindings.h"

#include "bindings/engine/PhysicsScriptValues.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptMessageCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Physics/2D/Collider2D.h"
#include "Runtime/Physics/2D/Collision2D.h"
#include "Runtime/Physics/2D/CollisionListener2D.h"
#include "Runtime/Physics/2D/Rigidbody2D.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/CollisionReports.h"
#include "Runtime/Physics/Rigidbody.h"

namespace
{
// Contact points of one message that fit the conversion's list from the start.
constexpr size_t kReadyContacts = 32;

const CommonScriptingClasses* CommonClasses()
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? &manager->GetCommonClasses() : nullptr;
}

// Contact messages are sent on the main thread, one at a time: the conversion's contact list
// keeps its storage from one message to the next, made when the converters are installed.
Collision& ConvertedCollision()
{
    static Collision native = [] {
        Collision collision;
        collision.contacts.reserve(kReadyContacts);
        return collision;
    }();
    return native;
}

ScriptingObjectPtr CollisionToScripting(void* nativeRecord)
{
    const CommonScriptingClasses* classes = CommonClasses();
    if (nativeRecord == nullptr || classes == nullptr || classes->collision == nullptr ||
        classes->contactPoint == nullptr)
        return nullptr;
    Collision& native = ConvertedCollision();
    ConvertContactRecord(*static_cast<const ContactRecord*>(nativeRecord), native);

    auto* collision = static_cast<ScriptCollision*>(scripting_object_new(classes->collision));
    collision->relativeVelocity = native.relativeVelocity;
    collision->rigidbody = ScriptingWrapperFor(native.otherRigidbody);
    collision->collider = ScriptingWrapperFor(native.otherCollider);
    const int32_t count = static_cast<int32_t>(native.contacts.size());
    ScriptingArrayPtr contacts = scripting_array_new(classes->contactPoint, count);
    collision->contacts = contacts;
    for (int32_t i = 0; i < count; ++i)
    {
        const CollisionContact& source = native.contacts[static_cast<size_t>(i)];
        auto* point =
            static_cast<ScriptContactPoint*>(scripting_array_element_ptr(contacts, i, sizeof(ScriptContactPoint)));
        point->point = source.point;
        point->normal = source.normal;
        point->thisCollider = ScriptingWrapperFor(source.thisCollider);
        point->otherCollider = ScriptingWrapperFor(source.otherCollider);
    }
    return collision;
}

ScriptingObjectPtr Collision2DToScripting(void* nativeRecord)
{
    const CommonScriptingClasses* classes = CommonClasses();
    if (nativeRecord == nullptr || classes == nullptr || classes->collision2D == nullptr ||
        classes->contactPoint2D == nullptr)
        return nullptr;
    const Collision2D native = CreateCollision2D(*static_cast<const ContactRecord2D*>(nativeRecord));

    auto* collision = static_cast<ScriptCollision2D*>(scripting_object_new(classes->collision2D));
    collision->rigidbody = ScriptingWrapperFor(native.rigidbody);
    collision->collider = ScriptingWrapperFor(native.collider);
    collision->relativeVelocity = native.relativeVelocity;
    const int32_t count = static_cast<int32_t>(native.contacts.size());
    ScriptingArrayPtr contacts = scripting_array_new(classes->contactPoint2D, count);
    collision->contacts = contacts;
    for (int32_t i = 0; i < count; ++i)
    {
        const ContactPoint2D& source = native.contacts[static_cast<size_t>(i)];
        auto* point =
            static_cast<ScriptContactPoint2D*>(scripting_array_element_ptr(contacts, i, sizeof(ScriptContactPoint2D)));
        point->point = source.point;
        point->normal = source.normal;
        point->collider = ScriptingWrapperFor(source.collider);
        point->otherCollider = ScriptingWrapperFor(source.otherCollider);
    }
    return collision;
}
} // namespace

void InstallCollisionMessageConverters()
{
    ScriptCollisionConverters& converters = GetScriptCollisionConverters();
    ConvertedCollision();
    converters.collision = &CollisionToScripting;
    converters.collision2D = &Collision2DToScripting;
}
