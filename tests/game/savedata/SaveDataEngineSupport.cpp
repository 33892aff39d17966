/*
 * Runs the engine for the save-data tests on a clock that moves only when a frame is asked for.
 * The first SetUp starts the engine for the whole process, and each SetUp empties the event log
 * that the test scripts write to. TearDown destroys the objects handed out by Make, runs a frame
 * and puts the default folder queries back. Clock, log and documents path are shared by the
 * process, so the time a test has used up carries over to the next.
 */
#include "tests/game/savedata/SaveDataEngineSupport.h"

#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingTermination.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Time/TimeManager.h"
#include "game/savedata/GameAssembly.h"
#include "game/savedata/TypeBinding.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/Reflection.h"
#include "tests/support/TestEnvironment.h"
#include "tools/DataBuilder/DefaultDataFolder.h"

#include <filesystem>
#include <mutex>

namespace SaveDataTest
{
std::vector<std::string>& Events()
{
    static std::vector<std::string> events;
    return events;
}

void Bound::Take(int32_t count, System::String* label)
{
    Events().push_back("Take " + std::to_string(count) + " " + Managed::ToUtf8(label));
}

// The tint is logged as its number: Green with twice set gives "Paint 1 twice".
void Bound::Paint(Tint tint, bool twice)
{
    Events().push_back("Paint " + std::to_string(static_cast<int>(tint)) + (twice ? " twice" : " once"));
}

// Logs the call alone, without the factor.
void Bound::Scale(float)
{
    Events().push_back("Scale");
}

void Bound::One(int32_t count)
{
    Events().push_back("One " + std::to_string(count));
}

void Bound::Nothing()
{
    Events().push_back("Nothing");
}

// A null source still logs an entry, "text changed " with nothing after it.
void TextChangedReceiver::OnLocalizedTextChanged(ZozezEngine::GameObject* source)
{
    Events().push_back("text changed " + (source != nullptr ? Managed::ToUtf8(source->get_name()) : std::string()));
}

void TextChangedReceiver::OnLanguageChanged(System::String* code)
{
    Events().push_back("language " + Managed::ToUtf8(code));
}

void Made::Ctor(int32_t madeSize, System::String* madeLabel)
{
    size = madeSize;
    label = madeLabel;
}

// Logs the fields that Ctor filled, so size 2 and label "abc" give "Use 2 abc". The object must
// not be null.
void Made::Use(Made* made)
{
    Events().push_back("Use " + std::to_string(made->size) + " " + Managed::ToUtf8(made->label));
}
} // namespace SaveDataTest

namespace
{
constexpr const char* kTestAssembly = "SaveDataTests.dll";
double s_Clock = 1000.0;
std::string s_Documents;

// The folder query takes a plain function, so the path reaches it through s_Documents.
std::string TemporaryDocuments()
{
    return s_Documents;
}

double ManualClock()
{
    return s_Clock;
}

void StartOnce()
{
    using namespace SaveDataTest;
    StartDataBuilderEngineWithScripting();
    Managed::Image* image = Managed::CreateImage(kTestAssembly);
    Managed::RegisterEnum<Tint>(image, {{"Red", 0}, {"Green", 1}});
    Managed::RegisterClass<Bound>(image);
    Managed::RegisterClass<TextChangedReceiver>(image);
    Managed::Class* made = Managed::RegisterClass<Made>(image);
    // Needs the class pointer from the registration just above, since Use is looked up on it by
    // name.
    TypeBindingFactories::Register(made, Managed::FindPublicMethod(made, "Use"));
    MonoManager& manager = GetMonoManager();
    manager.SetAssemblyNames({kEngineAssemblyFileName, kGameAssemblyFileName, kTestAssembly});
    manager.AwakeFromLoad(kAwakeLoadedFromDisk);
    SetForwardScriptExceptions(false);
    // The manual clock goes in before the time is reset, so the reset happens under the clock the
    // tests will use.
    TimeManager::SetProcessClock(&ManualClock);
    GetTimeManager().ResetTime();
    // Three frames of the default 0.1 seconds bring the clock from 1000 to about 1000.3 before the
    // first test.
    for (int i = 0; i < 3; ++i)
        RunSaveDataFrame();
}
} // namespace

void StartSaveDataEngine()
{
    static std::once_flag once;
    std::call_once(once, &StartOnce);
}

void RunSaveDataFrame(double seconds)
{
    // The clock moves first, so the frame that follows already sees the new time.
    s_Clock += seconds;
    PlayerLoop(true, false, nullptr);
}

void SaveDataEngineTest::SetUp()
{
    StartSaveDataEngine();
    SaveDataTest::Events().clear();
}

void SaveDataEngineTest::TearDown()
{
    // Instance IDs are kept instead of pointers because a test may destroy an object itself; the
    // lookup then gives null and the entry is skipped.
    for (int32_t id : m_Made)
    {
        if (Object* object = Object::IDToPointer(id))
            DestroyObjectHighLevel(object, true);
    }
    m_Made.clear();
    RunSaveDataFrame();
    // Done for each test, whether or not it called UseTemporaryDocuments.
    RegisterApplicationFolderQueries(ApplicationFolderQueries());
}

std::string SaveDataEngineTest::UseTemporaryDocuments(const char* tag)
{
    s_Documents = MakeTestTempDir(tag);
    // Clears whatever the folder already holds, so the test begins with it empty.
    for (const auto& entry : std::filesystem::directory_iterator(s_Documents))
        std::filesystem::remove_all(entry.path());
    ApplicationFolderQueries queries;
    queries.documentsPath = &TemporaryDocuments;
    RegisterApplicationFolderQueries(queries);
    return s_Documents;
}

ZozezEngine::GameObject* SaveDataEngineTest::Make(const char* name)
{
    ZozezEngine::GameObject* gameObject = ZozezEngine::GameObject::New(name);
    m_Made.push_back(gameObject->GetInstanceID());
    return gameObject;
}
