// Object descriptions applied to instances: members of every value kind set by name
// through fields, properties and the engine's hand-set members; lists and references; the
// header and component rules; and the settable list that refuses what level data may not
// touch, with unconsumed lines logged and skipped.

#include "tests/game/levels/LevelTestSupport.h"

#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Rendering/Camera.h"
#include "game/levels/DescriptionLoader.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Collider.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Rect.h"
#include "managed/engine/ParticleSystem.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"
#include "tests/managed/engine/RaisedBy.h"
#include "tests/support/LogCapture.h"

#include <functional>
#include <string>
#include <vector>

namespace LevelTests
{
namespace DescriptionCases
{
using namespace ZozezEngine;
using Object = ZozezEngine::Object;
using Camera = ZozezEngine::Camera;

class DescriptionLoaderTest : public GameTest
{
protected:
    void SetUp() override
    {
        StartLevelPlayer();
        m_Target = Make("Target");
        m_Probe = m_Target->AddComponent<LevelProbe>();
        m_References = DescriptionReader::ReferenceList::New();
        m_Referenced = Make("Referenced");
        m_References->Add(m_Referenced);
    }

    // The description of the target with one probe block whose lines follow at depth 2.
    void ApplyProbe(const std::string& lines) { Apply("GameObject Target\n\tComponent LevelProbe\n" + lines); }
    void Apply(const std::string& text) { DescriptionLoader::ReadDescription(m_Target, text, m_References, "L"); }

    std::vector<int32_t> Numbers()
    {
        std::vector<int32_t> values;
        if (m_Probe->numbers != nullptr)
            for (int32_t value : *m_Probe->numbers)
                values.push_back(value);
        return values;
    }

    GameObject* m_Target = nullptr;
    LevelProbe* m_Probe = nullptr;
    GameObject* m_Referenced = nullptr;
    DescriptionReader::ReferenceList* m_References = nullptr;
};

struct MemberCase
{
    const char* lines;
    std::function<bool(LevelProbe*)> holds;
};

TEST_F(DescriptionLoaderTest, MemberLinesSetEveryValueKind)
{
    const std::vector<MemberCase> cases = {
        {"\t\tint count = -7\n", [](LevelProbe* p) { return p->count == -7; }},
        {"\t\tfloat speed = 2.5\n", [](LevelProbe* p) { return p->get_Speed() == 2.5F; }},
        {"\t\tfloat Power = 3\n", [](LevelProbe* p) { return p->get_Speed() == 30.0F; }},
        {"\t\tbool flag = True\n", [](LevelProbe* p) { return p->flag; }},
        {"\t\tenum mode = 1\n", [](LevelProbe* p) { return p->mode == ProbeMode::Busy; }},
        // Only the last word counts, its first and last characters cut as quotes.
        {"\t\tstring label = \"x yz\"\n", [](LevelProbe* p) { return Managed::ToUtf8(p->label) == "z"; }},
        {"\t\tstring label = \"hi\"\n\t\tint count = 5\n\t\tint count = 6\n",
         [](LevelProbe* p) { return Managed::ToUtf8(p->label) == "hi" && p->count == 6; }},
        {"\t\tVector3 offset\n\t\t\tfloat x = 1\n\t\t\tfloat z = 3\n",
         [](LevelProbe* p) { return p->offset.x == 1.0F && p->offset.y == 9.0F && p->offset.z == 3.0F; }},
        {"\t\tColor tint\n\t\t\tfloat g = 0.5\n",
         [](LevelProbe* p) { return p->tint.g == 0.5F && p->tint.r == 0.25F; }},
        {"\t\tQuaternion turn\n\t\t\tfloat w = 1\n", [](LevelProbe* p) { return p->turn.w == 1.0F; }},
        {"\t\tBounds area\n\t\t\tVector3 center\n\t\t\t\tfloat x = 1\n\t\t\t\tfloat y = 2\n\t\t\t\tfloat z = 3\n"
         "\t\t\tVector3 extents\n\t\t\t\tfloat x = 4\n",
         [](LevelProbe* p)
         { return p->area.center.z == 3.0F && p->area.extents.x == 4.0F && p->area.extents.y == 0.0F; }},
        {"\t\tref target = 0\n\t\t\tint a = 0\n\t\t\tint b = 0\n\t\tint count = 4\n",
         [this](LevelProbe* p) { return p->target == m_Referenced && p->count == 4; }},
        {"\t\tbool enabled = False\n", [](LevelProbe* p) { return !p->get_enabled(); }},
    };
    for (const MemberCase& member : cases)
    {
        m_Probe->count = 0;
        m_Probe->offset = Vector3(0.0F, 9.0F, 0.0F);
        m_Probe->tint = Color(0.25F, 0.0F, 0.0F, 0.0F);
        m_Probe->set_enabled(true);
        LogCapture log;
        ApplyProbe(member.lines);
        EXPECT_TRUE(member.holds(m_Probe)) << member.lines;
        EXPECT_EQ("", log.Text()) << member.lines;
    }
    EXPECT_EQ(RaisedBy([this] { ApplyProbe("\t\tint count = x1\n"); }).rfind("System.FormatException:", 0), 0u);
    EXPECT_EQ(RaisedBy([this] { ApplyProbe("\t\tfloat count = 1.5\n"); }).rfind("System.InvalidCastException", 0), 0u)
        << "a value of the wrong type";
    EXPECT_EQ(RaisedBy([this] { ApplyProbe("\t\tfloat speed = 1e39\n"); }).rfind("System.OverflowException", 0), 0u)
        << "a number beyond the float range";
    EXPECT_EQ(RaisedBy([this] { ApplyProbe("\t\tint count = 2147483648\n"); }).rfind("System.OverflowException", 0),
              0u)
        << "a whole number beyond 32 bits";
    // A text value is its token less the quotes: a token shorter than them, or none, fails.
    EXPECT_EQ(RaisedBy([this] { ApplyProbe("\t\tstring label = x\n"); }).rfind("System.ArgumentOutOfRangeException", 0),
              0u);
    EXPECT_EQ(RaisedBy([this] { ApplyProbe("\t\tstring label\n"); }).rfind("System.NullReferenceException", 0), 0u);

    // A nested block on a member holding nothing: an empty block reads on, one with a line
    // to set is the runtime's null error.
    m_Probe->target = nullptr;
    m_Probe->count = 0;
    ApplyProbe("\t\tGeneric target\n\t\tint count = 3\n");
    EXPECT_EQ(3, m_Probe->count);
    EXPECT_EQ(RaisedBy([this] { ApplyProbe("\t\tGeneric target\n\t\t\tint count = 1\n"); })
                  .rfind("System.NullReferenceException", 0),
              0u);
}

TEST_F(DescriptionLoaderTest, ListsAreResizedAndFilledByElement)
{
    m_Probe->numbers = LevelProbe::IntList::New();
    for (int32_t value : {1, 2, 3})
        m_Probe->numbers->Add(value);
    ApplyProbe("\t\tList numbers\n\t\t\tint size = 2\n");
    EXPECT_EQ((std::vector<int32_t>{1, 2}), Numbers()) << "the size cuts from the end";
    ApplyProbe("\t\tList numbers\n\t\t\tint size = 2\n\t\t\tElement 2\n\t\t\t\tint value = 8\n");
    EXPECT_EQ((std::vector<int32_t>{1, 2, 8}), Numbers()) << "one past the end appends";
    ApplyProbe("\t\tList numbers\n\t\t\tint size = 3\n\t\t\tElement 5\n\t\t\t\tint value = 9\n"
               "\t\t\tElement 0\n\t\t\t\tint value = 4\n");
    EXPECT_EQ((std::vector<int32_t>{4, 2, 8, 0, 9}), Numbers()) << "further out: a default, then the value";
    ApplyProbe("\t\tList numbers\n");
    EXPECT_TRUE(Numbers().empty()) << "no size line empties the list";

    ApplyProbe("\t\tList items\n\t\t\tint size = 1\n\t\t\tElement 0\n\t\t\t\tint weight = 9\n"
               "\t\tList targets\n\t\t\tint size = 1\n\t\t\tElement 0\n\t\t\t\tref value = 0\n");
    ASSERT_NE(nullptr, m_Probe->items) << "a missing list is made";
    ASSERT_EQ(1, m_Probe->items->get_Count());
    EXPECT_EQ(9, m_Probe->items->Get(0)->weight);
    ASSERT_EQ(1, m_Probe->targets->get_Count());
    EXPECT_EQ(m_Referenced, m_Probe->targets->Get(0));

    // Object elements take no default in front: one past the end appends, further out is the
    // list's range error, which stops the build.
    ApplyProbe("\t\tList targets\n\t\t\tint size = 1\n\t\t\tElement 1\n\t\t\t\tref value = 0\n");
    ASSERT_EQ(2, m_Probe->targets->get_Count());
    EXPECT_EQ(m_Referenced, m_Probe->targets->Get(1));
    EXPECT_EQ(RaisedBy([this] {
                  ApplyProbe("\t\tList targets\n\t\t\tint size = 1\n\t\t\tElement 3\n\t\t\t\tref value = 0\n");
              }).rfind("System.ArgumentOutOfRangeException", 0),
              0u);
    EXPECT_EQ(1, m_Probe->targets->get_Count()) << "cut to its size, nothing padded";
}

// An array member: the holder's array property is copied into a new array of the length
// given, its new slots filled with fresh instances of the first element's type, and elements
// named by index read from the lines below; a holder whose array is empty takes no new array
// and leaves its element lines unread, which ends the description.
TEST_F(DescriptionLoaderTest, AnArrayPropertyIsRemadeFromItsFirstElementsTypeAndFilledByElement)
{
    auto* shelf = Managed::New<ProbeShelf>();
    auto* held = ProbeShelf::ItemArray::New(2);
    for (int32_t i = 0; i < 2; ++i)
    {
        (*held)[i] = Managed::New<ProbeItem>();
        (*held)[i]->weight = i + 1;
    }
    shelf->held = held;
    m_Probe->shelf = shelf;
    const std::string element3 = "\t\t\t\tElement 3\n\t\t\t\t\tGeneric data\n\t\t\t\t\tint weight = 9\n";
    ApplyProbe("\t\tArray shelf\n\t\t\tArray array\n\t\t\t\tint size = 4\n" + element3 + "\t\tint count = 5\n");
    ProbeShelf::ItemArray* made = m_Probe->shelf->held;
    ASSERT_NE(nullptr, made);
    ASSERT_EQ(4, made->Length());
    EXPECT_NE(held, made) << "a new array";
    EXPECT_EQ((*held)[0], (*made)[0]) << "the current elements in order";
    EXPECT_EQ((*held)[1], (*made)[1]);
    ASSERT_NE(nullptr, (*made)[2]) << "a new slot holds a fresh element";
    EXPECT_EQ(0, (*made)[2]->weight);
    EXPECT_EQ(9, (*made)[3]->weight);
    EXPECT_EQ(5, m_Probe->count) << "the description reads on";

    ApplyProbe("\t\tArray shelf\n\t\t\tArray array\n\t\t\t\tint size = 1\n");
    ASSERT_EQ(1, m_Probe->shelf->held->Length());
    EXPECT_EQ((*held)[0], (*m_Probe->shelf->held)[0]) << "as far as they fit";

    ProbeShelf::ItemArray* empty = ProbeShelf::ItemArray::New(0);
    m_Probe->shelf->held = empty;
    m_Probe->count = 0;
    LogCapture log;
    ApplyProbe("\t\tArray shelf\n\t\t\tArray array\n\t\t\t\tint size = 4\n" + element3 + "\t\tint count = 5\n");
    EXPECT_EQ(empty, m_Probe->shelf->held) << "no new array";
    EXPECT_EQ(0, m_Probe->count) << "the unread element lines end the description";
    EXPECT_NE("", log.Text());
}

// Built data past the level limits (which the compiler refuses in a source) stops the build
// at the member, so the level is named as damaged instead of being played with it: here a
// list past the general length, by its size or by an element's index.
TEST_F(DescriptionLoaderTest, ListsBeyondTheLevelLimitsStopTheBuild)
{
    for (const char* lines : {"\t\tList numbers\n\t\t\tint size = 5000\n",
                              "\t\tList numbers\n\t\t\tint size = 1\n\t\t\tElement 1000000\n\t\t\t\tint value = 1\n"})
    {
        const std::string raised = RaisedBy([&] { ApplyProbe(lines); });
        EXPECT_EQ(0u, raised.rfind("System.ArgumentOutOfRangeException", 0)) << lines << raised;
        EXPECT_NE(std::string::npos, raised.find("Level L, object Target")) << raised;
        EXPECT_NE(std::string::npos, raised.find("a list holds at most 1000 entries")) << raised;
    }
    EXPECT_EQ("", RaisedBy([this] { ApplyProbe("\t\tList numbers\n\t\t\tint size = 1000\n"); }));
}

TEST_F(DescriptionLoaderTest, ADestroyedReferenceSetsNone)
{
    m_Probe->target = m_Target;
    Object::DestroyImmediate(m_Referenced);
    ApplyProbe("\t\tref target = 0\n");
    EXPECT_EQ(nullptr, m_Probe->target);
    EXPECT_EQ(RaisedBy([this] { ApplyProbe("\t\tref target = 3\n"); }).rfind("System.ArgumentOutOfRangeException", 0),
              0u);
    DescriptionReader withoutTable("");
    EXPECT_EQ(nullptr, withoutTable.GetReference(0)) << "no reference table: none";
}

TEST_F(DescriptionLoaderTest, EngineMembersAreSetByHandFromTheirStartValues)
{
    Camera* camera = m_Target->AddComponent<Camera>();
    auto* box = m_Target->AddComponent<BoxCollider>();
    box->set_size(Vector3(2.0F, 3.0F, 4.0F));
    box->set_center(Vector3(1.0F, 2.0F, 3.0F));
    Transform* transform = m_Target->get_transform();
    transform->set_localPosition(Vector3(5.0F, 6.0F, 7.0F));
    transform->set_localScale(Vector3(2.0F, 2.0F, 2.0F));
    transform->set_localRotation(Quaternion::Euler(0.0F, 0.0F, 90.0F));
    Apply("GameObject Target\n\tComponent ZozezEngine.Camera\n\t\tColor backgroundColor\n\t\t\tfloat g = 1\n"
          "\t\tfloat orthographicSize = 12\n"
          "\tComponent BoxCollider\n\t\tVector3 size\n\t\t\tfloat x = 9\n\t\tVector3 center\n\t\t\tfloat z = 8\n"
          "\tComponent Transform\n\t\tVector3 localPosition\n\t\t\tfloat y = -1\n"
          "\t\tVector3 localScale\n\t\t\tfloat x = 3\n"
          "\t\tQuaternion localRotation\n\t\t\tfloat w = 0.70710677\n");
    const ColorRGBAf background =
        ScriptingObjectToNative<::Camera>(reinterpret_cast<ScriptingObjectPtr>(camera))->GetBackgroundColor();
    EXPECT_FLOAT_EQ(0.0F, background.r) << "from transparent black";
    EXPECT_FLOAT_EQ(1.0F, background.g);
    EXPECT_FLOAT_EQ(0.0F, background.a);
    EXPECT_FLOAT_EQ(12.0F, camera->get_orthographicSize());
    EXPECT_FLOAT_EQ(9.0F, box->get_size().x);
    EXPECT_FLOAT_EQ(3.0F, box->get_size().y) << "unnamed components keep their values";
    EXPECT_FLOAT_EQ(4.0F, box->get_size().z);
    const Vector3 center = box->get_center();
    EXPECT_EQ((std::vector<float>{1.0F, 2.0F, 8.0F}), (std::vector<float>{center.x, center.y, center.z}));
    const Vector3 position = transform->get_localPosition();
    EXPECT_FLOAT_EQ(5.0F, position.x);
    EXPECT_FLOAT_EQ(-1.0F, position.y);
    const Vector3 scale = transform->get_localScale();
    EXPECT_EQ((std::vector<float>{3.0F, 2.0F, 2.0F}), (std::vector<float>{scale.x, scale.y, scale.z}));
    EXPECT_NEAR(0.70710677F, transform->get_localRotation().z, 1e-5F) << "the rotation starts from its own";
}

TEST_F(DescriptionLoaderTest, HeadersChooseTheObjectAndTheComponent)
{
    GameObject* child = Make("Child");
    child->get_transform()->set_parent(m_Target->get_transform());
    Apply("GameObject Other\n\tComponent LevelProbe\n\t\tint count = 5\n");
    EXPECT_EQ(0, m_Probe->count) << "a description of another object changes nothing";
    EXPECT_EQ(1, m_Probe->loadedMessages) << "but the loaded message is sent";

    // A header of another kind is passed over.
    Apply("GameObject Target\n\tComponent Game.Scripts.LevelProbe\n\t\tint count = 5\n"
          "\tPrefab Spare Part\n"
          "\tGameObject Child\n\t\tComponent LevelProbe\n\t\t\tint count = 6\n"
          "\t\tComponent LevelProbe\n\t\t\tflag Skipped\n");
    EXPECT_EQ(5, m_Probe->count) << "a qualified name reaches the same component";
    ASSERT_EQ(1, m_Target->GetComponents(TypeOf<LevelProbe>())->Length()) << "an existing component is reused";
    ASSERT_EQ(1, child->GetComponents(TypeOf<LevelProbe>())->Length()) << "a missing one is added once";
    EXPECT_EQ(6, child->GetComponent<LevelProbe>()->count);

    // Lines that fail as the runtime's null reference: the build stops there.
    for (const char* text : {"", "GameObject Target\n\tGameObject Missing\n", "GameObject Target\n\tComponent\n",
                             "GameObject Target\n\tComponent LevelProbe\n\t\tint count 5\n"})
        EXPECT_EQ(RaisedBy([this, text] { Apply(text); }).rfind("System.NullReferenceException", 0), 0u) << text;
}

TEST_F(DescriptionLoaderTest, OffListComponentsAndMembersAreRefusedWithALogLine)
{
    LogCapture log;
    ApplyProbe("\t\tint secret = 5\n\t\tint count = 2\n");
    EXPECT_EQ(0, m_Probe->secret);
    EXPECT_EQ(2, m_Probe->count) << "reading goes on after a refused member";
    EXPECT_EQ(1, log.Count("member LevelProbe.secret may not be set from level data")) << log.Text();
    EXPECT_TRUE(log.Contains("Level L, object Target, description line 3")) << log.Text();

    log.Clear();
    Apply("GameObject Target\n\tComponent AudioSource\n\t\tfloat volume = 0\n\tComponent LevelProbe\n\t\tint count = "
          "3\n");
    EXPECT_EQ(nullptr, m_Target->GetComponentByName(Managed::NewString("AudioSource"))) << "nothing is added";
    EXPECT_EQ(3, m_Probe->count);
    EXPECT_EQ(1, log.Count("component AudioSource may not be set from level data")) << log.Text();
}

TEST_F(DescriptionLoaderTest, ALineNothingConsumedEndsTheWholeDescription)
{
    LogCapture log;
    Apply("GameObject Target\n\tComponent LevelProbe\n\t\tVector3 offset\n\t\t\tfloat x = 1\n"
          "\t\t\t\tfloat y = 2\n\t\t\t\t\tfloat z = 3\n\t\tint count = 8\n"
          "\tGameObject Missing\n");
    EXPECT_FLOAT_EQ(1.0F, m_Probe->offset.x);
    EXPECT_FLOAT_EQ(0.0F, m_Probe->offset.y);
    EXPECT_EQ(0, m_Probe->count) << "nothing after the unconsumed line is read (not even the missing child)";
    EXPECT_EQ(1, log.Count("line not consumed")) << "logged once, not by every block it ends" << log.Text();
    EXPECT_TRUE(log.Contains("description line 5")) << log.Text();
}

// A particle system takes its start lifetime and speed from the first module and its
// emission rate from the second; every other module line, and the third module, is read
// without effect. A nested block under such a line is consumed by nothing, so it ends the
// whole description like any other unconsumed line.
TEST_F(DescriptionLoaderTest, ParticleModulesSetLifetimeSpeedAndRateOnly)
{
    auto* managed = m_Target->AddComponent<ZozezEngine::ParticleSystem>();
    ::ParticleSystem& system = *ScriptingObjectToNative<::ParticleSystem>(reinterpret_cast<ScriptingObjectPtr>(managed));
    const float startSize = system.m_StartSize.scalar;
    {
        LogCapture log;
        Apply("GameObject Target\n"
              "\tComponent ParticleSystem\n"
              "\t\tfloat lengthInSec = 9\n"
              "\t\tGeneric InitialModule\n"
              "\t\t\tGeneric startLifetime\n\t\t\t\tfloat scalar = 2.5\n"
              "\t\t\tfloat startSize = 7\n"
              "\t\t\tGeneric startSpeed\n\t\t\t\tfloat scalar = 0.75\n"
              "\t\tGeneric ShapeModule\n"
              "\t\t\tGeneric startSpeed\n"
              "\t\tGeneric EmissionModule\n"
              "\t\t\tGeneric startLifetime\n"
              "\t\t\tGeneric rate\n\t\t\t\tfloat scalar = 12\n"
              "\tComponent LevelProbe\n\t\tint count = 4\n");
        EXPECT_FLOAT_EQ(2.5F, system.m_StartLifetime.scalar);
        EXPECT_FLOAT_EQ(0.75F, system.m_StartSpeed.scalar);
        EXPECT_FLOAT_EQ(12.0F, system.m_Emission.rate.scalar);
        EXPECT_FLOAT_EQ(startSize, system.m_StartSize.scalar) << "other settings are not taken from data";
        EXPECT_EQ(4, m_Probe->count) << "the next component is read";
        EXPECT_EQ(0, log.Count("line not consumed")) << log.Text();
    }

    LogCapture log;
    Apply("GameObject Target\n"
          "\tComponent ParticleSystem\n"
          "\t\tGeneric ShapeModule\n"
          "\t\t\tGeneric radius\n\t\t\t\tfloat scalar = 3\n"
          "\t\tGeneric EmissionModule\n"
          "\t\t\tGeneric rate\n\t\t\t\tfloat scalar = 30\n"
          "\tComponent LevelProbe\n\t\tint count = 9\n");
    EXPECT_FLOAT_EQ(12.0F, system.m_Emission.rate.scalar) << "nothing after the third module's nested line";
    EXPECT_EQ(4, m_Probe->count);
    EXPECT_EQ(1, log.Count("line not consumed")) << log.Text();

    // Only a nested-value line opens a module: a plain value of a module's name is skipped,
    // and the lines under it, which nothing consumes, end the description.
    Apply("GameObject Target\n"
          "\tComponent ParticleSystem\n"
          "\t\tfloat InitialModule = 1\n"
          "\t\t\tGeneric startSpeed\n\t\t\t\tfloat scalar = 5\n");
    EXPECT_FLOAT_EQ(0.75F, system.m_StartSpeed.scalar);
    EXPECT_EQ(2, log.Count("line not consumed")) << log.Text();

    // Both answer the depth of the line that ended their block, as the object reader does.
    const std::string block = "\t\tGeneric InitialModule\n\t\t\tGeneric startSpeed\n\t\t\t\tfloat scalar = 2\n"
                              "\tGameObject Next\n";
    DescriptionReader systemReader(block);
    EXPECT_EQ(1, DescriptionLoader::ReadParticleSystem(systemReader, managed, 2));
    EXPECT_FLOAT_EQ(2.0F, system.m_StartSpeed.scalar);
    const std::string moduleBlock = block.substr(block.find('\n') + 1);
    DescriptionReader moduleReader(moduleBlock);
    EXPECT_EQ(1, DescriptionLoader::ReadParticleModule(moduleReader, managed, DescriptionKeywords::kMainModule, 3));
    DescriptionReader lastReader("\tGeneric EmissionModule\n");
    EXPECT_EQ(0, DescriptionLoader::ReadParticleSystem(lastReader, managed, 1)) << "0 at the end of the text";
}

TEST_F(DescriptionLoaderTest, AQuaternionValueWithoutComponentLinesIsAllZero)
{
    DescriptionReader reader("Quaternion value\n");
    System::Object* value = DescriptionLoader::ReadValue(reader, 0);
    ASSERT_NE(nullptr, value);
    const auto q = Managed::UnboxValue<Quaternion>(value);
    EXPECT_EQ(0.0F, q.x);
    EXPECT_EQ(0.0F, q.w) << "not the identity";
}
// A rect takes its serialized member names: the x name by its field's name, the width and
// height names through their own fields; its plain names stay; a name that matches nothing
// changes nothing.
TEST_F(DescriptionLoaderTest, ARectAnswersToItsSerializedMemberNames)
{
    System::Object* rect = Managed::BoxValue(Rect(9.0F, 9.0F, 9.0F, 9.0F));
    struct Case
    {
        const char* name;
        float value;
    };
    for (const Case& c : {Case{"m_X", 1.0F}, Case{"y", 2.0F}, Case{"m_Width", 3.0F}, Case{"m_Height", 4.0F},
                          Case{"m_Y", 5.0F}})
        DescriptionLoader::SetMember(rect, c.name, Managed::BoxValue(c.value));
    const Rect set = Managed::UnboxValue<Rect>(rect);
    EXPECT_FLOAT_EQ(1.0F, set.x);
    EXPECT_FLOAT_EQ(2.0F, set.y) << "a name that matches nothing";
    EXPECT_FLOAT_EQ(3.0F, set.width);
    EXPECT_FLOAT_EQ(4.0F, set.height);
}
} // namespace DescriptionCases
} // namespace LevelTests
