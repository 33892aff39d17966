#pragma once
// bml::AgeGenderQuery::Impl: the query's screen and the delegate of its latest show. Main
// thread.

#include "source/talmor/identity/linux/AgeGenderQuery.h"

#include <memory>

namespace bml
{
class SAgeQueryDelegate;

struct AgeGenderQuery::Impl
{
    Impl();
    // Detaches the delegate from the screen before both go.
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // Made with the query.
    std::unique_ptr<SAgeQueryController> controller;
    // The latest show's; null before the first.
    std::unique_ptr<SAgeQueryDelegate> delegate;
};

} // namespace bml
