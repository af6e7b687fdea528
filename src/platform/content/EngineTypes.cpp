// The engine's own component types and asset formats, as content names them. Field names are
// the C++ member names, so a template reads like the header it configures.
#include "platform/animation/Animation.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/Reflection.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/PanelKeys.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITypes.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace platform {

namespace {

// A clip list file (content/animation/clips/): the clips of a legacy Animation and its default.
struct AnimationClipSet {
    // The full clip list parsed from one file. It is copied whole into each Animation that names
    // the set, so the parsed set itself stays const and can be shared.
    std::vector<AnimationClip> clips;
    // Name of the clip to use by default. It counts only for an Animation whose own clip name is
    // still empty when the set is applied.
    std::string clip;
};

// Ties each asset format name to the C++ type it produces and the parser that reads it. There are
// two forms: RegisterAsset hands the parser an object to fill and takes true or false back, while
// RegisterAssetLoader lets the parser supply the shared pointer itself, which suits assets that
// come from a cache or that create their own object. Both forms pass the JSON text on as it is and
// report problems through the ContentError.
void RegisterAssetFormats() {
    TypeRegistry::RegisterAsset<AudioClip>("audioClip", [](std::string_view json, AudioClip& out, ContentError& error) {
        return AudioClip::FromRecipeJson(json, out, error);
    });
    TypeRegistry::RegisterAsset<AnimatorController>(
        "animatorController", [](std::string_view json, AnimatorController& out, ContentError& error) {
            return AnimatorController::FromJson(json, out, error);
        });
    // A material can also be written in place inside a field instead of being named by key. Either
    // way, copies of a template share the one material rather than getting their own.
    TypeRegistry::RegisterAsset<Material>("material", [](std::string_view json, Material& out, ContentError& error) {
        return Material::FromJson(json, out, error);
    });
    // Meshes come from the primitive cache, so identical primitives share one mesh (and draw
    // instanced).
    TypeRegistry::RegisterAssetLoader<Mesh>("mesh", [](std::string_view json, ContentError& error) {
        // Pointer to const, because the mesh may be the same one other assets already hold.
        // Changing it through one holder would change it for all of them.
        std::shared_ptr<const Mesh> mesh;
        // Failure gives an explicitly typed empty pointer. A bare nullptr would not compile here,
        // since a lambda without a declared return type needs the same type from both of its
        // returns.
        if (!Mesh::PrimitiveFromJson(json, mesh, error)) return std::shared_ptr<const Mesh>();
        return mesh;
    });
    // AnimationClipSet is local to this source file, so content reaches it only through this
    // format and the "clipSet" setter of Animation, which takes a shared pointer to the same type.
    // Change the two together.
    TypeRegistry::RegisterAsset<AnimationClipSet>(
        "animationClips", [](std::string_view json, AnimationClipSet& out, ContentError& error) {
            return Animation::ClipsFromJson(json, out.clips, out.clip, error);
        });
    // FromJson creates the mixer itself, so this is a loader rather than a fill-in parser. The
    // explicit conversion makes the lambda return a shared pointer to const, as the mesh loader
    // does.
    TypeRegistry::RegisterAssetLoader<AudioMixer>("audioMixer", [](std::string_view json, ContentError& error) {
        return std::shared_ptr<const AudioMixer>(AudioMixer::FromJson(json, error));
    });
}

// Values behind a setter are not plain members, so the field-by-field copy of a prototype cannot
// see them. Each type here that has setters therefore also has a CopyState that reads the getters
// and calls the same setters on the copy. When adding a setter, add its line to CopyState too, or
// instances made by copying will lose that value while instances built from the document keep it.
void RegisterPhysics() {
    // Collider shapes are set through their setters, which tell physics what changed.
    TypeRegistry::Register<Collider>("Collider")
        .Setter<bool>("isTrigger", [](Collider& c, const bool& v) { c.SetIsTrigger(v); })
        .CopyState([](const Collider& from, Collider& to) { to.SetIsTrigger(from.isTrigger()); });
    // "isTrigger" comes from Collider through Base, so it is neither registered nor copied again
    // here. This CopyState carries only the box's own two values and relies on Collider's
    // registration for the rest.
    TypeRegistry::Register<BoxCollider>("BoxCollider")
        .Base<Collider>()
        .Setter<Vector3>("center", [](BoxCollider& c, const Vector3& v) { c.SetCenter(v); })
        .Setter<Vector3>("size", [](BoxCollider& c, const Vector3& v) { c.SetSize(v); })
        .CopyState([](const BoxCollider& from, BoxCollider& to) {
            // Set through the setters and not by writing members, so that the copy's shape change
            // is reported just as it is when content sets it.
            to.SetCenter(from.center());
            to.SetSize(from.size());
        });
    // Same pattern as the box: the base covers "isTrigger", and the two values of the sphere each
    // need both a setter and a line in CopyState.
    TypeRegistry::Register<SphereCollider>("SphereCollider")
        .Base<Collider>()
        .Setter<Vector3>("center", [](SphereCollider& c, const Vector3& v) { c.SetCenter(v); })
        .Setter<float>("radius", [](SphereCollider& c, const float& v) { c.SetRadius(v); })
        .CopyState([](const SphereCollider& from, SphereCollider& to) {
            to.SetCenter(from.center());
            to.SetRadius(from.radius());
        });
    // These are all plain data members, written directly and copied as registered fields, so no
    // CopyState is needed. The velocities are among them: content can give a body a starting
    // motion, and a copy takes over whatever velocities its prototype holds.
    TypeRegistry::Register<Rigidbody>("Rigidbody")
        .Field("mass", &Rigidbody::mass)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("velocity", &Rigidbody::velocity)
        .Field("angularVelocity", &Rigidbody::angularVelocity);
}

void RegisterAudio() {
    // Fields are values that content fills in; handlers are methods that an event in content, such
    // as a button's onClick, can name as its target. The handler strings are thus part of the
    // content format, and renaming one breaks the bindings that use it.
    TypeRegistry::Register<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Handler("Play", &AudioSource::Play)
        .Handler("Stop", &AudioSource::Stop);
}

void RegisterAnimation() {
    // The strings are the spellings that content files use and the enumerators are what the engine
    // stores. A new enumerator cannot be named in content until it has a line here.
    TypeRegistry::RegisterEnum<WrapMode>("WrapMode")
        .Value("Once", WrapMode::Once)
        .Value("Loop", WrapMode::Loop)
        .Value("PingPong", WrapMode::PingPong)
        .Value("ClampForever", WrapMode::ClampForever);
    // Not a component but a record, registered so that clips can be written out field by field
    // inside another object as well as loaded through a clip set file.
    TypeRegistry::Register<AnimationClip>("AnimationClip")
        .Field("name", &AnimationClip::name)
        .Field("length", &AnimationClip::length)
        .Field("wrapMode", &AnimationClip::wrapMode)
        .Field("motion", &AnimationClip::motion);
    // Clips arrive either directly in "clips" or by key through "clipSet", and both end up in the
    // same members. That is why the CopyState below can be empty yet must be present: it declares
    // the setter copyable. Without it, a template using "clipSet" would count as one that cannot
    // be copied faithfully and would have to be built from its document each time.
    TypeRegistry::Register<Animation>("Animation")
        .Field("clips", &Animation::clips)
        .Field("clip", &Animation::clip)
        .Field("playAutomatically", &Animation::playAutomatically)
        .Field("speed", &Animation::speed)
        // A shared clip list by key; its default clip applies unless "clip" is given after it.
        .Setter<std::shared_ptr<const AnimationClipSet>>(
            "clipSet",
            [](Animation& a, const std::shared_ptr<const AnimationClipSet>& set) {
                // An empty reference leaves the component as it is, including any clips it already
                // has.
                if (!set) return;
                // Replaces the list, it does not append: clips already in the component are gone
                // after this. The assignment copies the clips, so later changes to this
                // Animation's list do not reach the shared set or other users of it.
                a.clips = set->clips;
                // Fills the default in only where no name stands yet. With a set whose default is
                // "idle", an empty clip becomes "idle", while a clip already set to "run" stays
                // "run".
                if (a.clip.empty()) a.clip = set->clip;
            })
        // The clip set only fills the fields above, which a copy takes over as they are.
        .CopyState([](const Animation&, Animation&) {})
        .Handler("Play", [](Animation& a) { a.Play(); })
        .Handler("Stop", [](Animation& a) { a.Stop(); });
    TypeRegistry::Register<Animator>("Animator")
        .Field("controller", &Animator::controller)
        .Field("speed", &Animator::speed)
        .Field("unscaledTime", &Animator::unscaledTime);
}

void RegisterRender() {
    // A scene's look, read from its file's "renderSettings" block.
    TypeRegistry::RegisterEnum<FogMode>("FogMode")
        .Value("Linear", FogMode::Linear)
        .Value("Exponential", FogMode::Exponential)
        .Value("ExponentialSquared", FogMode::ExponentialSquared);
    // Not a component: no object owns it. BuildScene leaves the block to its caller, which has
    // ContentBuilder::ReadRecord fill a RenderSettings value from it, with the same checks as any
    // other field.
    TypeRegistry::Register<RenderSettings>("RenderSettings")
        .Field("fog", &RenderSettings::fog)
        .Field("fogMode", &RenderSettings::fogMode)
        .Field("fogColor", &RenderSettings::fogColor)
        .Field("fogStartDistance", &RenderSettings::fogStartDistance)
        .Field("fogEndDistance", &RenderSettings::fogEndDistance)
        .Field("fogDensity", &RenderSettings::fogDensity)
        .Field("ambientLight", &RenderSettings::ambientLight)
        .Field("skyMesh", &RenderSettings::skyMesh)
        .Field("skyMaterial", &RenderSettings::skyMaterial);
    TypeRegistry::RegisterEnum<CameraClearFlags>("CameraClearFlags")
        .Value("Skybox", CameraClearFlags::Skybox)
        .Value("SolidColor", CameraClearFlags::SolidColor)
        .Value("DepthOnly", CameraClearFlags::DepthOnly)
        .Value("Nothing", CameraClearFlags::Nothing);
    // The "cullingLayers" list is not kept; only the mask made from it is. There is thus no list
    // for a copy to take over, and CopyState hands on the finished mask instead. The other values
    // are plain fields.
    TypeRegistry::Register<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("depth", &Camera::depth)
        .Setter<std::vector<int>>("cullingLayers", [](Camera& c, const std::vector<int>& layers) {
            // Content lists the layers a camera sees; the mask is the engine's form of that.
            c.cullingMask = 0;
            // The mask was cleared first, so the list replaces the camera's previous mask, and an
            // empty list means it sees no layer. Layers 0 and 5 give 1 | 32 = 33; naming a layer
            // twice changes nothing. Numbers outside 0 to 31 have no bit in the mask and are
            // skipped, which also matters for the shift: shifting a 32-bit value by a negative
            // amount or by 32 or more is undefined in C++. The unsigned 1u lets layer 31 use the
            // top bit.
            for (int layer : layers)
                if (layer >= 0 && layer < 32) c.cullingMask |= 1u << layer;
        })
        .CopyState([](const Camera& from, Camera& to) { to.cullingMask = from.cullingMask; });
    // A copied renderer refers to the same mesh and materials as its prototype. Changing one of
    // those materials would show on every renderer that shares it.
    TypeRegistry::Register<MeshRenderer>("MeshRenderer")
        .Field("mesh", &MeshRenderer::mesh)
        .Field("sharedMaterials", &MeshRenderer::sharedMaterials);
    // Only the text goes through a call, SetText, and so only the text needs CopyState. The sizes
    // and depth are plain members and are copied as fields.
    TypeRegistry::Register<TextMesh>("TextMesh")
        .Setter<std::string>("text", [](TextMesh& t, const std::string& text) { t.SetText(text); })
        .Field("characterSize", &TextMesh::characterSize)
        .Field("strokeWidth", &TextMesh::strokeWidth)
        .Field("depth", &TextMesh::depth)
        .CopyState([](const TextMesh& from, TextMesh& to) { to.SetText(from.text()); });

    TypeRegistry::RegisterEnum<ParticleSystemSimulationSpace>("ParticleSystemSimulationSpace")
        .Value("Local", ParticleSystemSimulationSpace::Local)
        .Value("World", ParticleSystemSimulationSpace::World);
    TypeRegistry::RegisterEnum<ParticleShape>("ParticleShape")
        .Value("Point", ParticleShape::Point)
        .Value("Sphere", ParticleShape::Sphere)
        .Value("Cone", ParticleShape::Cone);
    using PS = ParticleSystem;
    // Each module is registered as a type of its own, so content can write it as a nested object:
    // the system's "main" field holds an object with these names. The dotted names follow the C++
    // nesting and keep general names such as "Burst" from standing alone in the registry.
    TypeRegistry::Register<PS::MainModule>("ParticleSystem.MainModule")
        .Field("duration", &PS::MainModule::duration)
        .Field("loop", &PS::MainModule::loop)
        .Field("startDelay", &PS::MainModule::startDelay)
        .Field("startLifetime", &PS::MainModule::startLifetime)
        .Field("startLifetimeMin", &PS::MainModule::startLifetimeMin)
        .Field("startSpeed", &PS::MainModule::startSpeed)
        .Field("startSpeedMin", &PS::MainModule::startSpeedMin)
        .Field("startSize", &PS::MainModule::startSize)
        .Field("startSizeMin", &PS::MainModule::startSizeMin)
        .Field("startColor", &PS::MainModule::startColor)
        .Field("gravityModifier", &PS::MainModule::gravityModifier)
        .Field("maxParticles", &PS::MainModule::maxParticles)
        .Field("playOnAwake", &PS::MainModule::playOnAwake)
        .Field("useUnscaledTime", &PS::MainModule::useUnscaledTime)
        .Field("simulationSpace", &PS::MainModule::simulationSpace);
    TypeRegistry::Register<PS::Burst>("ParticleSystem.Burst").Field("time", &PS::Burst::time).Field("count", &PS::Burst::count);
    TypeRegistry::Register<PS::EmissionModule>("ParticleSystem.EmissionModule")
        .Field("enabled", &PS::EmissionModule::enabled)
        .Field("rateOverTime", &PS::EmissionModule::rateOverTime)
        .Field("bursts", &PS::EmissionModule::bursts);
    TypeRegistry::Register<PS::ShapeModule>("ParticleSystem.ShapeModule")
        .Field("shape", &PS::ShapeModule::shape)
        .Field("radius", &PS::ShapeModule::radius)
        .Field("angle", &PS::ShapeModule::angle);
    TypeRegistry::Register<PS::OverLifetime>("ParticleSystem.OverLifetime")
        .Field("endColor", &PS::OverLifetime::endColor)
        .Field("endSize", &PS::OverLifetime::endSize);
    // The modules are plain members, so the whole system is read and copied as fields, module by
    // module. The "Play" handler is a lambda so that an event always makes the call without
    // arguments.
    TypeRegistry::Register<PS>("ParticleSystem")
        .Field("main", &PS::main)
        .Field("emission", &PS::emission)
        .Field("shape", &PS::shape)
        .Field("overLifetime", &PS::overLifetime)
        .Field("material", &PS::material)
        .Handler("Play", [](PS& p) { p.Play(); });
}

// Many fields here point at other objects of the same tree, such as a slider's fillRect or a
// scroll view's content. Content may name an object that is built later, so ContentBuilder keeps
// such references aside and resolves them afterwards. When a tree is copied, references inside it
// are moved to the copied objects.
void RegisterUI() {
    TypeRegistry::RegisterEnum<TextAnchor>("TextAnchor")
        .Value("UpperLeft", TextAnchor::UpperLeft)
        .Value("UpperCenter", TextAnchor::UpperCenter)
        .Value("UpperRight", TextAnchor::UpperRight)
        .Value("MiddleLeft", TextAnchor::MiddleLeft)
        .Value("MiddleCenter", TextAnchor::MiddleCenter)
        .Value("MiddleRight", TextAnchor::MiddleRight)
        .Value("LowerLeft", TextAnchor::LowerLeft)
        .Value("LowerCenter", TextAnchor::LowerCenter)
        .Value("LowerRight", TextAnchor::LowerRight);
    TypeRegistry::Register<RectOffset>("RectOffset")
        .Field("left", &RectOffset::left)
        .Field("right", &RectOffset::right)
        .Field("top", &RectOffset::top)
        .Field("bottom", &RectOffset::bottom);

    TypeRegistry::Register<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);

    // Enums nested in a class are registered with the class name in front. Without it, short names
    // like "Type" or "Direction" would say nothing about their owner and could collide.
    TypeRegistry::RegisterEnum<Canvas::ScaleMode>("Canvas.ScaleMode")
        .Value("ConstantPixelSize", Canvas::ScaleMode::ConstantPixelSize)
        .Value("ScaleWithScreenSize", Canvas::ScaleMode::ScaleWithScreenSize);
    TypeRegistry::RegisterEnum<Canvas::MatchMode>("Canvas.MatchMode")
        .Value("Expand", Canvas::MatchMode::Expand)
        .Value("Shrink", Canvas::MatchMode::Shrink)
        .Value("MatchWidthOrHeight", Canvas::MatchMode::MatchWidthOrHeight);
    TypeRegistry::Register<Canvas>("Canvas")
        .Field("sortOrder", &Canvas::sortOrder)
        .Field("scaleMode", &Canvas::scaleMode)
        .Field("screenMatchMode", &Canvas::screenMatchMode)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("scaleFactor", &Canvas::scaleFactor);

    // Shared base of Text and Image: a field added here becomes available to both, and must not be
    // registered again in either.
    TypeRegistry::Register<Graphic>("Graphic").Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
    // Unlike TextMesh, the text is a plain member here, so it is written and copied like any other
    // field, without a setter or a CopyState.
    TypeRegistry::Register<Text>("Text")
        .Base<Graphic>()
        .Field("text", &Text::text)
        .Field("font", &Text::font)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("bold", &Text::bold)
        .Field("wrap", &Text::wrap)
        .Field("verticalOverflow", &Text::verticalOverflow)
        .Field("lineSpacing", &Text::lineSpacing);
    TypeRegistry::RegisterEnum<Image::Type>("Image.Type").Value("Simple", Image::Type::Simple).Value("Filled", Image::Type::Filled);
    TypeRegistry::RegisterEnum<Image::FillMethod>("Image.FillMethod")
        .Value("Horizontal", Image::FillMethod::Horizontal)
        .Value("Vertical", Image::FillMethod::Vertical);
    TypeRegistry::Register<Image>("Image")
        .Base<Graphic>()
        .Field("sprite", &Image::sprite)
        .Field("type", &Image::type)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillAmount", &Image::fillAmount)
        .Field("preserveAspect", &Image::preserveAspect)
        .Field("cornerRadius", &Image::cornerRadius);

    // Shared base of Button, Slider and InputField, which all take the interactable flag, the
    // target graphic and the three colours from here.
    TypeRegistry::Register<Selectable>("Selectable")
        .Field("interactable", &Selectable::interactable)
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Field("normalColor", &Selectable::normalColor)
        .Field("pressedColor", &Selectable::pressedColor)
        .Field("disabledColor", &Selectable::disabledColor);
    // "onClick" is an event that content binds to handlers, and "Click" is itself a handler, so
    // another event can press this button. A template that binds events is built from its document
    // for each instance and not copied, because a copied binding would still call the original's
    // objects.
    TypeRegistry::Register<Button>("Button").Base<Selectable>().Field("onClick", &Button::onClick).Handler("Click", &Button::Click);
    TypeRegistry::Register<PanelKeys>("PanelKeys")
        .Field("defaultButtons", &PanelKeys::defaultButtons)
        .Field("cancelButtons", &PanelKeys::cancelButtons);
    TypeRegistry::RegisterEnum<Slider::Direction>("Slider.Direction")
        .Value("LeftToRight", Slider::Direction::LeftToRight)
        .Value("RightToLeft", Slider::Direction::RightToLeft)
        .Value("BottomToTop", Slider::Direction::BottomToTop)
        .Value("TopToBottom", Slider::Direction::TopToBottom);
    // "value" goes through SetValueWithoutNotify, both from content and in CopyState, so that
    // giving a slider its starting value does not raise onValueChanged while the tree is still
    // being put together. The "SetValue" handler is the separate entry for events at run time.
    TypeRegistry::Register<Slider>("Slider")
        .Base<Selectable>()
        .Field("direction", &Slider::direction)
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("onValueChanged", &Slider::onValueChanged)
        .Setter<float>("value", [](Slider& s, const float& v) { s.SetValueWithoutNotify(v); })
        .CopyState([](const Slider& from, Slider& to) { to.SetValueWithoutNotify(from.value()); })
        .Handler("SetValue", &Slider::SetValue);
    // "text" is written straight into the member, so loading an initial text raises neither
    // onValueChanged nor onEndEdit.
    TypeRegistry::Register<InputField>("InputField")
        .Base<Selectable>()
        .Field("text", &InputField::text)
        .Field("characterLimit", &InputField::characterLimit)
        .Field("textComponent", &InputField::textComponent)
        .Field("placeholder", &InputField::placeholder)
        .Field("onValueChanged", &InputField::onValueChanged)
        .Field("onEndEdit", &InputField::onEndEdit);
    TypeRegistry::Register<ScrollRect>("ScrollRect")
        .Field("content", &ScrollRect::content)
        .Field("viewport", &ScrollRect::viewport)
        .Field("vertical", &ScrollRect::vertical)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("clipContent", &ScrollRect::clipContent)
        .Field("inertia", &ScrollRect::inertia)
        .Field("decelerationRate", &ScrollRect::decelerationRate)
        .Field("scrollSensitivity", &ScrollRect::scrollSensitivity);
    TypeRegistry::Register<LayoutElement>("LayoutElement")
        .Field("ignoreLayout", &LayoutElement::ignoreLayout)
        .Field("minWidth", &LayoutElement::minWidth)
        .Field("minHeight", &LayoutElement::minHeight)
        .Field("preferredWidth", &LayoutElement::preferredWidth)
        .Field("preferredHeight", &LayoutElement::preferredHeight)
        .Field("flexibleWidth", &LayoutElement::flexibleWidth)
        .Field("flexibleHeight", &LayoutElement::flexibleHeight);
    TypeRegistry::Register<VerticalLayoutGroup>("VerticalLayoutGroup")
        .Field("padding", &VerticalLayoutGroup::padding)
        .Field("spacing", &VerticalLayoutGroup::spacing)
        .Field("childAlignment", &VerticalLayoutGroup::childAlignment)
        .Field("childControlWidth", &VerticalLayoutGroup::childControlWidth)
        .Field("childControlHeight", &VerticalLayoutGroup::childControlHeight)
        .Field("childForceExpandWidth", &VerticalLayoutGroup::childForceExpandWidth)
        .Field("childForceExpandHeight", &VerticalLayoutGroup::childForceExpandHeight);
    // One set of names serves both axes of the fitter, "horizontalFit" and "verticalFit", which
    // are chosen independently.
    TypeRegistry::RegisterEnum<ContentSizeFitter::FitMode>("ContentSizeFitter.FitMode")
        .Value("Unconstrained", ContentSizeFitter::FitMode::Unconstrained)
        .Value("MinSize", ContentSizeFitter::FitMode::MinSize)
        .Value("PreferredSize", ContentSizeFitter::FitMode::PreferredSize);
    TypeRegistry::Register<ContentSizeFitter>("ContentSizeFitter")
        .Field("horizontalFit", &ContentSizeFitter::horizontalFit)
        .Field("verticalFit", &ContentSizeFitter::verticalFit);
}

}  // namespace

// The only function here visible to other source files. Registration happens through this explicit
// call and not during static initialisation, so it has to run before any content that names these
// types is read. A new engine component needs its registration in one of the groups below, or
// content cannot name it.
void RegisterEngineTypes() {
    // Asset formats come first, ahead of the components whose fields refer to such assets. The
    // groups keep a similar order inside: enums and base types stand before the types that use
    // them. Follow that order when adding to them.
    RegisterAssetFormats();
    RegisterPhysics();
    RegisterAudio();
    RegisterAnimation();
    RegisterRender();
    RegisterUI();
}

}  // namespace platform
