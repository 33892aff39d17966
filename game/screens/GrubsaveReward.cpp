/*
 * Picks up a reward left in a shared defaults file, keeps it in the local progress and shows it
 * until it is claimed. checkReward sends the reward as "kind,amount" text to a receiver, then
 * compares the stored values to decide whether the file entry can go. HandleAnswer parses such
 * text and stores it under two progress keys, where -1 means no reward. RewardDisplay reads those
 * keys, and Claim deletes them before adding the amount to a counter.
 */
#include "game/screens/GrubsaveReward.h"

#include "game/flow/GameProgress.h"
#include "game/savedata/Json.h"
#include "game/screens/ScreenUtil.h"
#include "managed/engine/Animation.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/Strings.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>
#include <string>

namespace
{
System::String* Key(const char* key)
{
    return Managed::NewString(key);
}

// The platform's int reading: optional sign, white space around the digits allowed.
bool ParseInt(const std::string& text, int32_t& value)
{
    return !text.empty() && System::Int32::TryParse(Managed::NewString(text.c_str()), value);
}

// A valid answer: two integers split by one comma, the kind 0..4.
bool ParseAnswer(const std::string& text, int32_t& kind, int32_t& amount)
{
    // "2,5" gives kind 2 and amount 5; "2,5,1" fails on its second comma and "7,5" on the kind's
    // range.
    const size_t comma = text.find(',');
    if (comma == std::string::npos || text.find(',', comma + 1) != std::string::npos)
        return false;
    // The kind may already be written when the amount fails to parse, so callers use both values
    // only after a true answer.
    if (!ParseInt(text.substr(0, comma), kind) || !ParseInt(text.substr(comma + 1), amount))
        return false;
    return kind >= 0 && kind < GrubsaveReward::kKinds;
}
} // namespace

// A relative XDG_CONFIG_HOME is ignored in favour of .config under HOME. The result is empty when
// neither variable holds an absolute path, and callers treat that as no file.
std::string GrubsaveQuery::DefaultsPath()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (config != nullptr && config[0] == '/')
        base = config;
    else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        base = std::string(home) + "/.config";
    else
        return std::string();
    return base + "/" + kAppGroup + "/" + kDefaultsFile;
}

namespace
{
// The shared defaults as a table; null when the file is missing, too large or no JSON object.
JsonTable* ReadDefaults(const std::string& path)
{
    constexpr size_t kLargest = 1 << 20;
    const std::optional<std::vector<uint8_t>> bytes = Foundation::ReadFileBytes(path);
    // The limit is 1 << 20, or 1048576 bytes; a file of exactly that size is still read.
    if (!bytes || bytes->size() > kLargest)
        return nullptr;
    const std::string content(bytes->begin(), bytes->end());
    return Json::DecodeTable(Managed::NewString(content.c_str()));
}
} // namespace

bool GrubsaveQuery::ReadRewardIndex(std::string& index)
{
    const std::string path = DefaultsPath();
    JsonTable* defaults = path.empty() ? nullptr : ReadDefaults(path);
    System::Object* dict = nullptr;
    if (defaults == nullptr || !defaults->TryGetValue(Managed::NewString(kRewardDict), dict))
        return false;
    auto* reward = Managed::As<JsonTable>(dict);
    System::Object* value = nullptr;
    if (reward == nullptr || !reward->TryGetValue(Managed::NewString(kRewardIndex), value) || value == nullptr)
        return false;
    // The value is turned to text whatever its JSON type, and the caller's index is written only
    // on success. Whether it is a valid kind is left to ParseAnswer.
    index = Managed::ObjectToText(value);
    return true;
}

void GrubsaveQuery::RemoveRewardDict()
{
    const std::string path = DefaultsPath();
    JsonTable* defaults = path.empty() ? nullptr : ReadDefaults(path);
    // The file is read again here so that its other entries are written back. When the entry is
    // already absent, nothing is written.
    if (defaults == nullptr || !defaults->Remove(Managed::NewString(kRewardDict)))
        return;
    System::String* text = Json::EncodeTable(defaults);
    if (text == nullptr)
        return;
    // Written beside and moved over, so the companion app never reads half a file.
    const std::string content = Managed::ToUtf8(text);
    Foundation::WriteFileAtomically(path, std::vector<uint8_t>(content.begin(), content.end()));
}

void GrubsaveQuery::checkReward(ZozezEngine::GameObject* receiver, System::String* method)
{
    if (!ZozezEngine::IsAlive(receiver) || method == nullptr)
        return;
    std::string index;
    if (!ReadRewardIndex(index))
        return;
    const std::string answer = index + "," + kSharedAmount;
    // SendMessage runs the receiver's method before it returns, so the stored values can be
    // compared just below.
    receiver->SendMessage(method, Managed::NewString(answer.c_str()));
    // Removed once stored and saved, or when it is no reward; kept when the receiver did not
    // store it or the save failed, so the next start asks again.
    int32_t kind = -1;
    int32_t amount = -1;
    const bool reward = ParseAnswer(answer, kind, amount);
    // Save is last in the chain, so it runs only when both values match. Because the entry is
    // removed after the save, an interruption between the two leads to the reward being asked for
    // again, not lost.
    const bool stored = reward && GrubsaveReward::GetKind() == kind && GrubsaveReward::GetAmount() == amount &&
                        GameProgress::Save();
    if (stored || !reward)
        RemoveRewardDict();
}

void GrubsaveReward::Query(ZozezEngine::GameObject* receiver, System::String* method)
{
    if (ZozezEngine::IsAlive(receiver))
        GrubsaveQuery::checkReward(receiver, method);
}

// An answer that does not parse stores nothing and leaves an earlier pending reward in place.
void GrubsaveReward::HandleAnswer(System::String* answer)
{
    if (answer == nullptr)
        return;
    int32_t kind = 0;
    int32_t amount = 0;
    if (ParseAnswer(Managed::ToUtf8(answer), kind, amount))
        Store(kind, amount);
}

int32_t GrubsaveReward::GetKind()
{
    return GameProgress::GetInt(Key(kKindKey), -1, ProgressTarget::Local, nullptr);
}

int32_t GrubsaveReward::GetAmount()
{
    return GameProgress::GetInt(Key(kAmountKey), -1, ProgressTarget::Local, nullptr);
}

// Both keys must be present, since -1 is the default of each; an amount of 0 still counts as
// pending.
bool GrubsaveReward::IsPending()
{
    return GetKind() != -1 && GetAmount() > -1;
}

// Replaces the stored values and does not add to them: the answer "2,5" received twice leaves an
// amount of 5, not 10.
void GrubsaveReward::Store(int32_t kind, int32_t amount)
{
    GameProgress::SetInt(Key(kKindKey), kind, ProgressTarget::Local);
    GameProgress::SetInt(Key(kAmountKey), amount, ProgressTarget::Local);
}

void RewardDisplay::Start()
{
    if (kindIcons == nullptr || !GrubsaveReward::IsPending())
    {
        ZozezEngine::Object::Destroy(get_gameObject());
        // Destroy does not end the method, so without this return the set-up would go on with no
        // icons or no reward.
        return;
    }
    const int32_t kind = GrubsaveReward::GetKind();
    for (int32_t i = 0; i < kindIcons->m_Length; ++i)
        if (ZozezEngine::Renderer* icon = (*kindIcons)[i]; ZozezEngine::IsAlive(icon))
            icon->set_enabled(i == kind);
    if (ZozezEngine::IsAlive(amountLabel))
    {
        std::string text = kAmountPattern;
        // The pattern must contain {0}; otherwise find gives npos and replace throws.
        text.replace(text.find("{0}"), 3, std::to_string(GrubsaveReward::GetAmount()));
        amountLabel->set_text(Managed::NewString(text.c_str()));
    }
}

void RewardDisplay::Claim()
{
    const int32_t kind = GrubsaveReward::GetKind();
    const int32_t amount = GrubsaveReward::GetAmount();
    // The keys go before any counter changes, so a second Claim reads -1 and adds nothing.
    GameProgress::DeleteKey(Key(GrubsaveReward::kKindKey), ProgressTarget::Local);
    GameProgress::DeleteKey(Key(GrubsaveReward::kAmountKey), ProgressTarget::Local);
    if (kind == -1 || amount <= 0)
        return;
    // The counter letters do not follow the kinds: kind 0 adds to E and kind 4 to A. Start picks
    // the icon by the same number, so kindIcons must keep this order.
    switch (kind)
    {
    case 0: GameProgress::AddTrackedCountE(amount); break;
    case 1: GameProgress::AddTrackedCountC(amount); break;
    case 2: GameProgress::AddTrackedCountD(amount); break;
    case 3: GameProgress::AddTrackedCountB(amount); break;
    case 4: GameProgress::AddTrackedCountA(amount); break;
    default: break; // a kind without a counter
    }
    StartCoroutine(PlayClaim());
}

Managed::Enumerator RewardDisplay::PlayClaim()
{
    // Stays true if the coroutine is stopped midway, which lets DropIfClaimed remove a display
    // whose animation never finished.
    claimed = true;
    // Without the claim child or its label child the display goes at once, unanimated.
    ZozezEngine::Transform* child = ScreenUtil::Child(get_gameObject(), kClaimChild);
    ZozezEngine::Transform* labelChild = child != nullptr ? ScreenUtil::Child(child->get_gameObject(), kClaimLabel) : nullptr;
    ZozezEngine::Animation* animation =
        labelChild != nullptr ? child->get_gameObject()->GetComponent<ZozezEngine::Animation>() : nullptr;
    if (labelChild != nullptr)
        if (auto* label = labelChild->get_gameObject()->GetComponent<ZozezEngine::TextMesh>(); ZozezEngine::IsAlive(label))
        {
            // Every placeholder of the label is replaced.
            std::string text = label->get_text() != nullptr ? Managed::ToUtf8(label->get_text()) : std::string();
            ScreenUtil::ReplaceAll(text, kPlaceholder, kClaimedText);
            label->set_text(Managed::NewString(text.c_str()));
        }
    // When Play answers false the wait is skipped. The loop tests the animation again each frame
    // because it may be destroyed between two yields.
    if (ZozezEngine::IsAlive(animation) && animation->Play(Managed::NewString(kClaimAnimation)))
        while (ZozezEngine::IsAlive(animation) && animation->get_isPlaying())
            co_yield nullptr;
    claimed = false;
    ZozezEngine::Object::Destroy(get_gameObject());
}

// Leaves the progress keys alone, so an unclaimed reward shows again when a display next starts.
void RewardDisplay::Close()
{
    ZozezEngine::Object::Destroy(get_gameObject());
}

void RewardDisplay::DropIfClaimed()
{
    if (claimed)
        ZozezEngine::Object::Destroy(get_gameObject());
}
