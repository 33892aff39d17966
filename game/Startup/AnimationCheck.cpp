/*
 * Logs what animation has done to an object, as text lines that can be compared by their time
 * stamps. LateUpdate samples the transform and material colour anew on each call, while OnMark
 * reports an event when it is called. Neither keeps state between calls.
 */
#include "game/Startup/AnimationCheck.h"

#include "game/Startup/GameLog.h"
#include "managed/engine/Material.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

#include <cstdio>

void AnimationCheck::LateUpdate()
{
    ZozezEngine::Transform* transform = get_transform();
    const ZozezEngine::Vector3 position = transform->get_localPosition();
    const ZozezEngine::Quaternion rotation = transform->get_localRotation();
    const ZozezEngine::Vector3 scale = transform->get_localScale();
    auto* renderer = static_cast<ZozezEngine::Renderer*>(get_renderer());
    ZozezEngine::Material* material = renderer != nullptr ? renderer->get_material() : nullptr;
    // A renderer without a material gives -1 as well.
    const float red = material != nullptr ? material->get_color().r : -1.0F;
    char text[320];
    std::snprintf(
        text, sizeof(text),
        "AnimationCheck: %s at %.6f position %.6f %.6f %.6f rotation %.6f %.6f %.6f %.6f scale %.6f %.6f %.6f "
        "red %.6f",
        Managed::ToUtf8(get_name()).c_str(), double(ZozezEngine::Time::get_time()), double(position.x),
        double(position.y), double(position.z), double(rotation.x), double(rotation.y), double(rotation.z),
        double(rotation.w), double(scale.x), double(scale.y), double(scale.z), double(red));
    GameLog(text);
}

void AnimationCheck::OnMark(System::String* text)
{
    char line[160];
    // Longer text is cut, the time first: the prefix takes 22 of the 159 usable characters, so an
    // event text of 137 bytes leaves no room for it.
    std::snprintf(line, sizeof(line), "AnimationCheck: event %s at %.6f", Managed::ToUtf8(text).c_str(),
                  double(ZozezEngine::Time::get_time()));
    GameLog(line);
}
