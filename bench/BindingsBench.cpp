// The SDK binding's call paths against direct native calls, measured in the same run: a
// plain call (an integer field) and a text-in, text-out call (a map lookup by key) through
// proxy, stub and entry point; director hooks (one boolean, two texts) reached from native
// code through the director, the native function pointer and the managed dispatcher into a
// delegate, against a virtual call; walking 10,000 list and map elements through the proxies against a native
// loop over the same containers; the SDK's pump through Bml.Cloud.Update, empty and with
// 1,000 queued calls, against the native pump; a simulator purchase from Bml.Payment.Buy to
// its managed callback against the same purchase driven natively; walking 10,000 messages of a
// Bml.Messages against the same native walk; a flow's data callback with 1 KiB through the
// director into a managed delegate against a direct virtual call.

#include "bench/support/BenchSupport.h"
#include "bindings/managed/BmlModule.h"
#include "bindings/native/BindingRuntime.h"
#include "source/talmor/core/Version.h"
#include "platform/runtime/Heap.h"
#include "platform/runtime/Managed.h"
#include "source/talmor/core/Callbacks.h"
#include "source/talmor/core/Cloud.h"
#include "source/talmor/core/TestDevice.h"
#include "source/talmor/flow/Flow.h"
#include "source/talmor/identity/Identity.h"
#include "source/talmor/messaging/Message.h"
#include "source/talmor/payment/Payment.h"
#include "bindings/native/ServiceManager.h"
#include "bindings/native/Services.h"
#include "platform/uikit/AlertView.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/RunLoop.h"
#include "tests/support/ServiceManagerFields.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace BenchBindings
{
ZZ_MANAGED_NAMESPACE("BenchBindings");

class Sink : public System::Object
{
    ZZ_CLASS(Sink, System::Object);

public:
    static inline int64_t s_Count = 0;
    static void OnResult(bool success) { s_Count += success ? 1 : 0; }
    ZZ_METHOD(OnResult);
    static void OnBought(Bml::Payment_Info*) { ++s_Count; }
    ZZ_METHOD(OnBought);
    static void OnNotBought(int32_t, Bml::Payment_Info*) { ++s_Count; }
    ZZ_METHOD(OnNotBought);
    static void OnData(Bml::ByteList* data) { s_Count += data->get_Count(); }
    ZZ_METHOD(OnData);
    static void OnGot(System::String* key, System::String* value) { s_Count += key != value ? 1 : 0; }
    ZZ_METHOD(OnGot);
};

void EnsureBinding()
{
    static bool ready = false;
    if (ready)
        return;
    Managed::Initialize("AOT Root Domain");
    Managed::Image* image = Managed::CreateImage("Bml.dll");
    Bml::RegisterBindingClasses(image);
    Managed::RegisterClass<Sink>(image);
    Bml::BmlModule::EnsureInitialized();
    ready = true;
}

// An identity that never reaches a server: enough to make proxies over it.
bml::Identity::Params OfflineIdentity()
{
    return bml::Identity::Params{"http://127.0.0.1:1", "client", "1.0", "secret", "en", "", "", "build"};
}

// A callback handle of a delegate of type D over a Sink method.
template <class D> intptr_t SinkHandle(const char* method, int arguments)
{
    return Bml::detail::NewCallbackHandle(Managed::CreateDelegate(
        Managed::ClassOf<D>(), nullptr, Managed::FindMethod(Managed::ClassOf<Sink>(), method, arguments, 0)));
}

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A hook reached from native code (call) against its virtual-call baseline (plain). Each
// call leaves managed garbage; the host drains finalizers once a frame, here every drainEvery
// calls (a power of two).
template <class Call, class Plain> void MeasureHook(benchmark::State& state, int64_t drainEvery, Call call, Plain plain)
{
    int64_t calls = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        call();
        if ((++calls & (drainEvery - 1)) == 0)
            Managed::RunPendingFinalizers();
    }
    ReportBaselineRatio(state, Since(start),
                        [&](int64_t n)
                        {
                            for (int64_t i = 0; i < n; ++i)
                                plain();
                        });
}

// The services a manager made go with it; the proxies of those services are disposed first
// (a finalizer running later would reach a deleted service).
void DisposeManager(Bml::ServiceManager* manager, Bml::ServiceManager_Params* params)
{
    for (bml::Service* made : ServiceManagerFields::Services(static_cast<bml::ServiceManager*>(Bml::ServiceManager::getCPtr(manager))))
        delete made;
    manager->Dispose();
    params->Dispose();
}

void BM_PlainCallThroughProxy(benchmark::State& state)
{
    EnsureBinding();
    Bml::Version* version = Bml::Version::New();
    version->set_Major(3);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(version->get_Major());
    const double binding = Since(start);
    auto* native = static_cast<bml::Version*>(Bml::Version::getCPtr(version));
    ReportBaselineRatio(state, binding,
                        [&](int64_t n)
                        {
                            for (int64_t i = 0; i < n; ++i)
                            {
                                benchmark::DoNotOptimize(native->major);
                                benchmark::ClobberMemory();
                            }
                        });
    version->Dispose();
}
BENCHMARK(BM_PlainCallThroughProxy);

void BM_TextInTextOutThroughProxy(benchmark::State& state)
{
    EnsureBinding();
    Bml::StringDict* map = Bml::StringDict::New();
    System::String* key = Managed::NewString("player.name");
    map->set_Item(key, Managed::NewString("Ada"));
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(map->get_Item(key));
    const double binding = Since(start);
    auto* native = static_cast<std::map<std::string, std::string>*>(Bml::StringDict::getCPtr(map));
    ReportBaselineRatio(state, binding,
                        [&](int64_t n)
                        {
                            for (int64_t i = 0; i < n; ++i)
                            {
                                std::string value = native->at("player.name");
                                benchmark::DoNotOptimize(value);
                            }
                        });
    map->Dispose();
}
BENCHMARK(BM_TextInTextOutThroughProxy);

// A virtual call the compiler cannot see through: the baseline of a hook.
class PlainHook
{
public:
    virtual ~PlainHook() = default;
    virtual void callBoolCallback(void*, bool success) { benchmark::DoNotOptimize(success); }
};

void BM_DirectorHookIntoManagedCode(benchmark::State& state)
{
    EnsureBinding();
    bml::Identity identity(OfflineIdentity());
    Bml::TestDevice* device = Bml::TestDevice::New(Bml::Identity::Wrap(&identity, false));
    const intptr_t handle = SinkHandle<Bml::TestDevice_ResultCallback>("OnResult", 1);
    auto* native = static_cast<bml::TestDevice*>(Bml::TestDevice::getCPtr(device));
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        native->deliverResult(reinterpret_cast<bml::TestDevice::ResultCallback*>(handle), true);
    const double binding = Since(start);
    PlainHook plain;
    PlainHook* volatile hook = &plain;
    ReportBaselineRatio(state, binding,
                        [&](int64_t n)
                        {
                            for (int64_t i = 0; i < n; ++i)
                                hook->callBoolCallback(nullptr, true);
                        });
    device->Dispose();
}
BENCHMARK(BM_DirectorHookIntoManagedCode);

// The baseline of a two-text hook: a virtual call with the same two texts.
class PlainTextsHook
{
public:
    virtual ~PlainTextsHook() = default;
    virtual void callGetCallback(void*, const std::string& key, const std::string& value)
    {
        benchmark::DoNotOptimize(key.size() + value.size());
    }
};

// The storage service's read answer (a key and its value) through SwigDirector_ServiceStorage,
// two texts made managed strings, into a delegate; against a virtual call with both texts.
void BM_TwoTextHookIntoManagedCode(benchmark::State& state)
{
    EnsureBinding();
    Bml::ServiceManager_Params* params = Bml::ServiceManager_Params::New();
    Bml::ServiceManager* manager = Bml::ServiceManager::New(params);
    Bml::ServiceStorage* storage = manager->GetStorage();
    const intptr_t handle = SinkHandle<Bml::ServiceStorage_GetSuccessCallback>("OnGot", 2);
    auto* native = static_cast<bml::ServiceStorage*>(Bml::ServiceStorage::getCPtr(storage));
    const std::string key = "progress.level";
    const std::string value = "e1-l03:3";
    PlainTextsHook plain;
    PlainTextsHook* volatile hook = &plain;
    // Two managed strings a call.
    MeasureHook(
        state, 1024,
        [&]
        {
            using Callback = std::function<void(const std::string&, const std::string&)>;
            native->callGetCallback(reinterpret_cast<Callback*>(handle), key, value);
        },
        [&] { hook->callGetCallback(nullptr, key, value); });
    storage->Dispose();
    DisposeManager(manager, params);
}
BENCHMARK(BM_TwoTextHookIntoManagedCode);

// The baseline of a flow's data callback: a virtual call with the same bytes.
class PlainDataHook
{
public:
    virtual ~PlainDataHook() = default;
    virtual void callDataCallback(void*, const std::vector<unsigned char>& data)
    {
        benchmark::DoNotOptimize(data.size());
    }
};

void BM_FlowDataCallbackThroughDirector(benchmark::State& state)
{
    EnsureBinding();
    bml::Identity identity(OfflineIdentity());
    Bml::Flow* flow = Bml::Flow::New(Bml::Identity::Wrap(&identity, false));
    const intptr_t handle = SinkHandle<Bml::Flow_DataCallback>("OnData", 1);
    auto* native = static_cast<bml::Flow*>(Bml::Flow::getCPtr(flow));
    const std::vector<unsigned char> bytes(1024, 0x5a);
    PlainDataHook plain;
    PlainDataHook* volatile hook = &plain;
    // Each call leaves a borrowed list proxy.
    MeasureHook(
        state, 256,
        [&]
        {
            using Callback = std::function<void(const std::vector<unsigned char>&)>;
            native->callDataCallback(reinterpret_cast<Callback*>(handle), bytes);
        },
        [&] { hook->callDataCallback(nullptr, bytes); });
    flow->Dispose();
}
BENCHMARK(BM_FlowDataCallbackThroughDirector);

// Bml.Cloud.Update with state.range(0) calls queued before each pump, against bml::Cloud::update
// with the same queue; the queueing is part of both.
void BM_CloudUpdateThroughProxy(benchmark::State& state)
{
    EnsureBinding();
    const int64_t queued = state.range(0);
    int64_t ran = 0;
    int owner = 0;
    const auto queue = [&] {
        for (int64_t i = 0; i < queued; ++i)
            bml::postCallback(&owner, [&ran] { ++ran; });
    };
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        queue();
        Bml::Cloud::Update();
    }
    const double binding = Since(start);
    ReportBaselineRatio(state, binding,
                        [&](int64_t n)
                        {
                            for (int64_t i = 0; i < n; ++i)
                            {
                                queue();
                                bml::Cloud::update();
                            }
                        });
    benchmark::DoNotOptimize(ran);
}
BENCHMARK(BM_CloudUpdateThroughProxy)->Arg(0)->Arg(1000);

// One purchase each iteration, answered "Ok" on its alert at once: through the managed
// payment proxy and its director into a delegate, against bml::Payment with lambdas.
void BM_PurchaseThroughProxy(benchmark::State& state)
{
    EnsureBinding();
    UIKit::HostOptions options{.kind = UIKit::HostKind::kHeadless};
    UIKit::Application* app = UIKit::Application::Create(options, nullptr);
    auto alerts = std::make_shared<UIKit::HeadlessAlertPresenter>();
    alerts->SetResponder([](const UIKit::AlertView&) { return 0; });
    UIKit::InstallAlertPresenter(alerts);
    const char* const catalog = R"({"products":[{"productId":"gold","productType":"CURRENCY","referenceName":"Gold"}]})";
    const auto pumpUntil = [app](const std::function<bool()>& done) {
        while (!done())
        {
            app->GetMainRunLoop().RunOnce(false);
            bml::Cloud::update();
        }
    };

    Bml::ServiceManager_Params* params = Bml::ServiceManager_Params::New();
    Bml::ServiceManager* manager = Bml::ServiceManager::New(params);
    Bml::ServicePayment* payment = manager->GetPayment(1, Managed::NewString("Simulator"), Managed::NewString(catalog));
    auto* native = static_cast<bml::ServicePayment*>(Bml::ServicePayment::getCPtr(payment));
    bool ready = false;
    native->initialize([&](const std::string&) { ready = true; }, [&](int, const std::string&) { ready = true; },
                       [](const bml::Payment::Info&) {});
    pumpUntil([&] { return ready; });
    Bml::Payment_Product* product = payment->GetProducts()->get_Item(0);
    const auto make = [](const char* method, int count, Managed::Class* type) {
        return Managed::CreateDelegate(type, nullptr, Managed::FindMethod(Managed::ClassOf<Sink>(), method, count, 0));
    };
    auto* bought = Managed::Cast<Bml::ServicePayment_PurchaseSuccessCallback>(make("OnBought", 1, Managed::ClassOf<Bml::ServicePayment_PurchaseSuccessCallback>()));
    auto* notBought = Managed::Cast<Bml::ServicePayment_PurchaseErrorCallback>(make("OnNotBought", 2, Managed::ClassOf<Bml::ServicePayment_PurchaseErrorCallback>()));

    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        const int64_t before = Sink::s_Count;
        payment->Buy(product, bought, notBought);
        pumpUntil([&] { return Sink::s_Count != before; });
    }
    const double binding = Since(start);
    const bml::Payment::Product& nativeProduct = native->getProducts()[0];
    ReportBaselineRatio(state, binding,
                        [&](int64_t n)
                        {
                            for (int64_t i = 0; i < n; ++i)
                            {
                                bool done = false;
                                native->buy(nativeProduct, [&](const bml::Payment::Info&) { done = true; },
                                            [&](int, const bml::Payment::Info&) { done = true; });
                                pumpUntil([&] { return done; });
                            }
                        });
    payment->Dispose();
    DisposeManager(manager, params);
    UIKit::InstallAlertPresenter(nullptr);
    UIKit::Application::Destroy();
}
BENCHMARK(BM_PurchaseThroughProxy)->Iterations(200);

constexpr int kElements = 10000;

void BM_IterateListThroughProxy(benchmark::State& state)
{
    EnsureBinding();
    Bml::ByteList* list = Bml::ByteList::New();
    for (int i = 0; i < kElements; ++i)
        list->Add(static_cast<uint8_t>(i));
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        int64_t sum = 0;
        Bml::ByteListEnumerator* walk = list->GetEnumerator();
        while (walk->MoveNext())
            sum += walk->get_Current();
        benchmark::DoNotOptimize(sum);
    }
    const double binding = Since(start);
    auto* native = static_cast<std::vector<unsigned char>*>(Bml::ByteList::getCPtr(list));
    ReportBaselineRatio(state, binding,
                        [&](int64_t n)
                        {
                            for (int64_t i = 0; i < n; ++i)
                            {
                                int64_t sum = 0;
                                for (unsigned char value : *native)
                                {
                                    sum += value;
                                    benchmark::DoNotOptimize(sum);
                                }
                            }
                        });
    list->Dispose();
}
BENCHMARK(BM_IterateListThroughProxy);

// A Bml.Messages of 10,000 messages walked by its enumerator, reading each time stamp, against
// the same walk over the native list.
void BM_IterateMessagesThroughProxy(benchmark::State& state)
{
    EnsureBinding();
    std::vector<bml::Message> messages;
    messages.reserve(kElements);
    for (int i = 0; i < kElements; ++i)
        messages.emplace_back("m", "id", "", "", "u-a", "hello", i, std::map<std::string, std::string>{});
    Bml::Messages* list = Bml::Messages::Wrap(&messages, false);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        int64_t sum = 0;
        Bml::MessagesEnumerator* walk = list->GetEnumerator();
        while (walk->MoveNext())
            sum += walk->get_Current()->GetTimestamp();
        benchmark::DoNotOptimize(sum);
        // One borrowed proxy per message; the host drains finalizers once a frame.
        Managed::RunPendingFinalizers();
    }
    const double binding = Since(start);
    ReportBaselineRatio(state, binding,
                        [&](int64_t n)
                        {
                            for (int64_t i = 0; i < n; ++i)
                            {
                                int64_t sum = 0;
                                for (const bml::Message& message : messages)
                                {
                                    sum += message.getTimestamp();
                                    benchmark::DoNotOptimize(sum);
                                }
                            }
                        });
    list->Dispose();
}
BENCHMARK(BM_IterateMessagesThroughProxy);

void BM_IterateMapThroughProxy(benchmark::State& state)
{
    EnsureBinding();
    Bml::IntDict* map = Bml::IntDict::New();
    for (int i = 0; i < kElements; ++i)
        map->set_Item(Managed::NewString(("key" + std::to_string(i)).c_str()), i);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        int64_t sum = 0;
        auto* keys = map->get_Keys();
        for (int32_t i = 0; i < keys->get_Count(); ++i)
            sum += map->get_Item(keys->Get(i));
        benchmark::DoNotOptimize(sum);
    }
    const double binding = Since(start);
    auto* native = static_cast<std::map<std::string, int>*>(Bml::IntDict::getCPtr(map));
    ReportBaselineRatio(state, binding,
                        [&](int64_t n)
                        {
                            for (int64_t i = 0; i < n; ++i)
                            {
                                int64_t sum = 0;
                                for (const auto& [key, value] : *native)
                                {
                                    sum += value;
                                    benchmark::DoNotOptimize(sum);
                                }
                            }
                        });
    map->Dispose();
}
BENCHMARK(BM_IterateMapThroughProxy);

} // namespace BenchBindings
