// CloudServices' video channel: one channel over the identity, its view opened per placement
// and its load results raised as VideoChannelState. Main thread.

#include "game/cloud/CloudDelegates.h"
#include "game/cloud/CloudServices.h"
#include "platform/runtime/Delegate.h"

Bml::Channel* CloudServices::get_VideoChannel()
{
    if (videoChannel == nullptr && identity != nullptr)
        videoChannel = Bml::Channel::New(identity);
    return videoChannel;
}

bool CloudServices::OpenVideoChannel(System::String* placement)
{
    Bml::Channel* channel = get_VideoChannel();
    if (channel == nullptr)
        return false;
    if (channelLoadHandler == nullptr)
        channelLoadHandler = CloudDelegates::Bind<Bml::Channel_LoadCallback, CloudServices>(nullptr, "OnVideoChannelLoaded", 1);
    Bml::Channel_Params* params = Bml::Channel_Params::New();
    if (placement != nullptr)
        params->set_entryPoint(placement);
    channel->Load(params, channelLoadHandler);
    params->Dispose();
    return true;
}

void CloudServices::add_VideoChannelState(CloudChannelStateEvent* handler)
{
    VideoChannelState =
        static_cast<CloudChannelStateEvent*>(Managed::CombineDelegates(VideoChannelState, handler));
}

void CloudServices::remove_VideoChannelState(CloudChannelStateEvent* handler)
{
    VideoChannelState = static_cast<CloudChannelStateEvent*>(Managed::RemoveDelegate(VideoChannelState, handler));
}

void CloudServices::OnVideoChannelLoaded(int32_t result)
{
    void* args[] = {&result};
    CloudDelegates::Raise(VideoChannelState, args);
}
