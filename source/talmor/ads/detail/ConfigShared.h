#pragma once
// The install tracker the first bml::ads::Config made, shared by every config of the process
// and kept until the process ends.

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

} // namespace detail
} // namespace ads
} // namespace bml
