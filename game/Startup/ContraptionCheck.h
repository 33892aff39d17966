#pragma once
// ContraptionCheck: a start-up script that proves the contraption end to end in the player.
// It runs four builds one after the other, each loaded from a saved record (a text asset),
// placed part by part from the game data's prefabs into its building contraption, checked
// for readiness, cloned and run: a car on free wheels on the slope, a flyer thrown at a
// wall, a hanger whose far end carries a weight, and a car on motor wheels with an engine
// that climbs the slope once its wheels are switched on. It logs what each run did
// (distance rolled, the rolling loop, parts broken off, joint records, groups, the drive,
// the joint plates laid and those a break dropped) and quits. Main thread.

#include "game/core/contraption/Contraption.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Resources.h"
#include "managed/engine/Vector3.h"

class ContraptionCheck : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(ContraptionCheck, ZozezEngine::MonoBehaviour);

public:
    static constexpr const char* kPrefix = "ContraptionCheck: ";

    ZZ_FIELD(Contraption*, carBuilder);
    ZZ_FIELD(Contraption*, flyerBuilder);
    ZZ_FIELD(Contraption*, hangerBuilder);
    ZZ_FIELD(Contraption*, motorBuilder);
    ZZ_FIELD(ZozezEngine::TextAsset*, carRecord);
    ZZ_FIELD(ZozezEngine::TextAsset*, flyerRecord);
    ZZ_FIELD(ZozezEngine::TextAsset*, hangerRecord);
    ZZ_FIELD(ZozezEngine::TextAsset*, motorRecord);
    // Physics steps the car rolls for.
    ZZ_FIELD(int32_t, rollSteps);
    // Speed the flyer is thrown at the wall with.
    ZZ_FIELD(float, throwSpeed);

    ZZ_PRIVATE_FIELD(int32_t, stage);
    ZZ_PRIVATE_FIELD(int32_t, steps);
    ZZ_PRIVATE_FIELD(int32_t, framesAfter);
    ZZ_PRIVATE_FIELD(Contraption*, running);
    ZZ_PRIVATE_FIELD(ContraptionPart*, watched);
    ZZ_PRIVATE_FIELD(ZozezEngine::Vector3, startPosition);

    void Start();
    ZZ_METHOD(Start);
    void FixedUpdate();
    ZZ_METHOD(FixedUpdate);
    void Update();
    ZZ_METHOD(Update);

private:
    // Places the record's units into the builder, logs its readiness, clones and starts the
    // run; the running copy.
    Contraption* BuildAndRun(const char* name, Contraption* builder, ZozezEngine::TextAsset* record);
    // Logs how a break left the run: the watched part, its records, the groups and the
    // plates still on its parts.
    void LogBreak(const char* name);
    // The joint plates on the contraption's parts.
    static int32_t CountPlates(Contraption* contraption);
    void Finish();
};
