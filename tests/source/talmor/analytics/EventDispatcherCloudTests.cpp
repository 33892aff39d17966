// The dispatcher against the stand-in collector under a fake clock: pass timing, what is
// uploaded and what stays in the file after each answer, identities and tokens, the clock
// offset, trimming and the last save at destruction.

#include "source/talmor/analytics/EventDispatcher.h"

#include "Basalt/source/io/File.h"
#include "source/talmor/core/Exception.h"

#include "tests/Basalt/source/LogRecords.h"
#include "tests/source/talmor/analytics/AnalyticsStandIn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <random>

namespace
{

class EventDispatcherTest : public AnalyticsStandInTest
{
protected:
    void SetUp() override
    {
        AnalyticsStandInTest::SetUp();
        queue = lang::Ptr<bml::analytics::EventQueue>(new bml::analytics::EventQueue(30));
        // The identity service's time, scripted: each answer once, the last for good; a
        // number alone is a status to fail with. No script: the stand-in's own clock.
        service->AddServiceHandler([this](const HttpTestRequest& request, HttpTestResponse& response,
                                          const std::string&) {
            if (request.path != "/identity/2.0/time")
                return false;
            std::lock_guard<std::mutex> lock(timeMutex);
            if (timeAnswers.empty())
                return false;
            const std::string answer = timeAnswers.front();
            if (timeAnswers.size() > 1)
                timeAnswers.erase(timeAnswers.begin());
            if (answer.front() != '{')
            {
                response.status = std::stoi(answer);
                response.reason = "Forced";
                response.SetText("forced");
            }
            else
                response.SetText(answer);
            return true;
        });
    }
    void AnswerTime(std::vector<std::string> answers)
    {
        std::lock_guard<std::mutex> lock(timeMutex);
        timeAnswers = std::move(answers);
    }
    static std::string TimeAnswer(int64_t seconds) { return "{\"time\":" + std::to_string(seconds) + "}"; }
    void TearDown() override
    {
        Drop();
        queue = nullptr;
        AnalyticsStandInTest::TearDown();
    }
    void Make(uint32_t maxBytes = 5000000, bml::IdentityBase* identity = nullptr)
    {
        dispatcher = lang::Ptr<bml::analytics::EventDispatcher>(new bml::analytics::EventDispatcher(
            identity != nullptr ? identity : device.get(), queue.get(), 60000, maxBytes));
        started = false;
    }
    // One pass of the worker, when its wait runs out (the first call starts the dispatcher).
    // Wake-ups are held meanwhile, so queued events start no pass of their own.
    void Pass()
    {
        clock->HoldWakeUps(true);
        if (!started)
        {
            const size_t before = clock->Waits().size();
            dispatcher->start();
            started = true;
            ASSERT_TRUE(clock->WaitForWaits(before + 1));
        }
        const size_t waits = clock->Waits().size();
        clock->Advance(clock->Waits().back());
        ASSERT_TRUE(clock->WaitForWaits(waits + 1)); // the pass is over
    }
    // Ends the dispatcher; its worker saves once more.
    void Drop()
    {
        clock->HoldWakeUps(false);
        dispatcher = nullptr;
    }
    void Push(int count, const std::string& prefix = "event")
    {
        for (int i = 0; i < count; ++i)
        {
            lang::analytics::Event event;
            event.name = prefix + std::to_string(pushed++);
            event.time = 1445000000000;
            queue->push(event);
        }
    }
    bml::analytics::StoredLogs OtherIdentityLog(const std::string& key, const std::string& name)
    {
        bml::analytics::StoredLogs logs;
        auto* log = logs.add_logs();
        log->set_accesstoken(key);
        auto* event = log->add_events();
        event->set_name(name);
        event->set_time("2015-10-13T14:05:09.007+0000");
        return logs;
    }

    lang::Ptr<bml::analytics::EventQueue> queue;
    lang::Ptr<bml::analytics::EventDispatcher> dispatcher;
    int pushed = 0;
    bool started = false;
    std::mutex timeMutex;
    std::vector<std::string> timeAnswers;
};

TEST_F(EventDispatcherTest, WaitsTenSecondsInTheFirstMinuteThenTheInterval)
{
    Make();
    Push(3);
    dispatcher->start();
    ASSERT_TRUE(clock->WaitForWaits(1));
    clock->Advance(9999);
    lang::Thread::sleep(50);
    EXPECT_EQ(clock->Waits().size(), 1u);
    EXPECT_TRUE(collector->Uploads().empty());

    clock->Advance(1);
    ASSERT_TRUE(clock->WaitForWaits(2));
    ASSERT_EQ(collector->Delivered().size(), 1u);
    for (int i = 2; i <= 6; ++i)
    {
        clock->Advance(10000);
        ASSERT_TRUE(clock->WaitForWaits(static_cast<size_t>(i + 1)));
    }
    EXPECT_EQ(clock->Waits(), std::vector<int32_t>({10000, 10000, 10000, 10000, 10000, 10000, 60000}));

    // After a stop and a start the wait stays at the interval.
    dispatcher->stop();
    ASSERT_TRUE(clock->WaitForWaits(8));
    dispatcher->start();
    // A start does not cut the running wait short.
    lang::Thread::sleep(50);
    EXPECT_EQ(clock->Waits().size(), 8u);
    clock->Advance(60000);
    ASSERT_TRUE(clock->WaitForWaits(9));
    EXPECT_EQ(clock->Waits().back(), 60000);
}

TEST_F(EventDispatcherTest, ThirtyPushedEventsWakeThePassEarly)
{
    Make();
    dispatcher->start();
    ASSERT_TRUE(clock->WaitForWaits(1));
    Push(29);
    lang::Thread::sleep(100);
    EXPECT_TRUE(collector->Uploads().empty());
    Push(1);
    ASSERT_TRUE(clock->WaitForWaits(2));
    ASSERT_EQ(collector->Delivered().size(), 1u);
    const auto upload = DecodeUpload(collector->Delivered()[0].body);
    EXPECT_EQ(EventNames(upload).size(), 30u);
}

TEST_F(EventDispatcherTest, UploadCarriesGzipProtobufAndTheLiveTokenButTheFileNever)
{
    Make();
    collector->QueueStatuses({500});
    Push(2);
    Pass();
    ASSERT_EQ(collector->Uploads().size(), 1u);
    const CollectorUpload upload = collector->Uploads()[0];
    EXPECT_EQ(upload.contentType, "application/protobuf");
    EXPECT_EQ(upload.contentEncoding, "gzip");
    const std::vector<std::string> issued = service->IssuedTokens();
    ASSERT_FALSE(issued.empty());
    EXPECT_NE(std::find(issued.begin(), issued.end(), upload.token), issued.end());
    const auto body = DecodeUpload(upload.body);
    EXPECT_EQ(body.logs(0).accesstoken(), upload.token);
    EXPECT_EQ(EventNames(body), std::vector<std::string>({"event0", "event1"}));
    // On the wire (read as bytes: a random token may also read as a nested message).
    const std::string raw = Inflated(upload.body);
    EXPECT_NE(raw.find(FieldOne(upload.token)), std::string::npos);
    EXPECT_NE(raw.find(FieldOne("event1")), std::string::npos);

    // Kept after the 500, named by identity, with no token anywhere in the file.
    const auto stored = StoredFile();
    ASSERT_EQ(stored.logs_size(), 1);
    EXPECT_FALSE(stored.logs(0).accesstoken().empty());
    const std::string plain = stored.SerializeAsString();
    for (const std::string& token : issued)
        EXPECT_EQ(plain.find(token), std::string::npos);
    const std::string fileRaw = Inflated(FileBytes());
    EXPECT_NE(fileRaw.find(FieldOne(stored.logs(0).accesstoken())), std::string::npos);
    EXPECT_EQ(fileRaw.find(upload.token), std::string::npos);
}

TEST_F(EventDispatcherTest, FileAfterEachAnswer)
{
    struct Case
    {
        int status;
        int storedLogs;
    };
    for (const Case& c : {Case{200, 0}, Case{400, 0}, Case{500, 1}, Case{503, 1}})
    {
        SCOPED_TRACE(c.status);
        Make();
        collector->QueueStatuses({c.status});
        Push(1);
        Pass();
        EXPECT_EQ(StoredFile().logs_size(), c.storedLogs);
        if (c.storedLogs == 0)
        {
            EXPECT_EQ(FileBytes(), ""); // emptied, not removed
        }
        Drop();
        WriteFile(bml::analytics::StoredLogs());
    }
}

TEST_F(EventDispatcherTest, StoredLogsGoFirstUnlessTheQueueIsNearlyFull)
{
    Make();
    collector->QueueStatuses({500});
    Push(1, "old");
    Pass();
    ASSERT_EQ(StoredFile().logs_size(), 1);

    Push(800, "new");
    Pass();
    ASSERT_EQ(collector->Delivered().size(), 1u);
    EXPECT_EQ(EventNames(DecodeUpload(collector->Delivered()[0].body)), std::vector<std::string>({"old0"}));
    EXPECT_EQ(queue->size(), 800u);

    Push(1, "new");
    Pass();
    EXPECT_EQ(queue->size(), 0u);
    EXPECT_EQ(EventNames(DecodeUpload(collector->Delivered()[1].body)).size(), 801u);
}

TEST_F(EventDispatcherTest, DeliveredLogsLeaveTheFileBeforeTheNextUpload)
{
    // Two logs of this identity in the file: after the first is delivered the file no longer
    // holds it, so a pass cut short cannot send it again.
    Make();
    Push(1, "mine");
    collector->QueueStatuses({500});
    Pass();
    auto logs = StoredFile();
    ASSERT_EQ(logs.logs_size(), 1);
    *logs.add_logs() = logs.logs(0);
    logs.mutable_logs(1)->mutable_events(0)->set_name("mine-second");
    WriteFile(logs);

    std::vector<std::string> fileDuringSecond;
    collector->SetBeforeAnswer([&](size_t index) {
        if (index == 2)
            fileDuringSecond = EventNames(StoredFile());
    });
    collector->QueueStatuses({200, 500});
    Pass();
    collector->SetBeforeAnswer(nullptr);
    EXPECT_EQ(fileDuringSecond, std::vector<std::string>({"mine-second"}));
    EXPECT_EQ(EventNames(StoredFile()), std::vector<std::string>({"mine-second"}));
}

TEST_F(EventDispatcherTest, LogsOfAnotherIdentityAreKeptAndNeverSent)
{
    WriteFile(OtherIdentityLog("someone-else", "theirs"));
    Make();
    Push(1, "mine");
    Pass(); // the stored log goes first: nothing of ours drains
    EXPECT_TRUE(collector->Uploads().empty());
    Push(900, "mine");
    Pass();
    ASSERT_EQ(collector->Delivered().size(), 1u);
    const auto names = EventNames(DecodeUpload(collector->Delivered()[0].body));
    EXPECT_EQ(std::count(names.begin(), names.end(), "theirs"), 0);
    EXPECT_EQ(EventNames(StoredFile()), std::vector<std::string>({"theirs"}));
}

TEST_F(EventDispatcherTest, WithoutATokenEventsAreStoredUnderNoIdentityAndKept)
{
    lang::Ptr<bml::TalmorDeviceIdentity> refused = MakeDevice("not-the-secret");
    Make(5000000, refused.get());
    Push(2);
    Pass();
    EXPECT_TRUE(collector->Uploads().empty());
    const auto stored = StoredFile();
    ASSERT_EQ(stored.logs_size(), 1);
    EXPECT_EQ(stored.logs(0).accesstoken(), "");
    EXPECT_EQ(stored.logs(0).events_size(), 2);

    // The next identity that has a token adopts the log.
    Drop();
    Make();
    Pass();
    EXPECT_EQ(collector->Delivered().size(), 1u);
    EXPECT_EQ(StoredFile().logs_size(), 0);
}

TEST_F(EventDispatcherTest, ClockOffsetCountsOnlyBeyondAnHour)
{
    const int64_t device = 1700000000;
    clock->SetWallSeconds(device);
    // Events are pushed at 2015-10-16T12:53:20; their stored time carries the offset.
    const std::vector<std::pair<int64_t, std::string>> cases{
        {3600, "2015-10-16T12:53:20.000+0000"},
        {3601, "2015-10-16T13:53:21.000+0000"},
        {-7200, "2015-10-16T10:53:20.000+0000"},
    };
    for (const auto& [offset, time] : cases)
    {
        SCOPED_TRACE(offset);
        AnswerTime({TimeAnswer(device + offset)});
        Make();
        collector->QueueStatuses({500});
        Push(1);
        Pass();
        const auto stored = StoredFile();
        ASSERT_EQ(stored.logs_size(), 1);
        ASSERT_EQ(stored.logs(0).events_size(), 1);
        EXPECT_EQ(stored.logs(0).events(0).time(), time);
        Drop();
        WriteFile(bml::analytics::StoredLogs());
    }
}

TEST_F(EventDispatcherTest, UnknownServerTimeIsAskedAgainAtTheNextDrain)
{
    const int64_t device = 1700000000;
    clock->SetWallSeconds(device);
    // A failed request, then an answer of 0, then a time 5000 s ahead.
    AnswerTime({"503", TimeAnswer(0), TimeAnswer(device + 5000)});
    Make();
    for (int pass = 0; pass < 4; ++pass)
    {
        Push(1);
        Pass();
        // Asked at every drain until an answer counts, then never again.
        EXPECT_EQ(RequestsTo("/identity/2.0/time"), static_cast<size_t>(std::min(pass + 1, 3))) << pass;
    }
    // Unknown, the offset is 0; from the third drain on it is the server's 5000 s.
    std::vector<std::string> times;
    for (const auto& delivery : collector->Delivered())
    {
        const auto upload = DecodeUpload(delivery.body);
        for (const auto& log : upload.logs())
            for (const auto& event : log.events())
                times.push_back(event.time());
    }
    EXPECT_EQ(times, (std::vector<std::string>{"2015-10-16T12:53:20.000+0000", "2015-10-16T12:53:20.000+0000",
                                               "2015-10-16T14:16:40.000+0000", "2015-10-16T14:16:40.000+0000"}));
}

TEST_F(EventDispatcherTest, OversizedFileIsTrimmedBelowTheLimitKeepingTheNewest)
{
    Make(20000);
    collector->QueueStatuses(std::vector<int>(10, 500));
    std::mt19937 random(7);
    for (int i = 0; i < 600; ++i)
    {
        lang::analytics::Event event;
        event.name = "e" + std::to_string(i);
        event.time = 1445000000000 + i;
        std::string noise(60, ' ');
        for (char& c : noise)
            c = static_cast<char>('a' + random() % 26);
        event.parameters["noise"] = noise;
        queue->push(event);
    }
    Pass();
    const std::string bytes = FileBytes();
    EXPECT_LE(bytes.size(), 20000u);
    EXPECT_GT(bytes.size(), 10000u);
    const auto names = EventNames(StoredFile());
    ASSERT_FALSE(names.empty());
    EXPECT_LT(names.size(), 600u);
    EXPECT_EQ(names.back(), "e599");
}

TEST_F(EventDispatcherTest, AnOversizedFileLosesItsOldestLogsThenTheOldestEventsOfTheFirst)
{
    // Four logs of other identities (kept, never sent) from an earlier run, hard to compress.
    bml::analytics::StoredLogs logs;
    std::mt19937 random(11);
    for (int l = 0; l < 4; ++l)
    {
        auto* log = logs.add_logs();
        log->set_accesstoken("identity-" + std::to_string(l));
        for (int e = 0; e < 100; ++e)
        {
            auto* event = log->add_events();
            event->set_name("event-" + std::to_string(l) + "-" + std::to_string(e));
            event->set_time("2015-10-13T14:05:09.007+0000");
            std::string noise(40, ' ');
            for (char& c : noise)
                c = static_cast<char>('a' + random() % 26);
            auto* parameter = event->add_parameters();
            parameter->set_key("k");
            parameter->set_value(noise);
        }
    }
    WriteFile(logs);
    const size_t before = FileBytes().size();
    const auto limit = static_cast<uint32_t>(static_cast<double>(before) * 0.45);
    Make(limit);
    Pass();
    EXPECT_TRUE(collector->Uploads().empty());
    EXPECT_LE(FileBytes().size(), limit);
    const auto stored = StoredFile();
    ASSERT_EQ(stored.logs_size(), 2);
    EXPECT_EQ(stored.logs(0).accesstoken(), "identity-2");
    EXPECT_GT(stored.logs(0).events_size(), 0);
    EXPECT_LT(stored.logs(0).events_size(), 100);
    EXPECT_EQ(stored.logs(0).events(stored.logs(0).events_size() - 1).name(), "event-2-99");
    EXPECT_EQ(stored.logs(1).accesstoken(), "identity-3");
    EXPECT_EQ(stored.logs(1).events_size(), 100); // the newest log is whole
}

// A missing file is read as no logs with a warning, an emptied one without; a pass that
// cannot write its file ends with a warning, and its events go with the next pass.
TEST_F(EventDispatcherTest, AMissingFileAndAnUnwritableOneAreWarnedOf)
{
    LogRecords log;
    // Read once each pass is over.
    auto warnings = [&log](const std::string& start) {
        return std::count_if(log.records.begin(), log.records.end(), [&](const lang::log::Record& record) {
            return record.tag == "Analytics::EventDispatcher" && record.level == lang::log::LEVEL_WARNING &&
                   record.message.rfind(start, 0) == 0;
        });
    };
    const std::string path = io::getAppDataPath() + "/" + bml::analytics::logfile::kFileName;
    std::remove(path.c_str());
    Make();
    collector->QueueStatuses({500});
    Push(1);
    Pass();
    EXPECT_EQ(warnings("Could not read persisted events: "), 1);
    Pass(); // the stored log is delivered and the file emptied
    ASSERT_EQ(FileBytes(), "");
    Push(1);
    Pass();
    EXPECT_EQ(warnings("Could not read persisted events: "), 1);
    EXPECT_EQ(collector->Delivered().size(), 2u);

    const std::string blocker = path + ".tmp";
    ASSERT_EQ(mkdir(blocker.c_str(), 0700), 0);
    Push(2);
    Pass();
    EXPECT_EQ(warnings("Failed to process events: "), 1);
    EXPECT_EQ(collector->Delivered().size(), 2u);
    ASSERT_EQ(rmdir(blocker.c_str()), 0);
    Pass();
    ASSERT_EQ(collector->Delivered().size(), 3u);
    EXPECT_EQ(EventNames(DecodeUpload(collector->Delivered()[2].body)), std::vector<std::string>({"event2", "event3"}));
}

TEST_F(EventDispatcherTest, DestructionSavesTheQueuedEvents)
{
    Make();
    dispatcher->start();
    ASSERT_TRUE(clock->WaitForWaits(1));
    Push(5);
    dispatcher = nullptr;
    EXPECT_TRUE(collector->Uploads().empty());
    EXPECT_EQ(EventNames(StoredFile()).size(), 5u);
}

TEST_F(EventDispatcherTest, StopSavesWithoutUploading)
{
    Make();
    dispatcher->start();
    ASSERT_TRUE(clock->WaitForWaits(1));
    Push(4);
    dispatcher->stop();
    ASSERT_TRUE(clock->WaitForWaits(2));
    EXPECT_TRUE(collector->Uploads().empty());
    EXPECT_EQ(EventNames(StoredFile()).size(), 4u);
}

TEST_F(EventDispatcherTest, AFailedSaveIsLoggedAndItsEventsGoWithTheNextSave)
{
    struct RecordingLog : lang::log::Listener
    {
        void onLog(const lang::log::Record& record) override
        {
            std::lock_guard<std::mutex> lock(mutex);
            lines.push_back(record.message);
        }
        std::mutex mutex;
        std::vector<std::string> lines;
    } log;
    // A folder where the temporary file would go makes every write fail.
    const std::string blocker = io::getAppDataPath() + "/" + bml::analytics::logfile::kFileName + ".tmp";
    ASSERT_EQ(mkdir(blocker.c_str(), 0700), 0);
    Make();
    dispatcher->start();
    ASSERT_TRUE(clock->WaitForWaits(1));
    Push(3);
    dispatcher->stop();
    ASSERT_TRUE(clock->WaitForWaits(2));
    {
        std::lock_guard<std::mutex> lock(log.mutex);
        ASSERT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                                [](const std::string& line) { return line.rfind("Failed to save events: ", 0) == 0; }),
                  1);
    }

    ASSERT_EQ(rmdir(blocker.c_str()), 0);
    dispatcher->start();
    Push(2);
    dispatcher->stop();
    ASSERT_TRUE(clock->WaitForWaits(3));
    EXPECT_EQ(EventNames(StoredFile()), std::vector<std::string>({"event0", "event1", "event2", "event3", "event4"}));
}

} // namespace
