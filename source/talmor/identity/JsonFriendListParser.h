#pragma once
// The identity service's friends answer read into users: account id and the linked social
// networks of each friend. Stateless; any thread.

#include "source/talmor/core/User.h"

#include <string>
#include <vector>

// Empty (with one log record) when the text is not a friend list or any friend lacks its
// "id"; never throws.
std::vector<bml::User> parseUsers(const std::string& text);
