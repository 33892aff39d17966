// Received remote calls reaching script methods: each accepted parameter type read from
// the call's stream, the message information filled locally, mismatches refused with the
// error naming the method, and "OnSerializeNetworkView" packing through a BitStream.
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Network/NetworkScripting.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/StatePacker.h"
#include "managed/engine/Network.h"
#include "platform/raknet/BitStream.h"
#include "platform/raknet/StringCompressor.h"
#include "tests/Runtime/Mono/MonoTestSupport.h"
#include "tests/Runtime/Mono/ScriptTestSupport.h"
#include "tests/support/LogCapture.h"

#include <cstdio>

namespace NetworkScriptTests
{
ZZ_MANAGED_NAMESPACE("NetworkScriptTests");

// The target of the calls. Its methods turn their arguments into one line of text, so a test can
// compare a single string to see both that a method ran and what it received.
class Receiver : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(Receiver, ZozezEngine::MonoBehaviour);

public:
    // The value that OnSerializeNetworkView writes to the stream or replaces from it.
    ZZ_FIELD(int32_t, m_State);

    // Covers seven parameter types in one call. The list must hold at least one element, because
    // its first and last are read: {5, 6, 7} is recorded as 3:5,7.
    void Hit(int32_t damage, float scale, System::String* who, ZozezEngine::Vector3 where, ZozezEngine::Quaternion turn,
             Managed::Array<int32_t>* list, bool flag)
    {
        char text[256];
        std::snprintf(text, sizeof(text), "Hit %d %.2f %s %.1f,%.1f,%.1f %.1f %d:%d,%d %d", damage, scale,
                      who != nullptr ? Managed::ToUtf8(who).c_str() : "null", where.x, where.y, where.z, turn.w,
                      list->m_Length, (*list)[0], (*list)[list->m_Length - 1], flag ? 1 : 0);
        RecordScriptEvent(text);
    }
    ZZ_METHOD(Hit);
    // Has no parameter that comes from the stream, so an empty stream is enough to call it.
    void Info(ZozezEngine::NetworkMessageInfo info)
    {
        char text[128];
        std::snprintf(text, sizeof(text), "Info %.3f %d %d", info.m_TimeStamp, info.m_Sender.index, info.m_ViewID.b);
        RecordScriptEvent(text);
    }
    ZZ_METHOD(Info);
    // The message information takes nothing from the stream, so the integer is the first value
    // read and an empty stream must be refused.
    void InfoAndInt(ZozezEngine::NetworkMessageInfo, int32_t value) { RecordScriptEvent("InfoAndInt " + std::to_string(value)); }
    ZZ_METHOD(InfoAndInt);
    // Must never run, because an array of strings is not an accepted type. If it did, its event
    // would show in the recorded text.
    void Names(Managed::Array<System::String*>*) { RecordScriptEvent("Names"); }
    ZZ_METHOD(Names);
    // One body serves both directions. Serializei takes the value by reference: writing sends it,
    // reading replaces it, so copying it back to m_State is what makes a read take effect.
    void OnSerializeNetworkView(ZozezEngine::BitStream* stream, ZozezEngine::NetworkMessageInfo)
    {
        int32_t value = m_State;
        stream->Serializei(value);
        m_State = value;
        RecordScriptEvent(stream->get_isReading() ? "read" : "write");
    }
    ZZ_METHOD(OnSerializeNetworkView);
};
} // namespace NetworkScriptTests

void RegisterFieldSerializationTestClasses(Managed::Image* image)
{
    Managed::RegisterClass<NetworkScriptTests::Receiver>(image);
}

namespace
{
// Gives each test one object carrying a Receiver, and calls its methods by name through InvokeRPC
// as if a remote call had arrived.
class NetworkScriptTest : public BridgeTest
{
protected:
    void SetUp() override
    {
        m_GameObject = MakeGameObject("Networked");
        m_Behaviour = AddScript<NetworkScriptTests::Receiver>(*m_GameObject);
        // Cleared last, so that events recorded while the object and script were made do not show
        // up in a test's text.
        ClearScriptEvents();
    }
    void TearDown() override { DestroyNow(m_GameObject); }

    ScriptingMethodPtr Method(const char* name)
    {
        // The same lookup finds Hit with seven parameters and Info with one, because -1 leaves the
        // parameter count open.
        return scripting_class_get_method_from_name(m_Behaviour->GetClass(), name, -1).monoMethod;
    }
    // Sender, view ID and time are fixed here, so they can be recognised in what Info records.
    // Returns false if the stream does not fit the method's parameters.
    bool Invoke(const char* name, RakNet::BitStream& stream)
    {
        // Reading has to start at the first bit, whatever was done with the stream before.
        stream.ResetReadPointer();
        return InvokeRPC(*m_Behaviour, Method(name), stream, RakNet::UNASSIGNED_SYSTEM_ADDRESS,
                         NetworkViewID::Allocated(77), 2500);
    }

    Zozez::GameObject* m_GameObject = nullptr;
    MonoBehaviour* m_Behaviour = nullptr;
};

TEST_F(NetworkScriptTest, EveryAcceptedTypeIsReadInDeclarationOrder)
{
    RakNet::BitStream s;
    // False makes the packer write; true makes it read.
    StatePacker packer(s, false);
    int32_t damage = 12;
    float scale = 0.25f;
    Vector3f where(1, 2, 3);
    Quaternionf turn(0, 0, 0, 1);
    packer.Serialize(damage);
    packer.Serialize(scale, 0);
    // The string goes straight into the stream that the packer also writes to. The order of these
    // statements is therefore the order in the stream, and it must follow Hit's parameters.
    RakNet::StringCompressor::Instance()->EncodeString("crate", 0, &s);
    packer.Serialize(where, 0);
    packer.Serialize(turn, 0);
    // An array is sent as its element count followed by the elements.
    int32_t count = 3;
    packer.Serialize(count);
    const int32_t elements[3] = {5, 6, 7}; // raw memory form, no byte reversal
    s.Write(reinterpret_cast<const char*>(elements), sizeof(elements));
    bool flag = true;
    packer.Serialize(flag);
    ASSERT_TRUE(Invoke("Hit", s));
    EXPECT_EQ(ScriptEventText(), "0/setup/Hit 12 0.25 crate 1.0,2.0,3.0 1.0 3:5,7 1");

    ClearScriptEvents();
    RakNet::BitStream empty;
    ASSERT_TRUE(Invoke("Info", empty));
    // The values come from Invoke's arguments: 2500 milliseconds become 2.500 seconds, the
    // unassigned address gives sender -1, and the view ID is 77.
    EXPECT_EQ(ScriptEventText(), "0/setup/Info 2.500 -1 77");
}

TEST_F(NetworkScriptTest, MismatchesAreRefusedWithTheMethodNamed)
{
    struct Case
    {
        const char* method;
        std::vector<int32_t> ints; // written big-endian
        const char* error;
    };
    // In the last entry the single integer fills damage, and the stream is at its end when scale
    // is due.
    const Case cases[] = {
        {"InfoAndInt", {}, "'InfoAndInt' of 'Receiver'"},           // the stream ends early
        {"Names", {1}, "'Names' of 'Receiver'"},                    // arrays of strings never match
        {"Hit", {1}, "'Hit' of 'Receiver'"},                        // too short for the rest
    };
    for (const Case& c : cases)
    {
        RakNet::BitStream s;
        for (int32_t v : c.ints)
            s.Write(v);
        LogCapture log;
        // Starting from no events lets the empty text below prove that the method was not entered
        // with partly read arguments.
        ClearScriptEvents();
        EXPECT_FALSE(Invoke(c.method, s)) << c.method;
        EXPECT_TRUE(log.Contains("Failed to invoke arriving RPC method because the parameters didn't match the function "
                                 "declaration."))
            << c.method;
        EXPECT_TRUE(log.Contains(c.error)) << log.Text();
        EXPECT_EQ(ScriptEventText(), "") << c.method;
    }

    // An array count beyond the bytes present.
    RakNet::BitStream lying;
    StatePacker packer(lying, false);
    int32_t one = 1, huge = 1000000;
    float f = 0;
    packer.Serialize(one);
    packer.Serialize(f, 0);
    RakNet::StringCompressor::Instance()->EncodeString("x", 0, &lying);
    // Seven zeros fill the three components of where and the four of turn, so the next value is
    // read as the list's count.
    for (int i = 0; i < 7; ++i)
        packer.Serialize(f, 0);
    packer.Serialize(huge);
    LogCapture log;
    // A million 32-bit elements would take 4,000,000 bytes and none follow, so the count has to be
    // checked against what is left in the stream.
    EXPECT_FALSE(Invoke("Hit", lying));
    EXPECT_EQ(ScriptEventText(), "");
}

// A script's call arguments written by the sending side read back into the declared method.
TEST_F(NetworkScriptTest, SentArgumentsReadBackIntoTheDeclaration)
{
    Managed::Array<int32_t>* list = Managed::Array<int32_t>::New(3);
    (*list)[0] = 5;
    (*list)[1] = 6;
    (*list)[2] = 7;
    // Arguments travel as an object array: value types are boxed, while the string and the integer
    // array are stored as the objects they are.
    Managed::Array<System::Object*>* args = Managed::Array<System::Object*>::New(7);
    (*args)[0] = Managed::BoxValue(int32_t(12));
    (*args)[1] = Managed::BoxValue(0.25f);
    (*args)[2] = Managed::NewString("crate");
    (*args)[3] = Managed::BoxValue(ZozezEngine::Vector3{1, 2, 3});
    (*args)[4] = Managed::BoxValue(ZozezEngine::Quaternion{0, 0, 0, 1});
    (*args)[5] = list;
    (*args)[6] = Managed::BoxValue(true);
    RakNet::BitStream s;
    std::string error;
    ASSERT_TRUE(WriteRPCParameters(reinterpret_cast<ScriptingArrayPtr>(args), s, error)) << error;
    ASSERT_TRUE(Invoke("Hit", s));
    // The same text as for the hand-packed stream, so the sending side produces a layout that the
    // receiving side accepts.
    EXPECT_EQ(ScriptEventText(), "0/setup/Hit 12 0.25 crate 1.0,2.0,3.0 1.0 3:5,7 1");

    // Types a call cannot carry are refused, naming the argument.
    struct Refused
    {
        System::Object* value;
        const char* error;
    };
    Managed::Array<System::String*>* names = Managed::Array<System::String*>::New(1);
    // Argument numbers count from zero. Element 0 is a valid integer, so the message has to name
    // argument 1, the second element.
    const Refused refused[] = {
        {nullptr, "argument 1 is null"},
        {Managed::BoxValue(2.5), "argument 1 is of the type Double"},
        {names, "argument 1 is an array of String"},
    };
    for (const Refused& r : refused)
    {
        Managed::Array<System::Object*>* two = Managed::Array<System::Object*>::New(2);
        (*two)[0] = Managed::BoxValue(int32_t(1));
        (*two)[1] = r.value;
        RakNet::BitStream out;
        // The string is shared by the cases, so text from the previous refusal must not satisfy
        // this one.
        error.clear();
        EXPECT_FALSE(WriteRPCParameters(reinterpret_cast<ScriptingArrayPtr>(two), out, error));
        EXPECT_NE(error.find(r.error), std::string::npos) << error;
    }
}

TEST_F(NetworkScriptTest, SerializeNetworkViewPacksThroughAScriptBitStream)
{
    // Fills the process-wide hook table. It is reset at the end, so the hooks do not stay active
    // for later tests.
    InstallNetworkScriptHooks();
    auto serialize = GetNetworkScriptHooks().serializeScript;
    ASSERT_NE(serialize, nullptr);
    auto* script = static_cast<NetworkScriptTests::Receiver*>(m_Behaviour->GetInstance());
    script->m_State = 41;
    RakNet::BitStream s;
    NetworkMessageInfo info;
    {
        StatePacker writer(s, false);
        EXPECT_TRUE(serialize(*m_Behaviour, writer, info));
        EXPECT_TRUE(writer.HasChanged());
    }
    // Zeroed between the two passes, so the 41 found afterwards can only have come from the
    // stream.
    script->m_State = 0;
    {
        StatePacker reader(s, true);
        EXPECT_TRUE(serialize(*m_Behaviour, reader, info));
        EXPECT_TRUE(reader.IsOk());
    }
    EXPECT_EQ(script->m_State, 41);
    // One call in each direction, in this order; the script sees which through get_isReading.
    EXPECT_EQ(ScriptEventText(), "0/setup/write 0/setup/read");
    GetNetworkScriptHooks() = NetworkScriptHooks();
}
} // namespace
