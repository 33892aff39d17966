/*
 * Loads a level, waits until it is built and the camera is at rest, then runs its contraption for
 * a set number of physics steps and logs what happens. Update drives the stages before the run,
 * the timed control presses and the wait on the result screen; FixedUpdate counts the steps and
 * presses parts; LateUpdate writes the reports and quits. They hand over through flags: m_Running
 * opens the run, m_InResult holds it on the result screen, m_Finishing asks LateUpdate for the
 * final report and m_Done stops further work. m_ReportStep carries a due part report from StepPlan
 * to LateUpdate, with -1 for none.
 */
#include "game/Startup/LevelCheck.h"

#include "game/Startup/GameLog.h"
#include "game/core/LevelCodes.h"
#include "game/core/contraption/GameLinks.h"
#include "game/core/parts/BurstParts.h"
#include "game/core/parts/CharacterPart.h"
#include "game/core/parts/DrivenJointPart.h"
#include "game/core/parts/ExplosivePart.h"
#include "game/core/parts/GrapplingHookPart.h"
#include "game/core/parts/MoodCharacterPart.h"
#include "game/core/parts/PartNames.h"
#include "game/core/parts/PrefabCatalog.h"
#include "game/core/parts/ReleaseParts.h"
#include "game/core/parts/RopePart.h"
#include "game/core/parts/ScalingPart.h"
#include "game/core/parts/TouchDragProp.h"
#include "game/core/parts/FlapPart.h"
#include "game/core/parts/LinkParts.h"
#include "game/core/parts/MotorWheelPart.h"
#include "game/core/parts/PoweredPart.h"
#include "game/core/parts/PoweredWheelPart.h"
#include "game/core/parts/PropellerPart.h"
#include "game/core/parts/ShakingPart.h"
#include "game/core/parts/SpringLinkParts.h"
#include "game/core/parts/TetheredPart.h"
#include "game/core/parts/WheelPart.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameData.h"
#include "game/flow/FlowNames.h"
#include "game/flow/GameFlow.h"
#include "game/flow/LevelRules.h"
#include "game/hud/LevelPanels.h"
#include "game/levels/CameraController.h"
#include "game/levels/CameraTour.h"
#include "game/levels/HideableObject.h"
#include "game/levels/LevelDataBuilder.h"
#include "game/levels/LevelManager.h"
#include "game/meshes/effects/MeshEffect.h"
#include "game/savedata/Localization.h"
#include "game/screens/LevelObjectives.h"
#include "game/screens/LevelResultScreen.h"
#include "game/screens/ObjectiveSlot.h"
#include "game/screens/ObjectivesPanel.h"
#include "game/screens/LevelResultNames.h"
#include "game/screens/PartRevealBox.h"
#include "game/services/GameSettings.h"
#include "game/services/Services.h"
#include "game/meshes/ground/SurfaceDefaults.h"
#include "managed/engine/Application.h"
#include "managed/engine/Collider.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/ParticleSystem.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Rigidbody.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr const char* kLevelCheckPrefix = "LevelCheck: ";

std::string Truth(bool value)
{
    return value ? "True" : "False";
}

// Rounds to three decimals and keeps the sign, so -0.0004 reads "-0.000".
std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.3f", static_cast<double>(value));
    return text;
}

// Splits at the first slash: "Scenery/Crate A" looks up the root "Scenery" and then its child
// "Crate A", and any further slashes stay in the child path. A name without a slash gives the root
// itself. The result can be null, which the callers check.
ZozezEngine::Transform* FindPath(const char* path)
{
    const std::string whole = path;
    const size_t slash = whole.find('/');
    ZozezEngine::GameObject* root = ZozezEngine::GameObject::Find(Managed::NewString(whole.substr(0, slash).c_str()));
    if (root == nullptr)
        return nullptr;
    if (slash == std::string::npos)
        return root->get_transform();
    return root->get_transform()->Find(Managed::NewString(whole.substr(slash + 1).c_str()));
}

CameraController* FindLevelCamera()
{
    return Managed::As<CameraController>(
        ZozezEngine::Object::FindObjectOfType(ZozezEngine::TypeOf<CameraController>()));
}

// The whole numbers of a space-separated list; "a:b" entries give both, in order.
std::vector<int32_t> Numbers(System::String* text)
{
    // "30:5 60:-2" gives 30, 5, 60, -2, so callers that expect pairs walk it two at a time.
    // Reading stops at the first entry that is not a whole number, and a null text gives an empty
    // list.
    std::vector<int32_t> numbers;
    if (text == nullptr)
        return numbers;
    std::string list = Managed::ToUtf8(text);
    for (char& c : list)
        if (c == ':')
            c = ' ';
    std::istringstream stream(list);
    for (int32_t value = 0; stream >> value;)
        numbers.push_back(value);
    return numbers;
}

bool Listed(const std::vector<int32_t>& numbers, int32_t value)
{
    for (int32_t number : numbers)
        if (number == value)
            return true;
    return false;
}

std::string Volume(ZozezEngine::AudioSource* source)
{
    return ZozezEngine::IsAlive(source) ? Number(source->get_volume()) : std::string("none");
}

// What a part's family shows of its state, after its position.
std::string FamilyState(ContraptionPart* part)
{
    // The first cast that succeeds decides the text. Where one of these classes derives from
    // another, the derived one has to be tested first, or its own fields would not be shown.
    if (auto* wheel = Managed::As<MotorWheelPart>(part))
        return " drive " + Number(wheel->drive) + " speed " + Number(wheel->speed) + " max " + Number(wheel->maxSpeed) +
               " motor " + Truth(wheel->motorOn);
    if (auto* wheel = Managed::As<PoweredWheelPart>(part))
        return " drive " + Number(wheel->drive) + " speed " + Number(wheel->speed) + " max " + Number(wheel->maxSpeed) +
               " motor " + Truth(wheel->motorOn);
    if (auto* wheel = Managed::As<WheelPart>(part))
        return " speed " + Number(wheel->speed) + " loop " + Volume(wheel->get_RollSound());
    if (auto* thruster = Managed::As<ThrusterPart>(part))
        return " firing " + Truth(thruster->firing);
    if (auto* propeller = Managed::As<PropellerPart>(part))
        return " blade " + Number(propeller->bladeSpeed) + " target " + Number(propeller->targetSpeed) + " on " +
               Truth(propeller->propellerOn);
    if (auto* engine = Managed::As<ShakingPart>(part))
        return " engine " + Truth(engine->engineOn);
    if (auto* flap = Managed::As<FlapPart>(part))
        return " stroking " + Truth(flap->stroking) + " open " + Truth(flap->open);
    if (auto* flip = Managed::As<SwitchPart>(part))
        return " switch " + Truth(flip->switchState) + " onvisual " +
               Truth(ZozezEngine::IsAlive(flip->onVisual) && flip->onVisual->get_activeSelf());
    // The anchor is named by its part type number, or "none" when nothing live is at the other
    // end.
    if (auto* balloon = Managed::As<TetheredPart>(part))
        return " tied " + Truth(balloon->IsTied()) + " anchor " +
               (ZozezEngine::IsAlive(balloon->anchor) ? std::to_string(balloon->anchor->partType) : std::string("none"));
    if (auto* drag = Managed::As<DragPart>(part))
        return " scrape " + Volume(drag->get_DragSound());
    if (auto* spring = Managed::As<SpringLinkPart>(part))
    {
        // Adds up the attach counters of the whole contraption, not just those of this spring;
        // null arrays are skipped.
        int32_t attached = 0;
        part->get_Contraption()->get_AttachCounters()->ForEach(
            [&](int32_t, Managed::Array<int32_t>* counts)
            {
                if (counts != nullptr)
                    for (int32_t count : *counts)
                        attached += count;
            });
        return " unlinked " + Truth(spring->unlinked) + " attached " + std::to_string(attached);
    }
    if (auto* strut = Managed::As<StrutPart>(part))
    {
        ZozezEngine::Rigidbody* end = strut->get_EndBody();
        if (!ZozezEngine::IsAlive(end))
            return " end none";
        // The offset from the part to the end body along the world axes, so a strut that turns
        // changes both numbers even at constant length.
        const ZozezEngine::Vector3 at = end->get_position() - part->get_transform()->get_position();
        return " endx " + Number(at.x) + " endy " + Number(at.y);
    }
    if (auto* rope = Managed::As<RopePart>(part))
        return " cut " + Truth(rope->get_IsCut()) + " tension " + Number(rope->get_Tension());
    if (auto* hook = Managed::As<GrapplingHookPart>(part))
    {
        std::string text = " hook " + std::to_string(hook->hookState);
        if (ZozezEngine::IsAlive(hook->hookObject))
        {
            // The cable value is the straight distance from part to hook: an offset of 3 across
            // and 4 up gives 5.000.
            const ZozezEngine::Vector3 at = hook->hookObject->get_transform()->get_position();
            text += " hookx " + Number(at.x) + " hooky " + Number(at.y) + " cable " +
                    Number((at - part->get_transform()->get_position()).get_magnitude());
        }
        return text;
    }
    if (auto* rocket = Managed::As<BurstThrusterPart>(part))
    {
        // The lid counts as on while a child of that name is found under the cap; a missing cap
        // reads as no lid.
        const bool lidOn = ZozezEngine::IsAlive(rocket->cap) &&
                           rocket->cap->get_transform()->FindChild(Managed::NewString(PartNames::kBurstLid)) != nullptr;
        return " fired " + Truth(rocket->fired) + " burning " + Truth(rocket->burning) + " lid " + Truth(lidOn);
    }
    if (auto* expander = Managed::As<ExpandingPart>(part))
        return " expanding " + Truth(expander->expanding) + " open " + Truth(expander->open);
    // Only the x scale of the scaled child is given.
    if (auto* scaler = Managed::As<ScalingPart>(part))
        return " extended " + Truth(scaler->extended) + " scale " +
               (ZozezEngine::IsAlive(scaler->scalingChild)
                    ? Number(scaler->scalingChild->get_transform()->get_localScale().x)
                    : std::string("none"));
    if (auto* explosive = Managed::As<ExplosivePart>(part))
        return " exploded " + Truth(explosive->exploded);
    if (auto* release = Managed::As<SwapVisualPart>(part))
        return " released " + Truth(release->released);
    if (auto* character = Managed::As<CharacterPart>(part))
        return " face " + std::to_string(character->currentFace);
    if (auto* mood = Managed::As<MoodCharacterPart>(part))
        return " face " + std::to_string(mood->currentFace) + " eyes " + Truth(ZozezEngine::IsAlive(mood->eyes)) +
               " animator " + Truth(ZozezEngine::IsAlive(mood->faceAnimator));
    if (auto* punch = Managed::As<DrivenJointPart>(part))
    {
        ZozezEngine::GameObject* head = punch->get_Head();
        std::string text = " punch " + std::to_string(punch->punchState) + " head " +
                           Truth(ZozezEngine::IsAlive(head) && head->get_activeSelf());
        // The reach is measured whenever the head object is alive, even if it is switched off, so
        // read it together with the "head" flag.
        if (ZozezEngine::IsAlive(head))
            text += " reach " +
                    Number((head->get_transform()->get_position() - part->get_transform()->get_position()).get_magnitude());
        return text;
    }
    // Other families add nothing, and their line ends after the velocity.
    return "";
}

// The names of the icons a slot shows.
std::string SlotIcons(ZozezEngine::Transform* slot)
{
    std::string icons;
    // A missing slot skips the loop and gives "[]", the same as a slot without icons. The
    // alternate look and the coin group are children too but no icons, so they are left out by
    // name.
    for (int32_t i = 0; ZozezEngine::IsAlive(slot) && i < slot->get_childCount(); ++i)
    {
        const std::string name = Managed::ToUtf8(slot->GetChild(i)->get_name());
        if (name != ObjectiveSlot::kAlternateLookName && name != ObjectiveSlot::kCoinGroupName)
            icons += (icons.empty() ? "" : ",") + name;
    }
    return "[" + icons + "]";
}

// The icons of the result screen's three slots and of the level's objectives panel's three
// slots (the panel marked hidden when it is), and the results panel's background.
std::string ResultLooks()
{
    // Turns a missing slot into an empty list, so the line below keeps all its fields whether or
    // not the screens exist.
    const auto icons = [](ObjectiveSlot* slot)
    { return SlotIcons(ZozezEngine::IsAlive(slot) ? slot->get_transform() : nullptr); };
    auto* screen =
        Managed::As<LevelResultScreen>(ZozezEngine::Object::FindObjectOfType(ZozezEngine::TypeOf<LevelResultScreen>()));
    const bool shown = ZozezEngine::IsAlive(screen);
    // The interface's objectives panel, which the results hide.
    auto* hud = Managed::As<HudScreen>(ZozezEngine::Object::FindObjectOfType(ZozezEngine::TypeOf<HudScreen>()));
    // The panel is reached through the interface's own field, so one that is switched off is still
    // listed, with the word "hidden" before its icons.
    ObjectivesPanel* objectives = ZozezEngine::IsAlive(hud) && ZozezEngine::IsAlive(hud->objectivesPanel)
                                      ? hud->objectivesPanel->GetComponent<ObjectivesPanel>()
                                      : nullptr;
    const bool listed = ZozezEngine::IsAlive(objectives);
    const bool hidden = listed && !objectives->get_gameObject()->get_activeInHierarchy();
    auto* panel = Managed::As<ResultsPanel>(ZozezEngine::Object::FindObjectOfType(ZozezEngine::TypeOf<ResultsPanel>()));
    ZozezEngine::Material* background = ZozezEngine::IsAlive(panel) ? panel->get_Background() : nullptr;
    return "slot1 " + icons(shown ? screen->slot1 : nullptr) + " slot2 " + icons(shown ? screen->slot2 : nullptr) +
           " slot3 " + icons(shown ? screen->slot3 : nullptr) + " objectives " + (hidden ? "hidden " : "") +
           icons(listed ? objectives->completionSlot : nullptr) + " " + icons(listed ? objectives->firstSlot : nullptr) +
           " " + icons(listed ? objectives->secondSlot : nullptr) + " background " +
           (ZozezEngine::IsAlive(background) ? Managed::ToUtf8(background->get_name()) : std::string("none"));
}

// The result screen's part pop-up when it shows: its box's copies with their materials, whether
// the cover still hides them and whether the box's effect plays; empty when no box was built.
std::string RevealLook()
{
    // Each lookup depends on the one before it; if the pop-up, its box or the box's container is
    // missing, the text is empty and Update writes no reveal line.
    ZozezEngine::GameObject* popup = ZozezEngine::GameObject::Find(Managed::NewString(LevelResultNames::kPopup));
    ZozezEngine::Transform* boxObject =
        ZozezEngine::IsAlive(popup) ? popup->get_transform()->Find(Managed::NewString(LevelResultNames::kPartBox)) : nullptr;
    auto* box = ZozezEngine::IsAlive(boxObject) ? boxObject->GetComponent<PartRevealBox>() : nullptr;
    if (!ZozezEngine::IsAlive(box) || !ZozezEngine::IsAlive(box->container))
        return std::string();
    std::string copies;
    ZozezEngine::Transform* container = box->container->get_transform();
    for (int32_t i = 0; i < container->get_childCount(); ++i)
    {
        ZozezEngine::Transform* copy = container->GetChild(i);
        auto* renderer = copy->GetComponent<ZozezEngine::Renderer>();
        ZozezEngine::Material* material = ZozezEngine::IsAlive(renderer) ? renderer->get_sharedMaterial() : nullptr;
        // One "name:material" entry per copy, with "none" for a copy that has no renderer or no
        // material.
        copies += (copies.empty() ? "" : ",") + Managed::ToUtf8(copy->get_name()) + ":" +
                  (ZozezEngine::IsAlive(material) ? Managed::ToUtf8(material->get_name()) : std::string("none"));
    }
    // "off" covers both a disabled cover and a missing one, as "stopped" does for the effect
    // below.
    auto* cover = ZozezEngine::IsAlive(box->cover) ? box->cover->GetComponent<ZozezEngine::Renderer>() : nullptr;
    auto* effect = ZozezEngine::IsAlive(box->effect) ? box->effect->GetComponent<ZozezEngine::ParticleSystem>() : nullptr;
    return Managed::ToUtf8(boxObject->get_name()) + " [" + copies + "] cover " +
           (ZozezEngine::IsAlive(cover) && cover->get_enabled() ? "on" : "off") + " effect " +
           (ZozezEngine::IsAlive(effect) && effect->get_isPlaying() ? "playing" : "stopped");
}

std::string Waypoint(CameraWaypoint* w)
{
    return Number(w->x) + " " + Number(w->y) + " size " + Number(w->size);
}
} // namespace

// Sets up the flow and returns; the rest happens in the frame callbacks once the level manager
// exists.
void LevelCheck::Start()
{
    // Comes before the load, so that this object lives on into the level's scene.
    DontDestroyOnLoad(get_gameObject());
    // Both fields use -1 for "nothing yet": a first state of 0 still counts as a change, and no
    // part report is due.
    m_LoggedState = -1;
    m_ReportStep = -1;
    GameFlow* flow = GameFlow::get_Instance();
    // A level of the game data's groups is played in its group; any other in a group of its own.
    if (flow->OpenLevelNamed(m_Level))
        return;
    LevelSet* group = LevelSet::New(Managed::NewString("CheckGroup"));
    group->levels->Add(LevelEntry::New(m_Level, m_LevelPath));
    flow->SelectGroup(group);
    flow->LoadLevel(0);
}

// Walks the stages in a fixed order: scene seen, manager found, state logged, then either the
// run's per-frame work or the steps that lead to it. An early return means "try again next frame",
// so a stage keeps its progress in fields.
void LevelCheck::Update()
{
    if (m_Done)
        return;
    if (!m_SceneSeen &&
        Managed::StringEqualsUtf8(ZozezEngine::Application::get_loadedLevelName(), FlowNames::kLevelScene))
    {
        m_SceneSeen = true;
        GameLog(kLevelCheckPrefix + std::string("level scene at frame ") +
                std::to_string(ZozezEngine::Time::get_frameCount()));
    }
    // Looked up anew in each Update, since no manager exists until the level's scene is loaded.
    auto* level =
        Managed::As<LevelManager>(ZozezEngine::Object::FindObjectOfType(ZozezEngine::TypeOf<LevelManager>()));
    if (!ZozezEngine::IsAlive(level))
        return;
    const int32_t state = level->get_GameState();
    if (state != m_LoggedState)
    {
        m_LoggedState = state;
        GameLog(kLevelCheckPrefix + std::string("manager state ") + std::to_string(state));
    }
    // The level camera ends the intro's transition; stand in for it where there is none.
    if (state == 3 && !ZozezEngine::IsAlive(FindLevelCamera()))
        level->FinishIntro();
    // StartRun is called further down, so in the frame that starts the run this block is skipped;
    // presses and camera checks begin one frame later.
    if (m_Running)
    {
        PressControls();
        WatchCamera();
    }
    // The counter moves only while the result is being waited for, because the tests before it
    // stop the evaluation. With m_ResultFrames at 3, the third Update after completion writes the
    // result lines, and LateUpdate of the same frame writes the run report and quits.
    if (m_InResult && !m_Finishing && ++m_ResultFrame >= m_ResultFrames)
    {
        GameFlow* flow = GameFlow::get_Instance();
        const int32_t group = flow->get_CurrentGroupIndex();
        const int32_t index = flow->get_LevelIndex();
        // The rules are asked only about indices they accept; otherwise the line shows -1 stars
        // and "completed False".
        const bool known = LevelRules::IsValidLevel(group, index);
        GameLog(kLevelCheckPrefix + std::string("result stars ") +
                std::to_string(known ? LevelRules::GetStars(group, index) : -1) + " completed " +
                Truth(known && LevelRules::IsLevelCompleted(group, index)));
        GameLog(kLevelCheckPrefix + std::string("result ") + ResultLooks());
        if (const std::string reveal = RevealLook(); !reveal.empty())
            GameLog(kLevelCheckPrefix + std::string("reveal ") + reveal);
        m_Finishing = true;
    }
    // m_Running is not cleared after the run, so a return to state 1 does not start a second one.
    if (state == 1 && !m_Running)
    {
        if (!m_Reported)
        {
            m_Reported = true;
            ReportBuiltLevel();
        }
        // Needed only when a run follows. Once settled, the camera is not tested again, so later
        // movement does not hold up the start.
        if (m_RunSteps > 0 && !m_Settled)
        {
            if (!CameraSettled())
                return;
            m_Settled = true;
        }
        // The build view held for a while (for pictures of it) before the run starts.
        if (m_RunSteps > 0 && m_HeldFrames < m_HoldFrames)
        {
            ++m_HeldFrames;
            return;
        }
        // Without run steps the built level's report is all that was wanted, so the settling and
        // holding above are skipped and the program quits here.
        if (m_RunSteps <= 0)
        {
            m_Done = true;
            ZozezEngine::Application::Quit();
            return;
        }
        // Waits for a frame that falls on a physics step, so that the run starts in line with the
        // steps. With a step of 0.02, a phase of 0.013 waits, while 0.00005 or 0.01995 starts the
        // run. After 12 such waits it starts anyway, so an awkward frame rate cannot block it.
        const float step = ZozezEngine::Time::get_fixedDeltaTime();
        const float phase = ZozezEngine::Time::get_time() - m_LastStepTime;
        if (m_AlignFrames < 12 && phase > 1e-4F && phase < step - 1e-4F)
        {
            ++m_AlignFrames;
            return;
        }
        StartRun();
    }
}

// Asked once per Update until it returns true, then not again, so its log lines appear once. A
// level without a camera counts as settled and logs nothing here.
bool LevelCheck::CameraSettled()
{
    CameraController* camera = FindLevelCamera();
    if (!ZozezEngine::IsAlive(camera))
        return true;
    const bool settled = camera->IsSettledOnBuildView(0.1F);
    // The first 599 unsettled tests return false; the 600th goes on, and the line below then says
    // "settled False" instead of the check waiting for good.
    if (!settled && ++m_SettleFrames < 600)
        return false;
    CameraTour* tour = camera->get_Tour();
    // Shows the first, middle and last waypoints: of 5 these are 0, 2 and 4, and a tour of one
    // prints the same point three times.
    const int32_t count = ZozezEngine::IsAlive(tour) ? tour->waypoints->Count() : 0;
    if (count > 0)
        GameLog(kLevelCheckPrefix + std::string("camera tour ") + std::to_string(count) + " from " +
                Waypoint(tour->waypoints->Get(0)) + " over " + Waypoint(tour->waypoints->Get(count / 2)) + " to " +
                Waypoint(tour->waypoints->Get(count - 1)));
    const ZozezEngine::Vector3 at = camera->get_transform()->get_position();
    GameLog(kLevelCheckPrefix + std::string("camera settled ") + Truth(settled) + " at " + Number(at.x) + " " +
            Number(at.y) + " " + Number(at.z) + " size " + Number(camera->get_TargetSize()) + " frame " +
            std::to_string(ZozezEngine::Time::get_frameCount()));
    return true;
}

// Checks one frame of the camera against the level's bounds and the central part. It only gathers
// counters and a flag, which ReportRun prints at the end.
void LevelCheck::WatchCamera()
{
    CameraController* camera = FindLevelCamera();
    auto* level =
        Managed::As<LevelManager>(ZozezEngine::Object::FindObjectOfType(ZozezEngine::TypeOf<LevelManager>()));
    if (!ZozezEngine::IsAlive(camera) || !ZozezEngine::IsAlive(level) || level->levelBounds == nullptr)
        return;
    const LevelBounds& bounds = *level->levelBounds;
    // Both sides are cast so that this is not an integer division, which would turn 16:9 into 1.
    const float aspect =
        static_cast<float>(ZozezEngine::Screen::get_width()) / static_cast<float>(ZozezEngine::Screen::get_height());
    const ZozezEngine::Vector3 at = camera->get_transform()->get_position();
    // Used as half the view's height, and aspect times size as half its width, so the camera's
    // centre has to keep that distance from the edges.
    const float size = camera->get_TargetSize();
    const float slack = 1e-3F;
    // With left -20, width 60, aspect 1.5 and size 10, x may run from -5 to 25. The bottom edge is
    // top minus height, as y grows upwards. The top edge is tested with the size kept from the
    // previous frame, so the first frame skips it. One frame outside sets the flag for the whole
    // run.
    if (at.x < bounds.left + aspect * size - slack || at.x > bounds.left + bounds.width - aspect * size + slack ||
        at.y < bounds.top - bounds.height + size - slack ||
        (m_CameraFrames > 0 && at.y > bounds.top - m_CameraSize + slack) || at.z != -15.0F)
        m_CameraOutside = true;
    Contraption* running = level->get_ContraptionRunning();
    if (ZozezEngine::IsAlive(running) && ZozezEngine::IsAlive(running->get_CentralPart()))
    {
        const ZozezEngine::Vector3 part = running->get_CentralPart()->get_transform()->get_position();
        // Off view means that the central part's position lies beyond half the view's width or
        // height from the camera's centre.
        if (std::fabs(part.x - at.x) > aspect * size || std::fabs(part.y - at.y) > size)
            ++m_OffViewFrames;
    }
    // Stored after the tests above, which need the size of the frame before.
    m_CameraSize = size;
    ++m_CameraFrames;
}

// One call is one physics step, and several can fall in one frame. The order matters: count the
// step, carry out its presses, then look for the end of the run or the level's completion.
void LevelCheck::FixedUpdate()
{
    // Recorded before the early return, because Update needs the time of the latest step while it
    // is still waiting to start the run.
    m_LastStepTime = ZozezEngine::Time::get_time();
    if (!m_Running || m_Done || m_Finishing || m_InResult)
        return;
    ++m_RunStep;
    StepPlan();
    // Only a request: LateUpdate does the finishing, after the frame's Updates have refreshed the
    // parts.
    m_Finishing = m_RunStep >= m_RunSteps;
    auto* level =
        Managed::As<LevelManager>(ZozezEngine::Object::FindObjectOfType(ZozezEngine::TypeOf<LevelManager>()));
    if (ZozezEngine::IsAlive(level) && level->get_LevelCompleted() && !m_InResult)
    {
        std::string objectives;
        // Each live objective adds its id and outcome, as in " 3:True"; a level without an
        // objective set leaves the list empty.
        if (LevelObjectiveSet* set = LevelObjectiveSet::Of(level))
            for (LevelChallenge* objective : *set->get_Objectives())
                if (ZozezEngine::IsAlive(objective))
                    objectives += " " + std::to_string(objective->get_Id()) + ":" + Truth(objective->IsAchieved());
        GameLog(kLevelCheckPrefix + std::string("completed at step ") + std::to_string(m_RunStep) + " run time " +
                Number(level->get_FinishTime()) + " objectives" + objectives);
        // Completion overrides the step limit set above. With result frames wanted, the run is
        // held for the result screen, even if this was the last step; without them it finishes in
        // this frame.
        m_InResult = m_ResultFrames > 0;
        m_Finishing = !m_InResult;
    }
}

// Reports come after every script's Update, where parts refresh what they show (a wheel's
// speed).
void LevelCheck::LateUpdate()
{
    if (!m_Running || m_Done)
        return;
    // The part report comes before the final one, so a report due on the last step is not lost.
    if (m_ReportStep >= 0)
        ReportParts();
    m_ReportStep = -1;
    if (!m_Finishing)
        return;
    // Set before the quit, so that callbacks which still arrive afterwards do nothing.
    m_Done = true;
    ReportRun();
    ZozezEngine::Application::Quit();
}

// Switches the level to its running state, records where the central part starts and logs what the
// contraption is made of. The manager must exist, which Update has checked just before the call.
void LevelCheck::StartRun()
{
    auto* level =
        Managed::As<LevelManager>(ZozezEngine::Object::FindObjectOfType(ZozezEngine::TypeOf<LevelManager>()));
    // The play request, as the run button sends it: the props that start with the run
    // (blowers, freezers) hear it too.
    EventDispatcher<GameEvent>::Send(GameEvent(GameEventCode::Play));
    // The event may already have led to the running state; in that case it is not set a second
    // time.
    if (level->get_GameState() != LevelState::Running)
        level->SetGameState(LevelState::Running);
    Contraption* running = level->get_ContraptionRunning();
    // With nothing to run there is nothing to count steps for, so the check ends here instead of
    // waiting for reports that would not come.
    if (!ZozezEngine::IsAlive(running))
    {
        GameLog(kLevelCheckPrefix + std::string("no running contraption"));
        m_Done = true;
        ZozezEngine::Application::Quit();
        return;
    }
    m_Running = true;
    m_RunFrame = 0;
    m_SeenRunStep = 0;
    // Far enough back that the two-frame gap in PressControls does not delay the first control.
    m_LastControlFrame = -2;
    m_NextControl = 0;
    // ReportRun measures the distance moved from this point.
    m_RunStart = running->get_CentralPart()->get_transform()->get_position();
    int32_t wheels = 0;
    int32_t switches = 0;
    for (ContraptionPart* part : *running->get_Parts())
    {
        wheels += Managed::IsInstance<MotorWheelPart>(part) ? 1 : 0;
        switches += Managed::IsInstance<SwitchPart>(part) ? 1 : 0;
    }
    GameLog(kLevelCheckPrefix + std::string("run parts ") + std::to_string(running->get_Parts()->Count()) +
            " motor wheels " + std::to_string(wheels) + " switches " + std::to_string(switches) + " joints " +
            std::to_string(running->get_Joints()->Count()));
    // Handles the plan entries for the step count the run begins with, before the first
    // FixedUpdate raises it.
    StepPlan();
}

// A press as the player gives it: a rope is touched on its middle segment.
static void PressPart(ContraptionPart* part)
{
    auto* rope = Managed::As<RopePart>(part);
    // Other parts, and a rope without segments, take the plain activation.
    if (rope == nullptr || rope->get_Segments() == nullptr || rope->get_Segments()->Count() == 0)
    {
        part->Activate();
        return;
    }
    // Of 7 segments this is index 3, of 8 it is index 4. If that segment is gone, the rope is not
    // pressed at all.
    ZozezEngine::GameObject* middle = rope->get_Segments()->Get(rope->get_Segments()->Count() / 2);
    if (ZozezEngine::IsAlive(middle))
        part->ActivateAt(middle->get_transform()->get_position());
}

// Carries out what is listed for the current step: first a report still waiting, then the presses,
// then the note that this step wants a report. The presses come before that report, so it shows
// their effect.
void LevelCheck::StepPlan()
{
    auto* level =
        Managed::As<LevelManager>(ZozezEngine::Object::FindObjectOfType(ZozezEngine::TypeOf<LevelManager>()));
    Contraption* running = ZozezEngine::IsAlive(level) ? level->get_ContraptionRunning() : nullptr;
    if (!ZozezEngine::IsAlive(running))
        return;
    // Several physics steps in one frame: an earlier step's report is given before this
    // step's presses.
    if (m_ReportStep >= 0)
        ReportParts();
    m_ReportStep = -1;
    // Pairs of step and part type. "120:5 200:-7" presses all parts of type 5 at step 120 and the
    // first live part of type 7 at step 200. A number left over at the end without a partner is
    // ignored.
    const std::vector<int32_t> presses = Numbers(m_Presses);
    for (size_t i = 0; i + 1 < presses.size(); i += 2)
    {
        if (presses[i] != m_RunStep)
            continue;
        // Activation may add parts (a sprung link's copies): walk a copy of the list. A
        // negative type presses only the first part of that type.
        const int32_t type = presses[i + 1] < 0 ? -presses[i + 1] : presses[i + 1];
        std::vector<ContraptionPart*> parts(running->get_Parts()->begin(), running->get_Parts()->end());
        for (ContraptionPart* part : parts)
        {
            // A press can destroy parts that come later in the copied list, so each is tested just
            // before its turn.
            if (!ZozezEngine::IsAlive(part) || part->partType != type)
                continue;
            PressPart(part);
            if (presses[i + 1] < 0)
                break;
        }
    }
    // Only marks the step. The lines are written by LateUpdate or, if another physics step comes
    // first in the same frame, by the next StepPlan.
    if (Listed(Numbers(m_ReportSteps), m_RunStep))
        m_ReportStep = m_RunStep;
}

// Sends at most one timed control press per call. The list gives seconds, category and facing, as
// in "1.5:3:0 2:3:1", and m_NextControl remembers how many are done.
void LevelCheck::PressControls()
{
    ++m_RunFrame;
    // The step count as the previous Update left it. Both this and the frame count are updated
    // before the early returns, so they stay right in frames that press nothing.
    const int32_t seen = m_SeenRunStep;
    m_SeenRunStep = m_RunStep;
    const float step = ZozezEngine::Time::get_fixedDeltaTime();
    // The first frame of the run presses nothing, and two presses are at least two frames apart:
    // after one in frame 10, frame 11 returns here and frame 12 may press again.
    if (m_Controls == nullptr || m_Done || m_Finishing || m_InResult || step <= 0.0F || m_RunFrame < 2 ||
        m_RunFrame < m_LastControlFrame + 2)
        return;
    struct Press
    {
        float seconds;
        int32_t category;
        int32_t facing;
    };
    std::vector<Press> presses;
    std::string list = Managed::ToUtf8(m_Controls);
    for (char& c : list)
        if (c == ':')
            c = ' ';
    std::istringstream stream(list);
    // Reads whole triples only; an incomplete one at the end is dropped.
    for (Press press{}; stream >> press.seconds >> press.category >> press.facing;)
        presses.push_back(press);
    // The list is rebuilt from the same text on each call, and entries with equal times keep their
    // written order, so m_NextControl still points at the right one.
    std::stable_sort(presses.begin(), presses.end(),
                     [](const Press& a, const Press& b) { return a.seconds < b.seconds; });
    if (m_NextControl >= static_cast<int32_t>(presses.size()))
        return;
    // With a step of 0.02, a press at 1.0 s is due once 50 steps were seen, as 49 steps give only
    // 0.98. The small margin absorbs float rounding.
    const Press& press = presses[static_cast<size_t>(m_NextControl)];
    // Due once the steps done by the last frame reach it (the run time sums float steps).
    if (press.seconds > static_cast<float>(seen) * step + 1e-4F)
        return;
    auto* level =
        Managed::As<LevelManager>(ZozezEngine::Object::FindObjectOfType(ZozezEngine::TypeOf<LevelManager>()));
    // The index has not moved yet, so the press is tried again in a later frame.
    if (!ZozezEngine::IsAlive(level))
        return;
    level->ActivateControl(press.category, press.facing);
    ++m_NextControl;
    m_LastControlFrame = m_RunFrame;
    GameLog(kLevelCheckPrefix + std::string("control ") + std::to_string(press.category) + "/" +
            std::to_string(press.facing) + " at " + Number(static_cast<float>(m_RunStep) * step) +
            " s of the run's physics");
}

// Writes one line for the step and then one for each live part of a listed type, all under the
// same step number, which must be set in m_ReportStep before the call.
void LevelCheck::ReportParts()
{
    auto* level =
        Managed::As<LevelManager>(ZozezEngine::Object::FindObjectOfType(ZozezEngine::TypeOf<LevelManager>()));
    Contraption* running = level->get_ContraptionRunning();
    const std::vector<int32_t> types = Numbers(m_ReportTypes);
    const std::string step = "step " + std::to_string(m_ReportStep);
    GameLog(kLevelCheckPrefix + step + " joints " + std::to_string(running->get_Joints()->Count()) + " time " +
            Number(ZozezEngine::Time::get_time()) + " explosions " +
            std::to_string(GameLinks::ProgressGetInt(PartNames::kExplosionsKey, 0)));
    // Counts all parts, including dead and unlisted ones, starting at 1. With types 5, 7, 5 and
    // only type 5 listed, the lines carry 1 and 3, so the number does not depend on which types
    // are asked for.
    int32_t index = 0;
    for (ContraptionPart* part : *running->get_Parts())
    {
        ++index;
        if (!ZozezEngine::IsAlive(part) || !Listed(types, part->partType))
            continue;
        const ZozezEngine::Vector3 at = part->get_transform()->get_position();
        // A part without a live body is reported with zero velocity.
        ZozezEngine::Rigidbody* body = part->get_Body();
        const ZozezEngine::Vector3 velocity =
            ZozezEngine::IsAlive(body) ? body->get_velocity() : ZozezEngine::Vector3::get_zero();
        GameLog(kLevelCheckPrefix + step + " part " + std::to_string(part->partType) + " " + std::to_string(index) +
                " x " + Number(at.x) + " y " + Number(at.y) + " vx " + Number(velocity.x) + " vy " +
                Number(velocity.y) + FamilyState(part));
    }
}

namespace
{
// The level's counted events and the inflating targets still in the scene, under a prefix of
// their own: the built level's and the run's reports stay as they were.
void ReportLevelEvents(LevelManager* level)
{
    // The search may give no array, which is counted as zero targets.
    Managed::Array<ZozezEngine::Object*>* targets =
        ZozezEngine::Object::FindObjectsOfType(ZozezEngine::TypeOf<InflatingTarget>());
    GameLog(std::string("LevelCheck events: level ") + std::to_string(level->get_EventCount()) +
            " inflating targets " + std::to_string(targets != nullptr ? targets->Length() : 0));
}
} // namespace

// The closing report, called once from LateUpdate: events first, then how far the contraption got,
// then how the camera followed.
void LevelCheck::ReportRun()
{
    auto* level =
        Managed::As<LevelManager>(ZozezEngine::Object::FindObjectOfType(ZozezEngine::TypeOf<LevelManager>()));
    ReportLevelEvents(level);
    Contraption* running = level->get_ContraptionRunning();
    // The event line is already out at this point; with the contraption or its central part gone
    // there is no position to compare, and the camera line is left out too.
    if (!ZozezEngine::IsAlive(running) || !ZozezEngine::IsAlive(running->get_CentralPart()))
    {
        GameLog(kLevelCheckPrefix + std::string("run gone"));
        return;
    }
    const ZozezEngine::Vector3 at = running->get_CentralPart()->get_transform()->get_position();
    std::string drives;
    std::string switches;
    // Values follow the order of the parts list. A switch reads "True/False" when its state is on
    // but its "on" picture is not showing.
    for (ContraptionPart* part : *running->get_Parts())
    {
        if (auto* wheel = Managed::As<MotorWheelPart>(part))
            drives += " " + Number(wheel->drive);
        if (auto* flip = Managed::As<SwitchPart>(part))
            switches += " " + Truth(flip->switchState) + "/" +
                        Truth(ZozezEngine::IsAlive(flip->onVisual) && flip->onVisual->get_activeSelf());
    }
    // Distance is end minus start, so a central part going from x 2 to x 14.5 prints 12.500, and a
    // move to the left is negative.
    GameLog(kLevelCheckPrefix + std::string("run moved ") + Number(at.x - m_RunStart.x) + " " +
            Number(at.y - m_RunStart.y) + " time " + Number(level->get_RunTime()) + " drive" + drives + " switch" +
            switches + " broken " + Truth(running->get_JointBroken()));
    CameraController* camera = FindLevelCamera();
    if (!ZozezEngine::IsAlive(camera))
        return;
    const ZozezEngine::Vector3 view = camera->get_transform()->get_position();
    // "ahead" is the camera's position minus the central part's, positive when the view's centre
    // is to the right of the part or above it. "inside" covers all frames seen by WatchCamera.
    GameLog(kLevelCheckPrefix + std::string("camera mode ") + std::to_string(camera->get_Mode()) + " frames " +
            std::to_string(m_CameraFrames) + " inside " + Truth(!m_CameraOutside) + " ahead " +
            Number(view.x - at.x) + " " + Number(view.y - at.y) + " size " + Number(camera->get_TargetSize()) +
            " off view " + std::to_string(m_OffViewFrames));
}

// Called once, when the level first reaches state 1. The level's name is given both by the flow
// and by the manager, so the line shows whether the two agree. The scenery and ground lines below
// appear only in levels that have those objects.
void LevelCheck::ReportBuiltLevel()
{
    GameFlow* flow = GameFlow::get_Instance();
    auto* level =
        Managed::As<LevelManager>(ZozezEngine::Object::FindObjectOfType(ZozezEngine::TypeOf<LevelManager>()));
    GameLog(kLevelCheckPrefix + std::string("level ") + Managed::ToUtf8(flow->get_CurrentLevelName()) + " flow state " +
            std::to_string(flow->get_GameState()) + " manager " + Managed::ToUtf8(level->levelName) + " building " +
            Truth(LevelDataBuilder::get_IsBuilding()) + " initialized " + Truth(level->get_IsInitialized()));
    ReportLevelEvents(level);
    // Skipped unless both objects exist already, since the title needs the one and the flags the
    // other.
    if (GameSettings::get_IsInstantiated() && Localization::get_IsInstantiated())
    {
        GameSettings* settings = GameSettings::get_Instance();
        LocalizedEntry* title =
            Localization::get_Instance()->GetEntry(Managed::NewString("EPISODE_1_TITLE"), nullptr);
        // Under its own prefix: the built level's report stays as it was.
        GameLog(std::string("LevelCheck settings: H ") + Truth(settings->get_FlagH()) + " B " +
                Truth(settings->get_FlagB()) + " C " + Truth(settings->get_FlagC()) + " D " +
                Truth(settings->get_FlagD()) + " E " + Truth(settings->get_FlagE()) + " G " +
                Truth(settings->get_FlagG()) + " analytics " + Truth(settings->get_AnalyticsEnabled()) +
                " no-currency " + Truth(settings->IsTextOptionA()) + " title " + Managed::ToUtf8(title->text));
    }
    // The start scene's reward-doubling cooldown, which the result screen and the boxes read.
    GameLog(std::string("LevelCheck services: reward cooldown ") + Truth(Cooldown::get_IsInstantiated()) + " active " +
            Truth(Cooldown::get_IsInstantiated() && Cooldown::get_Instance()->get_IsActive()));
    if (ZozezEngine::Transform* crate = FindPath("Scenery/Crate A"))
    {
        const ZozezEngine::Vector3 at = crate->get_position();
        GameLog(kLevelCheckPrefix + std::string("crate ") + Number(at.x) + " " + Number(at.y) + " " + Number(at.z) +
                " angle " + Number(crate->get_eulerAngles().z));
    }
    ZozezEngine::Transform* fill = FindPath((std::string("Ground/") + SurfaceDefaults::fillChildName).c_str());
    ZozezEngine::Transform* band = FindPath((std::string("Ground/") + SurfaceDefaults::colliderChildName).c_str());
    // Both children are needed for this line: the fill gives the vertex count of the drawn mesh,
    // the band that of the collision mesh. -1 marks a missing mesh filter or a missing collision
    // mesh.
    if (fill != nullptr && band != nullptr)
    {
        auto* filter = fill->get_gameObject()->GetComponent<ZozezEngine::MeshFilter>();
        auto* collider = band->get_gameObject()->GetComponent<ZozezEngine::MeshCollider>();
        auto* mesh = ZozezEngine::IsAlive(collider) ? Managed::As<ZozezEngine::Mesh>(collider->get_sharedMesh()) : nullptr;
        GameLog(kLevelCheckPrefix + std::string("ground fill ") +
                std::to_string(ZozezEngine::IsAlive(filter) ? filter->get_sharedMesh()->get_vertexCount() : -1) +
                " band " + std::to_string(ZozezEngine::IsAlive(mesh) ? mesh->get_vertexCount() : -1));
    }
    // This is the contraption being built, not a running one, as no run has started yet.
    Contraption* proto = level->get_ContraptionProto();
    if (ZozezEngine::IsAlive(proto))
    {
        const ZozezEngine::Vector3 at = proto->get_transform()->get_position();
        GameLog(kLevelCheckPrefix + std::string("contraption at ") + Number(at.x) + " " + Number(at.y));
    }
}
