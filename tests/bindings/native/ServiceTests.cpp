// The service base: names taken from type names, the use count, and the listener that
// destroys a service when its last user lets it go, told again by a release at zero (and
// never after the listener is gone).

#include "bindings/native/Service.h"
#include "tests/support/ServiceFields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
// Drives bml::Service through its use count and checks what its listener is told. Manager is a
// listener that owns the services it makes: a service's last release calls back into it, and it
// deletes the service there. Services built by the tests themselves stay with the tests, so they
// can be inspected after the count has reached zero or after the listener has gone.
class Manager : public bml::ServiceListener
{
public:
    // m_Self points at this object without owning it: the null deleter keeps the shared pointer
    // from destroying a Manager that lives on the stack. When the Manager dies, m_Self goes too
    // and weak pointers taken from it expire.
    Manager() : m_Self(this, bml::null_deleter()) {}
    ~Manager() override
    {
        // Deletes what no release has handed back; released services have already left the list,
        // so none is deleted twice.
        for (bml::Service* service : m_Services)
            delete service;
    }

    bml::Service* Make(const char* typeName)
    {
        m_Services.push_back(new bml::Service(typeName, m_Self));
        return m_Services.back();
    }
    void onServiceReleased(bml::Service* service) override
    {
        // The pointer is looked up before it is used, so a report about a service not in the list
        // deletes nothing.
        auto found = std::find(m_Services.begin(), m_Services.end(), service);
        if (found == m_Services.end())
            return;
        delete service;
        m_Services.erase(found);
    }
    bool Holds(const bml::Service* service) const
    {
        return std::find(m_Services.begin(), m_Services.end(), service) != m_Services.end();
    }
    std::weak_ptr<bml::ServiceListener> Weak() const { return m_Self; }

private:
    std::shared_ptr<bml::ServiceListener> m_Self;
    std::vector<bml::Service*> m_Services;
};

TEST(ServiceTest, NameIsTheTextAfterTheLastColon)
{
    const std::pair<const char*, const char*> cases[] = {
        {"bml::ServiceAds", "ServiceAds"}, {"ServiceTime", "ServiceTime"}, {"bml::", ""}, {"", ""}};
    for (const auto& [typeName, expected] : cases)
    {
        const bml::Service service(typeName, {});
        EXPECT_EQ(ServiceFields::Name(&service), expected) << typeName;
    }
}

TEST(ServiceTest, LastReleaseHandsTheServiceToTheListener)
{
    Manager manager;
    bml::Service* service = manager.Make("bml::ServiceAds");
    service->retain();
    service->retain();
    service->release();
    ASSERT_TRUE(manager.Holds(service));
    EXPECT_EQ(ServiceFields::UseCount(service), 1);
    // The second release matches the second retain, taking the count from 1 to 0. The service is
    // deleted inside this call, so afterwards its pointer is compared but not followed.
    service->release();
    EXPECT_FALSE(manager.Holds(service));
}

TEST(ServiceTest, AReleaseAtZeroStaysAtZeroAndTellsTheListenerAgain)
{
    // A listener that only counts: the service stays alive between its reports.
    struct Counting : bml::ServiceListener
    {
        void onServiceReleased(bml::Service*) override { ++reports; }
        int reports = 0;
    };
    Counting counting;
    std::shared_ptr<bml::ServiceListener> self(&counting, bml::null_deleter());
    bml::Service service("bml::ServicePayment", self);
    service.retain();
    service.retain();
    service.release();
    EXPECT_EQ(counting.reports, 0);
    service.release();
    EXPECT_EQ(counting.reports, 1);
    // One release more than there were retains: the count stays at 0 instead of reaching -1, while
    // the reports go from 1 to 2.
    service.release();
    EXPECT_EQ(ServiceFields::UseCount(&service), 0);
    EXPECT_EQ(counting.reports, 2);
}

TEST(ServiceTest, ServiceOutlivingItsListenerOnlyCounts)
{
    auto service = std::make_unique<bml::Service>("bml::ServiceStorage", std::weak_ptr<bml::ServiceListener>());
    {
        Manager manager;
        // Built directly rather than through Make, so the Manager does not list it and will not
        // delete it when the block ends. From then on the weak pointer is expired.
        service = std::make_unique<bml::Service>("bml::ServiceStorage", manager.Weak());
    }
    service->retain();
    service->release();
    EXPECT_EQ(ServiceFields::UseCount(service.get()), 0);
}

} // namespace
