#pragma once
// The SDK's errors towards service code.

#include <stdexcept>
#include <string>

namespace bml
{

// The HTTP status as code, or -1 for transport and reading failures.
class Exception : public std::runtime_error
{
public:
    explicit Exception(const std::string& message, int code = -1) : std::runtime_error(message), m_Code(code) {}
    ~Exception() override = default;
    int getCode() const { return m_Code; }

private:
    int m_Code;
};

// An operation needs a logged-in account.
class TalmorLoginRequiredException : public Exception
{
public:
    explicit TalmorLoginRequiredException(const std::string& message) : Exception(message, -1) {}
};

} // namespace bml
