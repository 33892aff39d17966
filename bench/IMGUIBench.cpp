// A GUI frame (a layout pass and a repaint through the dispatcher) of 10 behaviours with 50
// buttons each, placed by the automatic layout against the same buttons at fixed rectangles,
// in the same run (ratio); and the engine allocations of a steady frame of each.

#include "Runtime/IMGUI/GUIDispatcher.h"
#include "Runtime/IMGUI/GUIState.h"
#include "bindings/engine/EngineBindings.h"
#include "managed/engine/Event.h"
#include "managed/engine/GUI.h"
#include "managed/engine/GUILayout.h"
#include "managed/engine/ZozezEngineAssembly.h"
#include "platform/runtime/Managed.h"
#include "platform/runtime/Strings.h"
#include "tests/support/AllocationCount.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <mutex>
#include <vector>

namespace
{
using namespace ZozezEngine;
using Clock = std::chrono::steady_clock;
// Drives complete GUI frames through the dispatcher, which gets its handlers from Handlers and
// calls back into RunBehaviour. Both variants use the same behaviours, style and content;
// FrameSeconds only flips the layout flag before it starts the clock. Start must have run first,
// because it prepares the runtime, the dispatcher and the shared objects.
constexpr int kBehaviours = 10;
constexpr int kButtons = 50;

struct Behaviour
{
    int32_t instanceID = 0;
    bool layout = false;
    // Each behaviour keeps its own list across events and frames; the dispatcher and BeginOnGUI
    // both receive this same object.
    ControlIDList list;
};

// The dispatcher's handlers hold raw pointers to these elements, so the vector must not be resized
// while such handlers are in use.
std::vector<Behaviour> s_Behaviours;
GUIStyle* s_Style = nullptr;
GUIContent* s_Content = nullptr;

bool RunBehaviour(void* object, int /*layoutMode*/)
{
    auto* behaviour = static_cast<Behaviour*>(object);
    GUIState& state = GetGUIState();
    // The clip state opens first and closes last, with the GUI state nested inside it.
    state.clipState.BeginOnGUI(*state.currentEvent);
    state.BeginOnGUI(&behaviour->list);
    if (behaviour->layout)
    {
        // The layout data is selected by instanceID; the distinct ids from 1000 upwards keep the
        // behaviours' layouts apart.
        GUILayoutUtility::SelectIDList(behaviour->instanceID, false);
        GUILayoutUtility::Begin(behaviour->instanceID);
        // The same 50 rectangles are requested in the same order on each event, so the repaint can
        // pick up what the layout pass worked out.
        for (int i = 0; i < kButtons; ++i)
            GUI::Button(GUILayoutUtility::GetRect(s_Content, s_Style, nullptr), s_Content, s_Style);
        // Runs after the loop, when all 50 buttons have made their requests, and only for event
        // type 8.
        if (state.currentEvent->type == 8)
            GUILayoutUtility::LayoutFromScreen();
    }
    else
    {
        // Button i starts at y = 20 * i and is 18 high, so neighbours are 2 units apart and the
        // last one spans 980 to 998.
        for (int i = 0; i < kButtons; ++i)
            GUI::Button(Rect(10.0F, float(i) * 20.0F, 100.0F, 18.0F), s_Content, s_Style);
    }
    state.EndOnGUI();
    state.clipState.EndOnGUI(*state.currentEvent);
    // The type is read after the buttons have run, so a change they made to the event is reported
    // too.
    return state.currentEvent->type == 12;
}

ControlIDList* BehaviourList(void* object)
{
    return &static_cast<Behaviour*>(object)->list;
}

void Handlers(std::vector<GUIDispatchHandler>& out)
{
    // Iterating by reference matters: the address stored below must be that of the vector element,
    // not of a loop copy.
    for (Behaviour& behaviour : s_Behaviours)
    {
        GUIDispatchHandler handler;
        handler.object = &behaviour;
        handler.invoke = &RunBehaviour;
        handler.getIDList = &BehaviourList;
        out.push_back(handler);
    }
}

void Start()
{
    static std::once_flag once;
    // The library may call a benchmark function several times while it settles on an iteration
    // count, but this setup may run only once per process.
    std::call_once(once,
                   []
                   {
                       Managed::Initialize("AOT Root Domain");
                       RegisterZozezEngineAssembly();
                       RegisterAllInternalCalls();
                       InitGUIDispatcher();
                       GetGUIDispatcher()->SetHandlerSource(&Handlers);
                       Event::Internal_MakeMasterEventCurrent();
                       s_Style = GUIStyle::New();
                       s_Content = GUIContent::New(Managed::NewString("Button"));
                       // The style and content are held only by native statics. The handles keep
                       // the collector from reclaiming them, and stay for the life of the process.
                       Managed::NewGCHandle(s_Style);
                       Managed::NewGCHandle(s_Content);
                       s_Behaviours.resize(kBehaviours);
                       for (int i = 0; i < kBehaviours; ++i)
                           s_Behaviours[size_t(i)].instanceID = 1000 + i;
                   });
}

double FrameSeconds(bool layout, int frames)
{
    for (Behaviour& behaviour : s_Behaviours)
        behaviour.layout = layout;
    const Clock::time_point begin = Clock::now();
    for (int i = 0; i < frames; ++i)
        GetGUIDispatcher()->Repaint();
    return std::chrono::duration<double>(Clock::now() - begin).count();
}

void BM_GUIFrameLayoutAgainstFixedRects(benchmark::State& state)
{
    Start();
    constexpr int kFrames = 4;
    // Two untimed frames of each kind let lists and caches grow, so that the timings and the
    // allocation counts below describe a steady frame.
    FrameSeconds(true, 2);
    FrameSeconds(false, 2);
    double layoutSeconds = 0.0;
    double fixedSeconds = 0.0;
    for (auto _ : state)
    {
        layoutSeconds += FrameSeconds(true, kFrames);
        fixedSeconds += FrameSeconds(false, kFrames);
    }
    // Each iteration runs four frames per variant, so 10 iterations divide the total by 40.
    const double frames = double(state.iterations()) * kFrames;
    state.counters["layout_us_per_frame"] = layoutSeconds * 1e6 / frames;
    state.counters["fixed_us_per_frame"] = fixedSeconds * 1e6 / frames;
    state.counters["ratio"] = layoutSeconds / fixedSeconds;

    // Allocations are counted on one extra frame of each kind, outside the timing. Readings of
    // 1000, 1040 and 1045 would give 40 for the layout and 5 for the fixed frame.
    const long long beforeLayout = CountedAllocations();
    FrameSeconds(true, 1);
    const long long afterLayout = CountedAllocations();
    FrameSeconds(false, 1);
    state.counters["layout_engine_allocations_per_frame"] = double(afterLayout - beforeLayout);
    state.counters["fixed_engine_allocations_per_frame"] = double(CountedAllocations() - afterLayout);
}
BENCHMARK(BM_GUIFrameLayoutAgainstFixedRects);
} // namespace

