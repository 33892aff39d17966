#pragma once
// StartupFlow: the keys of the start-up notice, kept in the local progress store: the
// notice state (an int: 1 a notice shown once per channel, 2 and 3 the two update notices;
// anything else none) and the prefix of the per-channel flag, followed by the channel's
// text, that records that the once-only notice was shown. Main thread.

#include "managed/engine/ManagedBase.h"

class StartupFlow : public System::Object
{
    ZZ_CLASS_EX(StartupFlow, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract | Managed::kTypeAttrSealed);

public:
    static constexpr const char* kNoticeStateKey = "StartupNoticeState";
    static constexpr const char* kNoticeFlagPrefix = "StartupNoticeShown_";

    static System::String* get_NoticeStateKey();
    ZZ_METHOD(get_NoticeStateKey);
    static System::String* get_NoticeFlagPrefix();
    ZZ_METHOD(get_NoticeFlagPrefix);
    // The prefix followed by the channel (null: empty).
    static System::String* NoticeFlagKey(System::String* channel);
    ZZ_METHOD(NoticeFlagKey);
};
