#include "bindings/managed/BmlModule.h"

#include <mutex>

namespace Bml
{
void BmlModule::EnsureInitialized()
{
    static std::once_flag once;
    std::call_once(once,
                   []()
                   {
                       swigExceptionHelper = Managed::New<SWIGExceptionHelper>();
                       SWIGExceptionHelper::Register();
                       swigStringHelper = Managed::New<SWIGStringHelper>();
                       SWIGStringHelper::Register();
                       ReadConstants();
                   });
}

void BmlModule::Initialize(System::String* publisherName, System::String* productName)
{
    EnsureInitialized();
    Cloud::Initialize(publisherName, productName);
}

Version* BmlModule::get_sdkVersion()
{
    EnsureInitialized();
    return Version::get_sdkVersion();
}

Version* BmlModule::get_frameworkVersion()
{
    EnsureInitialized();
    return Version::get_frameworkVersion();
}

void RegisterBindingClasses(Managed::Image* image)
{
    RegisterBindingRuntime(image);
    RegisterBmlProxies(image);
    Managed::RegisterClass<BmlModule>(image);
}

Managed::Image* RegisterBmlAssembly()
{
    static Managed::Image* s_Image = nullptr;
    static std::once_flag once;
    std::call_once(once,
                   []()
                   {
                       s_Image = Managed::CreateImage("Bml.dll");
                       RegisterBindingClasses(s_Image);
                   });
    return s_Image;
}

} // namespace Bml
