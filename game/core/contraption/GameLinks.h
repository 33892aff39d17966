#pragma once
// The contraption's calls into scripts of the areas above it (the level manager, the
// persistent progress, the achievement manager, the scene flow and the part families),
// resolved by class and method name once and cached. A class that is not loaded counts
// as an absent manager or component. Main thread.

#include "managed/engine/Component.h"
#include "platform/runtime/Class.h"

class Contraption;

// The test of a count against an achievement's threshold, handed to the achievement
// manager as its threshold delegate: reached when the count is at least the threshold.
class CountThreshold : public System::Object
{
    ZZ_CLASS(CountThreshold, System::Object);

public:
    ZZ_FIELD(int32_t, count);

    bool Reached(int32_t threshold) { return count >= threshold; }
    ZZ_METHOD(Reached);
};

namespace GameLinks
{
// The method of a loaded game class (own or inherited), or null; cached by name.
const Managed::Method* FindGameMethod(const char* className, const char* method, int argumentCount);
// The loaded game class of that name, or null.
Managed::Class* FindGameClass(const char* className);
// Calls the method on target (null for static ones) and unboxes the result.
bool CallBool(System::Object* target, const Managed::Method* method, void** args = nullptr);
int32_t CallInt(System::Object* target, const Managed::Method* method, void** args = nullptr);
float CallFloat(System::Object* target, const Managed::Method* method, void** args = nullptr);
System::Object* CallObject(System::Object* target, const Managed::Method* method, void** args = nullptr);

// ---- The level manager (absent: false, 0, null) ----
System::Object* LevelManager();
bool HasLevelManager();
// The level manager's running contraption, when it lives.
Contraption* LevelRunningContraption();
// While one lives, a search for the level manager that found none is not made again: a run
// start asks once per part, and each search walks every object of the scene.
class LevelSearchScope
{
public:
    LevelSearchScope();
    ~LevelSearchScope();
    LevelSearchScope(const LevelSearchScope&) = delete;
    LevelSearchScope& operator=(const LevelSearchScope&) = delete;
};
int32_t LevelGameState();
bool LevelUsesColliderCopies();
bool LevelMovesHeldCentralParts();
bool LevelRequiresConnectedSupports();
int32_t LevelRowCount();
int32_t LevelMinX();
int32_t LevelMaxX();
bool LevelRequiresPartType36();
bool LevelRequiresPartType42();
// Nothing without a level manager.
void LevelSetGameState(int32_t state);
// The level manager's bounds record (left x, top y, width, height); false without one.
bool LevelBoundsRecord(float& left, float& top, float& width, float& height);
// Raise NullReferenceException without a level manager.
System::String* LevelContraptionProgressKey();
System::String* LevelContraptionSaveName();

// ---- Persistent progress (its static GetInt, SetInt and Save) and achievements ----
int32_t ProgressGetInt(const char* key, int32_t defaultValue);
// Local target.
void ProgressSetInt(System::String* key, int32_t value);
float ProgressGetFloat(const char* key, float defaultValue);
void ProgressSave();
bool HasAchievementManager();
void ReportProgress(const char* id, double progress);
// Offers the achievement to the manager's ReportIfReached with a test of count against its
// threshold; an id the data table does not hold reports nothing. True when it reported;
// false without an achievement manager.
bool ReportIfCountReached(const char* id, double progress, int32_t count);
// The same with the test method (int threshold -> bool) of a test object.
bool ReportIfReachedBy(const char* id, double progress, System::Object* test, const Managed::Method* method);
// Offers the tiers in order, highest first, with the count's at-least test; stops at the
// first one reported. Each rise of the count by one reaches at most the next tier, so the
// tiers below the one reported were reported when the count reached them.
void ReportHighestCountReached(const char* const* ids, int32_t idCount, int32_t count);
bool GameFlowIsInLevel();
// The scene flow's game state; 0 without a game-flow manager.
int32_t GameFlowGameState();
// The flag of the data table's record for the key; false without a table or a record.
bool DataTableFlag(const char* key);

// ---- Part families ----
// The component of that class on the game object, or null (also when the class is absent).
ZozezEngine::Component* FamilyComponent(ZozezEngine::Component* owner, const char* className);
// The object is an instance of the loaded class of that name.
bool IsFamilyInstance(System::Object* object, const char* className);
} // namespace GameLinks
