/*
 * Declares and implements the display and fade settings of an item template. A fade wrapper copies
 * its defaults from the effect server once, when it is constructed. The colour and blending
 * setters keep their paired fields consistent: alpha is mirrored into the fourth colour byte, and
 * additive or luminance blending excludes normal shading. BuildMaterial turns SpriteSpanHack and
 * the flags into a path under the effect materials folder and a preset name, then looks the path
 * up in the resource manager. HasMaterial and HasTexture let the item's Validate check the result.
 */
#include "engine/effects/effect_item_display.h"

#include "engine/core/reflection/property_color.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_global_ptr.h"
#include "engine/core/reflection/property_int.h"
#include "engine/core/reflection/property_object.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/core/resources/resource_manager.h"
#include "engine/effects/effect_base.h"
#include "engine/effects/effect_server.h"
#include "engine/scene/presets/material_resource.h"
#include "engine/scene/texture/texture_resource.h"

BRISOLT_REGISTER_CLASS(cEffectItemBaseFadeWrapper);
BRISOLT_REGISTER_CLASS(cEffectItemBaseDisplayWrapper);

void cEffectItemBaseFadeWrapper::DeclareProperties(cClassRecord& record)
{
    using C = cEffectItemBaseFadeWrapper;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyFloat2>("NearFadeRange", &C::NearFadeRange)
        .Help("Range to fade out particles close to camera (meters)")
        .Range(-9999, 9999);
    declare.Add<cPropertyFloat2>("FarFadeRange", &C::FarFadeRange)
        .Help("Range to fade out particles far from camera (meters)")
        .Range(-9999, 9999);
    declare.Add<cPropertyFloat>("AlphaCutThreshold", &C::AlphaCutThreshold)
        .Help("Cut particles with alpha lower than this threshold")
        .Range(0, 1);
    declare.Add<cPropertyFloat2>("AxisCutRange", &C::AxisCutRange)
        .Help("Range to fade out span particles with axis arcCos camera direction higher than this threshold")
        .Range(0, 1);
}

// Without a server the member defaults stay in place: near 4 to 8, far 800 to 1000, cut 0.125,
// axis 0.9 to 0.95. These are copies, so later changes on the server do not reach wrappers that
// already exist.
cEffectItemBaseFadeWrapper::cEffectItemBaseFadeWrapper()
{
    if (const cEffectServer* server = cEffectServer::Instance()) {
        NearFadeRange = server->NearFadeRange;
        FarFadeRange = server->FarFadeRange;
        AlphaCutThreshold = server->AlphaCutThreshold;
        AxisCutRange = server->AxisCutRange;
    }
}

void cEffectItemBaseDisplayWrapper::DeclareProperties(cClassRecord& record)
{
    using C = cEffectItemBaseDisplayWrapper;
    cPropertyDeclaration declare(record.Properties());
    // Shader and Texture are stored and resolved by resource name.
    declare.Add<cPropertyGPtr>("Shader", &C::Shader).Flag(kPropAttrResourceByName);
    declare.Add<cPropertyInt>("SpriteSpanHack", &C::SpriteSpanHack).Flag(kPropAttrHidden);
    declare.Add<cPropertyGPtr>("Texture", &C::Texture)
        .FileFilter(kEffectTextureFilter)
        .Flag(kPropAttrResourceByName);
    // Colour, alpha and the blending flags go through accessors, so the setters' rules also apply
    // to values loaded through properties.
    declare.Add<cPropertyColor>("Color", &C::GetColor, &C::SetColor);
    declare.Add<cPropertyU32>("Alpha", &C::GetAlpha, &C::SetAlpha).Range(0, 255);
    declare.Add<cPropertyBool>("Additive", &C::GetAdditive, &C::SetAdditive)
        .Help("Additive color blending (can't use normal)");
    declare.Add<cPropertyBool>("Luminance", &C::GetLuminance, &C::SetLuminance)
        .Help("Luminance-based additive-like color blending (can't use normal)");
    declare.Add<cPropertyBool>("Sorted", &C::Sorted).Help("Sort particles in this layer");
    declare.Add<cPropertyBool>("Soft", &C::Soft).Help("Soft particles");
    declare.Add<cPropertyBool>("OffScreen", &C::OffScreen).Help("Off-screen particle");
    declare.Add<cPropertyBool>("LerpAnim", &C::LerpAnim).Help("Lerp animation");
    declare.Add<cPropertyBool>("Normal", &C::GetNormal, &C::SetNormal)
        .Help("Use particle normal shading (can't use additive or luminance)");
    declare.Add<cPropertyBool>("Distort", &C::Distort).Help("Distort (useable only with ZEnabled)");
    declare.Add<cPropertyBool>("ZEnabled", &C::ZEnabled).Help("Distort should use Z-depth");
    declare.Add<cPropertyMObj>("FadeWrapper", &C::FadeWrapper).Flag(kPropAttrMemberObject);
    declare.Add<cPropertyWPtr>("Owner", &C::Owner).Flag(kPropAttrOwnerPointer);
}

cEffectItemBaseDisplayWrapper::cEffectItemBaseDisplayWrapper()
{
    FadeWrapper.MarkMemberOwned();
}

// The incoming alpha byte is discarded. SetAlpha(128) followed by SetColor {1,2,3,7} leaves
// channel 3 at 128.
void cEffectItemBaseDisplayWrapper::SetColor(const cColor& color)
{
    m_color = color;
    m_color.channel[3] = static_cast<uint8_t>(m_alpha);
}

// m_alpha keeps the value as given; the colour channel keeps only its low byte.
void cEffectItemBaseDisplayWrapper::SetAlpha(uint32_t alpha)
{
    m_alpha = alpha;
    m_color.channel[3] = static_cast<uint8_t>(alpha);
}

// Turning additive on clears normal; turning it off changes nothing else.
void cEffectItemBaseDisplayWrapper::SetAdditive(bool on)
{
    m_additive = on;
    if (on) {
        m_normal = false;
    }
}

void cEffectItemBaseDisplayWrapper::SetLuminance(bool on)
{
    m_luminance = on;
    if (on) {
        m_normal = false;
    }
}

// Turning normal on clears both additive and luminance.
void cEffectItemBaseDisplayWrapper::SetNormal(bool on)
{
    m_normal = on;
    if (on) {
        m_additive = false;
        m_luminance = false;
    }
}

// The preset name is reset on every call, so rebuilding does not append to an earlier result.
void cEffectItemBaseDisplayWrapper::BuildMaterial()
{
    static constexpr const char* kFolder = "common/render/materials/effect/";
    m_presetName = cString();
    cString file(kFolder);
    const int32_t kind = SpriteSpanHack;
    // Span covers both the plain and the centred span kinds.
    const bool span = kind == kDisplaySpan || kind == kDisplaySpanCentred;
    if (Distort) {
        // Distortion exists only for sprites and spans. With ortho or none, Shader is emptied and
        // the preset name stays empty.
        if (kind != kDisplaySprite && !span) {
            Shader = cGlobalRef{};
            return;
        }
        file.AppendCStr(kind == kDisplaySprite ? "fx_sprite_distort.mat" : "fx_span_distort.mat");
        if (ZEnabled) {
            m_presetName.AppendCStr("ZEnabled");
        }
    } else {
        if (kind != kDisplaySprite && !span && kind != kDisplayOrtho) {
            Shader = cGlobalRef{};
            return;
        }
        // Without distortion, only kDisplayNone is refused. The off-screen file variant exists
        // only for sprites and spans, so ortho always uses fx_ortho.mat.
        file.AppendCStr(kind == kDisplaySprite ? "fx_sprite" : span ? "fx_span" : "fx_ortho");
        file.AppendCStr(OffScreen && kind != kDisplayOrtho ? "_offscreen.mat" : ".mat");
        // Preset parts are appended in a fixed order: Luminance, Additive, Soft, Normal, then
        // Center and Lerpanim. For example, a centred span with OffScreen and Additive uses
        // fx_span_offscreen.mat with the preset "AdditiveSoftCenterPreset".
        if (m_luminance) {
            m_presetName.AppendCStr("Luminance");
        }
        if (m_additive) {
            m_presetName.AppendCStr("Additive");
        }
        // OffScreen also implies Soft in the preset name.
        if (Soft || OffScreen) {
            m_presetName.AppendCStr("Soft");
        }
        if (m_normal) {
            m_presetName.AppendCStr("Normal");
        }
    }
    if (kind == kDisplaySpanCentred) {
        m_presetName.AppendCStr("Center");
    }
    // LerpAnim is ignored for distortion presets.
    if (!Distort && LerpAnim) {
        m_presetName.AppendCStr("Lerpanim");
    }
    cResourceManager* resources = cResourceManager::Instance();
    // A missing manager, an unknown path or a resource that is not a material leaves Shader null
    // with id 0. The preset name is still completed in that case.
    cResource* resource = resources != nullptr ? resources->FindResourceByPath(file) : nullptr;
    auto* material = resource != nullptr && resource->IsA(cMaterialResource::Class())
                         ? static_cast<cMaterialResource*>(resource)
                         : nullptr;
    Shader = cGlobalRef{material, material != nullptr ? material->GetGlobalID() : 0};
    // A plain sprite with no flags gets "DefaultPreset".
    if (m_presetName.IsEmpty()) {
        m_presetName.AppendCStr("Default");
    }
    m_presetName.AppendCStr("Preset");
    // GetMaterial hands back a reference, which is released at once here, as in HasMaterial.
    if (material != nullptr) {
        if (cObject* made = material->GetMaterial()) {
            made->Release();
        }
    }
}

// Walks the owner chain from the display to the item, then its items wrapper, then the effect. Any
// missing link, a top that is not a cEffectBase, or an item absent from that effect's list gives
// -1.
int32_t cEffectItemBaseDisplayWrapper::GetItemIndex() const
{
    const auto* item = static_cast<const cEffectItemBase*>(Owner.Get());
    const cObject* wrapper = item != nullptr ? item->Owner.Get() : nullptr;
    const cObject* effect = wrapper != nullptr ? static_cast<const cEffectBaseItemsWrapper*>(wrapper)->Owner.Get() : nullptr;
    if (effect == nullptr || !effect->IsA(cEffectBase::Class())) {
        return -1;
    }
    const cMPtrArray<cEffectItemBase>& items = static_cast<const cEffectBase*>(effect)->Items();
    for (int32_t i = 0; i < items.Count(); ++i) {
        if (items[i] == item) {
            return i;
        }
    }
    return -1;
}

// The cast does no type check.
cMaterialResource* cEffectItemBaseDisplayWrapper::ShaderResource() const
{
    return static_cast<cMaterialResource*>(static_cast<cObject*>(Shader.object));
}

// A material resource whose GetMaterial yields nothing counts as missing. The reference obtained
// for the check is released.
bool cEffectItemBaseDisplayWrapper::HasMaterial() const
{
    cMaterialResource* resource = ShaderResource();
    cObject* material = resource != nullptr ? resource->GetMaterial() : nullptr;
    if (material == nullptr) {
        return false;
    }
    material->Release();
    return true;
}

// Texture is set by name, so its type is checked. A texture resource whose texture is not loaded
// counts as missing.
bool cEffectItemBaseDisplayWrapper::HasTexture() const
{
    cObject* object = Texture.object;
    return object != nullptr && object->IsA(cTextureResource::Class()) &&
           static_cast<cTextureResource*>(object)->Texture() != nullptr;
}
