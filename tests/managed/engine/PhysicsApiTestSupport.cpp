/*
 * Starts one engine with scripting for the whole test process and gives each test a manual clock,
 * empty records and cleanup. The first SetUp starts the engine, and each one empties the three
 * record lists. A test then makes objects, advances time with RunPhysicsFrame and reads what the
 * script handlers appended during the player loop. Those lists are function-local statics shared
 * by all tests. TearDown destroys what Make registered and runs a last frame, whose records the
 * next SetUp clears.
 */
#include "tests/managed/engine/PhysicsApiTestSupport.h"

#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingTermination.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Time/TimeManager.h"
#include "tools/DataBuilder/DefaultDataFolder.h"

#include <mutex>

namespace PhysicsApiScripts
{
std::vector<std::string>& Events()
{
    static std::vector<std::string> events;
    return events;
}

std::vector<SeenCollision>& Collisions()
{
    static std::vector<SeenCollision> collisions;
    return collisions;
}

std::vector<float>& BreakImpulses()
{
    static std::vector<float> impulses;
    return impulses;
}

void MouseWatcher::Seen(const char* message)
{
    Events().push_back(std::string(message) + " " + Managed::ToUtf8(get_gameObject()->get_name()));
}

namespace
{
// A null collision is still recorded, with its message and empty fields, so the number of records
// matches the number of messages.
void RecordCollision(const char* message, ZozezEngine::Collision* collision)
{
    SeenCollision seen;
    seen.message = message;
    if (collision == nullptr)
    {
        Collisions().push_back(seen);
        return;
    }
    seen.otherName = NameOf(collision->get_collider());
    seen.otherHasBody = collision->get_rigidbody() != nullptr;
    seen.relativeVelocity = collision->get_relativeVelocity();
    // Through the enumerator, as a script's foreach would.
    Managed::Enumerator points = collision->GetEnumerator();
    // The cast is unchecked: it relies on GetEnumerator handing out a CoroutineEnumerator.
    // MoveNext has to run before the first get_Current.
    auto* enumerator = static_cast<Managed::CoroutineEnumerator*>(points.ZzObject());
    while (enumerator->MoveNext())
    {
        const auto point = Managed::UnboxValue<ZozezEngine::ContactPoint>(enumerator->get_Current());
        // The three lists grow together, so index i means the same contact in each.
        seen.contacts.push_back(point);
        seen.thisNames.push_back(NameOf(point.get_thisCollider()));
        seen.otherNames.push_back(NameOf(point.get_otherCollider()));
    }
    Collisions().push_back(seen);
}
} // namespace

void Breaker::FixedUpdate()
{
    // OnJointBreak sets the flag, which ends the pushing from the next fixed step on. The body is
    // used unchecked, so a Breaker needs a Rigidbody on its object.
    if (!m_Broken)
        GetComponent<ZozezEngine::Rigidbody>()->AddForce(m_Push);
}

void Breaker::OnJointBreak(float impulse)
{
    m_Broken = true;
    BreakImpulses().push_back(impulse);
    Events().push_back("OnJointBreak");
}

void Breaker::OnCollisionEnter(ZozezEngine::Collision* collision)
{
    // Events keeps the order across all kinds of message, while Collisions keeps the details, so
    // each collision message is written to both.
    Events().push_back("OnCollisionEnter");
    RecordCollision("OnCollisionEnter", collision);
}

void Breaker::OnCollisionStay(ZozezEngine::Collision* collision)
{
    Events().push_back("OnCollisionStay");
    RecordCollision("OnCollisionStay", collision);
}

void Breaker::OnCollisionExit(ZozezEngine::Collision* collision)
{
    Events().push_back("OnCollisionExit");
    RecordCollision("OnCollisionExit", collision);
}

void Breaker::OnTriggerEnter(ZozezEngine::Collider* other)
{
    Events().push_back("OnTriggerEnter " + NameOf(other));
}

void Watcher2D::OnCollisionEnter2D(ZozezEngine::Collision2D* collision)
{
    std::string text = "OnCollisionEnter2D";
    if (collision != nullptr)
    {
        text += " " + NameOf(collision->get_collider());
        Managed::Array<ZozezEngine::ContactPoint2D>* contacts = collision->get_contacts();
        text += " points " + std::to_string(contacts->Length());
        for (const ZozezEngine::ContactPoint2D& point : *contacts)
        {
            // A unit normal with y above 0.99 is within about 8 degrees of straight up. One such
            // contact between A and B, on a collision with A, gives "OnCollisionEnter2D A points 1
            // up A/B".
            text += point.get_normal().y > 0.99F ? " up" : " other-normal";
            text += " " + NameOf(point.get_collider()) + "/" + NameOf(point.get_otherCollider());
        }
    }
    Events().push_back(text);
}
} // namespace PhysicsApiScripts

namespace
{
// Only RunPhysicsFrame moves this clock, so real time spent in a test never reaches the engine's
// time.
double s_Clock = 5000.0;

double ManualClock()
{
    return s_Clock;
}

void StartOnce()
{
    StartDataBuilderEngineWithScripting();
    Managed::Image* image = Managed::CreateImage("PhysicsApiTests.dll");
    // The script classes are registered before the manager loads the assembly names below, so the
    // load can find them.
    Managed::RegisterClass<PhysicsApiScripts::Breaker>(image);
    Managed::RegisterClass<PhysicsApiScripts::Watcher2D>(image);
    Managed::RegisterClass<PhysicsApiScripts::MouseWatcher>(image);
    MonoManager& manager = GetMonoManager();
    manager.SetAssemblyNames({kEngineAssemblyFileName, "PhysicsApiTests.dll"});
    manager.AwakeFromLoad(kAwakeLoadedFromDisk);
    SetForwardScriptExceptions(false);
    // The manual clock is installed before the reset, so time starts from its value. The three
    // frames then let 0.06 s pass before the first test.
    TimeManager::SetProcessClock(&ManualClock);
    GetTimeManager().ResetTime();
    for (int i = 0; i < 3; ++i)
        RunPhysicsFrame();
}
} // namespace

void RunPhysicsFrame(double seconds)
{
    // The clock moves before the loop runs, so this very frame sees the given seconds as elapsed.
    s_Clock += seconds;
    PlayerLoop(true, false, nullptr);
}

std::string NameOf(ZozezEngine::Component* component)
{
    // Destroyed components count as null here, so a record can be made even when the other object
    // is already gone.
    if (!ZozezEngine::IsAlive(component))
        return std::string();
    return Managed::ToUtf8(component->get_gameObject()->get_name());
}

void PhysicsApiTest::SetUp()
{
    // The flag is shared by all fixtures derived from this one, so the engine starts once however
    // many of them run.
    static std::once_flag once;
    std::call_once(once, &StartOnce);
    PhysicsApiScripts::Events().clear();
    PhysicsApiScripts::Collisions().clear();
    PhysicsApiScripts::BreakImpulses().clear();
}

void PhysicsApiTest::TearDown()
{
    // IDs are kept and not pointers, because a test may have destroyed an object itself; its ID
    // then finds nothing and is skipped.
    for (int32_t id : m_Made)
    {
        if (Object* object = Object::IDToPointer(id))
            DestroyObjectHighLevel(object, true);
    }
    m_Made.clear();
    RunPhysicsFrame();
}

ZozezEngine::GameObject* PhysicsApiTest::Make(const char* name, ZozezEngine::Vector3 position, int32_t layer)
{
    ZozezEngine::GameObject* gameObject = ZozezEngine::GameObject::New(name);
    m_Made.push_back(gameObject->GetInstanceID());
    gameObject->set_layer(layer);
    gameObject->get_transform()->set_position(position);
    return gameObject;
}

ZozezEngine::BoxCollider* PhysicsApiTest::MakeBox(const char* name, ZozezEngine::Vector3 position,
                                                  ZozezEngine::Vector3 size, int32_t layer)
{
    // Make has already set the layer and position, so the collider is created in its final place.
    auto* box = Make(name, position, layer)->AddComponent<ZozezEngine::BoxCollider>();
    box->set_size(size);
    return box;
}
