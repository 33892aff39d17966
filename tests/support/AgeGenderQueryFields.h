#pragma once
// Reaches an age and gender query's screen where the query keeps it: after the table pointer
// comes the query's one field, its Impl's address, and the Impl holds the screen.

#include "source/talmor/identity/linux/AgeGenderQueryImpl.h"

#include <cstring>

namespace AgeGenderQueryFields
{
static_assert(sizeof(bml::AgeGenderQuery) == 2 * sizeof(void*),
              "bml::AgeGenderQuery holds its table pointer and its Impl's address");

inline bml::SAgeQueryController* Screen(const bml::AgeGenderQuery& query)
{
    const bml::AgeGenderQuery::Impl* impl = nullptr;
    std::memcpy(&impl, reinterpret_cast<const char*>(&query) + sizeof(void*), sizeof impl);
    return impl->controller.get();
}

// Whether the screen is up: its view sits in the overlay and the overlay on the root view.
inline bool OnScreen(const bml::SAgeQueryController& screen)
{
    const UIKit::View* overlay = screen.view()->GetSuperview();
    return overlay != nullptr && overlay->GetSuperview() != nullptr;
}
} // namespace AgeGenderQueryFields
