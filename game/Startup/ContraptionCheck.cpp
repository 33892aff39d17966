/*
 * Drives four contraption runs through a state machine held in stage, steps and framesAfter.
 * FixedUpdate counts physics steps and decides when a run is over. For the flyer and the hanger it
 * then sets framesAfter, which hands control to Update until the settling frames have passed.
 * Update logs the break, destroys the run and builds the next one. Both callbacks work on running
 * and watched, which are replaced whenever a new run is built.
 */
#include "game/Startup/ContraptionCheck.h"

#include "game/Startup/GameLog.h"
#include "game/core/GameBehaviour.h"
#include "game/core/GameData.h"
#include "game/core/contraption/Contraption.h"
#include "game/core/contraption/JointPlate.h"
#include "game/core/parts/MotorWheelPart.h"
#include "game/core/parts/WheelPart.h"
#include "game/savedata/LevelDataLoader.h"
#include "managed/engine/Application.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Class.h"

#include <cstdio>
#include <string>

namespace
{
using ZozezEngine::Vector3;

// The runs in the order they happen. FixedUpdate makes the moves from rolling to thrown and from
// climbing to done, Update the two between them. The last value makes both callbacks return at
// once.
enum CheckStage : int32_t
{
    kCheckRolling,
    kCheckThrown,
    kCheckHanging,
    kCheckClimbing,
    kCheckDone
};

// Physics steps a run may take to break before its result is logged anyway.
constexpr int32_t kCheckBreakSteps = 150;
// Frames after a break: the clean-up takes one, the group search one step per frame.
constexpr int32_t kCheckSettleFrames = 12;

// Passes exactly two doubles, so the format may hold at most two floating-point conversions. Text
// beyond 95 characters is cut off.
std::string CheckFormat(const char* format, double a, double b)
{
    char text[96];
    std::snprintf(text, sizeof(text), format, a, b);
    return text;
}

const char* CheckTruth(bool value)
{
    return value ? "True" : "False";
}
} // namespace

// The returned copy is the caller's to end: FixedUpdate and Update destroy its game object before
// they build the next run.
Contraption* ContraptionCheck::BuildAndRun(const char* name, Contraption* builder, ZozezEngine::TextAsset* record)
{
    ContraptionDataset* dataset = LevelDataLoader::LoadContraptionDatasetAsset(record);
    GameData* data = GameBehaviour::get_GameData();
    int32_t placed = 0;
    for (ContraptionDatasetUnit* unit : *dataset->get_Units())
    {
        ZozezEngine::GameObject* prefab = data->GetPart(unit->partType);
        // A unit without a prefab is skipped, so the placed count logged below can be smaller than
        // the record's unit count.
        if (prefab == nullptr)
        {
            GameLog(kPrefix + std::string(name) + " has no prefab for type " + std::to_string(unit->partType));
            continue;
        }
        auto* made = ZozezEngine::Object::Instantiate(prefab);
        auto* part = static_cast<ZozezEngine::GameObject*>(made)->GetComponent<ContraptionPart>();
        // Rotation and flip are set first, so the part already has its final orientation when the
        // builder receives it.
        part->SetRotation(unit->rot);
        if (unit->flipped)
            part->SetFlipped(true);
        builder->PlacePart(unit->x, unit->y, part, true);
        ++placed;
    }
    // Readiness is only reported; the clone is made and run whichever way it comes out.
    GameLog(kPrefix + std::string(name) + " placed " + std::to_string(placed) + " ready " +
            CheckTruth(builder->IsReadyToRun()));
    Contraption* copy = builder->Clone();
    // Only the clone takes part in the run, so the builder's own objects are switched off.
    builder->SetHierarchyActive(false);
    copy->CreateDataset();
    JointPlate::AddToRun(copy);
    GameLog(kPrefix + std::string(name) + " running " + CheckTruth(copy->get_IsRunning()) + " joints " +
            std::to_string(copy->get_Joints()->Count()) + " groups " + std::to_string(copy->get_Groups()->Count()));
    // The starting figure against which LogBreak's count of plates left can be compared.
    GameLog(kPrefix + std::string("plates ") + name + " " + std::to_string(CountPlates(copy)));
    return copy;
}

// Looks at the direct children of each part and adds at most one per child; a plate nested deeper
// is not counted.
int32_t ContraptionCheck::CountPlates(Contraption* contraption)
{
    int32_t count = 0;
    for (ContraptionPart* part : *contraption->get_Parts())
    {
        ZozezEngine::Transform* transform = part->get_transform();
        for (int32_t i = 0; i < transform->get_childCount(); ++i)
            if (ZozezEngine::IsAlive(transform->GetChild(i)->GetComponent<JointPlate>()))
                ++count;
    }
    return count;
}

void ContraptionCheck::Start()
{
    // The content's part prefabs: their type, family and power.
    for (ZozezEngine::GameObject* prefab : *GameBehaviour::get_GameData()->partPrefabs)
    {
        ContraptionPart* part = prefab->GetComponent<ContraptionPart>();
        if (part == nullptr)
            continue;
        GameLog(kPrefix + std::string("prefab ") + std::to_string(part->partType) + " " +
                Managed::GetObjectClass(part)->m_Name +
                CheckFormat(" power %.2f weight %.2f", part->power, part->weight));
    }
    stage = kCheckRolling;
    steps = 0;
    running = BuildAndRun("car", carBuilder, carRecord);
    watched = running->get_CentralPart();
    // Taken right after the build, as the zero point for the distances logged when the roll ends.
    startPosition = watched->get_transform()->get_position();
}

void ContraptionCheck::FixedUpdate()
{
    // Steps stand still while framesAfter is above zero, so a run that is settling is not judged a
    // second time.
    if (stage == kCheckDone || framesAfter > 0)
        return;
    ++steps;
    // The count is already 1 at the first test and returns to 0 with each new run, so rollSteps
    // must be at least 1; with 100, the roll ends on the hundredth step.
    if (stage == kCheckRolling && steps == rollSteps)
    {
        const Vector3 at = watched->get_transform()->get_position();
        GameLog(kPrefix + CheckFormat("car rolled %.3f %.3f", at.x - startPosition.x, at.y - startPosition.y) +
                CheckFormat(" depth %.4f broken %.0f", at.z - startPosition.z, running->get_JointBroken() ? 1.0 : 0.0));
        // The free wheel's rolling loop follows its speed.
        if (auto* wheel = running->FindPartAt(0, 0)->get_gameObject()->GetComponent<WheelPart>())
        {
            ZozezEngine::AudioSource* loop = wheel->get_RollSound();
            // A volume of -1 means there is no live audio source, which keeps it apart from a
            // silent loop at 0.
            GameLog(kPrefix + CheckFormat("car wheel speed %.4f loop %.4f", wheel->SpeedAlong(wheel->rollDirection),
                                          ZozezEngine::IsAlive(loop) ? loop->get_volume() : -1.0));
        }
        Destroy(running->get_gameObject());

        stage = kCheckThrown;
        steps = 0;
        running = BuildAndRun("flyer", flyerBuilder, flyerRecord);
        // The part farthest to the right is the nose that meets the wall.
        watched = nullptr;
        // The null test takes the first part whatever its column, even a negative one. The strict
        // comparison keeps the earliest part when several share the largest column.
        for (ContraptionPart* part : *running->get_Parts())
            if (watched == nullptr || part->gridX > watched->gridX)
                watched = part;
        // Every part gets the same velocity, so the build sets off as one body instead of pulling
        // at its joints.
        for (ContraptionPart* part : *running->get_Parts())
            part->get_Body()->set_velocity(Vector3(throwSpeed, 0.0F, 0.0F));
        return;
    }
    // A flyer that does not break within 150 steps goes the same way, and its log line then shows
    // jointBroken False.
    if (stage == kCheckThrown && (running->get_JointBroken() || steps == kCheckBreakSteps))
    {
        framesAfter = 1;
        return;
    }
    if (stage == kCheckHanging && (running->get_JointBroken() || steps == kCheckBreakSteps))
        framesAfter = 1;
    if (stage == kCheckClimbing && steps == rollSteps)
    {
        const Vector3 at = watched->get_transform()->get_position();
        // The motorcar's record must put a motor wheel at cell 0,0, since the drive figures are
        // read from it.
        auto* wheel = running->FindPartAt(0, 0)->get_gameObject()->GetComponent<MotorWheelPart>();
        // The last figure is the speed minus the maximum: 4.5 against a maximum of 5 prints
        // -0.5000.
        GameLog(kPrefix + CheckFormat("motorcar climbed %.3f %.3f", at.x - startPosition.x, at.y - startPosition.y) +
                CheckFormat(" drive %.4f over %.4f", wheel->drive,
                            wheel->SpeedAlong(wheel->driveDirection) - wheel->maxSpeed));
        Finish();
    }
}

void ContraptionCheck::Update()
{
    if (stage == kCheckDone || framesAfter == 0)
        return;
    // The count enters at 1, so ten updates return here and the eleventh, which reaches 12, goes
    // on.
    if (++framesAfter < kCheckSettleFrames)
        return;
    framesAfter = 0;
    if (stage == kCheckThrown)
    {
        // Must come before the destroy and the rebuild, because LogBreak reads running and
        // watched.
        LogBreak("flyer");
        Destroy(running->get_gameObject());
        stage = kCheckHanging;
        steps = 0;
        running = BuildAndRun("hanger", hangerBuilder, hangerRecord);
        // The central part holds the build in place; the part farthest out is the weight.
        running->get_CentralPart()->get_Body()->set_isKinematic(true);
        watched = nullptr;
        for (ContraptionPart* part : *running->get_Parts())
            if (watched == nullptr || part->gridX > watched->gridX)
                watched = part;
        return;
    }
    // Only the hanging run gets this far, as framesAfter is set in no stage other than thrown and
    // hanging.
    LogBreak("hanger");
    Destroy(running->get_gameObject());
    stage = kCheckClimbing;
    steps = 0;
    running = BuildAndRun("motorcar", motorBuilder, motorRecord);
    watched = running->get_CentralPart();
    startPosition = watched->get_transform()->get_position();
    // Only the motor wheels are activated here; the other parts are left as the build made them.
    for (ContraptionPart* part : *running->get_Parts())
        if (Managed::IsInstance<MotorWheelPart>(part))
            part->Activate();
}

void ContraptionCheck::LogBreak(const char* name)
{
    bool inRecords = false;
    // True if at least one joint record still names the watched part on either side; a part that
    // has lost all its joints gives False.
    for (const JointRecord& record : *running->get_Joints())
        inRecords = inRecords || record.partA == watched || record.partB == watched;
    ContraptionPart* central = running->get_CentralPart();
    GameLog(kPrefix + std::string(name) + " jointBroken " + CheckTruth(running->get_JointBroken()) + " partBroken " +
            CheckTruth(watched->get_Broken()) + " inRecords " + CheckTruth(inRecords) + " joints " +
            std::to_string(running->get_Joints()->Count()) + " groups " +
            std::to_string(running->get_Groups()->Count()) + " apart " +
            CheckTruth(watched->get_GroupIndex() != central->get_GroupIndex()));
    GameLog(kPrefix + std::string("plates ") + name + " left " + std::to_string(CountPlates(running)));
}

void ContraptionCheck::Finish()
{
    // Set before the quit, so a callback that still runs afterwards does nothing.
    stage = kCheckDone;
    GameLog(kPrefix + std::string("done"));
    ZozezEngine::Application::Quit();
}
