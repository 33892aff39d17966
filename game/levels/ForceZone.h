#pragma once
// ForceZone: a level prop whose trigger pushes the bodies inside it in the physics step:
// along forceAngle (degrees from +x towards +y; mode 0, optionally divided by the distance),
// towards its centre (mode 1, an acceleration), along forceAngle varying in time (mode 2).
// In bumper mode (3) it is solid and throws bodies that hit its sides back out at least at
// forceStrength. componentNames restrict the bodies by the component types they carry
// (filterMode 0) or lack (1). Each entering collider that passes the filter is recorded once
// and each leaving collider removes one record. A directional or oscillating zone also moves
// the air: every physics step it writes its wind (windSpeed along forceAngle, varying as its
// force does) into the stored vector of each contraption part inside, which the parts that
// ride the air read and clear. Main thread.

#include "managed/engine/Collider.h"
#include "managed/engine/Collision.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Rigidbody.h"
#include "platform/runtime/List.h"

class ForceZone : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(ForceZone, ZozezEngine::MonoBehaviour);

public:
    using TextList = System::Collections::Generic::List<System::String*>;
    using ObjectList = System::Collections::Generic::List<ZozezEngine::GameObject*>;

    static constexpr int32_t kDirectional = 0;
    static constexpr int32_t kAttracting = 1;
    static constexpr int32_t kOscillating = 2;
    static constexpr int32_t kBumper = 3;
    // Contacts whose normal lies within 45 degrees of the zone's up axis do not bounce.
    static constexpr float kBumperFaceCos = 0.707F;

    ZZ_FIELD(float, forceStrength);
    ZZ_FIELD(float, forceAngle);
    ZZ_FIELD(int32_t, oscillation);
    ZZ_FIELD(bool, scaleByDistance);
    ZZ_FIELD(int32_t, filterMode);
    ZZ_FIELD(TextList*, componentNames);
    ZZ_FIELD(ObjectList*, bodiesInside);
    ZZ_FIELD(ZozezEngine::Vector3, centerOffset);
    ZZ_FIELD(int32_t, zoneMode);
    ZZ_FIELD(float, windSpeed);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    // The engine's trigger and collision messages, each handled by its zone step.
    void OnTriggerEnter(ZozezEngine::Collider* other) { OnEnter(other); }
    ZZ_METHOD(OnTriggerEnter);
    void OnTriggerExit(ZozezEngine::Collider* other) { OnExit(other); }
    ZZ_METHOD(OnTriggerExit);
    void OnCollisionEnter(ZozezEngine::Collision* collision) { OnCollision(collision); }
    ZZ_METHOD(OnCollisionEnter);
    void OnEnter(ZozezEngine::Collider* other);
    ZZ_METHOD(OnEnter);
    void OnExit(ZozezEngine::Collider* other);
    ZZ_METHOD(OnExit);
    void OnCollision(ZozezEngine::Collision* collision);
    ZZ_METHOD(OnCollision);
    void FixedUpdate() { ApplyForces(); }
    ZZ_METHOD(FixedUpdate);
    void ApplyForces();
    ZZ_METHOD(ApplyForces);
    void Oscillate(int32_t kind, ZozezEngine::Rigidbody* body);
    ZZ_METHOD(Oscillate);
    void Bounce(ZozezEngine::GameObject* object);
    ZZ_METHOD(Bounce);
    // The oscillating factor of kind 0 to 3 at the current time (0 for any other kind).
    static float Swing(int32_t kind);
    // The unit vector of forceAngle in the x-y plane.
    ZozezEngine::Vector3 Direction();

private:
    bool PassesFilter(ZozezEngine::GameObject* object);
};
