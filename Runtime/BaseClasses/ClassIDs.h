#pragma once
// The engine's class identifiers: every engine class of the program with its
// registered name and the identifier of its base class (-1 for Object). The
// numbers are stored in data files and in every object's flag word, so they never
// change. Libraries that build one of these classes register its factory at
// start-up; the class start-up gives the rest a record without a factory.

#include <cstdint>

// X(identifier, registered name, base identifier), ascending by identifier.
#define ZZ_ENGINE_CLASSES(X) \
    X(0, Object, -1) \
    X(1, GameObject, 18) \
    X(2, Component, 18) \
    X(3, LevelGameManager, 9) \
    X(4, Transform, 2) \
    X(5, TimeManager, 6) \
    X(6, GlobalGameManager, 9) \
    X(8, Behaviour, 2) \
    X(9, GameManager, 0) \
    X(11, AudioManager, 6) \
    X(12, ParticleAnimator, 2) \
    X(13, InputManager, 6) \
    X(15, EllipsoidParticleEmitter, 88) \
    X(18, EditorExtension, 0) \
    X(19, Physics2DSettings, 6) \
    X(20, Camera, 8) \
    X(21, Material, 130) \
    X(23, MeshRenderer, 25) \
    X(25, Renderer, 2) \
    X(26, ParticleRenderer, 25) \
    X(27, Texture, 130) \
    X(28, Texture2D, 27) \
    X(29, SceneSettings, 3) \
    X(30, GraphicsSettings, 6) \
    X(33, MeshFilter, 2) \
    X(43, Mesh, 130) \
    X(47, QualitySettings, 6) \
    X(48, Shader, 49) \
    X(49, TextAsset, 130) \
    X(50, Rigidbody2D, 2) \
    X(53, Collider2D, 8) \
    X(54, Rigidbody, 2) \
    X(55, PhysicsManager, 6) \
    X(56, Collider, 2) \
    X(57, Joint, 2) \
    X(58, CircleCollider2D, 53) \
    X(59, HingeJoint, 57) \
    X(60, PolygonCollider2D, 69) \
    X(61, BoxCollider2D, 53) \
    X(62, PhysicsMaterial2D, 130) \
    X(64, MeshCollider, 56) \
    X(65, BoxCollider, 56) \
    X(68, EdgeCollider2D, 53) \
    X(69, PolygonColliderBase2D, 53) \
    X(74, AnimationClip, 207) \
    X(75, ConstantForce, 8) \
    X(78, TagManager, 6) \
    X(81, AudioListener, 180) \
    X(82, AudioSource, 180) \
    X(83, AudioClip, 130) \
    X(84, RenderTexture, 27) \
    X(88, ParticleEmitter, 2) \
    X(89, Cubemap, 28) \
    X(90, Avatar, 130) \
    X(91, AnimatorController, 93) \
    X(92, GUILayer, 8) \
    X(93, RuntimeAnimatorController, 130) \
    X(94, ScriptMapper, 6) \
    X(95, Animator, 8) \
    X(98, DelayedCallManager, 6) \
    X(102, TextMesh, 2) \
    X(104, RenderSettings, 3) \
    X(111, Animation, 8) \
    X(114, MonoBehaviour, 8) \
    X(115, MonoScript, 49) \
    X(116, MonoManager, 6) \
    X(117, Texture3D, 27) \
    X(120, LineRenderer, 25) \
    X(121, Flare, 130) \
    X(124, FlareLayer, 8) \
    X(126, NavMeshLayers, 6) \
    X(127, HaloManager, 3) \
    X(128, Font, 130) \
    X(129, PlayerSettings, 6) \
    X(130, NamedObject, 18) \
    X(131, GUITexture, 133) \
    X(132, GUIText, 133) \
    X(133, GUIElement, 8) \
    X(134, PhysicMaterial, 130) \
    X(135, SphereCollider, 56) \
    X(136, CapsuleCollider, 56) \
    X(137, SkinnedMeshRenderer, 25) \
    X(138, FixedJoint, 57) \
    X(140, RaycastCollider, 56) \
    X(141, BuildSettings, 6) \
    X(142, AssetBundle, 130) \
    X(143, CharacterController, 56) \
    X(144, CharacterJoint, 57) \
    X(145, SpringJoint, 57) \
    X(146, WheelCollider, 56) \
    X(147, ResourceManager, 6) \
    X(149, NetworkManager, 6) \
    X(150, PreloadData, 130) \
    X(153, ConfigurableJoint, 57) \
    X(154, TerrainCollider, 56) \
    X(155, MasterServerInterface, 6) \
    X(156, TerrainData, 130) \
    X(157, LightmapSettings, 3) \
    X(158, WebCamTexture, 27) \
    X(160, InteractiveCloth, 183) \
    X(161, ClothRenderer, 25) \
    X(163, SkinnedCloth, 183) \
    X(164, AudioReverbFilter, 181) \
    X(165, AudioHighPassFilter, 181) \
    X(166, AudioChorusFilter, 181) \
    X(167, AudioReverbZone, 8) \
    X(168, AudioEchoFilter, 181) \
    X(169, AudioLowPassFilter, 181) \
    X(170, AudioDistortionFilter, 181) \
    X(180, AudioBehaviour, 8) \
    X(181, AudioFilter, 8) \
    X(183, Cloth, 8) \
    X(191, OffMeshLink, 8) \
    X(193, Tree, 2) \
    X(194, NavMesh, 130) \
    X(195, NavMeshAgent, 8) \
    X(196, NavMeshSettings, 3) \
    X(197, LightProbes, 130) \
    X(198, ParticleSystem, 2) \
    X(199, ParticleSystemRenderer, 25) \
    X(207, Motion, 130) \
    X(208, NavMeshObstacle, 8) \
    X(212, SpriteRenderer, 25) \
    X(213, Sprite, 130) \
    X(221, AnimatorOverrideController, 93) \
    X(222, CanvasRenderer, 2) \
    X(223, Canvas, 8) \
    X(224, RectTransform, 4) \
    X(225, CanvasGroup, 8) \
    X(229, AnchoredJoint2D, 230) \
    X(230, Joint2D, 8) \
    X(231, SpringJoint2D, 229) \
    X(232, DistanceJoint2D, 229) \
    X(233, HingeJoint2D, 229) \
    X(234, SliderJoint2D, 229) \
    X(235, WheelJoint2D, 229)

enum ClassIDType : int32_t
{
#define ZZ_CLASS_ID_CONSTANT(id, name, base) kClassID##name = id,
    ZZ_ENGINE_CLASSES(ZZ_CLASS_ID_CONSTANT)
#undef ZZ_CLASS_ID_CONSTANT
    kClassIDUndefined = -1,
};

#define ZZ_CLASS_ID(name) kClassID##name

// One more than the largest engine class identifier: the width of the derivation matrix
// when only engine classes are registered.
constexpr int32_t kEngineClassIDCount = 236;
// Identifiers must fit the 12 bits the flag word keeps for them.
constexpr int32_t kMaxClassID = 4095;

struct DeclaredClass
{
    int32_t classID;
    const char* name;
    int32_t baseClassID;
};

// The table above, ascending by identifier.
const DeclaredClass* GetDeclaredClasses(int* count);
// The declared entry of an identifier, or null.
const DeclaredClass* FindDeclaredClass(int32_t classID);
