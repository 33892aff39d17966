#pragma once
// Connects bml::Social to the social service manager: registers the built-in service
// classes and installs the router through which the facade reaches the services. The
// services' answers reach bml::Social's callbacks on the pump thread (inside
// bml::Cloud::update). Main thread, at start-up and shut-down.

namespace bml
{

void registerSocialServices();
void unregisterSocialServices();

} // namespace bml
