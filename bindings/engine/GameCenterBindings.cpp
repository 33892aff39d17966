// Internal calls of the managed Game Center platform and its leaderboard loader over the
// engine's Game Center layer, and the layer's way back: the script target that calls the
// platform's static handlers and a loader's result setters by name, builds the managed
// records they take and makes textures from player photos. Main thread.

#include "bindings/engine/BindingConventions.h"

#include "foundation/Allocator/MemoryLabels.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureImageLoading.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Platform/GameCenter.h"
#include "platform/gamekit/GameKit.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/Image.h"
#include "platform/runtime/Invoke.h"
#include "platform/runtime/ObjectLayout.h"
#include "platform/runtime/Objects.h"

#include <cstdint>
#include <string>
#include <vector>

namespace
{
// Lets managed leaderboard objects drive native score loaders, and carries native Game Center
// results back into managed code. Outgoing calls keep the native loader's pointer inside the
// managed object, so loading, polling and disposing all work on that one slot. Results return
// through a single static target object, which looks managed methods up by name and argument
// count, packs the values into mirror records and invokes them. A class or method that isn't found
// ends the delivery quietly. InstallGameCenterScriptTarget hands the target to the engine layer.
constexpr const char* kGameCenterNamespace = "ZozezEngine.SocialPlatforms.GameCenter";
constexpr const char* kPlatformClass = "GameCenterPlatform";
// Width and height in pixels of the texture MakeTexture starts from, before photo data is loaded
// into it.
constexpr int32_t kBlankImageSize = 76;

// The managed records as the platform declares them.
struct ScriptUserProfileData
{
    // Records are passed to managed code by address, so field order, widths and padding must match
    // the managed declaration. Flags such as isFriend are therefore 32-bit integers here, not
    // bool.
    ScriptingStringPtr userName;
    ScriptingStringPtr userID;
    int32_t isFriend;
    ScriptingObjectPtr image;
};

struct ScriptAchievementDescriptionData
{
    ScriptingStringPtr identifier;
    ScriptingStringPtr title;
    ScriptingObjectPtr image;
    ScriptingStringPtr achievedDescription;
    ScriptingStringPtr unachievedDescription;
    int32_t hidden;
    int32_t points;
};

// Written straight into the elements of a managed array, with sizeof of this struct as the element
// stride. A size that differs from the managed one would misplace each element after the first.
struct ScriptAchievementData
{
    ScriptingStringPtr identifier;
    double percentCompleted;
    int32_t completed;
    int32_t hidden;
    int32_t lastReportedDate;
};

struct ScriptScoreData
{
    ScriptingStringPtr category;
    // The 64-bit score travels as two halves, low unsigned and high signed; ScoreRecord does the
    // split.
    uint32_t valueLow;
    int32_t valueHigh;
    int32_t date;
    ScriptingStringPtr formattedValue;
    ScriptingStringPtr playerID;
    int32_t rank;
};

// Instance ID 0 stands for no texture and becomes a managed null, which matches the 0 MakeTexture
// returns when it fails.
ScriptingObjectPtr TextureObject(int32_t instanceID)
{
    return instanceID != 0 ? InstanceIDToScriptingObject(instanceID, 0) : nullptr;
}

ScriptScoreData ScoreRecord(const GcScoreData& score)
{
    ScriptScoreData record{};
    record.category = scripting_string_new(score.category.c_str());
    // The cast to unsigned comes first so that the shift below brings in zeros and the halves are
    // plain bit patterns. A score of 5000000000 gives low 705032704 and high 1; a score of -1
    // gives low 4294967295 and high -1.
    record.valueLow = static_cast<uint32_t>(static_cast<uint64_t>(score.value));
    record.valueHigh = static_cast<int32_t>(static_cast<uint64_t>(score.value) >> 32);
    record.date = score.date;
    record.formattedValue = scripting_string_new(score.formattedValue.c_str());
    record.playerID = scripting_string_new(score.playerID.c_str());
    record.rank = score.rank;
    return record;
}

// Copies the managed strings into native ones, so the result no longer depends on the array. A
// null array gives an empty list, just as an array of length 0 does.
std::vector<std::string> StringsOf(ScriptingArrayPtr array)
{
    std::vector<std::string> strings;
    if (array == nullptr)
        return strings;
    const int32_t length = scripting_array_length(array);
    strings.reserve(static_cast<size_t>(length));
    for (int32_t i = 0; i < length; ++i)
        strings.push_back(MonoStringToCpp(static_cast<ScriptingStringPtr>(scripting_array_get_ref(array, i))));
    return strings;
}

// Calls managed methods by name; a script exception is logged and goes no further.
class ScriptTarget final : public GameCenterScriptTarget
{
public:
    void Invoke(const char* method) override { CallPlatform(method, nullptr, 0); }
    void Invoke(const char* method, int32_t value) override
    {
        // Resolved here rather than through CallPlatform, because the parameter's type decides
        // which argument is built.
        const Managed::Method* target = PlatformMethod(method, 1);
        if (target == nullptr)
            return;
        // The result handlers of reports take a bool, the others an int.
        bool flag = value != 0;
        // The invocation reads a value argument through its address with the width of the declared
        // parameter. A bool handler must see a real bool: with value 256, the integer's lowest
        // byte is 0 and could read as false, while flag is true.
        void* args[] = {TakesBool(target) ? static_cast<void*>(&flag) : static_cast<void*>(&value)};
        Call(target, nullptr, args);
    }
    void InvokeUser(const char* method, const GcUserProfileData& user, int32_t index) override
    {
        ScriptUserProfileData record{scripting_string_new(user.userName.c_str()),
                                     scripting_string_new(user.userID.c_str()), user.isFriend,
                                     TextureObject(user.image)};
        // Value types are passed as the address of a local, so record and index have to stay alive
        // until the call returns.
        void* args[] = {&record, &index};
        CallPlatform(method, args, 2);
    }
    void InvokeTexture(const char* method, int32_t texture, int32_t index) override
    {
        // A texture is a reference type, so the object pointer itself is the argument, while the
        // integer index goes by address.
        void* args[] = {TextureObject(texture), &index};
        CallPlatform(method, args, 2);
    }
    void InvokeDescription(const char* method, const GcAchievementDescriptionData& d, int32_t index) override
    {
        ScriptAchievementDescriptionData record{scripting_string_new(d.identifier.c_str()),
                                                scripting_string_new(d.title.c_str()),
                                                TextureObject(d.image),
                                                scripting_string_new(d.achievedDescription.c_str()),
                                                scripting_string_new(d.unachievedDescription.c_str()),
                                                d.hidden,
                                                d.points};
        void* args[] = {&record, &index};
        CallPlatform(method, args, 2);
    }
    void InvokeAchievements(const char* method, const std::vector<GcAchievementData>& achievements) override
    {
        // Null here means the record class wasn't found, and the handler isn't called. An empty
        // list still reaches the handler, as an array of length 0.
        ScriptingArrayPtr array = NewRecordArray("GcAchievementData", achievements.size());
        if (array == nullptr)
            return;
        for (size_t i = 0; i < achievements.size(); ++i)
        {
            const GcAchievementData& a = achievements[i];
            // The elements are value records stored inline in the array, so each is filled in
            // place through its address instead of being set as a reference.
            auto* record = static_cast<ScriptAchievementData*>(
                scripting_array_element_ptr(array, static_cast<int32_t>(i), sizeof(ScriptAchievementData)));
            *record = ScriptAchievementData{scripting_string_new(a.identifier.c_str()), a.percentCompleted, a.completed,
                                            a.hidden, a.lastReportedDate};
        }
        void* args[] = {array};
        CallPlatform(method, args, 1);
    }
    void InvokeScores(const char* method, const std::vector<GcScoreData>& scores) override
    {
        void* args[] = {ScoreArray(scores)};
        if (args[0] != nullptr)
            CallPlatform(method, args, 1);
    }
    // The owner is the managed loader object, passed as an untyped pointer; CallLoader casts it
    // back and ignores a null one.
    void SetLeaderboardScores(void* owner, const std::vector<GcScoreData>& scores) override
    {
        void* args[] = {ScoreArray(scores)};
        if (args[0] != nullptr)
            CallLoader(owner, "SetScores", args);
    }
    void SetLeaderboardLocalScore(void* owner, const GcScoreData& score) override
    {
        ScriptScoreData record = ScoreRecord(score);
        void* args[] = {&record};
        CallLoader(owner, "SetLocalScore", args);
    }
    void SetLeaderboardMaxRange(void* owner, uint32_t maxRange) override
    {
        void* args[] = {&maxRange};
        CallLoader(owner, "SetMaxRange", args);
    }
    void SetLeaderboardTitle(void* owner, const std::string& title) override
    {
        void* args[] = {scripting_string_new(title.c_str())};
        CallLoader(owner, "SetTitle", args);
    }
    // Gives the new texture's instance ID, or 0 if the object can't be produced or its storage
    // can't be set up. With a null photo or one without image bytes, the blank texture is still
    // returned, so a caller gets a valid ID for a player without a picture.
    int32_t MakeTexture(const GameKit::Photo* photo) override
    {
        auto* texture = static_cast<Texture2D*>(Produce(kClassIDTexture2D, 0, kMemBaseObject, kCreateObjectDefault));
        if (texture == nullptr)
            return 0;
        texture->Reset();
        if (!texture->InitTexture(kBlankImageSize, kBlankImageSize, ARGB32, 0, 1, 0))
        {
            // The produced object is taken out of the object registry before giving up, so no ID
            // leads to a texture that has no storage.
            Object::UnregisterObject(texture);
            return 0;
        }
        texture->AwakeFromLoad(AwakeFromLoadMode(4));
        if (photo != nullptr && !photo->png.empty())
            LoadMemoryBufferIntoTexture(*texture, photo->png.data(), photo->png.size(), false, false);
        return texture->GetInstanceID();
    }

private:
    static Managed::Class* PlatformClass()
    {
        return Managed::FindClassInAnyImage(kGameCenterNamespace, kPlatformClass);
    }
    // Matches on name and argument count together, so a handler whose parameter count changes on
    // the managed side is no longer found. Class and method are looked up anew for each call;
    // nothing is cached.
    static const Managed::Method* PlatformMethod(const char* name, int argumentCount)
    {
        Managed::Class* klass = PlatformClass();
        return klass != nullptr ? Managed::FindMethod(klass, name, argumentCount, 0) : nullptr;
    }
    static bool TakesBool(const Managed::Method* method);
    // The exception is collected through the out parameter and logged here, so the engine code
    // that delivered the result carries on normally. Static handlers pass null as self.
    static void Call(const Managed::Method* method, ScriptingObjectPtr self, void** args)
    {
        System::Object* exception = nullptr;
        Managed::Invoke(method, self, args, &exception);
        if (exception != nullptr)
            LogScriptingException(exception, 0, nullptr);
    }
    static void CallPlatform(const char* name, void** args, int argumentCount)
    {
        if (const Managed::Method* method = PlatformMethod(name, argumentCount))
            Call(method, nullptr, args);
    }
    static void CallLoader(void* owner, const char* name, void** args)
    {
        auto* loader = static_cast<ScriptingObjectPtr>(owner);
        if (loader == nullptr)
            return;
        // The setter is searched on the object's own runtime class and must take exactly one
        // parameter, which is why args holds a single entry.
        if (const Managed::Method* method = Managed::FindMethod(Managed::GetObjectClass(loader), name, 1, 0))
            Call(method, loader, args);
    }
    static ScriptingArrayPtr NewRecordArray(const char* className, size_t length)
    {
        Managed::Class* klass = Managed::FindClassInAnyImage(kGameCenterNamespace, className);
        return klass != nullptr ? scripting_array_new(klass, static_cast<int32_t>(length)) : nullptr;
    }
    // Null only tells that the record class is missing; callers test for it before invoking. No
    // scores give an empty array, not null.
    static ScriptingArrayPtr ScoreArray(const std::vector<GcScoreData>& scores)
    {
        ScriptingArrayPtr array = NewRecordArray("GcScoreData", scores.size());
        if (array == nullptr)
            return nullptr;
        for (size_t i = 0; i < scores.size(); ++i)
            *static_cast<ScriptScoreData*>(scripting_array_element_ptr(
                array, static_cast<int32_t>(i), sizeof(ScriptScoreData))) = ScoreRecord(scores[i]);
        return array;
    }
};

// Holds no data of its own. With static storage, the pointer given to the engine layer stays valid
// after installation.
ScriptTarget s_ScriptTarget;

// ---- GameCenterPlatform --------------------------------------------------------------

ScriptingObjectPtr GameCenterPlatform_CUSTOM_Internal_UserImage()
{
    return TextureObject(GameCenterUserImage());
}

// ---- GcLeaderboard ------------------------------------------------------------------

GameCenterScoreLoader*& LoaderSlot(ScriptingObjectPtr self)
{
    // Returns a reference into the managed object's handle field, so assigning through it changes
    // what later calls on the same object see. The caller checks self for null first, since it is
    // dereferenced here.
    return reinterpret_cast<GameCenterScoreLoader*&>(static_cast<Managed::NativeHandleData*>(self)->m_Ptr);
}

// A loader object loaded again frees its previous native loader first.
GameCenterScoreLoader* NewLoader(ScriptingObjectPtr self)
{
    ScriptingNullCheck(self);
    GameCenterScoreLoader*& slot = LoaderSlot(self);
    if (slot != nullptr)
        GameCenterScoreLoaderDispose(slot);
    // The managed object is passed along as the new loader's owner, and the slot is overwritten
    // with the new pointer, replacing the one just disposed.
    slot = GameCenterCreateScoreLoader(self);
    return slot;
}

void GcLeaderboard_CUSTOM_Internal_LoadScores(ScriptingObjectPtr self, ScriptingStringPtr category, int32_t from,
                                              int32_t count, int32_t userScope, int32_t timeScope)
{
    GameCenterScoreLoader* loader = NewLoader(self);
    GameCenterScoreLoaderLoad(loader, MonoStringToCpp(category), from, count, userScope, timeScope);
}

void GcLeaderboard_CUSTOM_Internal_LoadScoresWithUsers(ScriptingObjectPtr self, ScriptingStringPtr category,
                                                       int32_t timeScope, ScriptingArrayPtr userIDs)
{
    // The IDs are copied to native strings before NewLoader disposes the previous loader and
    // creates another.
    const std::vector<std::string> ids = StringsOf(userIDs);
    GameCenterScoreLoader* loader = NewLoader(self);
    GameCenterScoreLoaderLoadWithUsers(loader, MonoStringToCpp(category), timeScope, ids);
}

// A loader object without a native loader is not loading.
bool GcLeaderboard_CUSTOM_Loading(ScriptingObjectPtr self)
{
    ScriptingNullCheck(self);
    const GameCenterScoreLoader* loader = LoaderSlot(self);
    return loader != nullptr && GameCenterScoreLoaderLoading(loader);
}

void GcLeaderboard_CUSTOM_Dispose(ScriptingObjectPtr self)
{
    ScriptingNullCheck(self);
    GameCenterScoreLoader*& slot = LoaderSlot(self);
    if (slot != nullptr)
        GameCenterScoreLoaderDispose(slot);
    // Clearing the slot makes a second dispose do nothing, lets the loading query answer false,
    // and keeps a later load from disposing the same native loader again.
    slot = nullptr;
}
} // namespace

bool ScriptTarget::TakesBool(const Managed::Method* method)
{
    // The count is tested first, so the first parameter is read only when there is one.
    return method->ParameterCount() == 1 && method->m_Parameters[0]->m_Code == Managed::ElementType::Boolean;
}

void InstallGameCenterScriptTarget()
{
    SetGameCenterScriptTarget(&s_ScriptTarget);
}

#include "bindings/engine/GameCenterCalls.inc"
