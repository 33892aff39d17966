#pragma once
// JointPlate: the plate that shows where two neighbouring parts of a contraption are joined,
// a small steel plate with two bolts across their seam. A run lays one on every standard
// joint between grid neighbours, on the pair's first part so that it moves with it; when the
// joint breaks the plate comes off and falls away turning (an EjectedPiece, with its sound)
// and the joint-break notice sounds the snap. The build view lays the same plates, under a
// parent of its own, between the parts that will be joined. The plate is the resource prefab
// kPrefabResource; without it nothing is shown. Main thread.

#include "managed/engine/GameObject.h"
#include "managed/engine/MonoBehaviour.h"

class Contraption;
class ContraptionPart;

class JointPlate : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(JointPlate, ZozezEngine::MonoBehaviour);

public:
    static constexpr const char* kPrefabResource = "Parts/JointPlate";
    // In front of the parts' plane, behind the build grid's marks.
    static constexpr float kLift = 0.03F;
    // The dropped plate: its fall's speed (away from the seam and up), spin and life.
    static constexpr float kDropSpeed = 2.5F;
    static constexpr float kDropSpin = 540.0F;
    static constexpr float kDropSeconds = 1.2F;

    ZZ_FIELD(ContraptionPart*, partA);
    ZZ_FIELD(ContraptionPart*, partB);

    // A plate across the seam of the two parts (grid neighbours), a child of parent; null
    // without the prefab or when they are not neighbours.
    static JointPlate* Place(ContraptionPart* a, ContraptionPart* b, ZozezEngine::Transform* parent);
    // A plate on every standard joint of the running contraption between grid neighbours.
    static void AddToRun(Contraption* running);
    // The joint between the two parts broke: its plate falls away and the snap sounds.
    static void Drop(ContraptionPart* a, ContraptionPart* b);
    // The plate of the pair among the parts' children, or null.
    static JointPlate* Find(ContraptionPart* a, ContraptionPart* b);

private:
    static bool Neighbours(ContraptionPart* a, ContraptionPart* b);
};
