// CloudServices' video channel for the screens: the start-up's channel, its view opened per
// placement, its load results raised as ChannelLoaded. Main thread.

#include "game/cloud/CloudServices.h"

bool CloudServices::OpenVideoChannel(System::String* placement)
{
    if (channel == nullptr)
        return false;
    Bml::Channel_Params* params = Bml::Channel_Params::New();
    if (placement != nullptr)
        params->set_EntryPoint(placement);
    LoadChannelWith(params);
    return true;
}
