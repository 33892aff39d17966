#pragma once
// The engine with scripting for the save-data tests that need game objects, logs or the
// persistent data folder: started once per process, with the game's assembly and a test
// assembly ("SaveDataTests.dll") of small scripts; frames run through the player loop on
// a manual clock.

#include "managed/engine/GameObject.h"
#include "managed/engine/MonoBehaviour.h"
#include "platform/runtime/Reflection.h"
#include "tests/game/savedata/SaveDataTestSupport.h"

#include <string>
#include <vector>

namespace SaveDataTest
{
ZZ_MANAGED_NAMESPACE("SaveDataTests");

// What the test scripts saw, in order.
std::vector<std::string>& Events();

enum class Tint : int32_t
{
    Red = 0,
    Green = 1,
};
ZZ_ENUM(Tint);

// A component whose methods bindings call.
class Bound : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(Bound, ZozezEngine::MonoBehaviour);

public:
    void Take(int32_t count, System::String* label);
    ZZ_METHOD(Take);
    ZZ_PARAMETER_NAMES("count", "label");
    void Paint(Tint tint, bool twice);
    ZZ_METHOD(Paint);
    void Scale(float factor);
    ZZ_METHOD(Scale);
    void One(int32_t count);
    ZZ_METHOD(One);
    void Nothing();
    ZZ_METHOD(Nothing);
    int32_t Sum(int32_t a, int32_t b) { return a + b; }
    ZZ_METHOD(Sum);
};

// Hears the localised-text notification sent upwards from below it.
class TextChangedReceiver : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(TextChangedReceiver, ZozezEngine::MonoBehaviour);

public:
    // Records "text changed <source name>".
    void OnLocalizedTextChanged(ZozezEngine::GameObject* source);
    ZZ_METHOD(OnLocalizedTextChanged);
    // Records "language <code>".
    void OnLanguageChanged(System::String* code);
    ZZ_METHOD(OnLanguageChanged);
};

// A type a binding creates, and the factory registered for it.
class Made : public System::Object
{
    ZZ_CLASS(Made, System::Object);

public:
    ZZ_FIELD(int32_t, size);
    ZZ_FIELD(System::String*, label);
    void Ctor(int32_t madeSize, System::String* madeLabel);
    ZZ_CONSTRUCTOR(Ctor);
    static void Use(Made* made);
    ZZ_METHOD(Use);
};
} // namespace SaveDataTest

void StartSaveDataEngine();
// One player-loop frame of the given seconds of process time.
void RunSaveDataFrame(double seconds = 0.1);

class SaveDataEngineTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // A new game object, destroyed at the end of the test.
    ZozezEngine::GameObject* Make(const char* name);
    // An empty temporary folder as the persistent data folder until the test ends.
    std::string UseTemporaryDocuments(const char* tag);

private:
    std::vector<int32_t> m_Made;
};
