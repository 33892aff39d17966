// Events with persistent and runtime listeners: binding by name and listener mode, the
// order of calls, removal, throwing and re-entrant listeners, re-binding after
// deserialization, and the forms of two to four arguments.

#include "tests/managed/engine/ManagedApiTestSupport.h"

#include "managed/engine/ZozezEvent.h"

#include "platform/runtime/Class.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/ManagedException.h"

#include <string>
#include <vector>

namespace ZozezEventTests
{
// Gives events a managed listener class whose handlers each append one text to a shared log, so a
// test can state the exact sequence of calls. Persistent calls name a target, a method and a mode
// and are bound when the event is invoked; runtime listeners are ready-made delegates. The fixture
// registers the class once and empties the log before each test, and tests with several phases
// empty it again themselves. Later tests go below the events to the call objects and the generic
// classes behind them.
ZZ_MANAGED_NAMESPACE("ZozezEventTests");
using namespace ZozezEngine::Events;

namespace
{
// The order of entries matters: tests compare the whole list, so a missing, extra or misplaced
// call fails.
std::vector<std::string> s_Calls;
// The event that Reenter will invoke once; null turns re-entry off.
ZozezEvent<>* s_Reentered = nullptr;
} // namespace

// The macros publish the handlers to the managed type system, where events look them up by name.
class Listener : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(Listener, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(System::Object*, m_Self);

    // Prefixes the object's name, so calls on two listeners can be told apart: Ping on A logs
    // A:ping.
    void Note(const std::string& text) { s_Calls.push_back(Managed::ToUtf8(get_name()) + ":" + text); }
    void Ping() { Note("ping"); }
    ZZ_METHOD(Ping);
    void TakeInt(int32_t value) { Note("int " + std::to_string(value)); }
    ZZ_METHOD(TakeInt);
    // Logged as tenths in whole numbers, which avoids depending on float text: 2.5 becomes 25.
    void TakeFloat(float value) { Note("float " + std::to_string(int(value * 10.0F))); }
    ZZ_METHOD(TakeFloat);
    // A non-primitive parameter under the name a float call would look for.
    void TakeNumber(System::Object* value) { Note(value != nullptr ? "number" : "number none"); }
    ZZ_METHOD(TakeNumber);
    void TakeText(System::String* value) { Note("text " + Managed::ToUtf8(value)); }
    ZZ_METHOD(TakeText);
    void TakeTransform(ZozezEngine::Transform* value) { Note(value != nullptr ? "transform" : "transform none"); }
    ZZ_METHOD(TakeTransform);
    // Makes a null string visible as none, where converting it would need a real string.
    static std::string Name(System::String* value) { return value != nullptr ? Managed::ToUtf8(value) : "none"; }
    // Same name, other parameter types, found first: never bound for two strings.
    void TakeTwo(System::String* a, ZozezEngine::Transform*) { Note("wrong " + Name(a)); }
    // The signature is spelled out because the method name alone does not say which overload is
    // meant.
    ZZ_METHOD_SIG(TakeTwo, void(System::String*, ZozezEngine::Transform*));
    void TakeTwo(System::String* a, System::String* b) { Note("two " + Name(a) + " " + Name(b)); }
    ZZ_METHOD_SIG(TakeTwo, void(System::String*, System::String*));
    void TakeThree(System::String* a, System::String* b, System::String* c)
    {
        Note("three " + Name(a) + " " + Name(b) + " " + Name(c));
    }
    ZZ_METHOD(TakeThree);
    void TakeFour(System::String* a, System::String* b, System::String* c, System::String* d)
    {
        Note("four " + Name(a) + " " + Name(b) + " " + Name(c) + " " + Name(d));
    }
    ZZ_METHOD(TakeFour);
    void TakeListener(Listener* value)
    {
        Note(value != nullptr ? "listener " + Managed::ToUtf8(value->get_name()) : "listener none");
    }
    ZZ_METHOD(TakeListener);
    void TakeObject(ZozezEngine::Object* value) { Note(value != nullptr ? "object" : "object none"); }
    ZZ_METHOD(TakeObject);
    void Hidden() { Note("hidden"); }
    // Registered by hand so that the managed attributes say private, although the C++ method is
    // public.
    ZZ_DETAIL_SLOT(__COUNTER__, zzBuilder.AddMethodFrom<&ZzSelf::Hidden>("Hidden", Managed::kMethodAttrPrivate));
    // Has no instance and so no name prefix; an entry of plain shared would show that a static
    // method had been bound.
    static void Shared() { s_Calls.push_back("shared"); }
    ZZ_METHOD(Shared);
    // Logs before raising, so the log proves that the listener was reached.
    void Fail()
    {
        Note("fail");
        Managed::RaiseStandard(Managed::StandardException::InvalidOperation, "listener failed");
    }
    ZZ_METHOD(Fail);
    void Reenter()
    {
        Note("reenter");
        if (s_Reentered != nullptr)
        {
            // The pointer is cleared before the inner call. The inner pass reaches this same
            // listener again, and would otherwise recurse without end.
            ZozezEvent<>* inner = s_Reentered;
            s_Reentered = nullptr;
            inner->Invoke();
        }
    }
    ZZ_METHOD(Reenter);
};

// Adds the listener class and small builders to the managed test set-up.
class ZozezEventTest : public ManagedApiTest
{
protected:
    void SetUp() override
    {
        ManagedApiTest::SetUp();
        // A static initialiser runs once, so the class is registered for the process while each
        // test passes through here. It comes after the base set-up, which the managed calls build
        // on.
        static Managed::Image* image = []
        {
            Managed::Image* created = Managed::CreateImage("ZozezEventTests.dll");
            Managed::RegisterClass<Listener>(created);
            return created;
        }();
        (void)image;
        s_Calls.clear();
        s_Reentered = nullptr;
    }

    // Each listener sits on a game object of its own, whose name becomes the prefix in the log.
    Listener* MakeListener(const char* name) { return Make(name)->AddComponent<Listener>(); }

    // Builds the untyped argument array that the base class's Invoke takes, which lets a test pass
    // values the typed form would not compile with. Null elements are allowed.
    static Managed::Array<System::Object*>* Args(std::initializer_list<System::Object*> values)
    {
        auto* array = Managed::Array<System::Object*>::New(int32_t(values.size()));
        int32_t i = 0;
        for (System::Object* value : values)
            (*array)[i++] = value;
        return array;
    }

    // Looks for a method without parameters and makes a new delegate on each call. Passing its
    // result to RemoveListener therefore tests matching by target and method, not by identity.
    static ZozezAction<>* Action(Listener* target, const char* method)
    {
        const Managed::Method* found = Managed::FindMethod(Managed::GetObjectClass(target), method, 0, 0);
        return static_cast<ZozezAction<>*>(Managed::CreateDelegate(Managed::ClassOf<ZozezAction<>>(), target, found));
    }
};

TEST_F(ZozezEventTest, PersistentCallsRunBeforeRuntimeListenersWithTheirStoredArguments)
{
    Listener* a = MakeListener("A");
    Listener* b = MakeListener("B");
    ZozezEvent<>* event = ZozezEvent<>::New();
    // Added first on purpose: its B:ping must still come last, after the persistent calls.
    event->AddListener(Action(b, "Ping"));
    event->AddPersistentListener(PersistentCall::New(a, "Ping", PersistentListenerMode::Void));
    PersistentCall* number = PersistentCall::New(a, "TakeInt", PersistentListenerMode::Int);
    // The mode decides which argument slot is read, so only the matching one is filled.
    number->m_Arguments->m_IntArgument = 7;
    event->AddPersistentListener(number);
    PersistentCall* text = PersistentCall::New(a, "TakeText", PersistentListenerMode::String);
    text->m_Arguments->m_StringArgument = Text("hello");
    event->AddPersistentListener(text);
    // A stored object of another type than the stored type name passes none.
    PersistentCall* object = PersistentCall::New(a, "TakeTransform", PersistentListenerMode::Object);
    object->m_Arguments->m_ObjectArgument = b;
    object->m_Arguments->m_ObjectArgumentAssemblyTypeName = Text("ZozezEngine.Transform, ZozezEngine");
    event->AddPersistentListener(object);
    // Float mode does not bind a method whose parameter is not primitive; an Off call never binds.
    event->AddPersistentListener(PersistentCall::New(a, "TakeNumber", PersistentListenerMode::Float));
    PersistentCall* off = PersistentCall::New(a, "Ping", PersistentListenerMode::Void);
    off->m_CallState = ZozezEventCallState::Off;
    event->AddPersistentListener(off);
    // A method that cannot be found is skipped without an error. Of the seven persistent calls
    // only the first four leave an entry.
    event->AddPersistentListener(PersistentCall::New(a, "Missing", PersistentListenerMode::Void));

    event->Invoke();
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"A:ping", "A:int 7", "A:text hello", "A:transform none", "B:ping"}));
}

TEST_F(ZozezEventTest, StoredTypeNamesResolveThroughTheEngineAssemblyOrAsStored)
{
    Listener* a = MakeListener("A");
    Listener* b = MakeListener("B");
    // Builds an Object-mode call; a null type name is stored as null, to test the missing-name
    // case.
    const auto objectCall = [&](const char* method, const char* typeName, ZozezEngine::Object* value)
    {
        PersistentCall* call = PersistentCall::New(a, method, PersistentListenerMode::Object);
        call->m_Arguments->m_ObjectArgument = value;
        call->m_Arguments->m_ObjectArgumentAssemblyTypeName = typeName != nullptr ? Text(typeName) : nullptr;
        return call;
    };
    ZozezEvent<>* event = ZozezEvent<>::New();
    // No assembly part: found with the engine assembly's name appended.
    event->AddPersistentListener(objectCall("TakeTransform", "ZozezEngine.Transform", b->get_transform()));
    // A script type of another assembly, named with its assembly.
    event->AddPersistentListener(objectCall("TakeListener", "ZozezEventTests.Listener, ZozezEventTests", b));
    // Unknown or missing names stand for the engine object type.
    event->AddPersistentListener(objectCall("TakeObject", "No.Such.Type", b));
    event->AddPersistentListener(objectCall("TakeObject", nullptr, nullptr));
    // The unknown name again stands for the engine object type, but this method takes a Listener,
    // which is narrower, so nothing is bound and no entry appears.
    event->AddPersistentListener(objectCall("TakeListener", "No.Such.Type", b));
    // Non-public instance methods bind; static ones do not.
    event->AddPersistentListener(PersistentCall::New(a, "Hidden", PersistentListenerMode::Void));
    event->AddPersistentListener(PersistentCall::New(a, "Shared", PersistentListenerMode::Void));

    event->Invoke();
    EXPECT_EQ(s_Calls,
              (std::vector<std::string>{"A:transform", "A:listener B", "A:object", "A:object none", "A:hidden"}));
    // The event records its own type under the full assembly-qualified name.
    EXPECT_EQ(Managed::ToUtf8(event->m_TypeName),
              "ZozezEngine.Events.ZozezEvent, ZozezEngine, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
}

TEST_F(ZozezEventTest, ThrowingListenersStopThisInvocationButNotTheNext)
{
    Listener* a = MakeListener("A");
    ZozezEvent<>* event = ZozezEvent<>::New();
    event->AddListener(Action(a, "Fail"));
    event->AddListener(Action(a, "Ping"));
    // The second round is the real check: calls left over from the first failure would show up
    // here.
    for (int round = 0; round < 2; ++round)
    {
        s_Calls.clear();
        // The exception leaves Invoke itself, so the listener after the failing one does not run.
        EXPECT_EQ("System.InvalidOperationException: listener failed", RaisedBy([&] { event->Invoke(); }));
        // The working list was emptied: the same two listeners, not an ever-growing list.
        EXPECT_EQ(s_Calls, std::vector<std::string>{"A:fail"});
        // The working list has to be emptied on the exception path too, not only after a complete
        // run.
        EXPECT_EQ(event->m_Calls->m_ExecutingCalls->Count(), 0);
    }
}

TEST_F(ZozezEventTest, RemovingAndReenteringKeepEachInvocationsOwnList)
{
    Listener* a = MakeListener("A");
    Listener* b = MakeListener("B");
    ZozezEvent<>* event = ZozezEvent<>::New();
    event->AddListener(Action(a, "Reenter"));
    event->AddListener(Action(b, "Ping"));
    event->AddListener(Action(b, "Ping"));
    // Arms one re-entry. The outer call logs A:reenter, the inner one runs all three listeners,
    // and the outer one then finishes its two pings, which makes six entries.
    s_Reentered = event;
    event->Invoke();
    // The inner invocation ran the whole list; the outer one still finished its own.
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"A:reenter", "A:reenter", "B:ping", "B:ping", "B:ping", "B:ping"}));

    s_Calls.clear();
    // One removal takes out both registrations of the same target and method, although this
    // delegate is a new object.
    event->RemoveListener(Action(b, "Ping"));
    event->Invoke();
    EXPECT_EQ(s_Calls, std::vector<std::string>{"A:reenter"});
}

TEST_F(ZozezEventTest, DeserializationRebindsPersistentCalls)
{
    Listener* a = MakeListener("A");
    ZozezEvent<>* event = ZozezEvent<>::New();
    PersistentCall* call = PersistentCall::New(a, "TakeInt", PersistentListenerMode::Int);
    call->m_Arguments->m_IntArgument = 1;
    event->AddPersistentListener(call);
    event->Invoke();
    // The argument was copied when the call was bound by the first Invoke, so this change has no
    // effect until OnAfterDeserialize makes the event bind again.
    call->m_Arguments->m_IntArgument = 2;
    event->Invoke(); // still bound with the first value
    event->OnAfterDeserialize();
    event->Invoke();
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"A:int 1", "A:int 1", "A:int 2"}));
}

TEST_F(ZozezEventTest, OneArgumentEventsPassTheArgumentAndRefuseWrongTypes)
{
    Listener* a = MakeListener("A");
    auto* event = ZozezEvent<float>::New();
    // EventDefined passes on the event's own argument and does not read a stored one.
    event->AddPersistentListener(PersistentCall::New(a, "TakeFloat", PersistentListenerMode::EventDefined));
    event->Invoke(2.5F);
    EXPECT_EQ(s_Calls, std::vector<std::string>{"A:float 25"});
    // The base form takes untyped objects, so the type check happens at run time. The first 24
    // characters are exactly the exception's class name; the message is left open.
    EXPECT_EQ("System.ArgumentException",
              RaisedBy([&] { event->ZozezEventBase::Invoke(Args({Text("no")})); }).substr(0, 24));
}
TEST_F(ZozezEventTest, EventsOfTwoToFourArgumentsBindByTheirTypesAndPassEveryArgument)
{
    Listener* a = MakeListener("A");
    using S = System::String*;
    auto* two = ZozezEvent<S, S>::New();
    auto* three = ZozezEvent<S, S, S>::New();
    auto* four = ZozezEvent<S, S, S, S>::New();
    // The argument array is sized to the number of type parameters when the event is made.
    EXPECT_EQ(four->m_InvokeArray->Length(), 4);
    // The name has two overloads, so the event's argument types must select the one taking two
    // strings.
    two->AddPersistentListener(PersistentCall::New(a, "TakeTwo", PersistentListenerMode::EventDefined));
    // A persistent call of another arity than the event's does not bind.
    two->AddPersistentListener(PersistentCall::New(a, "TakeThree", PersistentListenerMode::EventDefined));
    // Void mode ignores the event's arguments and so binds whatever their number.
    two->AddPersistentListener(PersistentCall::New(a, "Ping", PersistentListenerMode::Void));
    three->AddPersistentListener(PersistentCall::New(a, "TakeThree", PersistentListenerMode::EventDefined));
    four->AddPersistentListener(PersistentCall::New(a, "TakeFour", PersistentListenerMode::EventDefined));

    // Null is a valid value for a reference parameter and reaches the listener as none.
    two->Invoke(Text("x"), nullptr);
    three->Invoke(Text("x"), Text("y"), Text("z"));
    four->Invoke(Text("1"), Text("2"), Text("3"), Text("4"));
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"A:two x none", "A:ping", "A:three x y z", "A:four 1 2 3 4"}));

    // A wrong argument anywhere is refused before the listener runs, naming its position.
    s_Calls.clear();
    // The middle element is a Listener where a string is expected; positions count from 0, hence
    // args[1].
    const std::string raised = RaisedBy([&] { three->ZozezEventBase::Invoke(Args({Text("x"), a, Text("z")})); });
    EXPECT_NE(raised.find("System.ArgumentException: Passed argument 'args[1]'"), std::string::npos) << raised;
    EXPECT_TRUE(s_Calls.empty());
}

TEST_F(ZozezEventTest, ListenerCallsRefuseArgumentArraysOfAnotherLength)
{
    Listener* a = MakeListener("A");
    const Managed::Method* method = Managed::FindMethod(Managed::GetObjectClass(a), "TakeThree", 3, 0);
    ASSERT_NE(method, nullptr);
    using S = System::String*;
    InvokableCall<S, S, S>* call = InvokableCall<S, S, S>::New(a, method);
    // Covers an empty array, one element too few and one too many; the length must be exactly
    // three.
    for (int length : {0, 2, 4})
    {
        auto* args = Managed::Array<System::Object*>::New(length);
        EXPECT_EQ("System.ArgumentException", RaisedBy([&] { call->Invoke(args); }).substr(0, 24)) << length;
    }
    // A new array starts with null elements. Index 1 is left that way and must arrive as none,
    // since a null element differs from a missing one.
    auto* args = Managed::Array<System::Object*>::New(3);
    (*args)[0] = Text("p");
    (*args)[2] = Text("r");
    call->Invoke(args);
    EXPECT_EQ(s_Calls, std::vector<std::string>{"A:three p none r"});
}
TEST_F(ZozezEventTest, TypedFormsAreGenericInstancesOverTheirOwnBases)
{
    using S = System::String*;
    Managed::Image* image = Managed::CreateImage("ZozezEngine.dll");
    // Each row names a closed class, the open definition it comes from, its parent and its number
    // of type arguments. The number after the backquote in a definition's name is that same count.
    struct Case
    {
        Managed::Class* klass;
        const char* definition;
        Managed::Class* parent;
        size_t arguments;
    };
    const Case cases[] = {
        {Managed::ClassOf<ZozezEvent<float>>(), "ZozezEvent`1", Managed::ClassOf<ZozezEventBase>(), 1},
        {Managed::ClassOf<ZozezEvent<S, S, S, S>>(), "ZozezEvent`4", Managed::ClassOf<ZozezEventBase>(), 4},
        {Managed::ClassOf<InvokableCall<S, S>>(), "InvokableCall`2", Managed::ClassOf<BaseInvokableCall>(), 2},
        {Managed::ClassOf<ZozezAction<S, S, S>>(), "ZozezAction`3", Managed::ClassOf<System::MulticastDelegate>(), 3},
        {Managed::ClassOf<CachedInvokableCall<int32_t>>(), "CachedInvokableCall`1",
         Managed::ClassOf<InvokableCall<int32_t>>(), 1},
    };
    // The parent is compared with the closed class: a cached call over int32_t derives from the
    // invokable call over int32_t, not from the open definition.
    for (const Case& c : cases)
    {
        ASSERT_NE(c.klass, nullptr) << c.definition;
        EXPECT_EQ(c.klass->m_GenericDefinition, Managed::FindClass(image, "ZozezEngine.Events", c.definition))
            << c.definition;
        EXPECT_EQ(c.klass->m_Parent, c.parent) << c.definition;
        EXPECT_EQ(c.klass->m_GenericArguments.size(), c.arguments) << c.definition;
    }
    // A class closed at run time is the one the typed form names.
    Managed::Class* single = Managed::ClassOf<float>();
    // Compares class pointers, so closing the definition at run time must find the existing class
    // and not make a second one; type checks between the two routes depend on that.
    EXPECT_EQ(GenericInstance(GenericFamily::Event, &single, 1), Managed::ClassOf<ZozezEvent<float>>());
    // Called through the form without type parameters, yet the object made has the run-time class
    // and room for one argument.
    EXPECT_EQ(ZozezEvent<>::New(&single, 1)->m_InvokeArray->Length(), 1);
    EXPECT_EQ(Managed::GetObjectClass(ZozezEvent<>::New(&single, 1)), Managed::ClassOf<ZozezEvent<float>>());
}

TEST_F(ZozezEventTest, RuntimeListenersOfATypedEventTakeNullAndLeaveTogether)
{
    Listener* a = MakeListener("A");
    Listener* b = MakeListener("B");
    auto* event = ZozezEvent<Listener*>::New();
    const Managed::Method* take = Managed::FindMethod(Managed::ClassOf<Listener>(), "TakeListener", 1, 0);
    // Gives a new delegate on each call, so the removal below cannot succeed by identity.
    auto listener = [&](Listener* target)
    {
        return static_cast<ZozezAction<Listener*>*>(
            Managed::CreateDelegate(Managed::ClassOf<ZozezAction<Listener*>>(), target, take));
    };
    event->AddListener(listener(a));
    event->AddListener(listener(b));
    // The first listener is registered twice with another between, so removal has to clear both
    // places and keep the one in the middle.
    event->AddListener(listener(a));
    // A null argument passes the type check for a reference type and reaches all three listeners.
    event->Invoke(nullptr);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"A:listener none", "B:listener none", "A:listener none"}));

    // A delegate equal in target and method removes every such listener.
    s_Calls.clear();
    event->RemoveListener(listener(a));
    event->Invoke(b);
    EXPECT_EQ(s_Calls, std::vector<std::string>{"B:listener B"});
}

// The event's own 9.0 reaches only the last call, logged as 90; the first two pass what was stored
// with them.
TEST_F(ZozezEventTest, CachedCallsPassTheirStoredValueAndAreClosedOverItsType)
{
    Listener* a = MakeListener("A");
    auto* event = ZozezEvent<float>::New();
    PersistentCall* number = PersistentCall::New(a, "TakeInt", PersistentListenerMode::Int);
    number->m_Arguments->m_IntArgument = 7;
    event->AddPersistentListener(number);
    PersistentCall* object = PersistentCall::New(a, "TakeListener", PersistentListenerMode::Object);
    object->m_Arguments->m_ObjectArgument = a;
    object->m_Arguments->m_ObjectArgumentAssemblyTypeName = Text("ZozezEventTests.Listener, ZozezEventTests");
    event->AddPersistentListener(object);
    event->AddPersistentListener(PersistentCall::New(a, "TakeFloat", PersistentListenerMode::EventDefined));
    event->Invoke(9.0F);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"A:int 7", "A:listener A", "A:float 90"}));

    // Read after Invoke, because binding happens there. The list keeps the order in which the
    // calls were added.
    InvokableCallList::Calls* bound = event->m_Calls->m_PersistentCalls;
    ASSERT_EQ(bound->Count(), 3);
    Managed::Class* listenerClass = Managed::ClassOf<Listener>();
    // The mode decides the class: Int makes a cached call over int32_t, Object one closed over the
    // stored type name's class, and EventDefined a plain call over the event's type.
    EXPECT_EQ(Managed::GetObjectClass(bound->get_Item(0)), Managed::ClassOf<CachedInvokableCall<int32_t>>());
    EXPECT_EQ(Managed::GetObjectClass(bound->get_Item(1)),
              GenericInstance(GenericFamily::CachedCall, &listenerClass, 1));
    EXPECT_EQ(Managed::GetObjectClass(bound->get_Item(2)), Managed::ClassOf<InvokableCall<float>>());
}

TEST_F(ZozezEventTest, TypedCallsRefuseABoxOfAnotherValueTypeBeforeCalling)
{
    Listener* a = MakeListener("A");
    auto* call = InvokableCall<float>::New(a, Managed::FindMethod(Managed::ClassOf<Listener>(), "TakeFloat", 1, 0));
    // A boxed integer 3 is not converted to a float; the box must hold exactly the parameter's
    // type.
    EXPECT_EQ("System.ArgumentException",
              RaisedBy([&] { call->Invoke(Args({Managed::BoxValue(int32_t(3))})); }).substr(0, 24));
    // A value type given none fails on the unboxing.
    EXPECT_EQ("System.NullReferenceException", RaisedBy([&] { call->Invoke(Args({nullptr})); }).substr(0, 29));
    // Neither refused call may have reached the listener.
    EXPECT_TRUE(s_Calls.empty());
    // With the right box the same call object still works after the two failures, and 1.5 is
    // logged as 15.
    call->Invoke(Args({Managed::BoxValue(1.5F)}));
    EXPECT_EQ(s_Calls, std::vector<std::string>{"A:float 15"});
}
} // namespace ZozezEventTests
