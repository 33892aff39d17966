/*
 * Opens a notice once the progress is ready, then describes the pop-ups as one line of text each
 * update and logs it when it differs from the last. The button callbacks only change counters and,
 * for the second action, open the message. Update picks those changes up on its next pass, so the
 * callbacks need no logging of their own.
 */
#include "game/Startup/DialogCheck.h"

#include "game/Startup/GameLog.h"
#include "game/flow/GameProgress.h"
#include "game/hud/HudDelegates.h"
#include "game/screens/PromptDialog.h"
#include "game/screens/PromptDialogs.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

#include <string>

namespace
{
// Gives "-" when the child is missing or has no text mesh, which keeps that case apart from a mesh
// with empty text.
std::string ChildText(ZozezEngine::GameObject* object, const char* child)
{
    ZozezEngine::Transform* found = object->get_transform()->Find(Managed::NewString(child));
    ZozezEngine::TextMesh* text =
        ZozezEngine::IsAlive(found) ? found->get_gameObject()->GetComponent<ZozezEngine::TextMesh>() : nullptr;
    return ZozezEngine::IsAlive(text) ? Managed::ToUtf8(text->get_text()) : std::string("-");
}

// Three results: "-" for an object not yet made or already destroyed, "1" for an active one and
// "0" for an inactive one.
std::string Shown(ZozezEngine::GameObject* object)
{
    return !ZozezEngine::IsAlive(object) ? "-" : object->get_activeSelf() ? "1" : "0";
}
} // namespace

void DialogCheck::Update()
{
    if (!GameProgress::get_IsReady())
        return;
    if (!m_Opened)
    {
        m_Opened = true;
        // The callbacks are bound by method name, so renaming OnPrimary or OnSecondary means
        // changing these strings as well.
        m_NoticeObject = PromptDialogs::ShowNotice(2, Managed::NewString(kNotice), Managed::NewString(kNoticeText),
                                                   HudEvents::MakePlain<PanelCallback>(this, "OnPrimary"),
                                                   HudEvents::MakePlain<PanelCallback>(this, "OnSecondary"));
    }
    std::string line = "DialogCheck: notice " + Shown(m_NoticeObject);
    if (ZozezEngine::IsAlive(m_NoticeObject))
    {
        auto* prompt = m_NoticeObject->GetComponent<PromptDialog>();
        line += std::string(" labels ") + (ZozezEngine::IsAlive(prompt) && prompt->get_UsesSecondLabels() ? "second" : "first") +
                " text " + ChildText(m_NoticeObject, PromptDialog::kTextChild);
    }
    line += " primary " + std::to_string(m_Primary) + " secondary " + std::to_string(m_Secondary) + " message " +
            Shown(m_MessageObject);
    if (ZozezEngine::IsAlive(m_MessageObject))
        line += " text " + ChildText(m_MessageObject, PromptDialog::kTextChild);
    line += " closed " + std::to_string(m_Closed);
    // No line has been stored on the first pass, so that one is logged unconditionally.
    if (m_Last == nullptr || Managed::ToUtf8(m_Last) != line)
    {
        m_Last = Managed::NewString(line.c_str());
        GameLog(line);
    }
}

void DialogCheck::OnPrimary()
{
    ++m_Primary;
}

void DialogCheck::OnSecondary()
{
    ++m_Secondary;
    // Each call replaces the stored object, so the log line follows the latest message.
    m_MessageObject = PromptDialogs::ShowMessage(Managed::NewString(kMessage), Managed::NewString(kMessageText),
                                                 HudEvents::MakePlain<PanelCallback>(this, "OnMessageClosed"));
}

void DialogCheck::OnMessageClosed()
{
    ++m_Closed;
}
