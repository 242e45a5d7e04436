/*
 * Declares the reflected properties of cAtmosphereSettings and implements its reference setters
 * and change notice. Properties are added in a fixed order that editors and saved files see.
 * Reference and float properties read and write through getter and setter pairs, so values loaded
 * or edited go through the same rules as code calls. Every setter ends in SendChangeNotice, which
 * broadcasts one message keyed by the class index.
 */
#include "engine/scene/atmosphere/atmosphere_settings.h"

#include "engine/core/messages/message_server.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/attribute_enum.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_global_ptr.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/core/reflection/property_string.h"

BRISOLT_REGISTER_CLASS(cAtmosphereSettings);

namespace {

// The attribute key that the editorRange helper attaches its low and high bounds under.
constexpr int32_t kEditorRange = 90;

constexpr const char* kTextureFilter = "Texture files (dds;tga)|*.dds;*.tga";
constexpr const char* kModelFilter = "Model files (mds)|*.mds";

}  // namespace

void cAtmosphereSettings::DeclareProperties(cClassRecord& record)
{
    using C = cAtmosphereSettings;
    cPropertyDeclaration declare(record.Properties());
    // Each call follows the Add it belongs to. Unlike Range, it does not clamp: HDR_White read as
    // 40 stays 40.
    auto editorRange = [&declare](double low, double high) { declare.Attribute<cAttributeVec2>(kEditorRange, low, high); };
    // Adds a global-pointer property that goes through the getter and setter. A file or editor
    // that writes null to ReflectionMap therefore hits the same no-clear rule as code does.
    auto reference = [&declare](const char* name, cGlobalObject* (C::*getter)() const, void (C::*setter)(cGlobalObject*),
                                const char* resourceClass, const char* filter) {
        declare.Add<cPropertyGPtr>(name, getter, setter)
            .FileFilter(filter)
            .Attribute<cAttributeClass>(resourceClass, kPropAttrReferencedClass);
    };

    // The weak back pointer to the owner, tagged with the class allowed to own it. Its value comes
    // from the resource's SetOwner call.
    declare.Add<cPropertyWPtr>("Resource", &C::m_resource)
        .Flag(kPropAttrOwnerPointer)
        .Attribute<cAttributeClass>("cAtmosphereResource", kPropAttrOwnerClass);
    reference("Model", &C::GetModel, &C::SetModel, "cModelResource", kModelFilter);
    reference("ReflectionMap", &C::GetReflectionMap, &C::SetReflectionMap, "cTextureResource", kTextureFilter);
    reference("PlaneReflectionMap", &C::GetPlaneReflectionMap, &C::SetPlaneReflectionMap, "cTextureResource", kTextureFilter);
    reference("ColorizeTexture", &C::GetColorizeTexture, &C::SetColorizeTexture, "cTextureResource", kTextureFilter);
    declare.Add<cPropertyFloat4>("SunColor", &C::SunColor);
    declare.Add<cPropertyFloat4>("GroundColor", &C::GroundColor);
    declare.Add<cPropertyFloat4>("SkyColor", &C::SkyColor);
    // Range clamps values read from text. For example, 1.5 loads as 1, and -2 in
    // DiffuseLight_Occlusion loads as 0.
    declare.Add<cPropertyFloat>("AmbientLight_Occlusion", &C::m_ambientLightOcclusion, &C::SetAmbientLightOcclusion).Range(0, 1);
    editorRange(0, 1);
    declare.Add<cPropertyFloat>("DiffuseLight_Occlusion", &C::m_diffuseLightOcclusion, &C::SetDiffuseLightOcclusion).Range(0, 1);
    editorRange(0, 1);
    declare.Add<cPropertyFloat>("WaterShadowPower", &C::m_waterShadowPower, &C::SetWaterShadowPower).Range(0, 1);
    editorRange(0, 1);
    declare.Add<cPropertyFloat4>("FogColor", &C::FogColor);
    declare.Add<cPropertyFloat2>("FogBounds", &C::m_fogBounds, &C::SetFogBounds);
    editorRange(0, 50000);
    declare.Add<cPropertyFloat3>("SunPosition", &C::m_sunPosition, &C::SetSunPosition);
    declare.Add<cPropertyFloat>("HDR_MiddleGray", &C::m_hdrMiddleGray, &C::SetHdrMiddleGray);
    editorRange(0, 10);
    declare.Add<cPropertyFloat>("HDR_White", &C::m_hdrWhite, &C::SetHdrWhite);
    editorRange(0, 30);
    declare.Add<cPropertyFloat>("Bloom_Threshold", &C::m_bloomThreshold, &C::SetBloomThreshold);
    editorRange(0, 5);
    declare.Add<cPropertyFloat>("Bloom_Intensity", &C::m_bloomIntensity, &C::SetBloomIntensity);
    editorRange(0, 5);
    declare.Add<cPropertyFloat>("FoliAmbient", &C::m_foliAmbient, &C::SetFoliAmbient).Help("Foliage Ambient Light Power");
    editorRange(0, 2);
    declare.Add<cPropertyFloat>("FoliBackLight", &C::m_foliBackLight, &C::SetFoliBackLight).Help("Foliage Diffuse BackLight Power");
    editorRange(0, 2);
    declare.Add<cPropertyFloat>("FoliDiffuse", &C::m_foliDiffuse, &C::SetFoliDiffuse).Help("Foliage Diffuse Light Power");
    editorRange(0, 2);
    declare.Add<cPropertyFloat>("ParticleIntensity", &C::m_particleIntensity, &C::SetParticleIntensity);
    editorRange(0, 5);
    declare.Add<cPropertyFloat>("AdditiveParticleIntensity", &C::m_additiveParticleIntensity, &C::SetAdditiveParticleIntensity);
    editorRange(0, 5);
    declare.Add<cPropertyFloat>("ParticleFogFactor", &C::m_particleFogFactor, &C::SetParticleFogFactor);
    editorRange(0, 5);
    declare.Add<cPropertyFloat>("HDR_Min", &C::m_hdrMin, &C::SetHdrMin);
    editorRange(0, 5);
    declare.Add<cPropertyFloat>("HDR_Max", &C::m_hdrMax, &C::SetHdrMax);
    editorRange(0, 2);
    declare.Add<cPropertyBool>("OceanEnabled", &C::OceanEnabled);
    reference("OceanNormal1", &C::GetOceanNormal1, &C::SetOceanNormal1, "cTextureResource", kTextureFilter);
    reference("OceanNormal2", &C::GetOceanNormal2, &C::SetOceanNormal2, "cTextureResource", kTextureFilter);
    // The editor offers the preset names that cEnumOceanPresets fills in, read from the ocean
    // presets file.
    declare.Add<cPropertyString>("OceanPresetName", &C::OceanPresetName).Attribute<cAttributeEnumItemByName>("cEnumOceanPresets");
    declare.Add<cPropertyFloat4>("OceanReflectionTintColor", &C::OceanReflectionTintColor);
    declare.Add<cPropertyFloat4>("OceanDeepColor", &C::OceanDeepColor);
}

cGlobalObject* cAtmosphereSettings::Target(const cAtmosphereRef& reference)
{
    // A plain static_cast with no type check. It relies on SetReference storing only cGlobalObject
    // pointers.
    return static_cast<cGlobalObject*>(reference.object.Get());
}

void cAtmosphereSettings::SendChangeNotice()
{
    if (cMessageServer* server = cMessageServer::Instance()) {
        // The key is {class index, 0} with this object as the sender and no target. Nothing is
        // sent when no message server exists.
        server->Send(nullptr, this, {Class()->Index(), 0});
    }
}

void cAtmosphereSettings::SetReference(cAtmosphereRef& reference, cGlobalObject* object)
{
    reference.object = object;
    // The id is copied once, when the reference is set; a null object stores 0.
    reference.id = object != nullptr ? object->GetGlobalID() : 0;
    SendChangeNotice();
}

void cAtmosphereSettings::SetModel(cGlobalObject* model)
{
    SetReference(m_model, model);
}

void cAtmosphereSettings::SetReflectionMap(cGlobalObject* texture)
{
    // Null is accepted only while nothing is held. Set A (id 71), then null: A and 71 stay. Set B
    // (id 72): B replaces A. A null that is kept sends no notice.
    if (texture != nullptr || GetReflectionMap() == nullptr) {
        SetReference(m_reflectionMap, texture);
    }
}

void cAtmosphereSettings::SetPlaneReflectionMap(cGlobalObject* texture)
{
    if (texture != nullptr || GetPlaneReflectionMap() == nullptr) {
        SetReference(m_planeReflectionMap, texture);
    }
}

void cAtmosphereSettings::SetColorizeTexture(cGlobalObject* texture)
{
    if (texture != nullptr || GetColorizeTexture() == nullptr) {
        SetReference(m_colorizeTexture, texture);
    }
}

void cAtmosphereSettings::SetOceanNormal1(cGlobalObject* texture)
{
    // With no guard, null clears the reference and resets its id to 0, and the notice is still
    // sent.
    SetReference(m_oceanNormal1, texture);
}

void cAtmosphereSettings::SetOceanNormal2(cGlobalObject* texture)
{
    SetReference(m_oceanNormal2, texture);
}
