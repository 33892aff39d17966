#pragma once
// ObjectiveInformation: the explanation of one objective that the information overlay
// shows. An information object carrying it is shared by the objectives of a kind; at level
// start each such objective takes its own inactive copy bound to it (Bind). When a copy is
// shown it writes the objective's information text, in the current language with the
// objective's own figures (its time limit, its part limit, the part's name), and shows the
// objective's icons in its objective slot, drawn with the panel's material. Main thread.

#include "managed/engine/MonoBehaviour.h"

#include <cstddef>
#include <string>

class LevelChallenge;
class ObjectiveSlot;

namespace ZozezEngine
{
class Material;
class TextMesh;
}

class ObjectiveInformation : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(ObjectiveInformation, ZozezEngine::MonoBehaviour);

public:
    // Characters a line of the text holds.
    static constexpr size_t kLineWidth = 30;

    ZZ_FIELD(ZozezEngine::TextMesh*, text);
    ZZ_FIELD(ObjectiveSlot*, iconSlot);
    // The icons are drawn with this material (when set), in the panel's drawing order.
    ZZ_FIELD(ZozezEngine::Material*, iconMaterial);
    // The objective explained; set on the objective's own copy.
    ZZ_FIELD(LevelChallenge*, objective);

    // When the objective's information object carries this component: replaces it with a
    // copy of its own (inactive, under the objective) bound to the objective. A copy already
    // bound to it, and any other information, is left as it is.
    static void Bind(LevelChallenge* objective);

    // Fills the text and the icons from the objective (nothing without one).
    void Start();
    ZZ_METHOD(Start);

    // The information text of the objective in the current language; empty for a kind
    // without one.
    static std::string TextFor(LevelChallenge* objective);
};
