/*
 * Builds a scene's atmosphere from an atmosphere settings object and keeps its render twin in
 * step. Construction and every later ApplySettings run the same order: read the scene the current
 * sky model is in, replace the sky model with a fresh copy, make, update or drop the ocean,
 * publish the reflection and colorize textures under fixed engine names, then copy the values.
 * Nothing for the atmosphere itself is queued until SetupProperties has made the handle cell; from
 * then on SubmitValues sends the whole value record, then the ocean link.
 */
#include "engine/scene/atmosphere/three_d_atmosphere.h"

#include "engine/core/object/counted_slot.h"
#include "engine/core/object/object_copy.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/core/resources/resource.h"
#include "engine/render/commands/atmosphere_commands.h"
#include "engine/scene/atmosphere/atmosphere_settings.h"
#include "engine/scene/atmosphere/three_d_ocean.h"
#include "engine/scene/texture/texture_map.h"
#include "engine/scene/texture/three_d_texture.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(c3DAtmosphere);

namespace {

// The texture kinds this file checks for and makes: a volume for the colorize texture, a cube for
// both reflection maps.
constexpr int32_t kTextureKind3D = 3;
constexpr int32_t kTextureKindCube = 4;
// Published textures: kept on the game side, rendered from the texture they show.
constexpr uint32_t kPublishedTextureFlags = 3;
constexpr int32_t kPublishedTextureFormat = 34;
// The node's box is valid: a cleared bit keeps the sky from ever being culled by its box.
constexpr uint32_t k3DNodeBoxValid = 0x400;

// Null for a null object, for a global object that is not a resource, or for a resource with no
// content; callers then skip that setting.
cObject* ContentOf(cGlobalObject* resource)
{
    if (resource == nullptr || !resource->IsA(cResource::Class()))
        return nullptr;
    return static_cast<cResource*>(resource)->GetContent();
}

// A texture only when the resource's content is a c3DTexture; a node or any other content gives
// null.
c3DTexture* TextureOf(cGlobalObject* resource)
{
    cObject* content = ContentOf(resource);
    return content != nullptr && content->IsA(c3DTexture::Class()) ? static_cast<c3DTexture*>(content) : nullptr;
}

// The engine texture of that name, made (kind, no size) when none exists.
c3DTexture* PublishedTexture(const char* name, int32_t kind)
{
    // An existing texture of that name is reused whatever its kind or size, so a placeholder made
    // earlier under a published name becomes the published texture and keeps its render twin.
    if (c3DTexture* texture = FindTexture(cString(name)))
        return texture;
    c3DTextureDesc desc;
    desc.name = name;
    desc.type = kind;
    desc.flags = kPublishedTextureFlags;
    desc.format = kPublishedTextureFormat;
    desc.width = 0;
    desc.height = 0;
    // A volume starts with no depth, like its width and height; any other kind has one layer.
    desc.depth = kind == kTextureKind3D ? 0 : 1;
    auto* texture = new (5) c3DTexture(desc);
    texture->SetupProperties(0);
    return texture;
}

// `slot` holds the texture of that name, which now shows `source`.
void Publish(c3DTexture*& slot, const char* name, int32_t kind, const c3DTexture& source)
{
    c3DTexture* published = PublishedTexture(name, kind);
    // The published texture takes the source's content; the slot holds the published texture, not
    // the source.
    published->AssignFrom(source);
    ReplaceCounted(slot, published);
}

void PrepareSkyModel(c3DNode& sky)
{
    sky.SetName(cString("Skybox"));
    sky.SetLocalMatrix(kMat4x3Identity);
    // Clearing the valid-box bit keeps the sky from being culled by its box; MarkDirty then flags
    // the changed state.
    sky.SetState(k3DNodeBoxValid, false);
    sky.MarkDirty(k3DNodeFlagsChanged);
}

}  // namespace

// Declaration order is the property order, which the properties test checks; the HDR, bloom and
// particle values are kept but not declared.
void c3DAtmosphere::DeclareProperties(cClassRecord& record)
{
    using C = c3DAtmosphere;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertySPtr>("SkyModel", &C::m_skyModel);
    declare.Add<cPropertyFloat4>("SunColor", &C::m_sunColor);
    declare.Add<cPropertyFloat4>("GroundColor", &C::m_groundColor);
    declare.Add<cPropertyFloat4>("SkyColor", &C::m_skyColor);
    declare.Add<cPropertyFloat>("AmbientLight_Occlusion", &C::m_ambientLightOcclusion);
    declare.Add<cPropertyFloat>("DiffuseLight_Occlusion", &C::m_diffuseLightOcclusion);
    declare.Add<cPropertyFloat>("WaterShadowPower", &C::m_waterShadowPower);
    declare.Add<cPropertyFloat4>("FogColor", &C::m_fogColor);
    declare.Add<cPropertyFloat2>("FogBounds", &C::m_fogBounds);
    declare.Add<cPropertyFloat3>("SunPosition", &C::m_sunPosition);
    declare.Add<cPropertyFloat>("FoliAmbient", &C::m_foliAmbient);
    declare.Add<cPropertyFloat>("FoliBackLight", &C::m_foliBackLight);
    declare.Add<cPropertyFloat>("FoliDiffuse", &C::m_foliDiffuse);
}

c3DAtmosphere::c3DAtmosphere(const cAtmosphereSettings& settings)
{
    // ApplySettings does not submit here: the atmosphere is not initialised and has no handle cell
    // yet.
    ApplySettings(settings);
}

c3DAtmosphere::~c3DAtmosphere()
{
    // The twin's release is queued first, while the cell is still held; the counted members
    // follow.
    ReleaseAtmosphereTwin(m_cell);
    ReleaseCounted(m_ocean);
    ReleaseCounted(m_reflectionMap);
    ReleaseCounted(m_planeReflectionMap);
    ReleaseCounted(m_colorizeTexture);
    ReleaseCounted(m_skyModel);
}

void c3DAtmosphere::SetupProperties(int flag)
{
    c3DNamedResource::SetupProperties(flag);
    // A second set-up keeps the first cell and queues nothing more.
    if (m_cell != nullptr)
        return;
    m_cell = AllocateHandleCell();
    // The name is whatever the atmosphere has at set-up; the engine names it afterwards, so the
    // twin is made with an empty name.
    if (cRC3DToRI* queue = cRC3DToRI::Current(); queue != nullptr && m_cell != nullptr)
        EnqueueCreateAtmosphere(*queue, m_cell, GetName());
    // Queued after the creation command, so the twin exists when the values arrive.
    SubmitValues();
}

void c3DAtmosphere::Init()
{
    c3DNamedResource::Init();
    // A sky model copied during construction was prepared then; the preparation runs again once
    // the common initialisation has run.
    if (m_skyModel != nullptr)
        PrepareSkyModel(*m_skyModel);
}

void c3DAtmosphere::ApplySettings(const cAtmosphereSettings& settings)
{
    // Settings with no resource, or a resource that is not a named object, give an empty name; the
    // name is kept lower-cased, e.g. "Sky/Dawn.atm" becomes "sky/dawn.atm".
    const cObject* resource = settings.Resource();
    m_settingsName = resource != nullptr && resource->IsA(cNamedObject::Class())
                         ? static_cast<const cNamedObject*>(resource)->GetName()
                         : cString();
    m_settingsName.ToLower();
    // Read before ApplySkyModel drops the old model, so the new copy and a newly made ocean join
    // the scene the old model was in; with no sky model they get no scene.
    c3DScene* scene = m_skyModel != nullptr ? m_skyModel->Scene() : nullptr;
    ApplySkyModel(settings, scene);
    ApplyOcean(settings, scene);
    ApplyTextures(settings);
    CopyValues(settings);
    // Only an initialised atmosphere sends here; during construction the later SetupProperties
    // sends instead.
    if (HasFlags(kObjectInitialised))
        SubmitValues();
}

void c3DAtmosphere::ApplySkyModel(const cAtmosphereSettings& settings, c3DScene* scene)
{
    cObject* model = ContentOf(settings.GetModel());
    c3DNode* source = model != nullptr && model->IsA(c3DNode::Class()) ? static_cast<c3DNode*>(model) : nullptr;
    // Nothing to do when there was no model and none is asked for.
    if (m_skyModel == nullptr && source == nullptr)
        return;
    if (m_skyModel != nullptr) {
        // Taken out of its scene before release, so the scene keeps no dropped node.
        m_skyModel->SetScene(nullptr);
        ReleaseCounted(m_skyModel);
    }
    // A settings model that is not a node removes the sky model and puts none in its place.
    if (source == nullptr)
        return;
    cObject* copy = nullptr;
    // Each call makes a fresh copy, even of the same source, so a later application never keeps
    // the previous copy.
    CloneObjectShared(source, 0, copy);
    if (copy == nullptr)
        return;
    m_skyModel = static_cast<c3DNode*>(copy);
    // A copy that arrives uninitialised is initialised before it is prepared.
    if (!m_skyModel->HasFlags(kObjectInitialised))
        m_skyModel->Init();
    PrepareSkyModel(*m_skyModel);
    m_skyModel->SetScene(scene);
}

void c3DAtmosphere::ApplyOcean(const cAtmosphereSettings& settings, c3DScene* scene)
{
    // Disabling takes the ocean's node out of the scene, then drops the ocean.
    if (!settings.OceanEnabled) {
        if (m_ocean != nullptr) {
            m_ocean->Node()->SetScene(nullptr);
            ReleaseCounted(m_ocean);
        }
        return;
    }
    if (m_ocean == nullptr) {
        m_ocean = c3DOcean::Create();
        if (m_ocean == nullptr)
            return;
        // Only a newly made ocean is put into the scene; an existing one stays where it is.
        m_ocean->Node()->SetScene(scene);
    }
    // An empty preset name keeps the submesh's current material preset.
    if (!settings.OceanPresetName.IsEmpty())
        m_ocean->Node()->SubMeshAt(0)->SetMaterialPresetName(settings.OceanPresetName);
    // A setting that does not resolve to a texture leaves the current normal map in place.
    if (c3DTexture* normalMap = TextureOf(settings.GetOceanNormal1()))
        m_ocean->SetNormalMap1(normalMap);
    if (c3DTexture* normalMap = TextureOf(settings.GetOceanNormal2()))
        m_ocean->SetNormalMap2(normalMap);
    // The colours go straight to the ocean's twin, so with no queue or no ocean render cell they
    // are not sent at all.
    if (cRC3DToRI* queue = cRC3DToRI::Current(); queue != nullptr && m_ocean->RenderCell() != nullptr) {
        EnqueueSetOceanTintColor(*queue, m_ocean->RenderCell(), settings.OceanReflectionTintColor);
        EnqueueSetOceanDeepColor(*queue, m_ocean->RenderCell(), settings.OceanDeepColor);
    }
}

void c3DAtmosphere::ApplyTextures(const cAtmosphereSettings& settings)
{
    // Skipped when the setting is the texture already published; a texture that is not a cube
    // leaves the published map as it was.
    if (c3DTexture* map = TextureOf(settings.GetReflectionMap()); map != nullptr && map != m_reflectionMap) {
        if (map->Desc().type == kTextureKindCube)
            Publish(m_reflectionMap, "ReflectionMap", kTextureKindCube, *map);
    }
    if (c3DTexture* map = TextureOf(settings.GetPlaneReflectionMap()); map != nullptr && map != m_planeReflectionMap) {
        if (map->Desc().type == kTextureKindCube)
            Publish(m_planeReflectionMap, "PlaneReflectionMap", kTextureKindCube, *map);
    }
    // MakeVolumeFromStrip reshapes the strip itself: a strip 16 wide and 256 high (16 squared)
    // becomes a 16×16×16 volume, while a 16×100 strip stays flat and the earlier published volume
    // is kept.
    if (c3DTexture* strip = TextureOf(settings.GetColorizeTexture()); strip != nullptr && strip != m_colorizeTexture) {
        if (strip->MakeVolumeFromStrip())
            Publish(m_colorizeTexture, "ColorizeTexture", kTextureKind3D, *strip);
    }
}

void c3DAtmosphere::CopyValues(const cAtmosphereSettings& settings)
{
    m_sunColor = settings.SunColor;
    m_groundColor = settings.GroundColor;
    m_skyColor = settings.SkyColor;
    m_ambientLightOcclusion = settings.GetAmbientLightOcclusion();
    m_diffuseLightOcclusion = settings.GetDiffuseLightOcclusion();
    m_waterShadowPower = settings.GetWaterShadowPower();
    m_fogColor = settings.FogColor;
    m_fogBounds = settings.GetFogBounds();
    m_sunPosition = settings.GetSunPosition();
    m_hdrMiddleGray = settings.GetHdrMiddleGray();
    m_hdrWhite = settings.GetHdrWhite();
    // The divisor is not a setting: every application puts it back at the default, undoing
    // whatever the exposure adaptation had set.
    m_hdrDivisor = kDefaultHdrDivisor;
    m_bloomThreshold = settings.GetBloomThreshold();
    m_bloomIntensity = settings.GetBloomIntensity();
    m_foliAmbient = settings.GetFoliAmbient();
    m_foliBackLight = settings.GetFoliBackLight();
    m_foliDiffuse = settings.GetFoliDiffuse();
    m_particleIntensity = settings.GetParticleIntensity();
    m_additiveParticleIntensity = settings.GetAdditiveParticleIntensity();
    m_particleFogFactor = settings.GetParticleFogFactor();
    // HDR min and max are kept for the exposure adaptation; SubmitValues never sends them.
    m_hdrMin = settings.GetHdrMin();
    m_hdrMax = settings.GetHdrMax();
}

void c3DAtmosphere::SubmitValues() const
{
    cRC3DToRI* queue = cRC3DToRI::Current();
    // With no queue, or before set-up has made the cell, nothing is sent and nothing is kept to
    // send later.
    if (queue == nullptr || m_cell == nullptr)
        return;
    cRIAtmosphereRecord record;
    record.atmosphere = m_cell;
    cRIAtmosphereValues& values = record.values;
    values.sunColor = m_sunColor;
    values.groundColor = m_groundColor;
    values.skyColor = m_skyColor;
    values.ambientLightOcclusion = m_ambientLightOcclusion;
    values.diffuseLightOcclusion = m_diffuseLightOcclusion;
    values.waterShadowPower = m_waterShadowPower;
    values.fogColor = m_fogColor;
    values.fogBounds = m_fogBounds;
    values.sunPosition = m_sunPosition;
    values.hdrMiddleGray = m_hdrMiddleGray;
    values.hdrWhite = m_hdrWhite;
    values.hdrDivisor = m_hdrDivisor;
    values.bloomThreshold = m_bloomThreshold;
    values.bloomIntensity = m_bloomIntensity;
    values.foliAmbient = m_foliAmbient;
    values.foliBackLight = m_foliBackLight;
    values.foliDiffuse = m_foliDiffuse;
    values.particleIntensity = m_particleIntensity;
    values.additiveParticleIntensity = m_additiveParticleIntensity;
    values.particleFogFactor = m_particleFogFactor;
    // The value record goes first, then the ocean link, on every submission.
    EnqueueSetAtmosphere(*queue, record);
    if (m_ocean != nullptr)
        EnqueueSetAtmosphereOcean(*queue, m_ocean->RenderCell(), m_cell);
}
