/*
 * Builds the start-up notice's store keys as managed strings, newly requested from the runtime at
 * each call.
 */
#include "game/services/StartupFlow.h"

#include "platform/runtime/Strings.h"

System::String* StartupFlow::get_NoticeStateKey()
{
    return Managed::NewString(kNoticeStateKey);
}

System::String* StartupFlow::get_NoticeFlagPrefix()
{
    return Managed::NewString(kNoticeFlagPrefix);
}

System::String* StartupFlow::NoticeFlagKey(System::String* channel)
{
    // A null channel and an empty one share the bare prefix.
    return Managed::ConcatStrings(get_NoticeFlagPrefix(), channel != nullptr ? channel : Managed::EmptyString());
}
