/*
 * Works out which object is under the pointer in each of three hit layers and turns changes
 * between frames into script messages. DoSendMouseEvents clears currentHits, lets each eligible
 * camera write into it in list order, then calls SendEvents once per layer. SendEvents compares
 * the new hit with lastHits for enter, hover and exit, and with pressedHits for press, hold, click
 * and release. These static arrays carry the state from one frame to the next, so SendEvents must
 * run even when nothing was hit.
 */
#include "managed/engine/SendMouseEvents.h"

#include "managed/engine/Collider.h"
#include "managed/engine/Collider2D.h"
#include "managed/engine/GUIElement.h"
#include "managed/engine/Input.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Physics.h"
#include "managed/engine/RaycastHit.h"
#include "managed/engine/Rigidbody.h"

#include "platform/runtime/Strings.h"

#include <cmath>
#include <limits>

namespace ZozezEngine
{
namespace
{
// 1 << 2 is 4, the mask bit of layer 2.
constexpr int32_t kIgnoreRaycastLayerBit = 1 << 2;

// The values index kMouseMessageNames, so both lists must keep the same order and length.
enum MouseMessage
{
    kPressed,
    kHeld,
    kClicked,
    kReleased,
    kEntered,
    kHovered,
    kExited,
};

// The message names as managed strings, made once.
System::String* MessageName(MouseMessage message)
{
    static Managed::Array<System::String*>* names = nullptr;
    if (names == nullptr)
    {
        names = Managed::Array<System::String*>::New(7);
        // The array is held only by a plain static pointer; the handle keeps the collector from
        // reclaiming it.
        Managed::NewGCHandle(names);
        for (int32_t i = 0; i < 7; ++i)
            (*names)[i] = Managed::NewString(kMouseMessageNames[i]);
    }
    return (*names)[int32_t(message)];
}

void Send(const HitRecord& record, MouseMessage message)
{
    record.SendMessage(MessageName(message));
}

bool Alive(Object* object)
{
    return Object::op_Inequality(object, nullptr);
}

// A camera that clears its background covers what earlier cameras drew, so its miss also erases
// their physics hit. With other clear flags the earlier hit stays.
bool ClearsBackground(Camera* camera)
{
    const CameraClearFlags flags = camera->get_clearFlags();
    return flags == CameraClearFlags::Skybox || flags == CameraClearFlags::SolidColor;
}
} // namespace

bool HitRecord::IsSet() const
{
    return Alive(target) && Alive(camera);
}

// Two empty records match, so a pointer that stays over nothing causes no enter or exit.
bool HitRecord::Matches(const HitRecord& other) const
{
    return Object::op_Equality(target, other.target) && Object::op_Equality(camera, other.camera);
}

// Dereferences target unchecked; SendEvents tests IsSet on a record before sending to it.
void HitRecord::SendMessage(System::String* name) const
{
    target->SendMessage(name, nullptr, SendMessageOptions::DontRequireReceiver);
}

void SendMouseEvents::DoSendMouseEvents(int32_t guiUsedMouse, int32_t skipTargetTextureCameras)
{
    // One null test stands for all four arrays, so they must be created together.
    if (lastHits == nullptr)
    {
        lastHits = HitRecords::New(kHitLayers);
        pressedHits = HitRecords::New(kHitLayers);
        currentHits = HitRecords::New(kHitLayers);
        rayHits2D = Managed::Array<RaycastHit2D>::New(1);
    }
    const Vector3 mouse = Input::get_mousePosition();
    const int32_t cameraCount = Camera::get_allCamerasCount();
    if (cameras == nullptr || cameras->Length() != cameraCount)
        cameras = Managed::Array<Camera*>::New(cameraCount);
    const int32_t listed = Camera::GetAllCameras(cameras);
    for (int32_t i = 0; i < kHitLayers; ++i)
        (*currentHits)[i] = HitRecord();

    // If the GUI took the mouse, the hits stay empty: a hovered object gets its exit, and a
    // release then yields OnMouseUp without a click.
    if (guiUsedMouse == 0 && cameraCount > 0)
        for (int32_t c = 0; c < listed && c < cameras->Length(); ++c)
        {
            Camera* camera = (*cameras)[c];
            if (!Alive(camera) || (skipTargetTextureCameras != 0 && camera->get_targetTexture() != nullptr))
                continue;
            const Rect pixels = camera->get_pixelRect();
            // Left and bottom edges are inside, right and top outside: with x 0 and width 100, 0
            // counts and 100 does not. Cameras side by side never share an edge.
            if (!(mouse.x >= pixels.x && mouse.x < pixels.x + pixels.width && mouse.y >= pixels.y &&
                  mouse.y < pixels.y + pixels.height))
                continue;

            GUILayer* layer = camera->GetComponent<GUILayer>();
            if (Alive(layer))
            {
                // A miss still stores an empty record, replacing a GUI hit from an earlier camera;
                // a camera without a layer leaves it alone.
                GUIElement* element = layer->HitTest(mouse);
                HitRecord record{};
                if (element != nullptr)
                {
                    record.target = element->get_gameObject();
                    record.camera = camera;
                }
                (*currentHits)[0] = record;
            }

            // Only physics is skipped; the GUI test above has already run.
            if (camera->get_eventMask() == 0)
                continue;
            const Ray ray = camera->ScreenPointToRay(mouse);
            const float z = ray.get_direction().z;
            // Stretches the clip depth along a slanted ray: near 1, far 101 and z 0.5 give 100 /
            // 0.5 = 200. A z near zero would divide by almost nothing, so the reach becomes
            // infinite; fabs covers rays pointing to negative z.
            const float distance = Mathf::Approximately(0.0F, z)
                                       ? std::numeric_limits<float>::infinity()
                                       : std::fabs((camera->get_farClipPlane() - camera->get_nearClipPlane()) / z);
            // A layer must be both drawn and event-enabled: culling 0111 and event 0110 leave
            // 0110, and removing bit 4 leaves 0010.
            const int32_t mask = camera->get_cullingMask() & camera->get_eventMask() & ~kIgnoreRaycastLayerBit;

            RaycastHit hit3D;
            if (Physics::Raycast(ray, hit3D, distance + 1.0F, mask))
            {
                Rigidbody* body = hit3D.get_rigidbody();
                HitRecord record{};
                // The body's object takes precedence, so colliders that belong to one body all
                // report to the same object.
                record.target = body != nullptr ? body->get_gameObject() : hit3D.get_collider()->get_gameObject();
                record.camera = camera;
                (*currentHits)[1] = record;
            }
            else if (ClearsBackground(camera))
            {
                (*currentHits)[1] = HitRecord();
            }

            // The buffer holds one element, so 1 means a hit. It is reused by the next camera,
            // hence the copy into a record.
            if (Physics2D::GetRayIntersectionNonAlloc(ray, rayHits2D, distance, mask) == 1)
            {
                const RaycastHit2D& hit2D = (*rayHits2D)[0];
                Rigidbody2D* body = hit2D.get_rigidbody();
                HitRecord record{};
                record.target = body != nullptr ? body->get_gameObject() : hit2D.get_collider()->get_gameObject();
                record.camera = camera;
                (*currentHits)[2] = record;
            }
            else if (ClearsBackground(camera))
            {
                (*currentHits)[2] = HitRecord();
            }
        }

    // Runs after all cameras, so only the final hit per layer counts. Layers are independent, and
    // one object can get messages from more than one.
    for (int32_t i = 0; i < kHitLayers; ++i)
        SendEvents(i, (*currentHits)[i]);
}

// Press on A, drag to B, release: A gets OnMouseDown, then OnMouseDrag while held and OnMouseExit
// on leaving, B gets OnMouseEnter and OnMouseOver, and at release A gets OnMouseUp but no
// OnMouseUpAsButton.
void SendMouseEvents::SendEvents(int32_t layer, const HitRecord& hit)
{
    const bool down = Input::GetMouseButtonDown(0);
    const bool held = Input::GetMouseButton(0);
    HitRecord pressed = (*pressedHits)[layer];
    const HitRecord last = (*lastHits)[layer];
    if (down)
    {
        if (hit.IsSet())
        {
            pressed = hit;
            (*pressedHits)[layer] = pressed;
            Send(pressed, kPressed);
        }
    }
    else if (held)
    {
        // Goes to the object that was pressed, wherever the pointer is now.
        if (pressed.IsSet())
            Send(pressed, kHeld);
    }
    else if (pressed.IsSet())
    {
        // A click needs the same target and the same camera as the press, and is sent before the
        // release.
        if (hit.Matches(pressed))
            Send(pressed, kClicked);
        Send(pressed, kReleased);
        (*pressedHits)[layer] = HitRecord();
    }

    if (!hit.Matches(last))
    {
        // A target or camera destroyed since last frame fails IsSet and gets no exit. Exit goes
        // out before the new object's enter.
        if (last.IsSet())
            Send(last, kExited);
        if (hit.IsSet())
        {
            Send(hit, kEntered);
            Send(hit, kHovered);
        }
    }
    else if (hit.IsSet())
    {
        Send(hit, kHovered);
    }
    (*lastHits)[layer] = hit;
}
} // namespace ZozezEngine
