#pragma once
// The process-wide state every bml::ads::Config shares: the install tracker the first config
// made and the advertising parameters read once. A program that runs many short-lived
// configs on identities of its own (the test programs) drops it between them.

#include "Basalt/source/lang/Object.h"

namespace bml
{
namespace ads
{

class InstallTracker;

namespace detail
{

// Null before the first config.
lang::Ptr<InstallTracker> sharedInstallTracker();
// Drops the tracker and the advertising parameters; the next config starts them afresh.
void resetSharedState();

} // namespace detail
} // namespace ads
} // namespace bml
