// The canvas update registry: stage order, the depth sort of the layout queue, duplicates,
// elements added during a stage, refusals during the graphic stages, and rebuild exceptions.

#include "tests/managed/engine/ManagedApiTestSupport.h"

#include "managed/engine/Canvas.h"
#include "managed/ui/CanvasUpdateRegistry.h"
#include "managed/ui/ZozezEngineUIAssembly.h"

#include "platform/runtime/ManagedException.h"
#include "tests/support/LogCapture.h"

#include <functional>
#include <string>
#include <vector>

namespace CanvasUpdateRegistryTests
{
ZZ_MANAGED_NAMESPACE("CanvasUpdateRegistryTests");
using ZozezEngine::Transform;
using ZozezEngine::UI::CanvasUpdate;
using ZozezEngine::UI::CanvasUpdateRegistry;

namespace
{
// Shared by the elements and the test bodies. It lives for the whole process, so SetUp has to
// clear it or one test would see entries left by the one before.
std::vector<std::string> s_Log;
} // namespace

// An element that records its rebuilds as "<name>:<stage>" and runs a test's action.
class RecordingElement : public System::Object
{
    ZZ_CLASS(RecordingElement, System::Object);

public:
    ZZ_IMPLEMENTS(ZozezEngine::UI::ICanvasElement);
    ZZ_FIELD(Transform*, m_Transform);
    ZZ_FIELD(bool, m_Destroyed);
    // Points into the fixture's m_Names, as m_Action does into m_Actions. The element owns
    // neither, so both pointers hold only while those vectors keep their storage in place.
    std::string* m_Name = nullptr;
    std::function<void(CanvasUpdate)>* m_Action = nullptr;

    void Rebuild(CanvasUpdate stage)
    {
        // Logged before the action runs, so a rebuild that throws still leaves its entry:
        // "thrower:0" is in the expected list although that call never returns normally.
        s_Log.push_back(*m_Name + ":" + std::to_string(int(stage)));
        // Two cases mean "no action": a null pointer, and a std::function that was never assigned.
        // Element() leaves the second, and calling it would throw std::bad_function_call.
        if (m_Action != nullptr && *m_Action)
            (*m_Action)(stage);
    }
    ZZ_METHOD(Rebuild);
    Transform* get_transform() { return m_Transform; }
    ZZ_METHOD(get_transform);
    bool IsDestroyed() { return m_Destroyed; }
    ZZ_METHOD(IsDestroyed);
};

class CanvasUpdateRegistryTest : public ManagedApiTest
{
protected:
    void SetUp() override
    {
        ManagedApiTest::SetUp();
        RegisterZozezEngineUIAssembly();
        // A function-local static, so the image is created and RecordingElement registered once
        // per process, although SetUp runs before each test.
        static Managed::Image* image = []
        {
            Managed::Image* created = Managed::CreateImage("CanvasUpdateRegistryTests.dll");
            Managed::RegisterClass<RecordingElement>(created);
            return created;
        }();
        (void)image;
        s_Log.clear();
        // The reservation keeps addresses stable, since each element stores pointers to its vector
        // entries. Up to 16 elements per test fit; a 17th push_back could reallocate and leave the
        // earlier elements with dangling names and actions, so raise both numbers together.
        m_Names.reserve(16);
        m_Actions.reserve(16);
    }

    // Appends a name and an empty action, then points the new element at those entries. With no
    // transform given, m_Transform stays null, which is enough for tests that don't depend on
    // depth.
    RecordingElement* Element(const char* name, Transform* transform = nullptr)
    {
        auto* element = Managed::New<RecordingElement>();
        m_Names.push_back(name);
        m_Actions.emplace_back();
        element->m_Name = &m_Names.back();
        element->m_Action = &m_Actions.back();
        element->m_Transform = transform;
        m_Keep.push_back(element);
        return element;
    }
    // Returns a reference into m_Actions, so a test can assign the action after creating the
    // elements that its lambda captures.
    std::function<void(CanvasUpdate)>& ActionOf(RecordingElement* element) { return *element->m_Action; }

    std::vector<std::string> m_Names;
    std::vector<std::function<void(CanvasUpdate)>> m_Actions;
    // Kept in a container the collector does not scan: the elements also sit in the
    // registry's queues (managed memory) for as long as the test needs them.
    std::vector<RecordingElement*> m_Keep;
};

TEST_F(CanvasUpdateRegistryTest, LayoutRunsParentsFirstOncePerStageThenGraphics)
{
    ZozezEngine::GameObject* parent = Make("Parent");
    ZozezEngine::GameObject* child = Make("Child");
    child->get_transform()->SetParent(parent->get_transform());
    RecordingElement* deep = Element("deep", child->get_transform());
    RecordingElement* top = Element("top", parent->get_transform());
    RecordingElement* graphic = Element("graphic");
    // The child is queued before its parent, so registration order alone would give "deep" first.
    // Only a sort by depth yields the expected "top" before "deep".
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(deep);
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(top);
    // A repeated registration must not add a second entry: "deep" is still expected just once in
    // each of stages 0, 1 and 2.
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(deep);
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(graphic);
    ZozezEngine::Canvas::ForceUpdateCanvases();
    // Stages 0 to 2 go through the whole layout queue one stage at a time, and stages 3 and 4 then
    // go through the graphic queue. No element appears in the stages of the other queue.
    EXPECT_EQ(s_Log, (std::vector<std::string>{"top:0", "deep:0", "top:1", "deep:1", "top:2", "deep:2", "graphic:3",
                                               "graphic:4"}));
    // The queues are empty afterwards.
    s_Log.clear();
    ZozezEngine::Canvas::ForceUpdateCanvases();
    EXPECT_TRUE(s_Log.empty());
}

TEST_F(CanvasUpdateRegistryTest, ElementsAddedDuringLayoutJoinTheRunningStages)
{
    RecordingElement* first = Element("first");
    RecordingElement* late = Element("late");
    ActionOf(first) = [late](CanvasUpdate stage)
    {
        // The check limits the registration to one stage. Without it, "first" would already add
        // "late" in stage 0, and the log would gain a "late:0".
        if (stage == CanvasUpdate::Layout)
            CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(late);
    };
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(first);
    ZozezEngine::Canvas::ForceUpdateCanvases();
    // "late" is picked up within the stage that added it, directly after "first" in stage 1, and
    // takes part in stage 2. It has no entry for stage 0, which was over by then.
    EXPECT_EQ(s_Log, (std::vector<std::string>{"first:0", "first:1", "late:1", "first:2", "late:2"}));
}

TEST_F(CanvasUpdateRegistryTest, GraphicStagesRefuseChangesAndThrowingRebuildsAreLogged)
{
    RecordingElement* painter = Element("painter");
    RecordingElement* other = Element("other");
    RecordingElement* thrower = Element("thrower");
    ActionOf(painter) = [other](CanvasUpdate stage)
    {
        // Painter is rebuilt in both graphic stages, but it acts in only one of them, so each
        // refusal message is expected exactly once.
        if (stage == CanvasUpdate::PreRender)
        {
            CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(other);
            CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(other);
        }
    };
    ActionOf(thrower) = [](CanvasUpdate stage)
    {
        if (stage == CanvasUpdate::Prelayout)
            Managed::RaiseStandard(Managed::StandardException::InvalidOperation, "rebuild failed");
    };
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(painter);
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(thrower);
    LogCapture log;
    ZozezEngine::Canvas::ForceUpdateCanvases();
    EXPECT_EQ(1, log.Count("for graphic rebuild while we are already inside a graphic rebuild loop"));
    EXPECT_EQ(1, log.Count("from rebuild list while we are already inside a rebuild loop"));
    EXPECT_EQ(1, log.Count("rebuild failed"));
    // The exception costs "thrower" only the rest of that one call: it still gets stages 1 and 2,
    // and the graphic queue runs after it. "other" is absent because its registration was refused.
    EXPECT_EQ(s_Log, (std::vector<std::string>{"thrower:0", "thrower:1", "thrower:2", "painter:3", "painter:4"}));
    // Both flags must be down again even though a rebuild threw and calls were refused; a flag
    // left set would make the registry refuse later changes.
    EXPECT_FALSE(CanvasUpdateRegistry::IsRebuildingGraphics());
    EXPECT_FALSE(CanvasUpdateRegistry::IsRebuildingLayout());
}

TEST_F(CanvasUpdateRegistryTest, DestroyedElementsAreDroppedAndFramesRunTheUpdate)
{
    RecordingElement* gone = Element("gone");
    RecordingElement* kept = Element("kept");
    // Set before registering, so the element sits in the queue already destroyed. The update has
    // to skip it without disturbing "kept", which was queued behind it.
    gone->m_Destroyed = true;
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(gone);
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(kept);
    // Runs a frame instead of calling ForceUpdateCanvases, which shows that the registry is also
    // driven by the ordinary frame.
    RunApiFrame();
    EXPECT_EQ(s_Log, (std::vector<std::string>{"kept:3", "kept:4"}));
}
} // namespace CanvasUpdateRegistryTests
