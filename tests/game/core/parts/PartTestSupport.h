#pragma once
// The part families' tests: the contraption tests' player and fixture with a sound manager,
// the families' sounds (silent looping clips) in the game data, and builders for wheels and
// parts with children the families look up by name.

#include "game/core/parts/PartSounds.h"
#include "tests/game/core/contraption/ContraptionTestSupport.h"

#include <functional>

class SoundManager;

class PartFamilyTest : public ContraptionTest
{
protected:
    void SetUp() override;

    // A part of the family on a unit box, with the named children (empty child objects)
    // made before its awake.
    template <class T> T* Family(int32_t type, int32_t kind, std::initializer_list<const char*> children = {})
    {
        ZozezEngine::GameObject* object = InactivePartObject(children);
        T* part = object->AddComponent<T>();
        part->partType = type;
        part->connectionKind = kind;
        object->SetActive(true);
        return part;
    }
    // An empty child object, at its parent's origin.
    ZozezEngine::GameObject* AddChild(ZozezEngine::Component* parent, const char* name);
    ZozezEngine::GameObject* InactivePartObject(std::initializer_list<const char*> children);
    // A wheel of the family: the box becomes a sphere of radius 0.5 on the part, with the
    // turning visual as a child (carrying the sphere itself when onHub).
    template <class T> T* Wheel(int32_t type, bool onHub)
    {
        T* wheel = MakePart<T>(type, 2, "wheel");
        MakeWheelShape(wheel, onHub);
        return wheel;
    }
    // Places, clones and starts the run of a built contraption; the running copy.
    Contraption* Run(Contraption* built);
    // The same as the level's running contraption, with the level in its running state.
    Contraption* RunInLevel(Contraption* built, LevelManager* level);
    // Gives the object's collider a material of that friction that wins over the parts'
    // (combined by the lower value).
    void Slippery(ZozezEngine::GameObject* object, float friction);
    // For a part whose frame leaves out the part base's per-frame work: addPart puts the part
    // on the inactive object, which is then woken; a surface's material left on its collider
    // by a contact must stay through the part's frame, where that work would put the part's
    // own material back.
    void ExpectItsFrameKeepsATouchedMaterial(ZozezEngine::GameObject* object, const std::function<void()>& addPart);
    // The contraption's attach counter of the part type and facing (0 without one).
    static int32_t AttachCount(Contraption* run, int32_t type, int32_t facing);
    // The running copy's component of the class on the part in that cell.
    template <class T> static T* At(Contraption* run, int32_t x, int32_t y)
    {
        ContraptionPart* part = run->FindPartAt(x, y);
        return part != nullptr ? part->get_gameObject()->GetComponent<T>() : nullptr;
    }
    // A contact with the other object's collider at that relative speed (no contact points),
    // as the physics reports it to the part.
    static ZozezEngine::Collision* Hit(ZozezEngine::GameObject* other, float speed);
    // A silent looping source prefab.
    ZozezEngine::AudioSource* LoopPrefab(const char* name);

    SoundManager* m_Sounds = nullptr;
    PartSounds* m_PartSounds = nullptr;

private:
    void MakeWheelShape(ContraptionPart* wheel, bool onHub);
};
