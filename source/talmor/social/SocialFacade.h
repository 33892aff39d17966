#pragma once
// Connects bml::Social to the social service manager: registers the built-in service
// classes and installs the router through which the facade reaches the services. The
// services' answers reach bml::Social's callbacks inside the services' own completion
// handlers, on the thread the service answers on (the main thread). The router and the
// services the manager made stay until the process ends. Main thread, at start-up.

namespace bml
{

void registerSocialServices();

} // namespace bml
