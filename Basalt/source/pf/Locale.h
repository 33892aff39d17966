#pragma once
// The user's preferred languages as locale names of the form language_REGION, most
// preferred first, from the locale variables (LANGUAGE, then LC_ALL, LC_MESSAGES, LANG).

#include "Basalt/source/lang/Object.h"

#include <string>
#include <vector>

namespace pf
{
class Locale : public lang::Object
{
public:
    Locale();
    ~Locale() override;

    std::vector<std::string> getPreferedLanguages();

    class LocaleImpl;

private:
    lang::Ptr<LocaleImpl> m_Impl;
};
} // namespace pf
