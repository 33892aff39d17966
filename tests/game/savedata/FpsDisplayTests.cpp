// The frame-rate display: it declares the GUIText it needs, places and fills its label in
// development builds, refreshes and places it again once per half second of game time, and
// switches itself off in release builds unless asked to show; the shipped start scene
// carries one, which the release player switches off.

#include "game/savedata/FpsDisplay.h"
#include "Runtime/GUIElements/GUIText.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/LevelLoading.h"
#include "Runtime/Player/ScreenManagerLinux.h"
#include "Runtime/Rendering/ScreenManager.h"
#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/Graphics.h"
#include "tests/game/savedata/SaveDataEngineSupport.h"
#include "tests/game/screens/ShippedData.h"

#include <algorithm>
#include <string>

namespace SaveDataTest
{
namespace
{
class FpsDisplayTest : public SaveDataEngineTest
{
protected:
    void TearDown() override
    {
        GetBuildSettings().isDebugBuild = true;
        SaveDataEngineTest::TearDown();
    }

    // A display on a new object, with its label's native text.
    FpsDisplay* MakeDisplay(bool showInReleaseBuilds)
    {
        ZozezEngine::GameObject* gameObject = Make("Fps");
        m_Label = gameObject->AddComponent<ZozezEngine::GUIText>();
        FpsDisplay* display = gameObject->AddComponent<FpsDisplay>();
        display->showInReleaseBuilds = showInReleaseBuilds;
        return display;
    }
    ::GUIText* Label() { return static_cast<::GUIText*>(::Object::IDToPointer(m_Label->GetInstanceID())); }
    // The display's object is kept across scene loads.
    static bool Kept(FpsDisplay* display)
    {
        const std::vector<int32_t>& kept = GetLevelRecord().keptObjects;
        return std::find(kept.begin(), kept.end(), display->get_gameObject()->GetInstanceID()) != kept.end();
    }

    ZozezEngine::GUIText* m_Label = nullptr;
};

TEST_F(FpsDisplayTest, DeclaresTheTextItNeeds)
{
    Managed::Array<System::Type*>* required =
        ZozezEngine::AttributeHelperEngine::GetRequiredComponents(ZozezEngine::TypeOf<FpsDisplay>());
    ASSERT_NE(nullptr, required);
    std::vector<System::Type*> named;
    for (System::Type* type : *required)
        if (type != nullptr)
            named.push_back(type);
    EXPECT_EQ(std::vector<System::Type*>{ZozezEngine::TypeOf<ZozezEngine::GUIText>()}, named);
}

TEST_F(FpsDisplayTest, ShowsTheRateInTheLowerLeftCornerEveryHalfSecond)
{
    FpsDisplay* display = MakeDisplay(false);
    RunSaveDataFrame(0.1);
    ASSERT_NE(nullptr, Label());
    EXPECT_TRUE(display->get_enabled());
    EXPECT_TRUE(Kept(display)) << "a started display outlives scene loads";
    EXPECT_EQ(6, Label()->GetAnchor());
    EXPECT_EQ(0, Label()->GetAlignment());
    EXPECT_EQ(-static_cast<float>(ZozezEngine::Screen::get_width() / 2), Label()->GetPixelOffset().x);
    EXPECT_EQ(-static_cast<float>(ZozezEngine::Screen::get_height() / 2), Label()->GetPixelOffset().y);
    const std::string first = Label()->GetText();
    ASSERT_GT(first.size(), 4u);
    EXPECT_EQ(" FPS", first.substr(first.size() - 4)) << first;

    Label()->SetText("unchanged");
    for (int frame = 0; frame < 4; ++frame)
        RunSaveDataFrame(0.1);
    EXPECT_EQ("unchanged", Label()->GetText()) << "within the half second";
    RunSaveDataFrame(0.1);
    RunSaveDataFrame(0.1);
    EXPECT_NE("unchanged", Label()->GetText());
    EXPECT_EQ(" FPS", Label()->GetText().substr(Label()->GetText().size() - 4));

    // Each refresh places the label again, so it follows a change of the screen's size.
    const bool hadScreen = GetScreenManagerPtr() != nullptr;
    InitScreenManager();
    SetScreenSize(641, 361);
    RunSaveDataFrame(0.3);
    RunSaveDataFrame(0.3);
    const Vector2f offset = Label()->GetPixelOffset();
    if (!hadScreen)
        ReleaseScreenManager();
    EXPECT_EQ(-320.0F, offset.x) << "half the width, truncated";
    EXPECT_EQ(-180.0F, offset.y);
}

// The rate is the interval's frames over the real seconds the stopwatch measured, not over
// the game time that spaces the updates: a steady 64 frames of game time a second, each
// frame held to take a real second in all, shows the frames counted.
TEST_F(FpsDisplayTest, TheRateIsFramesPerRealSecondOfTheInterval)
{
    FpsDisplay* display = MakeDisplay(false);
    RunSaveDataFrame(1.0 / 64.0);
    Label()->SetText("unchanged");
    int frames = 0;
    while (Label()->GetText() == "unchanged" && frames < 40)
    {
        display->stopwatch->Stop();
        display->stopwatch->m_Elapsed = System::Diagnostics::Stopwatch::kFrequency;
        RunSaveDataFrame(1.0 / 64.0);
        ++frames;
    }
    EXPECT_GE(frames, 31) << "half a second of game time";
    EXPECT_LE(frames, 33);
    EXPECT_EQ(std::to_string(frames) + ".0 FPS", Label()->GetText());
    EXPECT_TRUE(display->stopwatch->get_IsRunning()) << "restarted for the next interval";
    EXPECT_EQ(0, display->stopwatch->m_Elapsed) << "the held second is gone with the restart";
}

TEST_F(FpsDisplayTest, ReleaseBuildsShowNothingUnlessAsked)
{
    GetBuildSettings().isDebugBuild = false;
    FpsDisplay* hidden = MakeDisplay(false);
    RunSaveDataFrame(0.1);
    EXPECT_FALSE(hidden->get_enabled());
    EXPECT_FALSE(Kept(hidden)) << "a display that switched itself off stays in its scene";
    EXPECT_EQ("", Label()->GetText());

    FpsDisplay* shown = MakeDisplay(true);
    RunSaveDataFrame(0.1);
    EXPECT_TRUE(shown->get_enabled());
    EXPECT_TRUE(Kept(shown));
    EXPECT_NE("", Label()->GetText());
}

TEST(ShippedFpsDisplayTest, TheStartSceneCarriesADisplayTheReleasePlayerSwitchesOff)
{
    using ScreenTests::ReadShippedJson;
    std::string scriptId;
    for (const JsonKit::Value& object : ReadShippedJson("assets/scripts/Game.json").Find("objects")->items)
        if (object.Find("fields")->Find("m_ClassName")->text == "FpsDisplay")
            scriptId = object.Find("id")->text;
    ASSERT_FALSE(scriptId.empty()) << "the class has a script entry";
    int displays = 0;
    for (const JsonKit::Value& object : ReadShippedJson("scenes/StartScene.json").Find("objects")->items)
    {
        const JsonKit::Value* components = object.Find("components");
        if (components == nullptr)
            continue;
        bool text = false;
        const JsonKit::Value* display = nullptr;
        for (const JsonKit::Value& component : components->items)
        {
            text = text || component.Find("class")->text == "GUIText";
            if (const JsonKit::Value* fields = component.Find("fields"))
                if (const JsonKit::Value* script = fields->Find("m_Script"); script != nullptr && script->text == scriptId)
                    display = fields;
        }
        if (display == nullptr)
            continue;
        ++displays;
        EXPECT_TRUE(text) << "its label sits on the same object";
        const JsonKit::Value* release = display->Find("showInReleaseBuilds");
        EXPECT_TRUE(release == nullptr || !release->boolean) << "shown only in development builds";
    }
    EXPECT_EQ(1, displays);
    bool debugBuild = true;
    for (const JsonKit::Value& object : ReadShippedJson("managers/BuildSettings.json").Find("objects")->items)
        if (const JsonKit::Value* fields = object.Find("fields"))
            if (const JsonKit::Value* flag = fields->Find("isDebugBuild"))
                debugBuild = flag->boolean;
    EXPECT_FALSE(debugBuild) << "the shipped player is a release build: the display switches itself off";
}
} // namespace
} // namespace SaveDataTest
