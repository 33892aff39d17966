/*
 * Reduces typed credentials to small result codes, settling what it can locally. An address must
 * pass a scan of its length, its characters and the order of '@' and '.' before the identity
 * service is asked about it, while a password is judged by its length alone. The functions keep no
 * state between calls.
 */
#include "source/talmor/identity/RegistrationValidator.h"

#include "Basalt/source/lang/Log.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/core/HttpClient.h"
#include "source/talmor/core/IdentityLevel2.h"

#include <cstring>

namespace
{

constexpr const char* kEmailCharacters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!#$%&'*+-/=?^_`{|}~.@";
constexpr size_t kMaxEmailLength = 256;
constexpr size_t kMinPasswordLength = 8;

} // namespace

int isEmailValid(bml::IdentityBase* identity, const std::string& email)
{
    if (email.empty() || email.size() > kMaxEmailLength)
        return 1;
    // Each holds the last position seen, because the loop overwrites it on every match; -1 means
    // none was found.
    ssize_t atOffset = -1;
    ssize_t dotOffset = -1;
    for (size_t position = 0; position < email.size(); ++position)
    {
        const char c = email[position];
        // strchr also finds the zero that ends the list, so an embedded '\0' has to be refused
        // separately or it would pass as an allowed character.
        if (c == '\0' || std::strchr(kEmailCharacters, c) == nullptr)
        {
            lang::log::log("", __FILE__, __func__, __LINE__, lang::log::LEVEL_INFO,
                           "Email Validity check: pos - Invalid email char found - %c at %zd", c,
                           static_cast<ssize_t>(position));
            return 1;
        }
        if (c == '@')
            atOffset = static_cast<ssize_t>(position);
        else if (c == '.')
            dotOffset = static_cast<ssize_t>(position);
    }
    if (atOffset < 1 || dotOffset < 0 || dotOffset < atOffset)
    {
        lang::log::log("", __FILE__, __func__, __LINE__, lang::log::LEVEL_INFO,
                       "Email Validity: dotOffset/atOffset not found or atOffset(%d) > dotOffset-(%d) \n",
                       static_cast<int>(atOffset), static_cast<int>(dotOffset));
        return 1;
    }
    bml::IdentityRequest request("tpid/validate/email");
    bml::NameValueList form;
    bml::appendNameValue(form, "email", email);
    request.setBody(bml::FormDataBody(form));
    bml::HttpCloudClient client;
    const net::HttpResponse response = client.post(identity, request, bml::IdentityBase::Level2Only);
    util::JSON answer;
    answer.parse(response.body);
    const int code = answer.getInt("code");
    if (code == 0 || code == 3 || code == 4)
        return code;
    // The server's 10 becomes 2, taken; a code not listed here, such as 7, counts as invalid.
    return code == 10 ? 2 : 1;
}

int isPasswordValid(const std::string& password)
{
    if (password.empty())
        return 2;
    // Bytes are counted, not characters: 7 give 1 and 8 give 0, and a non-ASCII letter in UTF-8
    // counts more than once.
    return password.size() < kMinPasswordLength ? 1 : 0;
}

int resetPassword(bml::IdentityBase* identity, const std::string& email, const std::string& locale)
{
    bml::IdentityRequest request("tpid/reset/password");
    bml::NameValueList form;
    bml::appendNameValue(form, "email", email);
    bml::appendNameValue(form, "locale", locale);
    request.setBody(bml::FormDataBody(form));
    try
    {
        bml::HttpCloudClient client;
        client.post(identity, request, bml::IdentityBase::Level2Only);
    }
    catch (const bml::Exception& e)
    {
        // An unknown account is an answer for the user, so it becomes a result; other codes go on
        // to the caller as exceptions.
        if (e.getCode() == 404)
            return 1;
        throw;
    }
    return 0;
}
