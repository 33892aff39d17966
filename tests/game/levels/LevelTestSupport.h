#pragma once
// The level builder's test player: the headless game player with the ground shaders, a
// probe script whose members cover every value kind descriptions set (all but "secret" on
// the settable list) and that records what it sees of the building flag, and helpers that
// write level data. Main thread.

#include "game/levels/LevelData.h"
#include "game/levels/LevelDataBuilder.h"
#include "managed/engine/Bounds.h"
#include "managed/engine/Color.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Vector3.h"
#include "platform/runtime/List.h"
#include "tests/game/GameTestPlayer.h"

#include <string>
#include <vector>

namespace LevelTests
{
class ProbeItem : public System::Object
{
    ZZ_CLASS(ProbeItem, System::Object);

public:
    ZZ_FIELD(int32_t, weight);
};

// A holder whose elements are reached through its array property.
class ProbeShelf : public System::Object
{
    ZZ_CLASS(ProbeShelf, System::Object);

public:
    using ItemArray = Managed::Array<ProbeItem*>;

    ZZ_FIELD(ItemArray*, held);

    ItemArray* get_array() { return held; }
    ZZ_METHOD(get_array);
    void set_array(ItemArray* value) { held = value; }
    ZZ_METHOD(set_array);
};

enum class ProbeMode : int32_t
{
    Idle = 0,
    Busy = 1,
};
ZZ_ENUM(ProbeMode);

class LevelProbe : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(LevelProbe, ZozezEngine::MonoBehaviour);

public:
    using IntList = System::Collections::Generic::List<int32_t>;
    using ItemList = System::Collections::Generic::List<ProbeItem*>;
    using ObjectList = System::Collections::Generic::List<ZozezEngine::Object*>;

    ZZ_FIELD(int32_t, count);
    ZZ_PRIVATE_FIELD(float, speed);
    ZZ_FIELD(System::String*, label);
    ZZ_FIELD(bool, flag);
    ZZ_FIELD(ProbeMode, mode);
    ZZ_FIELD(ZozezEngine::Vector3, offset);
    ZZ_FIELD(ZozezEngine::Color, tint);
    ZZ_FIELD(ZozezEngine::Quaternion, turn);
    ZZ_FIELD(ZozezEngine::Bounds, area);
    ZZ_FIELD(ZozezEngine::Object*, target);
    ZZ_FIELD(IntList*, numbers);
    ZZ_FIELD(ItemList*, items);
    ZZ_FIELD(ObjectList*, targets);
    ZZ_FIELD(ProbeShelf*, shelf);
    ZZ_FIELD(int32_t, secret);
    ZZ_FIELD(int32_t, loadedMessages);
    ZZ_FIELD(int32_t, awakeSawBuilding);
    ZZ_FIELD(int32_t, startSawBuilding);

    void Awake() { awakeSawBuilding = LevelDataBuilder::get_IsBuilding() ? 1 : 0; }
    ZZ_METHOD(Awake);
    void Start() { startSawBuilding = LevelDataBuilder::get_IsBuilding() ? 1 : 0; }
    ZZ_METHOD(Start);
    void OnDataLoaded() { ++loadedMessages; }
    ZZ_METHOD(OnDataLoaded);
    float get_Speed() { return speed; }
    // A property only: descriptions reach it through its setter.
    void set_Power(float value) { speed = value * 10.0F; }
    ZZ_METHOD(set_Power);
};

// Starts the player once with the probe's classes and the ground shaders and textures.
void StartLevelPlayer();

// Object nodes and groups for level data written in tests.
LevelNode ObjectNode(std::string name, int16_t prefab, LevelVector3 position = {}, LevelVector3 rotation = {},
                     LevelVector3 scale = {1.0F, 1.0F, 1.0F});
LevelNode GroupNode(std::string name, LevelVector3 position, std::vector<LevelNode> children);
Managed::Array<uint8_t>* Bytes(const std::vector<uint8_t>& bytes);
Managed::Array<uint8_t>* LevelBytes(const LevelData& data);
} // namespace LevelTests
