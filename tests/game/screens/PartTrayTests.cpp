// The build tray with the real player: the order file, the sort by unlock stars, locked
// parts with their purchase offer, the new-part badge, passing presses on to the build-mode
// interface; and the part count label and the animation resumer.

#include "tests/game/core/contraption/ContraptionTestSupport.h"
#include "tests/game/FieldOf.h"
#include "tests/game/screens/ScreenSize.h"
#include "tests/game/screens/ShippedData.h"
#include "tests/game/screens/TestAnimationClip.h"
#include "tests/support/TextFileLines.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Rendering/RenderManager.h"
#include "Runtime/Serialize/ResourceManager.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "game/buildmode/BuildModeUi.h"
#include "game/buildmode/BuildModeNames.h"
#include "game/buildmode/IconMaterials.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameTags.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Collider.h"
#include "game/cloud/DataCatalog.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameProgress.h"
#include "game/hud/InputLock.h"
#include "game/hud/SoundManager.h"
#include "managed/engine/AudioClip.h"
#include "managed/engine/AudioSource.h"
#include "game/savedata/SettingsStore.h"
#include "game/screens/PartCountLabel.h"
#include "game/meshes/sprites/SpriteAtlas.h"
#include "game/meshes/sprites/SpriteQuad.h"
#include "game/screens/PartTray.h"
#include "game/services/AnalyticsLogger.h"
#include "game/services/GameSettings.h"
#include "game/levels/LevelAnalytics.h"
#include "game/screens/ScreenUtil.h"
#include "managed/engine/Animation.h"
#include "managed/engine/AnimationClip.h"
#include "managed/engine/AnimationState.h"
#include "managed/engine/Material.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Resources.h"
#include "managed/engine/Shader.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"
#include "tests/support/TestEnvironment.h"

#include <cctype>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace PartTrayTests
{
using ZozezEngine::GameObject;
using ZozezEngine::IsAlive;
using ZozezEngine::Vector3;

std::string Documents()
{
    // The static makes the folder once, at the first call, so later queries in the same run get
    // the same path.
    static const std::string folder = MakeTestTempDir("part-tray");
    return folder;
}

// A text asset of the test, destroyed with its objects.
ZozezEngine::TextAsset* MakeText(std::vector<int32_t>& made, const std::string& text)
{
    // The text is set on the engine's native asset and the caller gets its scripting wrapper. The
    // instance ID goes into the caller's list, which is what ties the asset to the fixture's
    // clean-up.
    auto* asset = static_cast<::TextAsset*>(Produce(::TextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    asset->Reset();
    asset->SetScriptText(text);
    made.push_back(asset->GetInstanceID());
    return static_cast<ZozezEngine::TextAsset*>(ScriptingWrapperFor(asset));
}

ZozezEngine::Material* MakeMaterial()
{
    // Each call makes a new shader and a new material, so tests can tell two results apart by
    // pointer even though their shader source is the same.
    auto* shader = static_cast<::Shader*>(Produce(::Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    shader->Reset();
    shader->SetScript("Shader \"Test/TrayIcon\" { SubShader { Pass { Color (1,1,1,1) } } }");
    return ZozezEngine::Material::New(static_cast<ZozezEngine::Shader*>(ScriptingWrapperFor(shader)));
}

// The button carries a copy of the new-part badge.
bool HasBadge(GameObject* button)
{
    ZozezEngine::Transform* transform = button->get_transform();
    // Looks at direct children and tests for a prefix, because rfind with position 0 matches at
    // the start of the name alone. A copy whose name has gained a suffix after "badge" still
    // counts.
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
        if (Managed::ToUtf8(transform->GetChild(i)->get_gameObject()->get_name()).rfind("badge", 0) == 0)
            return true;
    return false;
}

// The tray's sorted entries, and per entry (by tag) the stars still missing and the price of
// its offer (-1 without one).
PartTray::EntryList* TrayEntries(PartTray* tray)
{
    // The field is found by its name as a string, so renaming it in the tray breaks the tests when
    // they run, not when they compile. The two readers below have the same tie.
    return FieldOf<PartTray::EntryList*>(tray, "entries");
}

bool Locked(PartTray* tray, int32_t tag)
{
    // The list holds the stars still missing, not the stars required: a part asking 4 with 3 owned
    // holds 1 and is locked, while one asking 3 holds 0 and is open.
    return FieldOf<PartTray::IntList*>(tray, "offerStars")->Get(tag) > 0;
}

int32_t OfferPrice(PartTray* tray, int32_t tag)
{
    return FieldOf<PartTray::IntList*>(tray, "offerPrices")->Get(tag);
}

std::string CountText(GameObject* button)
{
    // Both kinds of button name their count child alike, so this reads the pieces left on an
    // unlocked button and the missing stars on a locked one.
    ZozezEngine::Transform* count = button->get_transform()->Find(Managed::NewString(PartTray::kCountChild));
    return Managed::ToUtf8(count->get_gameObject()->GetComponent<ZozezEngine::TextMesh>()->get_text());
}

// Records the count notices.
class CountLog : public ZozezEngine::MonoBehaviour
{
    // The handler is looked up by the name "OnCount", so the method needs its ZZ_METHOD entry and
    // the class must be registered in SetUp before a log is added to an object.
    ZZ_CLASS(CountLog, ZozezEngine::MonoBehaviour);

public:
    void OnCount(PartCountChanged e) { counts.emplace_back(e.partType, e.count); }
    ZZ_METHOD(OnCount);
    // Pairs of part type and new count, in the order the notices arrived.
    std::vector<std::pair<int32_t, int32_t>> counts;
};

class PartTrayTest : public ContraptionTest
{
protected:
    void SetUp() override
    {
        // The player starts before anything else here, and the test's own component classes are
        // registered as part of that, so that AddComponent can make them later.
        StartGameTestPlayer(
            [](Managed::Image* image)
            {
                Managed::RegisterClass<HolderPart>(image);
                Managed::RegisterClass<HeldPart>(image);
                Managed::RegisterClass<CountLog>(image);
            });
        ContraptionTest::SetUp();
        ApplicationFolderQueries queries;
        queries.documentsPath = &Documents;
        RegisterApplicationFolderQueries(queries);
        // Progress and settings are reached through statics that outlive a test. They are cleared
        // before this test's own store, settings and progress objects are made, so that nothing
        // still points at an earlier test's objects.
        ResetProgress();
        SettingsStore::s_Store = nullptr;
        Make("settings store")->AddComponent<SettingsStore>();
        m_Settings = Make("settings")->AddComponent<GameSettings>();
        Make("progress")->AddComponent<GameProgress>();
        // The prefabs are added in the order 5, 10, 7, and Entries() keeps it. The expected orders
        // below rely on this: with no order file, parts that need equally many stars come out as
        // 10 before 7. The parts are parked 500 units down, far from the grid cells the drag test
        // aims at.
        for (int32_t type : {5, 10, 7})
        {
            ContraptionPart* part = Part(type);
            part->get_transform()->set_position(Vector3(0.0F, -500.0F, 0.0F));
            m_Data->partPrefabs->Add(part->get_gameObject());
        }
        // The unlock record is stored under the flow's current scene key and starts with no
        // requirements; tests add them with Require. The key is kept because the purchase log is
        // expected to contain it.
        m_SceneKey = m_Flow->GetCurrentSceneKey();
        m_Record = PartUnlockRecord::New(m_SceneKey);
        m_Data->listHolder = Make("game lists")->AddComponent<GameDataListHolder>();
        m_Data->listHolder->unlockRecords->Add(m_Record);
    }

    void TearDown() override
    {
        // The base class takes its objects down first. The statics and the folder query are
        // cleared after that, so neither is left for the next test to find.
        ContraptionTest::TearDown();
        ResetProgress();
        SettingsStore::s_Store = nullptr;
        RegisterApplicationFolderQueries(ApplicationFolderQueries());
    }

    static void ResetProgress()
    {
        // Runs at both ends of a test. lastSaveSucceeded goes back to true, so a failed save in
        // one test is not reported in the next.
        GameProgress::store = nullptr;
        GameProgress::instance = nullptr;
        GameProgress::saveBlocked = false;
        GameProgress::lastSaveSucceeded = true;
    }

    // The tray object with its scrolling tray child; the level's interface listens.
    PartTray* MakeTray()
    {
        PartTray* tray = MakeInactivePartTray();
        // Activating the tray does not yet run its first frame. Tests that need other prefabs,
        // settings or a parent change them between MakeTray and the first RunGameFrame, when the
        // tray reads them.
        tray->get_gameObject()->SetActive(true);
        m_Ui = Make("build interface")->AddComponent<BuildModeUi>();
        tray->set_Listener(m_Ui);
        return tray;
    }

    LevelManager* Level(bool progressive)
    {
        LevelManager* level = MakeLevel(2, 3);
        level->progressiveUnlock = progressive;
        // These allowances feed the interface's own entries, which the press and drag tests use;
        // Entries() below carries its own counts. So the frame's label starts at 3 with the
        // interface's list, but at 1 with Entries().
        level->SetPartAllowance(5, 3);
        level->SetPartAllowance(10, 1);
        level->SetPartAllowance(7, 2);
        return level;
    }

    // Entries for part types 5, 10 and 7, with 1 frame already placed.
    BuildModeUi::EntryList* Entries()
    {
        auto* list = BuildModeUi::EntryList::New();
        for (GameObject* prefab : *m_Data->partPrefabs)
        {
            auto* part = prefab->GetComponent<ContraptionPart>();
            // The numbers after the part are the pieces used and the pieces available; the label
            // shows the difference. The frame has 1 of 2 used and shows 1, the pilot 0 of 1 shows
            // 1, and the wheel 0 of 2 shows 2.
            list->Add(PartEntry::New(part, part->partType == 5 ? 1 : 0, part->partType == 10 ? 1 : 2));
        }
        return list;
    }

    std::vector<int32_t> Types(PartTray* tray)
    {
        std::vector<int32_t> types;
        // An entry's place in this result is also its button's tag: in {10, 5, 7} the frame, type
        // 5, has tag 1.
        for (PartEntry* entry : *TrayEntries(tray))
            types.push_back(entry->get_PartType());
        return types;
    }

    // The tray reaches the same record through the game lists, so a requirement added after the
    // tray was made counts from the next SetParts.
    void Require(int32_t type, int32_t stars) { m_Record->requirements->Add(PartRequirement::New(type, stars)); }

    // A level whose unlock record asks 3 stars of the frame and 4 of the wheel, with 3 bought:
    // the tray filled with pilot, frame and wheel (tags 0, 1, 2).
    PartTray* TrayForThreeStars(bool progressive)
    {
        Level(progressive);
        Require(5, 3);
        Require(7, 4);
        // With 3 stars the frame misses 3 - 3 = 0 and the wheel 4 - 3 = 1. The pilot has no
        // requirement, which sorts as -1 and so puts it first.
        GameProgress::AddPurchasedStars(3);
        PartTray* tray = MakeTray();
        // The frame lets the tray finish its start-up before the parts are handed over.
        RunGameFrame();
        tray->SetParts(Entries());
        return tray;
    }

    GameSettings* m_Settings = nullptr;
    System::String* m_SceneKey = nullptr;
    PartUnlockRecord* m_Record = nullptr;
    // Null until MakeTray runs; after several calls it points at the latest interface.
    BuildModeUi* m_Ui = nullptr;
};

// The shipped order and table files name each part by its type's name, which the tray looks
// up: a prefab whose type is named otherwise gets no place in the order and no table values.
TEST(PartTrayNames, TheShippedOrderAndTableFilesNameEachPartByItsTypesName)
{
    std::map<std::string, int32_t> prefabTypes;
    for (const char* file : {"/data/assets/parts/FamilyParts.json", "/data/assets/parts/BasicParts.json"})
    {
        std::ifstream in(TestSourceDir() + file);
        // Matches one prefab per line, since "." does not cross a line break: the name, then a
        // script whose name ends in PartScript, then its type number. The [^}]* keeps the search
        // for partType from running past the first closing brace after the script name.
        const std::regex part(R"re("m_Name": "([A-Za-z]+)".*"m_Script": "[A-Za-z]+PartScript"[^}]*"partType": ([0-9]+))re");
        std::smatch match;
        for (std::string line; std::getline(in, line);)
            if (std::regex_search(line, match, part))
                prefabTypes[match[1]] = std::stoi(match[2]);
    }
    // Files that could not be read, or a changed layout the pattern no longer matches, stop the
    // test here instead of at the first name looked up below.
    ASSERT_FALSE(prefabTypes.empty());
    for (const char* file : {"/data/assets/parts/PartOrder.txt", "/data/assets/parts/PartTable.txt"})
    {
        std::ifstream in(TestSourceDir() + file);
        bool first = true;
        for (std::string line; std::getline(in, line); first = false)
        {
            // The name is the text before the first space; without a space, find returns npos and
            // substr takes the whole line. A blank line or one that starts with a space gives an
            // empty name and is skipped. The word "Part" is taken as a table heading on the first
            // line alone.
            const std::string name = line.substr(0, line.find(' '));
            if (name.empty() || (first && name == "Part"))
                continue;
            SCOPED_TRACE(std::string(file) + ": " + name);
            const auto found = prefabTypes.find(name);
            ASSERT_NE(found, prefabTypes.end()) << "a part prefab of that name";
            // The name from the file led to a type number through the prefab; the game must turn
            // that number back into the same name.
            EXPECT_EQ(name, Managed::ToUtf8(ContraptionPart::PartTypeName(found->second)));
        }
    }
}

TEST_F(PartTrayTest, TheOrderFileNumbersPartNamesAndBlankLinesTakeNoNumber)
{
    const std::string frame = Managed::ToUtf8(ContraptionPart::PartTypeName(5));
    const std::string pilot = Managed::ToUtf8(ContraptionPart::PartTypeName(10));
    // The text has an empty line, the pilot, a line of spaces, then the frame between a tab and a
    // space with a Windows line end. So it also checks that names are trimmed on both sides: pilot
    // takes 0 and frame takes 1.
    const std::string text = "\n" + pilot + "\n   \n\t" + frame + " \r\n";
    m_Data->partOrderText = MakeText(m_Made, text);
    Level(false);
    PartTray* tray = MakeTray();
    RunGameFrame();
    tray->BuildPartOrder();
    int32_t order = -1;
    ASSERT_TRUE(tray->partOrder->TryGetValue(10, order));
    EXPECT_EQ(0, order);
    ASSERT_TRUE(tray->partOrder->TryGetValue(5, order));
    EXPECT_EQ(1, order) << "blank lines take no number";
    EXPECT_FALSE(tray->partOrder->ContainsKey(7));

    // Sorted by the stars each part needs, then by the order file.
    Require(7, 0);
    Require(5, 2);
    // Five stars cover both requirements. The sort goes by the stars a part needs, not by those
    // missing, so the keys stay -1 for the pilot, 0 for the wheel and 2 for the frame. The wheel
    // comes before the frame although the order file does not name it, because the file decides
    // between equal keys only.
    GameProgress::AddPurchasedStars(5);
    tray->SetParts(Entries());
    EXPECT_EQ((std::vector<int32_t>{10, 7, 5}), Types(tray)) << "no requirement (-1), then 0, then 2";
    GameObject* frameButton = tray->FindButtonForPart(5);
    ASSERT_NE(nullptr, frameButton);
    EXPECT_EQ("1", CountText(frameButton)) << "pieces left";
    EXPECT_EQ(frameButton, tray->FindButtonObject(2));

    // A name met again takes the next number as any line does.
    m_Data->partOrderText = MakeText(m_Made, pilot + "\n" + frame + "\n" + pilot + "\n");
    tray->BuildPartOrder();
    // The lines number 0, 1, 2 and the pilot stands on the first and third; the later number
    // replaces the earlier one, and the frame keeps 1.
    ASSERT_TRUE(tray->partOrder->TryGetValue(10, order));
    EXPECT_EQ(2, order);
    ASSERT_TRUE(tray->partOrder->TryGetValue(5, order));
    EXPECT_EQ(1, order);
}

// Outside a level the tray shows every part of the game data with a random count, and its
// buttons drag ghosts made from the part's own icon object (none for a part without one).
TEST_F(PartTrayTest, OutsideALevelEveryPartIsShownAndDragsAGhostOfItsOwnIcon)
{
    // The icon must be on the part before the tray's first frame, because the tray here fills
    // itself then and nobody calls SetParts.
    GameObject* iconPrefab = Make("frame icon");
    iconPrefab->AddComponent<ZozezEngine::MeshFilter>();
    iconPrefab->AddComponent<ZozezEngine::MeshRenderer>();
    for (GameObject* prefab : *m_Data->partPrefabs)
        if (auto* part = prefab->GetComponent<ContraptionPart>(); part->partType == 5)
            part->iconPrefab = iconPrefab;
    PartTray* tray = MakeTray();
    // No level has been made, and this frame alone gives the tray its entries and buttons.
    RunGameFrame();
    ASSERT_EQ(3, TrayEntries(tray)->Count()) << "one entry per part prefab";
    for (PartEntry* entry : *TrayEntries(tray))
    {
        EXPECT_EQ(0, entry->used);
        // The counts are random, so the test can pin down just their range, from 0 up to 19.
        EXPECT_GE(entry->available, 0);
        EXPECT_LT(entry->available, 20);
    }
    auto* frame = tray->FindButtonForPart(5)->GetComponent<DragButton>();
    EXPECT_EQ(iconPrefab, frame->get_GhostPrefab());
    EXPECT_EQ(1.75F, frame->get_GhostScale());
    // The ghost is made ahead of any drag: it already hangs under the button, switched off.
    auto* ghost = FieldOf<GameObject*>(frame, "ghost");
    ASSERT_TRUE(IsAlive(ghost));
    EXPECT_EQ(frame->get_transform(), ghost->get_transform()->get_parent());
    EXPECT_FALSE(ghost->get_activeSelf());
    auto* wheel = tray->FindButtonForPart(7)->GetComponent<DragButton>();
    EXPECT_EQ(nullptr, wheel->get_GhostPrefab()) << "no icon object: no ghost";
    EXPECT_FALSE(IsAlive(FieldOf<GameObject*>(wheel, "ghost")));
}

TEST_F(PartTrayTest, AProgressiveLevelLocksPartsAboveTheStarsAndBadgesNewOnesOnce)
{
    // The wheel is one star short and the frame exactly meets its requirement, so this one set-up
    // shows both sides of the lock.
    PartTray* tray = TrayForThreeStars(true);
    const int32_t frameTag = 1;
    const int32_t wheelTag = 2;
    ASSERT_EQ((std::vector<int32_t>{10, 5, 7}), Types(tray));
    EXPECT_FALSE(Locked(tray, frameTag)) << "R equal to S is available";
    EXPECT_TRUE(Locked(tray, wheelTag));
    EXPECT_EQ("1", CountText(tray->FindButtonObject(wheelTag))) << "one star missing";
    GameObject* frameButton = tray->FindButtonObject(frameTag);
    // The frame is both listed in the unlock record and within the stars, which is what earns a
    // badge. The pilot fails the first condition and the wheel the second.
    EXPECT_TRUE(HasBadge(frameButton));
    EXPECT_FALSE(HasBadge(tray->FindButtonObject(0))) << "a part without a requirement is not announced";
    EXPECT_FALSE(HasBadge(tray->FindButtonObject(wheelTag)));

    // Filling again uses up no new announcement. The buttons are then looked up afresh by tag, as
    // frameButton belongs to the earlier fill.
    tray->Fill(false);
    EXPECT_FALSE(HasBadge(tray->FindButtonObject(frameTag))) << "once per level";
    // No data catalog has been made in this test, so there is no star price to multiply; the wheel
    // stays locked with -1 as its price.
    EXPECT_EQ(-1, OfferPrice(tray, wheelTag)) << "no unit price, no offer";
}

TEST_F(PartTrayTest, AnOrdinaryLevelLocksNothingButAnnouncesThePartsItsRecordListsWithinTheStars)
{
    // The same stars and requirements as in the progressive test, with the level's flag off. The
    // record then still decides the order and the badges, but locks nothing.
    PartTray* tray = TrayForThreeStars(false);
    const int32_t frameTag = 1;
    const int32_t wheelTag = 2;
    ASSERT_EQ((std::vector<int32_t>{10, 5, 7}), Types(tray));
    EXPECT_FALSE(Locked(tray, wheelTag)) << "no locks outside a progressive level";
    EXPECT_TRUE(HasBadge(tray->FindButtonObject(frameTag))) << "listed within the stars: announced";
    EXPECT_FALSE(HasBadge(tray->FindButtonObject(wheelTag))) << "listed beyond the stars: not yet";
    tray->Fill(false);
    EXPECT_FALSE(HasBadge(tray->FindButtonObject(frameTag))) << "once per level";
}

TEST_F(PartTrayTest, BuyingMissingStarsRaisesTheStarsByExactlyThoseMissing)
{
    Level(true);
    Require(5, 2);
    Require(7, 4);
    Require(10, 4);
    // With 1 star the frame misses 2 - 1 = 1, and the pilot and the wheel each miss 4 - 1 = 3. At
    // the catalog's price of 10 a star that makes offers of 10 and 30.
    GameProgress::AddPurchasedStars(1);
    GameProgress::SetCurrency(100);
    GameObject* panelPrefab = Make("locked panel");
    panelPrefab->AddComponent<PopupDialog>();
    // The panel prefab has to be in the game data before the tray's first frame, after which the
    // tray's lockedInfoPanel is expected to exist.
    m_Data->lockedPartPanelPrefab = panelPrefab;
    auto* catalog = Make("catalog")->AddComponent<DataCatalog>();
    ASSERT_TRUE(catalog->Parse(Managed::NewString(
        R"({"entries": [{"key": "PartStar", "text": "Star", "value": "10", "kind": "Offer", "details": {}}]})")));
    auto* logger = Make("analytics")->AddComponent<AnalyticsLogger>();
    const std::string logPath = MakeTestTempDir("part-tray-analytics") + "/events.jsonl";
    logger->logPath = Managed::NewString(logPath.c_str());
    m_Settings->settings->analyticsEnabled = true;
    // Reads the file again at each call, so a later call sees events added since, and an unchanged
    // line count shows that nothing was logged.
    const auto logged = [&logPath] { return TextFileLines(logPath); };
    GameObject* mainCamera = Make("main camera");
    mainCamera->set_tag(Managed::NewString(GameTags::kMainCamera));
    mainCamera->AddComponent<ZozezEngine::Camera>();
    // The panel takes x and y from this camera and lies 10 units along z from it: -10 + 10 = 0.
    mainCamera->get_transform()->set_position(Vector3(3.0F, 4.0F, -10.0F));
    Make("sound")->AddComponent<SoundManager>();
    ZozezEngine::AudioClip* purchase = MakeSilentClip("purchase", 1.0);
    m_Data->purchaseClip = purchase;
    // Counts the audio sources that hold the purchase clip, whether or not they are playing. One
    // stays from the successful purchase, so the later check expects 1 again and not 0.
    const auto purchaseSounds = [purchase]
    {
        int32_t count = 0;
        for (ZozezEngine::Object* object :
             *ZozezEngine::Object::FindObjectsOfType(ZozezEngine::TypeOf<ZozezEngine::AudioSource>()))
            count += static_cast<ZozezEngine::AudioSource*>(object)->get_clip() == purchase ? 1 : 0;
        return count;
    };
    PartTray* tray = MakeTray();
    RunGameFrame();
    tray->SetParts(Entries());
    ASSERT_EQ((std::vector<int32_t>{5, 10, 7}), Types(tray));
    EXPECT_EQ(10, OfferPrice(tray, 0));
    EXPECT_EQ(30, OfferPrice(tray, 1));
    PopupDialog* panel = tray->lockedInfoPanel;
    ASSERT_NE(nullptr, panel);
    EXPECT_FALSE(panel->get_gameObject()->get_activeSelf()) << "made hidden";
    EXPECT_EQ(Vector3(3.0F, 4.0F, 0.0F), panel->get_transform()->get_position()) << "10 units before the main camera";

    // A press on the locked button opens the offer; the interface is suspended meanwhile.
    tray->OnButtonPressed(nullptr, 1);
    EXPECT_TRUE(panel->get_gameObject()->get_activeSelf());
    EXPECT_EQ("30", Managed::ToUtf8(panel->priceText)) << "the price of the three missing stars";
    EXPECT_TRUE(FieldOf<bool>(m_Ui, "inputSuspended"));
    // Confirming pays 3 x 10 out of 100 and leaves 70, and the stars go from 1 to 4. That meets
    // the wheel's requirement of 4 as well, though the offer was opened from the pilot's button.
    panel->Confirm();
    EXPECT_EQ(1, purchaseSounds()) << "the purchase sound";
    EXPECT_FALSE(panel->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(FieldOf<bool>(m_Ui, "inputSuspended"));
    EXPECT_EQ(4, GameProgress::GetPurchasedStars()) << "1 + the 3 missing";
    EXPECT_EQ(70, GameProgress::GetCurrency());
    EXPECT_FALSE(Locked(tray, 1));
    EXPECT_FALSE(Locked(tray, 2)) << "every part of the same requirement opens";
    const std::vector<std::string> lines = logged();
    ASSERT_EQ(1u, lines.size()) << "the purchase is logged";
    // Compares raw text, so it expects no space around the colon and the value in quotes even when
    // it is a number, as in "30".
    const auto has = [&lines](const char* key, const std::string& value)
    { return lines[0].find(std::string("\"") + key + "\":\"" + value + "\"") != std::string::npos; };
    EXPECT_NE(std::string::npos, lines[0].find(LevelAnalytics::kPurchaseEvent)) << lines[0];
    EXPECT_TRUE(has(ScreenUtil::kPurchaseItemKey, PartTray::kPurchaseKind)) << lines[0];
    EXPECT_TRUE(has(ScreenUtil::kPurchasePriceKey, "30")) << lines[0];
    EXPECT_TRUE(has(ScreenUtil::kPurchaseSourceKey, PartTray::kPurchaseSource)) << lines[0];
    EXPECT_TRUE(has(ScreenUtil::kPurchasePlacementKey, PartTray::kPurchasePlacement)) << lines[0];
    EXPECT_TRUE(has(ScreenUtil::kPurchaseSceneKey, Managed::ToUtf8(m_SceneKey))) << lines[0];
    EXPECT_TRUE(has(ScreenUtil::kPurchaseAmountKey, "3")) << "the stars bought: " << lines[0];
    // One release may not be enough to open the lock, hence the loop. Whatever the purchase left
    // locked is released before the next press is tried.
    while (InputLock::get_IsLocked())
        InputLock::Release(nullptr);

    // Too poor: nothing bought, the panel just closes.
    Require(99, 0);
    m_Record->requirements->Clear();
    // The frame is now the one part with a requirement, so it sorts last and gets tag 2. It misses
    // 50 - 4 = 46 stars, which cost 460 against a currency of 70.
    Require(5, 50);
    tray->SetParts(Entries());
    const int32_t frameTag = 2;
    ASSERT_TRUE(Locked(tray, frameTag));
    tray->OnButtonPressed(nullptr, frameTag);
    panel->Confirm();
    EXPECT_EQ(4, GameProgress::GetPurchasedStars());
    EXPECT_EQ(70, GameProgress::GetCurrency());
    EXPECT_EQ(1u, logged().size()) << "nothing bought, nothing logged";
    EXPECT_EQ(1, purchaseSounds()) << "nor heard";
    EXPECT_FALSE(panel->get_gameObject()->get_activeSelf());
    while (InputLock::get_IsLocked())
        InputLock::Release(nullptr);

    // The no-currency text option offers nothing.
    m_Settings->settings->textOptionA = Managed::NewString(GameSettings::kTextOptionAValue);
    // The option is read when the tray fills, so it takes effect here without a new SetParts. It
    // removes the offer but not the lock.
    tray->Fill(false);
    EXPECT_TRUE(Locked(tray, frameTag));
    EXPECT_EQ(-1, OfferPrice(tray, frameTag));
}

// A star price below 1 offers no purchase; from 1 on the offer is the price of the missing stars.
TEST_F(PartTrayTest, AStarPriceBelowOneLeavesALockedPartWithoutAnOffer)
{
    // The tray is first filled without a catalog. The loop below then sets a price and fills
    // again, which shows that the price is read at each fill.
    PartTray* tray = TrayForThreeStars(true);
    const int32_t wheelTag = 2; // one star missing
    auto* catalog = Make("catalog")->AddComponent<DataCatalog>();
    const struct
    {
        const char* unitPrice;
        // The wheel misses one star, so the offer equals the unit price: 1 gives 1 and 4 gives 4.
        // For 0 and -2 the result must be -1, the mark for no offer, and not the product.
        int32_t offer;
    } cases[] = {{"0", -1}, {"-2", -1}, {"1", 1}, {"4", 4}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.unitPrice);
        const std::string json = std::string(R"({"entries": [{"key": "PartStar", "text": "Star", "value": ")") +
                                 c.unitPrice + R"(", "kind": "Offer", "details": {}}]})";
        ASSERT_TRUE(catalog->Parse(Managed::NewString(json.c_str())));
        tray->Fill(false);
        EXPECT_TRUE(Locked(tray, wheelTag));
        EXPECT_EQ("1", CountText(tray->FindButtonObject(wheelTag))) << "the missing stars show either way";
        EXPECT_EQ(c.offer, OfferPrice(tray, wheelTag));
    }
}

// Flag G asks the tray for two rows; without it the buttons are 1.5 times as large and the
// tray moves up half a unit in its own space (its parent's scale does not count).
TEST_F(PartTrayTest, TheStartUpChoosesTwoRowsOrLargerButtonsRaisedHalfAUnit)
{
    for (bool flagG : {true, false})
    {
        SCOPED_TRACE(flagG);
        // The flag is set before the frame in which the tray starts up, since the choice is made
        // there.
        m_Settings->settings->flagG = flagG;
        PartTray* tray = MakeTray();
        // The doubled scale tells the two ways of raising apart: adding 0.5 to the child's local
        // position would move it 1.0 in the world, while the test expects a world difference of
        // 0.5.
        tray->get_transform()->set_localScale(Vector3(2.0F, 2.0F, 1.0F));
        RunGameFrame();
        auto* scroller = tray->get_transform()->Find(Managed::NewString(PartTray::kTrayChild))->GetComponent<ScrollingButtonTray>();
        EXPECT_EQ(flagG ? 2 : 1, scroller->rowsWanted);
        EXPECT_FLOAT_EQ(flagG ? 1.0F : 1.5F, scroller->itemScale);
        const Vector3 raised = scroller->get_transform()->get_position() - tray->get_transform()->get_position();
        EXPECT_NEAR(flagG ? 0.0F : 0.5F, raised.y, 1e-5F);
    }
}

// A button carries its part's icon at 1.75 times, just in front, and a new part's badge above
// it; the button and its count draw in queue 3001.
TEST_F(PartTrayTest, ButtonsHoldTheIconAndTheBadgeInPlaceAndDrawInQueue3001)
{
    Level(false);
    // A requirement of 0 stars is met with none owned, yet it still lists the frame in the record,
    // so the frame gets a badge. With no requirement it would get none.
    Require(5, 0);
    PartTray* tray = MakeTray();
    const auto countOf = [](GameObject* button)
    { return button->get_transform()->Find(Managed::NewString(PartTray::kCountChild))->get_gameObject(); };
    // The materials go onto the prefab and its count child before the first frame, so that the
    // tray's buttons are made from objects that already have them.
    for (GameObject* object : {tray->unlockedButtonPrefab, countOf(tray->unlockedButtonPrefab)})
    {
        auto* renderer = object->GetComponent<ZozezEngine::MeshRenderer>();
        // The object may already have a renderer, as a text mesh can bring one along; one is added
        // just where it is missing.
        if (!IsAlive(renderer))
            renderer = object->AddComponent<ZozezEngine::MeshRenderer>();
        renderer->set_sharedMaterial(MakeMaterial());
        // Guards the test itself: if the material started in queue 3001, the checks below would
        // pass even if the tray did nothing.
        ASSERT_NE(3001, renderer->get_sharedMaterial()->get_renderQueue());
    }
    RunGameFrame();
    tray->SetParts(Entries());
    GameObject* button = tray->FindButtonForPart(5);
    ASSERT_NE(nullptr, button);
    auto* icon = Managed::As<GameObject>(button->GetComponent<DragButton>()->get_Payload());
    ASSERT_TRUE(IsAlive(icon));
    EXPECT_EQ(button->get_transform(), icon->get_transform()->get_parent());
    EXPECT_EQ(Vector3(1.75F, 1.75F, 1.0F), icon->get_transform()->get_localScale());
    // The cameras in these tests stand at z = -10, so a smaller z is nearer to them: the icon lies
    // just before the button, and the badge, at -1, before the icon.
    EXPECT_EQ(Vector3(0.0F, 0.0F, -0.1F), icon->get_transform()->get_localPosition());
    const auto queueOf = [](GameObject* object)
    { return static_cast<ZozezEngine::Renderer*>(object->get_renderer())->get_sharedMaterial()->get_renderQueue(); };
    EXPECT_EQ(3001, queueOf(button));
    EXPECT_EQ(3001, queueOf(countOf(button)));
    int32_t badges = 0;
    for (int32_t i = 0; i < button->get_transform()->get_childCount(); ++i)
    {
        ZozezEngine::Transform* child = button->get_transform()->GetChild(i);
        // The button also has its count and its icon as children; these are passed over and just
        // the badges are counted.
        if (Managed::ToUtf8(child->get_gameObject()->get_name()).rfind("badge", 0) != 0)
            continue;
        ++badges;
        EXPECT_EQ(Vector3(0.0F, 0.6F, -1.0F), child->get_localPosition());
    }
    EXPECT_EQ(1, badges) << "the frame is new in this level";
}

TEST_F(PartTrayTest, PressesAndDragsReachTheInterfaceOutsideDemonstrations)
{
    LevelManager* level = Level(false);
    PartTray* tray = MakeTray();
    RunGameFrame();
    // The tray gets the interface's own list here, so both hold the same entry objects and IndexOf
    // can find the tray's entry in it.
    tray->SetParts(m_Ui->get_Entries());
    ASSERT_EQ(3, TrayEntries(tray)->Count());
    PartEntry* second = TrayEntries(tray)->Get(1);
    tray->OnButtonPressed(nullptr, 1);
    // The tag is a place in the tray's sorted list, while currentChoice is a place in the
    // interface's unsorted one. The tray has to pass on the entry and not its tag, since the two
    // places may differ.
    EXPECT_EQ(m_Ui->get_Entries()->IndexOf(second), FieldOf<int32_t>(m_Ui, "currentChoice"));
    tray->OnDragStarted(nullptr, 1);
    EXPECT_TRUE(m_Ui->IsHoldingPart());
    tray->OnDragCancelled(nullptr, 1);
    EXPECT_FALSE(m_Ui->IsHoldingPart());

    // In the two demonstration states nothing reaches the interface; in state 12 a selection
    // by tag is refused too.
    const int32_t chosen = FieldOf<int32_t>(m_Ui, "currentChoice");
    for (int32_t state : {12, 19})
    {
        level->gameState = state;
        tray->OnDragStarted(nullptr, 0);
        EXPECT_FALSE(m_Ui->IsHoldingPart()) << state;
        // Tag 0 stands for another entry than the one chosen above with tag 1, so a press that got
        // through would change currentChoice and be noticed.
        tray->OnButtonPressed(nullptr, 0);
        EXPECT_EQ(chosen, FieldOf<int32_t>(m_Ui, "currentChoice")) << state;
    }
    auto* scroller =
        tray->get_transform()->Find(Managed::NewString(PartTray::kTrayChild))->GetComponent<ScrollingButtonTray>();
    const auto selected = [scroller] { return FieldOf<DragButton*>(scroller, "selected"); };
    // The selection is cleared first, so that a null result in state 12 means the selection was
    // refused.
    tray->DeselectAll();
    level->gameState = 12;
    tray->SelectByTag(2);
    EXPECT_EQ(nullptr, selected()) << "no selection in state 12";
    level->gameState = 19;
    tray->SelectByTag(2);
    EXPECT_EQ(tray->FindButtonObject(2), selected()->get_gameObject()) << "state 19 selects";
}

// Showing the interface switches on every renderer under it; the tray's buttons then show
// their selection again: the pressed look on the selected button only.
TEST_F(PartTrayTest, ShowingTheInterfaceAgainShowsTheTraysSelectionAsItWas)
{
    Level(false);
    PartTray* tray = MakeTray();
    GameObject* prefab = tray->unlockedButtonPrefab;
    // The renderer and the pressed-look child are put on the prefab before the first frame, so the
    // buttons made for the parts have both.
    prefab->AddComponent<ZozezEngine::MeshRenderer>();
    GameObject* look = Make(DragButton::kPressedLookName);
    look->AddComponent<ZozezEngine::MeshRenderer>();
    look->get_transform()->set_parent(prefab->get_transform());
    // Both links are needed: as a child of the interface the tray has its renderers switched with
    // it, and through partTray the interface can reach the tray to restore the selection.
    tray->get_transform()->set_parent(m_Ui->get_transform());
    m_Ui->partTray = tray;
    RunGameFrame();
    tray->SetParts(Entries());
    // A second frame lets the new buttons run their own start-up, after which the pressed look is
    // expected to be hidden.
    RunGameFrame();
    GameObject* frame = tray->FindButtonForPart(5);
    GameObject* wheel = tray->FindButtonForPart(7);
    ASSERT_NE(nullptr, frame);
    ASSERT_NE(nullptr, wheel);
    // Describes the two renderers of a button: "panel" for the plain look, "-+pressed" for the
    // selected one, where the button's own renderer is off and the pressed look is on, and "-"
    // when both are off.
    auto shown = [](GameObject* button)
    {
        auto* own = static_cast<ZozezEngine::Renderer*>(button->get_renderer());
        ZozezEngine::Transform* pressed = button->get_transform()->Find(Managed::NewString(DragButton::kPressedLookName));
        auto* pressedRenderer = static_cast<ZozezEngine::Renderer*>(pressed->get_gameObject()->get_renderer());
        return std::string(own->get_enabled() ? "panel" : "-") + (pressedRenderer->get_enabled() ? "+pressed" : "");
    };
    EXPECT_EQ("panel", shown(wheel)) << "the pressed look starts hidden";
    tray->SelectByTag(wheel->GetComponent<DragButton>()->tag);
    EXPECT_EQ("-+pressed", shown(wheel));
    EXPECT_EQ("panel", shown(frame));

    m_Ui->SetInteractiveVisible(false, false);
    EXPECT_EQ("-", shown(wheel));
    EXPECT_EQ("-", shown(frame));
    // Simply switching every renderer on would read "panel+pressed" on both buttons, so the
    // expected strings show that the tray set its buttons right afterwards.
    m_Ui->SetInteractiveVisible(false, true);
    EXPECT_EQ("-+pressed", shown(wheel));
    EXPECT_EQ("panel", shown(frame));
    // The selection is dropped before the interface is shown again; the wheel must come back plain
    // and not with the look it had before.
    tray->DeselectAll();
    m_Ui->SetInteractiveVisible(true, true);
    EXPECT_EQ("panel", shown(wheel));
    EXPECT_EQ("panel", shown(frame));
}

TEST_F(PartTrayTest, TheCountLabelWritesItsTypesCountAndGreysTheIconAtZero)
{
    Level(false);
    PartTray* tray = MakeTray();
    RunGameFrame();
    tray->SetParts(Entries());
    GameObject* button = tray->FindButtonForPart(5);
    ASSERT_NE(nullptr, button);
    // The button's own renderer carries the two materials the label chooses from: the first while
    // pieces are left, the second at zero. The icon gets a renderer of its own, and the label must
    // change the material on that one.
    auto* renderer = button->AddComponent<ZozezEngine::MeshRenderer>();
    ZozezEngine::Material* lit = MakeMaterial();
    ZozezEngine::Material* grey = MakeMaterial();
    auto* materials = Managed::Array<ZozezEngine::Material*>::New(2);
    materials->Data()[0] = lit;
    materials->Data()[1] = grey;
    renderer->set_sharedMaterials(materials);
    auto* icon = Managed::As<GameObject>(button->GetComponent<DragButton>()->get_Payload());
    ASSERT_TRUE(IsAlive(icon));
    auto* iconRenderer = icon->AddComponent<ZozezEngine::MeshRenderer>();
    iconRenderer->set_sharedMaterial(lit);

    // The notice carries a part type and its new count. The count of 0 for the pilot would turn
    // the frame's text to "0" and its icon grey if the label did not compare types.
    EventDispatcher<PartCountChanged>::Send(PartCountChanged(10, 0));
    EXPECT_EQ("1", CountText(button)) << "another type changes nothing";
    EXPECT_EQ(lit, iconRenderer->get_sharedMaterial());
    EventDispatcher<PartCountChanged>::Send(PartCountChanged(5, 0));
    EXPECT_EQ("0", CountText(button));
    EXPECT_EQ(grey, iconRenderer->get_sharedMaterial());
    EventDispatcher<PartCountChanged>::Send(PartCountChanged(5, 2));
    EXPECT_EQ("2", CountText(button));
    EXPECT_EQ(lit, iconRenderer->get_sharedMaterial());

    // A disabled label stops listening; enabled again it follows the next notice.
    GameObject* count = button->get_transform()->Find(Managed::NewString(PartTray::kCountChild))->get_gameObject();
    count->SetActive(false);
    EventDispatcher<PartCountChanged>::Send(PartCountChanged(5, 0));
    // The missed notice is not made up for: the text stays at 2 and changes with the next notice
    // sent after the label is enabled.
    EXPECT_EQ("2", CountText(button)) << "disabled: not heard";
    count->SetActive(true);
    EventDispatcher<PartCountChanged>::Send(PartCountChanged(5, 4));
    EXPECT_EQ("4", CountText(button));
}
// On screens wider than 1024 pixels, with flag G on and one of the two large-text options,
// a count label takes the sharp text shader when it is switched on; otherwise it keeps its own.
// The shader is one the game's shader map names.
TEST_F(PartTrayTest, ALargeTextScreenGivesTheCountLabelTheSharpShader)
{
    const std::string shipped = ScreenTests::ReadShippedText("managers/ScriptMapper.json");
    // Searches the map's raw text, so the spacing after "second" must match the way the file is
    // written.
    const bool mapped = shipped.find(std::string("\"second\": \"") + PartCountLabel::kSharpShader + "\"") != std::string::npos;
    EXPECT_TRUE(mapped) << "the sharp shader ships";

    ZozezEngine::Material* own = MakeMaterial();
    auto* sharp = static_cast<::Shader*>(Produce(::Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    sharp->Reset();
    sharp->SetScript("Shader \"Test/SharpText\" { SubShader { Pass { Color (1,1,1,1) } } }");
    m_Made.push_back(sharp->GetInstanceID());
    // A small test shader is entered under the sharp shader's name, so the label's lookup by name
    // finds an object whose pointer the test knows.
    GetScriptMapper()->AddShader(PartCountLabel::kSharpShader, sharp->GetInstanceID());
    const auto shaderOf = [](ZozezEngine::Material* material)
    { return ScriptingObjectToNative<::Material>(reinterpret_cast<ScriptingObjectPtr>(material))->GetShader(); };
    ::Shader* plain = shaderOf(own);
    // The first two cases meet the three conditions, one for each option. Each of the others
    // breaks exactly one: the flag, the option, and the width, where 1024 itself is not yet wide
    // enough.
    const struct
    {
        bool flagG;
        const char* option;
        int32_t width;
        bool sharpened;
    } cases[] = {
        {true, PartCountLabel::kSharpOptionA, 1280, true}, {true, PartCountLabel::kSharpOptionB, 1280, true},
        {false, PartCountLabel::kSharpOptionA, 1280, false}, {true, "nocurrency", 1280, false},
        {true, PartCountLabel::kSharpOptionB, 1024, false},
    };
    for (const auto& c : cases)
    {
        const ScopedScreenSize screen(c.width, 768);
        m_Settings->settings->flagG = c.flagG;
        m_Settings->settings->textOptionA = Managed::NewString(c.option);
        GameObject* object = Make("count");
        // The object stays off until its material and label are in place. The label picks its
        // shader when the object is switched on, by which time the settings and screen size of the
        // case hold.
        object->SetActive(false);
        object->AddComponent<ZozezEngine::TextMesh>();
        auto* renderer = object->GetComponent<ZozezEngine::MeshRenderer>();
        ASSERT_TRUE(IsAlive(renderer));
        renderer->set_sharedMaterial(own);
        object->AddComponent<PartCountLabel>();
        object->SetActive(true);
        EXPECT_EQ(c.sharpened ? sharp : plain, shaderOf(renderer->get_sharedMaterial()))
            << c.option << " " << c.width << " " << c.flagG;
    }
    // The cases share this material, so a label that changed it directly would also spoil the
    // cases that follow.
    EXPECT_EQ(plain, shaderOf(own)) << "the label's own copy of the material changes";
}

TEST_F(PartTrayTest, AButtonCarriesACopyOfThePartsOwnIconGreyedThroughTheIconMaterials)
{
    Level(false);
    ZozezEngine::Material* lit = MakeMaterial();
    lit->set_name(Managed::NewString("PartIconLit"));
    ZozezEngine::Material* spent = MakeMaterial();
    // The spent material keeps the prefix, so the next count finds its way back.
    spent->set_name(Managed::NewString("PartIconSpent"));
    auto byType = [](ZozezEngine::Material* material)
    {
        // The lists are indexed by part type. Six slots are just enough for type 5, with the
        // others left null; types 7 and 10 lie beyond the end.
        auto* list = IconMaterials::MaterialArray::New(6);
        list->Data()[5] = material;
        return list;
    };
    auto* iconMaterials = Make("icon materials")->AddComponent<IconMaterials>();
    iconMaterials->whenLeft = byType(lit);
    iconMaterials->whenUsedUp = byType(spent);
    // Awake is called by hand now that both lists are filled, so the component takes note of them
    // as they stand.
    iconMaterials->Awake();

    GameObject* iconPrefab = Make("frame icon");
    iconPrefab->AddComponent<ZozezEngine::MeshFilter>();
    iconPrefab->AddComponent<ZozezEngine::MeshRenderer>()->set_sharedMaterial(lit);
    for (GameObject* prefab : *m_Data->partPrefabs)
        if (auto* part = prefab->GetComponent<ContraptionPart>(); part->partType == 5)
            part->iconPrefab = iconPrefab;

    PartTray* tray = MakeTray();
    RunGameFrame();
    tray->SetParts(Entries());
    GameObject* button = tray->FindButtonForPart(5);
    ASSERT_NE(nullptr, button);
    auto* icon = Managed::As<GameObject>(button->GetComponent<DragButton>()->get_Payload());
    ASSERT_TRUE(IsAlive(icon));
    // Greying swaps the material on the shown icon, so the tray must work on a copy; the part's
    // own object must also keep its place without a parent.
    EXPECT_NE(iconPrefab, icon) << "the tray shows a copy, never the part's own object";
    EXPECT_EQ(button->get_transform(), icon->get_transform()->get_parent());
    EXPECT_EQ(nullptr, iconPrefab->get_transform()->get_parent());
    EXPECT_EQ(Vector3(1.75F, 1.75F, 1.0F), icon->get_transform()->get_localScale());
    auto* iconRenderer = static_cast<ZozezEngine::Renderer*>(icon->get_renderer());
    ASSERT_TRUE(IsAlive(iconRenderer));
    EXPECT_EQ(lit, iconRenderer->get_sharedMaterial());

    EventDispatcher<PartCountChanged>::Send(PartCountChanged(5, 0));
    EXPECT_EQ(spent, iconRenderer->get_sharedMaterial());
    EventDispatcher<PartCountChanged>::Send(PartCountChanged(5, 2));
    EXPECT_EQ(lit, iconRenderer->get_sharedMaterial());
    // Without a list for used-up parts the label still writes the count, but leaves the icon's
    // material alone.
    iconMaterials->whenUsedUp = nullptr;
    EventDispatcher<PartCountChanged>::Send(PartCountChanged(5, 0));
    EXPECT_EQ("0", CountText(button));
    EXPECT_EQ(lit, iconRenderer->get_sharedMaterial()) << "no material to swap to keeps the icon's own";

    auto* wheelIcon = Managed::As<GameObject>(tray->FindButtonForPart(7)->GetComponent<DragButton>()->get_Payload());
    EXPECT_TRUE(IsAlive(wheelIcon)) << "a part without an icon object still gets one";

    // Filled when a saved build has used every frame, the frame's icon is greyed from the start.
    iconMaterials->whenUsedUp = byType(spent);
    auto* usedUp = BuildModeUi::EntryList::New();
    // The frame has 2 of 2 used, which leaves 0, and the other parts have none used. No count
    // notice is sent after this, so the grey icon has to come from the fill and the label's
    // start-up.
    for (PartEntry* entry : *Entries())
        usedUp->Add(PartEntry::New(entry->part, entry->get_PartType() == 5 ? 2 : 0, 2));
    tray->SetParts(usedUp);
    RunGameFrame();
    GameObject* spentButton = tray->FindButtonForPart(5);
    ASSERT_NE(nullptr, spentButton);
    EXPECT_EQ("0", CountText(spentButton));
    auto* spentIcon = Managed::As<GameObject>(spentButton->GetComponent<DragButton>()->get_Payload());
    ASSERT_TRUE(IsAlive(spentIcon));
    EXPECT_EQ(spent, static_cast<ZozezEngine::Renderer*>(spentIcon->get_renderer())->get_sharedMaterial());
    // The static would otherwise keep pointing at this test's object after the test is over.
    IconMaterials::instance = nullptr;
}

// A level load unloads the resource's prefab; the next count change loads it again rather
// than keeping the icons' own materials for the rest of the run.
TEST_F(PartTrayTest, TheIconMaterialsAreLoadedAgainFromTheirResourceAfterALevelUnloadedThem)
{
    // Both statics have to be cleared: with tried still set, a search that found nothing earlier
    // in the run would keep this one from looking.
    IconMaterials::instance = nullptr;
    IconMaterials::tried = false;
    auto resourcePrefab = [this]
    {
        GameObject* prefab = Make("icon materials prefab");
        // An inactive object does not run Awake, so the component cannot announce itself as the
        // instance and has to be found through the resource path.
        prefab->SetActive(false);
        auto* materials = prefab->AddComponent<IconMaterials>();
        std::string path = BuildModeNames::kIconMaterialsResource;
        // The resource is entered under a lower-case path. The cast to unsigned char is needed
        // because tolower is undefined for negative char values.
        for (char& c : path)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        GetResourceManager()->AddResource(path, prefab->GetInstanceID());
        return materials;
    };
    IconMaterials* first = resourcePrefab();
    EXPECT_EQ(first, IconMaterials::get_Instance());
    // Stands for the unloading: the static still points at the first object, which is no longer
    // alive, and get_Instance must notice this and load again.
    ZozezEngine::Object::DestroyImmediate(first->get_gameObject());
    IconMaterials* second = resourcePrefab();
    EXPECT_EQ(second, IconMaterials::get_Instance());

    // Nothing found once is not looked for again.
    ZozezEngine::Object::DestroyImmediate(second->get_gameObject());
    // The path still leads to the destroyed prefab, so the first search finds nothing. That
    // failure is remembered in tried, and a prefab entered afterwards is not picked up until tried
    // is cleared.
    IconMaterials::instance = nullptr;
    IconMaterials::tried = false;
    EXPECT_EQ(nullptr, IconMaterials::get_Instance());
    resourcePrefab();
    EXPECT_EQ(nullptr, IconMaterials::get_Instance());
    IconMaterials::instance = nullptr;
    IconMaterials::tried = false;
}

TEST_F(PartTrayTest, TheAnimationResumerGoesOnWhereTheClipStopped)
{
    ZozezEngine::AnimationClip* clip = ScreenTests::MakeMoveClip("loop", m_Made);
    System::String* name = clip->get_name();

    GameObject* object = Make("animated");
    // The clip and the resumer are added while the object is off, so both are in place when it is
    // first enabled.
    object->SetActive(false);
    auto* animation = object->AddComponent<ZozezEngine::Animation>();
    animation->AddClip(clip, name);
    animation->set_clip(clip);
    auto* resumer = object->AddComponent<AnimationResumer>();
    object->SetActive(true);
    ZozezEngine::AnimationState* state = animation->get_Item(name);
    ASSERT_NE(nullptr, state);
    EXPECT_TRUE(animation->get_isPlaying());
    for (int i = 0; i < 5; ++i)
        RunGameFrame(0.1);
    const float reached = state->get_time();
    // Five frames of 0.1 seconds should bring the clip near 0.5. The loose bound allows for frames
    // that do not advance it, yet makes sure the saved time cannot be mistaken for the start.
    ASSERT_GT(reached, 0.2F);

    object->SetActive(false);
    EXPECT_FLOAT_EQ(reached, resumer->savedTime);
    object->SetActive(true);
    EXPECT_FLOAT_EQ(reached, animation->get_Item(name)->get_time()) << "goes on from there";
    EXPECT_TRUE(animation->get_isPlaying());

    // Stopping rewinds the clip, so saving its time on disable would replace the useful value with
    // the start. The resumer must save just while the clip plays.
    animation->Stop();
    RunGameFrame(0.1);
    object->SetActive(false);
    EXPECT_FLOAT_EQ(reached, resumer->savedTime) << "a stopped clip keeps the old time";
}
// The tray sits at the bottom of the screen: its local place in the build interface is its
// offset from the interface camera's view, wherever the interface and the camera move;
// without an interface camera it stays where its parent puts it.
TEST_F(PartTrayTest, TheTrayKeepsItsOffsetFromTheInterfaceCamerasView)
{
    PartTray* tray = MakeTray();
    GameObject* parent = Make("build interface at the start");
    parent->get_transform()->set_position(Vector3(-24.0F, 11.0F, 0.0F));
    tray->get_transform()->set_parent(parent->get_transform());
    // The world place is at first parent plus local: -24 - 8 = -32 and 11 - 8 = 3.
    tray->get_transform()->set_localPosition(Vector3(-8.0F, -8.0F, 0.0F));
    RunGameFrame();
    EXPECT_EQ(Vector3(-32.0F, 3.0F, 0.0F), tray->get_transform()->get_position()) << "no interface camera yet";

    auto* ui = Make("interface camera")->AddComponent<ZozezEngine::Camera>();
    ui->get_gameObject()->set_tag(Managed::NewString(GameTags::kInterfaceCamera));
    ui->get_transform()->set_position(Vector3(30.0F, 5.0F, -10.0F));
    RunGameFrame();
    // Now the camera's place counts instead of the parent's: 30 - 8 = 22 and 5 - 8 = -3. The depth
    // stays 0 and does not follow the camera's -10.
    EXPECT_EQ(Vector3(22.0F, -3.0F, 0.0F), tray->get_transform()->get_position());
    parent->get_transform()->set_position(Vector3(40.0F, 0.0F, 0.0F));
    // The tray has to hold on to its original offset of (-8, -8). Its current local place will not
    // do, because that changes as soon as the tray is moved against its parent.
    RunGameFrame();
    EXPECT_EQ(Vector3(22.0F, -3.0F, 0.0F), tray->get_transform()->get_position()) << "the interface moved";
    ui->get_transform()->set_position(Vector3(0.0F, 0.0F, -10.0F));
    RunGameFrame();
    EXPECT_EQ(Vector3(-8.0F, -8.0F, 0.0F), tray->get_transform()->get_position()) << "the camera moved";
}

TEST_F(PartTrayTest, AFingerDragsAPartFromItsTrayButtonOntoTheGrid)
{
    GetRenderManager().SetWindowRect(Rectf(0.0F, 0.0F, 1024.0F, 768.0F));
    // The two cameras show different heights, 20 units for the interface and 10 for the world, in
    // the same 768 pixels. One finger position therefore means different points to each, and a
    // drop must be worked out with the world camera.
    auto* ui = Make("interface camera")->AddComponent<ZozezEngine::Camera>();
    ui->set_orthographic(true);
    ui->set_orthographicSize(10.0F);
    ui->get_gameObject()->set_tag(Managed::NewString(GameTags::kInterfaceCamera));
    ui->get_transform()->set_position(Vector3(0.0F, 0.0F, -10.0F));
    auto* world = Make("world camera")->AddComponent<ZozezEngine::Camera>();
    world->set_orthographic(true);
    world->set_orthographicSize(5.0F);
    world->get_gameObject()->set_tag(Managed::NewString(GameTags::kWorldCamera));
    world->get_transform()->set_position(Vector3(0.0F, 0.0F, -10.0F));
    Make("input")->AddComponent<InputLock>();
    auto* log = Make("count log")->AddComponent<CountLog>();
    EventDispatcher<PartCountChanged>::Subscribe(EventDispatcher<PartCountChanged>::MakeHandler(log, "OnCount"));

    Level(false);
    PartTray* tray = MakeTray();
    tray->get_transform()->set_position(Vector3(0.0F, -8.0F, 0.0F));
    Contraption* contraption = MakeContraption();
    // The contraption is bound before the tray is filled from the interface's entries, so the drop
    // has a grid to land on.
    m_Ui->BindContraption(contraption);
    RunGameFrame();
    tray->SetParts(m_Ui->get_Entries());
    RunGameFrame();
    GameObject* button = tray->FindButtonForPart(5);
    ASSERT_NE(nullptr, button);
    auto view = [](ZozezEngine::Camera* camera, Vector3 at)
    {
        const Vector3 screen = camera->WorldToScreenPoint(at);
        // Screen points count y from the bottom and the injected touches from the top, so y is
        // flipped. For the cell (1, 1) the world camera gives 384 + 76.8 = 460.8 from the bottom,
        // which becomes 307.2.
        return std::make_pair(screen.x, 768.0F - screen.y);
    };
    auto drag = [&](Vector3 cell)
    {
        const auto from = view(ui, button->get_transform()->get_position());
        const auto to = view(world, cell);
        // The finger goes down on the button, moves 60 pixels up, goes on to the cell and lifts
        // there. Each step gets a frame of its own so that the input code sees them one after
        // another, and one more frame follows the release.
        InjectGameTouch(0, 1, from.first, from.second);
        RunGameFrame();
        InjectGameTouch(1, 1, from.first, from.second - 60.0F);
        RunGameFrame();
        InjectGameTouch(1, 1, to.first, to.second);
        RunGameFrame();
        InjectGameTouch(3, 1, to.first, to.second);
        RunGameFrame();
        RunGameFrame();
    };

    drag(Vector3(1.0F, 1.0F, 0.0F));
    ContraptionPart* placed = contraption->FindPartAt(1, 1);
    ASSERT_NE(nullptr, placed) << "dropped on the cell under the finger";
    EXPECT_EQ(5, placed->partType);
    EXPECT_EQ("2", CountText(button)) << "the tray's count falls";
    drag(Vector3(1.0F, 1.0F, 0.0F)); // occupied
    drag(Vector3(3.0F, 1.0F, 0.0F)); // off the grid
    // Neither of the last two drops placed a part, so the count stays at 3 - 1 = 2 and the log
    // below holds the single notice of the first drop.
    EXPECT_EQ(1, contraption->get_Parts()->Count());
    EXPECT_EQ("2", CountText(button));
    EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{5, 2}}), log->counts) << "one notice per placed part";
    // The handler is built again from the same object and method name, and is taken off while the
    // log is still alive.
    EventDispatcher<PartCountChanged>::Unsubscribe(EventDispatcher<PartCountChanged>::MakeHandler(log, "OnCount"));
}
} // namespace PartTrayTests
