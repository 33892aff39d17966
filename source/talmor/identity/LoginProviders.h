#pragma once
// Synchronous clients of the identity service that turn credentials into new tokens: the
// guest provider (log in or register a guest by the device's account UUID, upgrade the
// guest to an e-mail account) and the e-mail provider (log in, register). They block the
// calling thread (a worker) and throw bml::Exception on failure. Also the account UUID.

#include "source/talmor/core/IdentityBase.h"

#include <memory>
#include <string>

namespace bml
{

class LoginProvider
{
public:
    // A new bml::Tokens the caller owns.
    virtual Tokens* login(IdentityBase* identity) = 0;

protected:
    ~LoginProvider() = default;
};

class UpgradeProvider
{
public:
    virtual Tokens* upgrade(IdentityBase* identity) = 0;

protected:
    ~UpgradeProvider() = default;
};

class Guest : public LoginProvider, public UpgradeProvider
{
public:
    Guest(const std::string& email, const std::string& password, const std::string& birthday,
          const std::string& gender);
    ~Guest();

    // "guest/login"; a 401 registers a new guest instead ("guest/register").
    Tokens* login(IdentityBase* identity) override;
    // "guest/upgrade" with the identity of the guest account.
    Tokens* upgrade(IdentityBase* identity) override;

    struct GuestImpl;

private:
    std::unique_ptr<GuestImpl> m_Impl;
};

class Email : public LoginProvider
{
public:
    // The fourth argument is the gender, the fifth the locale.
    Email(const std::string& email, const std::string& password, const std::string& birthday, const std::string& gender,
          const std::string& locale);
    Email(const std::string& email, const std::string& password);
    ~Email();

    // "tpid/login" with the account identity.
    Tokens* login(IdentityBase* identity) override;
    // "tpid/register" with the device identity.
    Tokens* registerAccount(IdentityBase* identity);

    struct EmailImpl;

private:
    std::unique_ptr<EmailImpl> m_Impl;
};

// "accountUUID" of the registry's "id" object, made from the installation id when absent.
std::string getAccountUuid();
// Stores a new UUID, so the next guest login starts a new guest account.
void resetAccountUuid();

} // namespace bml
