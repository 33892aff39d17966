#pragma once
// DialogCheck: a start-up script for the prompt and the message pop-ups of the shipped data.
// Once the progress is ready it opens the update notice (kind 2) named kNotice with both
// actions; the notice's second action opens the message panel kMessage with a close
// callback. Each
// change of what is shown logs one line:
// "DialogCheck: notice <0|1|-> labels <first|second> text <text> primary <n> secondary <n>
// message <0|1|-> text <text> closed <n>". Main thread.

#include "managed/engine/MonoBehaviour.h"

class DialogCheck : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(DialogCheck, ZozezEngine::MonoBehaviour);

public:
    static constexpr const char* kNotice = "CheckNotice";
    static constexpr const char* kMessage = "CheckMessage";
    static constexpr const char* kNoticeText = "NOTICE_UPDATE";
    static constexpr const char* kMessageText = "STORE_PROBLEM";

    ZZ_PRIVATE_FIELD(bool, m_Opened);
    ZZ_PRIVATE_FIELD(int32_t, m_Primary);
    ZZ_PRIVATE_FIELD(int32_t, m_Secondary);
    ZZ_PRIVATE_FIELD(int32_t, m_Closed);
    ZZ_PRIVATE_FIELD(ZozezEngine::GameObject*, m_NoticeObject);
    ZZ_PRIVATE_FIELD(ZozezEngine::GameObject*, m_MessageObject);
    ZZ_PRIVATE_FIELD(System::String*, m_Last);

    void Update();
    ZZ_METHOD(Update);
    void OnPrimary();
    ZZ_METHOD(OnPrimary);
    void OnSecondary();
    ZZ_METHOD(OnSecondary);
    void OnMessageClosed();
    ZZ_METHOD(OnMessageClosed);
};
