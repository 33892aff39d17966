#include "source/talmor/identity/LoginProviders.h"

#include "Basalt/source/lang/Log.h"
#include "Basalt/source/pf/DeviceID.h"
#include "Basalt/source/pf/UUID.h"
#include "Basalt/source/util/RegistryAccessor.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/core/HttpClient.h"
#include "source/talmor/core/IdentityLevel2.h"
#include "source/talmor/identity/LoginTexts.h"

namespace bml
{
namespace
{

Tokens* requestTokens(IdentityBase* identity, const std::string& path, const NameValueList& form)
{
    IdentityRequest request(path);
    request.setBody(FormDataBody(form));
    HttpCloudClient client;
    const net::HttpResponse response = client.post(identity, request, IdentityBase::Level2Only);
    return new Tokens(parseAccessResponse(response.body));
}

void appendIfSet(NameValueList& form, const char* name, const std::string& value)
{
    if (!value.empty())
        appendNameValue(form, name, value);
}

} // namespace

struct Guest::GuestImpl
{
    std::string email;
    std::string password;
    std::string birthday;
    std::string gender;
};

Guest::Guest(const std::string& email, const std::string& password, const std::string& birthday,
             const std::string& gender)
    : m_Impl(std::make_unique<GuestImpl>(GuestImpl{email, password, birthday, gender}))
{
}

Guest::~Guest() = default;

Tokens* Guest::login(IdentityBase* identity)
{
    NameValueList form;
    appendNameValue(form, "persistentGuid", getAccountUuid());
    try
    {
        return requestTokens(identity, "guest/login", form);
    }
    catch (const Exception& e)
    {
        if (e.getCode() != 401)
            throw;
    }
    lang::log::log("", "source/talmor/identity/Guest", "login", __LINE__, lang::log::LEVEL_INFO,
                   "Login as guest failed, registering instead");
    appendIfSet(form, "locale", getLoginLocale());
    return requestTokens(identity, "guest/register", form);
}

Tokens* Guest::upgrade(IdentityBase* identity)
{
    NameValueList form;
    appendNameValue(form, "persistentGuid", getAccountUuid());
    appendNameValue(form, "email", m_Impl->email);
    appendNameValue(form, "password", m_Impl->password);
    appendNameValue(form, "birthday", m_Impl->birthday);
    appendIfSet(form, "gender", m_Impl->gender);
    appendIfSet(form, "locale", getLoginLocale());
    return requestTokens(identity, "guest/upgrade", form);
}

struct Email::EmailImpl
{
    std::string email;
    std::string password;
    std::string birthday;
    std::string locale;
    std::string gender;
};

Email::Email(const std::string& email, const std::string& password, const std::string& birthday,
             const std::string& gender, const std::string& locale)
    : m_Impl(std::make_unique<EmailImpl>(EmailImpl{email, password, birthday, locale, gender}))
{
}

Email::Email(const std::string& email, const std::string& password) : Email(email, password, "", "", "") {}

Email::~Email() = default;

Tokens* Email::login(IdentityBase* identity)
{
    NameValueList form;
    appendNameValue(form, "email", m_Impl->email);
    appendNameValue(form, "password", m_Impl->password);
    return requestTokens(identity, "tpid/login", form);
}

Tokens* Email::registerAccount(IdentityBase* identity)
{
    NameValueList form;
    appendNameValue(form, "email", m_Impl->email);
    appendNameValue(form, "password", m_Impl->password);
    appendNameValue(form, "birthday", m_Impl->birthday);
    appendNameValue(form, "locale", m_Impl->locale);
    appendIfSet(form, "gender", m_Impl->gender);
    return requestTokens(identity, "tpid/register", form);
}

std::string getAccountUuid()
{
    return deviceInstallationId();
}

void resetAccountUuid()
{
    lang::Ptr<pf::UUID> uuid(new pf::UUID());
    const std::string fresh = uuid->generateUUID();
    util::RegistryAccessor accessor;
    util::RegistryAccessor::data()["id"]["accountUUID"] = fresh;
}

} // namespace bml
