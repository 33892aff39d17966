#pragma once
// DescriptionMembers: the members an object description may set, by the class that owns
// them and with the value kind that sets them. Level data can arrive in downloaded bundles,
// so the level builder refuses any component or member off this list, and the level
// compiler checks its sources against the same list. The game's own entries are built in;
// Register adds more at start-up (main thread, before any level builds).

#include "game/levels/DescriptionKeywords.h"

#include <string>
#include <string_view>
#include <vector>

struct DescriptionMember
{
    std::string owner; // class name without namespace
    std::string member;
    DescriptionValueKind kind = DescriptionValueKind::Unknown;
    // Lists: the kind of their elements, and the element class when its members are set.
    DescriptionValueKind elementKind = DescriptionValueKind::Unknown;
    std::string elementClass;
};

namespace DescriptionMembers
{
// Components that descriptions may find or add on an instance.
bool IsSettableComponent(std::string_view className);
// The entry of owner.member; null when the pair is off the list.
const DescriptionMember* Find(std::string_view owner, std::string_view member);
// Adds a component class (member empty) or one of its members.
void Register(std::string_view owner, std::string_view member, DescriptionValueKind kind,
              DescriptionValueKind elementKind = DescriptionValueKind::Unknown, std::string_view elementClass = {});
void RegisterComponent(std::string_view className);
// Every entry, built-in first, then in registration order.
const std::vector<DescriptionMember>& All();
} // namespace DescriptionMembers
