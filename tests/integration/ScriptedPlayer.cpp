// The player with one more managed assembly, "PlayerScriptTests.dll", whose scripts drive the
// managed engine API inside a real frame loop. MeshShowcase builds two quads at run time: the
// left one with a texture from Resources.Load tinted red through the material's "_Color"; the
// right one with a texture decoded from PNG bytes (a text asset's bytes) by
// Texture2D.LoadImage. It logs what it read back for the test to check. CanvasShowcase gives an
// overlay canvas a canvas renderer with a quad built by the script. AuthorizationShowcase asks
// for the user's authorization and taps the allow button of the dialog the engine shows.
// SkinShowcase gives its skinned mesh renderer that quad skinned to one bone. IKShowcase sets
// a humanoid's left-hand goal from "OnAnimatorIK" and logs where the hand went; PoseLogger
// logs a bone's local rotation after each frame's animation.
// "--build-data SOURCE OUTPUT" builds a Data folder as zozez-data does, with this program's
// scripts known, so scenes may hold them.

#include "Runtime/Platform/UserAuthorizationManager.h"
#include "managed/engine/Animator.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Canvas.h"
#include "managed/engine/Debug.h"
#include "managed/engine/Event.h"
#include "managed/engine/GUI.h"
#include "managed/engine/GUIElement.h"
#include "managed/engine/GUILayout.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/Material.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Resources.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "managed/engine/UserAuthorizationDialog.h"
#include "platform/runtime/Image.h"
#include "platform/runtime/Strings.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/HeadlessHost.h"
#include "tests/integration/TestPlayerMain.h"

#include <cstdio>
#include <string>

class MeshShowcase : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(MeshShowcase, ZozezEngine::MonoBehaviour);

public:
    ZZ_PRIVATE_FIELD(int32_t, m_Updates);
    void Start();
    ZZ_METHOD(Start);
    // On the second update (after a render registered the GUI elements) asks the main
    // camera's GUI layer what lies under two points of the panel.
    void Update();
    ZZ_METHOD(Update);
};

// Draws a box, a button, a window and a label with the default skin and a box in a style of its own
// (a solid red texture it makes) along the bottom of the screen, and logs what it saw. On
// its third and fourth updates (after the screenshot of frame 2) it taps the button through
// the headless host: a touch down, then up; each click the button reports is logged.
class GUIShowcase : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(GUIShowcase, ZozezEngine::MonoBehaviour);

public:
    ZZ_PRIVATE_FIELD(ZozezEngine::GUIStyle*, m_Red);
    ZZ_PRIVATE_FIELD(ZozezEngine::WindowFunction*, m_Window);
    ZZ_PRIVATE_FIELD(int32_t, m_Repaints);
    ZZ_PRIVATE_FIELD(int32_t, m_Updates);
    void Update();
    ZZ_METHOD(Update);
    void OnGUI();
    ZZ_METHOD(OnGUI);
    static void DrawWindow(int32_t id);
    ZZ_METHOD(DrawWindow);
};

// Gives the overlay canvas of its game object a child whose canvas renderer holds a green
// quad built by the script, 40 pixels a side, centred 35% of the screen below its middle.
class CanvasShowcase : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(CanvasShowcase, ZozezEngine::MonoBehaviour);

public:
    void Start();
    ZZ_METHOD(Start);
};

// On start gives the skinned mesh renderer of its game object the quad of MeshShowcase,
// skinned wholly to `m_Bone` with the identity bind pose.
class SkinShowcase : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(SkinShowcase, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(ZozezEngine::Transform*, m_Bone);
    void Start();
    ZZ_METHOD(Start);
};

// On a humanoid's animator object: each "OnAnimatorIK" sets the left-hand goal `m_Reach`
// from `m_Shoulder` along `m_Direction` at weight 1; after the frame's animation it logs
// "IKShowcase: at <time> layers <bits of the layers called> target <x y z> hand <x y z>".
class IKShowcase : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(IKShowcase, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(ZozezEngine::Transform*, m_Shoulder);
    ZZ_FIELD(ZozezEngine::Transform*, m_Hand);
    ZZ_FIELD(ZozezEngine::Vector3, m_Direction);
    ZZ_FIELD(float, m_Reach);
    ZZ_PRIVATE_FIELD(ZozezEngine::Vector3, m_Target);
    ZZ_PRIVATE_FIELD(int32_t, m_Layers);
    void OnAnimatorIK(int32_t layer);
    ZZ_METHOD(OnAnimatorIK);
    void LateUpdate();
    ZZ_METHOD(LateUpdate);
};

// Logs "PoseLogger: <its object's name> at <time> rotation <x y z w>" of `m_Bone`'s local
// rotation after each frame's animation.
class PoseLogger : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(PoseLogger, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(ZozezEngine::Transform*, m_Bone);
    void LateUpdate();
    ZZ_METHOD(LateUpdate);
};

// Asks for the user's authorization of mode 1 (nothing granted before) on its first update;
// on its fourth, with the dialog laid out, it taps the dialog's allow button through the
// headless host (down, then up on the fifth); on its eighth it logs what the engine holds.
class AuthorizationShowcase : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(AuthorizationShowcase, ZozezEngine::MonoBehaviour);

public:
    ZZ_PRIVATE_FIELD(int32_t, m_Updates);
    ZZ_PRIVATE_FIELD(float, m_TapX);
    ZZ_PRIVATE_FIELD(float, m_TapY);
    void Update();
    ZZ_METHOD(Update);

private:
    // The allow button's middle in screen points from the top left; false without a dialog.
    bool FindAllowButton();
};

namespace
{
using namespace ZozezEngine;

System::String* Text(const char* utf8)
{
    return Managed::NewString(utf8);
}

void Report(const std::string& line)
{
    Debug::Log(Text(("MeshShowcase: " + line).c_str()));
}

// A unit quad (two units a side) centred on the object, white vertex colours, every vertex
// weighted fully to bone 0.
Mesh* MakeQuad()
{
    Mesh* mesh = Mesh::New();
    auto* vertices = Managed::Array<Vector3>::New(4);
    auto* uv = Managed::Array<Vector2>::New(4);
    auto* colors = Managed::Array<Color>::New(4);
    auto* weights = Managed::Array<BoneWeight>::New(4);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int32_t i = 0; i < 4; ++i)
    {
        (*vertices)[i] = Vector3(corners[i][0], corners[i][1], 0);
        (*uv)[i] = Vector2((corners[i][0] + 1) * 0.5F, (corners[i][1] + 1) * 0.5F);
        (*colors)[i] = Color(1, 1, 1, 1);
        (*weights)[i].set_weight0(1.0F);
    }
    auto* triangles = Managed::Array<int32_t>::New(6);
    const int32_t indices[6] = {0, 2, 1, 0, 3, 2};
    for (int32_t i = 0; i < 6; ++i)
        (*triangles)[i] = indices[i];
    mesh->set_vertices(vertices);
    mesh->set_uv(uv);
    mesh->set_colors(colors);
    mesh->set_boneWeights(weights);
    mesh->set_triangles(triangles);
    mesh->RecalculateBounds();

    Managed::Array<Vector3>* back = mesh->get_vertices();
    bool same = back->m_Length == 4;
    for (int32_t i = 0; same && i < 4; ++i)
        same = (*back)[i].x == corners[i][0] && (*back)[i].y == corners[i][1] && (*back)[i].z == 0.0F;
    Report(same ? "vertices read back as set" : "vertices differ");
    return mesh;
}

void Show(const char* name, Vector3 position, Material* material)
{
    GameObject* quad = GameObject::New(name);
    quad->get_transform()->set_position(position);
    quad->AddComponent<MeshFilter>()->set_sharedMesh(MakeQuad());
    quad->AddComponent<MeshRenderer>()->set_sharedMaterial(material);
}
} // namespace

void IKShowcase::OnAnimatorIK(int32_t layer)
{
    m_Layers |= 1 << layer;
    m_Target = m_Shoulder->get_position() + Vector3::Normalize(m_Direction) * m_Reach;
    auto* animator = get_gameObject()->GetComponent<Animator>();
    animator->SetIKPosition(AvatarIKGoal::LeftHand, m_Target);
    animator->SetIKPositionWeight(AvatarIKGoal::LeftHand, 1.0F);
}

void IKShowcase::LateUpdate()
{
    const Vector3 hand = m_Hand->get_position();
    char line[200];
    std::snprintf(line, sizeof(line), "IKShowcase: at %.6f layers %d target %.6f %.6f %.6f hand %.6f %.6f %.6f",
                  double(Time::get_time()), int(m_Layers), double(m_Target.x), double(m_Target.y), double(m_Target.z),
                  double(hand.x), double(hand.y), double(hand.z));
    Debug::Log(Text(line));
    m_Layers = 0;
}

void PoseLogger::LateUpdate()
{
    const Quaternion q = m_Bone->get_localRotation();
    char line[200];
    std::snprintf(line, sizeof(line), "PoseLogger: %s at %.6f rotation %.7f %.7f %.7f %.7f",
                  Managed::ToUtf8(get_name()).c_str(), double(Time::get_time()), double(q.x), double(q.y), double(q.z),
                  double(q.w));
    Debug::Log(Text(line));
}

void SkinShowcase::Start()
{
    Mesh* mesh = MakeQuad();
    auto* bindposes = Managed::Array<Matrix4x4>::New(1);
    (*bindposes)[0] = Matrix4x4::get_identity();
    mesh->set_bindposes(bindposes);
    auto* bones = Managed::Array<Transform*>::New(1);
    (*bones)[0] = m_Bone;
    auto* skin = get_gameObject()->GetComponent<SkinnedMeshRenderer>();
    skin->set_sharedMesh(mesh);
    skin->set_bones(bones);
    skin->set_updateWhenOffscreen(true);
}

void MeshShowcase::Start()
{
    Shader* shader = Shader::Find(Text("Sprites/Default"));
    Report(Object::op_Implicit(shader) ? "shader found" : "shader missing");

    Material* tinted = Material::New(shader);
    tinted->SetColor(Text("_Color"), Color(1, 0, 0, 1));
    tinted->SetTexture(Text("_MainTex"), Resources::Load<Texture2D>("Textures/White"));
    Show("Resources quad", Vector3(-2, 0, 0), tinted);

    auto* png = Resources::Load<TextAsset>("images/blue");
    Texture2D* decoded = Texture2D::New(2, 2);
    const bool loaded = png != nullptr && decoded->LoadImage(png->get_bytes());
    auto* garbage = Managed::Array<uint8_t>::New(3);
    const bool garbageLoaded = Texture2D::New(2, 2)->LoadImage(garbage);
    Report(std::string("LoadImage png ") + (loaded ? "true" : "false") + " garbage " +
           (garbageLoaded ? "true" : "false") + " width " + std::to_string(decoded->get_width()));
    Material* plain = Material::New(shader);
    plain->set_mainTexture(decoded);
    plain->set_color(Color(1, 1, 1, 1));
    Show("Decoded quad", Vector3(2, 0, 0), plain);
}

void MeshShowcase::Update()
{
    if (++m_Updates != 2)
        return;
    Camera* camera = Camera::get_main();
    auto* layer = camera != nullptr ? camera->GetComponent<GUILayer>() : nullptr;
    if (layer == nullptr)
    {
        Report("no GUI layer");
        return;
    }
    const float x = 0.5F * float(Screen::get_width());
    const float y = 0.85F * float(Screen::get_height());
    for (float dx : {0.0F, 25.0F, 300.0F})
    {
        GUIElement* hit = layer->HitTest(Vector3(x + dx, y, 0.0F));
        const std::string name = hit != nullptr ? Managed::ToUtf8(hit->get_gameObject()->get_name()) : "nothing";
        Report("hit " + std::to_string(int(dx)) + " " + name);
    }
    // An element on layer 2 is drawn but never hit.
    GUIElement* ignored = layer->HitTest(Vector3(x, 0.65F * float(Screen::get_height()), 0.0F));
    Report(std::string("hit layer 2 ") + (ignored != nullptr ? "something" : "nothing"));
}

void GUIShowcase::Update()
{
    ++m_Updates;
    if (m_Updates != 3 && m_Updates != 4)
        return;
    UIKit::Application* application = UIKit::Application::Shared();
    UIKit::HeadlessHost* host = application != nullptr ? application->GetHeadlessHost() : nullptr;
    if (host == nullptr)
    {
        Report("GUIShowcase: no headless host");
        return;
    }
    // The button's middle, in window points from the top left (one point a pixel here).
    const UIKit::Point middle{170.0F, float(Screen::get_height()) - 130.0F};
    host->InjectTouch(m_Updates == 3 ? UIKit::TouchPhase::kBegan : UIKit::TouchPhase::kEnded, 1, middle);
}

void GUIShowcase::OnGUI()
{
    if (m_Red == nullptr)
    {
        Texture2D* red = Texture2D::New(2, 2);
        auto* colors = Managed::Array<Color>::New(4);
        for (int32_t i = 0; i < 4; ++i)
            (*colors)[i] = Color(1, 0, 0, 1);
        red->SetPixels(colors);
        red->Apply(false, false);
        m_Red = GUIStyle::New();
        m_Red->get_normal()->set_background(red);
        m_Window = static_cast<WindowFunction*>(Managed::CreateDelegate(
            Managed::ClassOf<WindowFunction>(), nullptr, Managed::FindMethod(Managed::ClassOf<GUIShowcase>(), "DrawWindow", 1, 0)));
    }
    const float h = float(Screen::get_height());
    GUISkin* skin = GUI::get_skin();
    GUI::Box(Rect(10, h - 150, 100, 60), GUIContent::get_none(), skin->get_box());
    const bool clicked = GUI::Button(Rect(130, h - 150, 80, 40), Text("OK"));
    GUI::Box(Rect(130, h - 80, 60, 40), GUIContent::get_none(), m_Red);
    GUI::Window(1, Rect(10, h - 80, 110, 70), m_Window, Text("Window"));
    GUI::Label(Rect(300, h - 80, 100, 30), Text("Label"));
    if (clicked)
        Report("GUIShowcase: button clicked after update " + std::to_string(m_Updates));
    if (Event::get_current()->get_type() == EventType::Repaint && ++m_Repaints == 1)
        Report(std::string("GUIShowcase: depth ") + std::to_string(GUIUtility::Internal_GetGUIDepth()) +
               " clicked " + (clicked ? "true" : "false") + " skin " + Managed::ToUtf8(skin->get_name()));
}

bool AuthorizationShowcase::FindAllowButton()
{
    auto* dialog = Managed::As<UserAuthorizationDialog>(
        reinterpret_cast<System::Object*>(
            ZozezEngine::Object::FindObjectOfType(ZozezEngine::TypeOf<UserAuthorizationDialog>())));
    auto* windows = static_cast<System::Collections::Generic::Dictionary<int32_t, LayoutCache*>*>(
        GUILayoutUtility::s_StoredWindows);
    LayoutCache* cache = nullptr;
    if (dialog == nullptr || windows == nullptr || !windows->TryGetValue(0, cache))
        return false;
    // The buttons are the window's last row; the allow button is the row's last entry.
    GUILayoutGroup* row = nullptr;
    for (int32_t i = 0; i < cache->topLevel->entries->get_Count(); ++i)
        if (auto* group = Managed::As<GUILayoutGroup>(cache->topLevel->entries->Get(i)))
            row = group;
    if (row == nullptr || row->entries->get_Count() == 0)
        return false;
    const ZozezEngine::Rect button = row->entries->Get(row->entries->get_Count() - 1)->rect;
    const ZozezEngine::Rect window = dialog->GetWindowRect();
    m_TapX = window.x + button.x + button.width * 0.5F;
    m_TapY = window.y + button.y + button.height * 0.5F;
    return true;
}

void AuthorizationShowcase::Update()
{
    UserAuthorizationManager& manager = GetUserAuthorizationManager();
    ++m_Updates;
    UIKit::Application* application = UIKit::Application::Shared();
    UIKit::HeadlessHost* host = application != nullptr ? application->GetHeadlessHost() : nullptr;
    if (m_Updates == 1)
    {
        manager.authorizedModes = 0;
        manager.requestedModes = 1;
    }
    else if (m_Updates == 4)
    {
        if (host == nullptr || !FindAllowButton())
        {
            Report("AuthorizationShowcase: no dialog to tap");
            return;
        }
        Report("AuthorizationShowcase: dialog shown, pending " + std::to_string(manager.requestedModes));
        host->InjectTouch(UIKit::TouchPhase::kBegan, 2, UIKit::Point{m_TapX, m_TapY});
    }
    else if (m_Updates == 5 && host != nullptr)
        host->InjectTouch(UIKit::TouchPhase::kEnded, 2, UIKit::Point{m_TapX, m_TapY});
    else if (m_Updates == 8)
        Report("AuthorizationShowcase: granted " + std::to_string(manager.authorizedModes) + " pending " +
               std::to_string(manager.requestedModes) + " dialog " + (manager.dialogObject != 0 ? "present" : "gone"));
}

void CanvasShowcase::Start()
{
    GameObject* graphic = GameObject::New("Graphic");
    auto* rect = graphic->AddComponent<RectTransform>();
    rect->SetParent(get_transform(), false);
    auto* renderer = graphic->AddComponent<CanvasRenderer>();
    Material* material = Material::New(Shader::Find(Text("Sprites/Default")));
    renderer->SetMaterial(material, Resources::Load<Texture2D>("Textures/White"));
    const float y = -0.35F * float(Screen::get_height());
    auto* vertices = System::Collections::Generic::List<UIVertex>::New();
    const float corners[4][2] = {{-20, -20}, {-20, 20}, {20, 20}, {20, -20}};
    for (const auto& corner : corners)
    {
        UIVertex vertex = UIVertex::simpleVert();
        vertex.position = Vector3(corner[0], y + corner[1], 0);
        vertex.color = Color32(0, 255, 0, 255);
        vertices->Add(vertex);
    }
    renderer->SetVertices(vertices);
    Report(std::string("canvas renderer ") + (Object::op_Implicit(renderer) ? "added" : "missing"));
}

void GUIShowcase::DrawWindow(int32_t id)
{
    GUI::Label(Rect(4, 20, 80, 20), Text(("inside " + std::to_string(id)).c_str()));
}

namespace
{
void RegisterPlayerScriptTestAssembly()
{
    Managed::Image* image = Managed::CreateImage("PlayerScriptTests.dll");
    Managed::RegisterClass<MeshShowcase>(image);
    Managed::RegisterClass<GUIShowcase>(image);
    Managed::RegisterClass<CanvasShowcase>(image);
    Managed::RegisterClass<AuthorizationShowcase>(image);
    Managed::RegisterClass<SkinShowcase>(image);
    Managed::RegisterClass<IKShowcase>(image);
    Managed::RegisterClass<PoseLogger>(image);
}
} // namespace

int main(int argc, char** argv)
{
    return RunTestPlayer(argc, argv, &RegisterPlayerScriptTestAssembly);
}
