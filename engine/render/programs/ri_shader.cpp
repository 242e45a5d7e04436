/*
 * Implements shader variations and the vertex and fragment programs that own them. A program looks
 * up a variation by mask in a bucketed table. On a miss it asks the current shader manager to
 * build one and caches the result, even null, then holds it as current through a weak pointer.
 * Apply binds textures and sampler blocks for the variation's samplers, uploads the program's
 * constant registers above the global block, and sets the device shader through the platform's
 * state cache. Programs also hold counted includes and a weak include map keyed by a hash of name
 * and main function.
 */
#include "engine/render/programs/ri_shader.h"

#include "engine/core/memory/memory_pools.h"
#include "engine/render/materials/ri_material.h"
#include "engine/render/platform/platform.h"
#include "engine/render/platform/state_blocks.h"
#include "engine/render/programs/program_registry.h"
#include "engine/render/programs/shader_manager.h"
#include "engine/render/shaders/shader_const_server.h"
#include "engine/render/shaders/shader_resource.h"

#include <algorithm>
#include <cstring>

BRISOLT_REGISTER_CLASS(cRIShaderVariation);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cRIShader);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cRIVertexProgram);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cRIFragmentProgram);

namespace {

template <typename Shader>
void Replace(Shader*& slot, Shader* shader)
{
    // The old occupant is released before storing, so the slot holds at most one reference.
    // Passing null just empties it.
    if (slot != nullptr)
        slot->Release();
    slot = shader;
}

// The texture when it has a device texture, else null (the stage's default).
cRITexture* Loaded(cRITexture* texture)
{
    return texture != nullptr && texture->DeviceTexture() != nullptr ? texture : nullptr;
}

cRITexture* ErrorTexture(cRIPlatformWDX9& platform, uint32_t kind)
{
    const char* error = ErrorTextureName(kind);
    // Yields null for kinds without an error texture name, and also for a named error texture that
    // has no device texture.
    return error != nullptr ? Loaded(platform.FindNamedTexture(error)) : nullptr;
}

// The drawn object's override, else the material sampler's loaded default texture, else the
// error texture of the material sampler's kind.
cRITexture* ChooseTexture(cRIPlatformWDX9& platform, int32_t index, const cRITextureOverrides& overrides,
                          const cRIMaterial* material)
{
    // A set override always wins. If it has no device texture, the result is null, with no
    // fallback to the material's texture.
    if (index >= 0 && index < overrides.count && overrides.textures[index] != nullptr)
        return Loaded(overrides.textures[index]);
    // A negative index, or one past the material's sampler list, gets no texture at all, not the
    // error texture.
    if (material == nullptr || index < 0 || index >= material->Samplers().Count())
        return nullptr;
    const cRIMaterialSampler& sampler = material->Samplers()[index];
    if (cRITexture* texture = Loaded(sampler.texture))
        return texture;
    return ErrorTexture(platform, sampler.kind);
}

// Binds the texture on the stage through the device state mirror.
void BindTexture(cRIPlatformWDX9& platform, int32_t stage, cRITexture* texture)
{
    // A null texture passes a null device texture too, which leaves the stage empty.
    platform.StateCache().SetTexture(platform.Device(), stage, texture,
                                     texture != nullptr ? texture->DeviceTexture() : nullptr);
}

const cRISamplerStateBlockWDX9* BlockOf(const cRIMaterial* material, int32_t index)
{
    if (material == nullptr || index < 0 || index >= material->Samplers().Count())
        return nullptr;
    return material->Samplers()[index].block;
}

constexpr int32_t kSamplerSlots = 16;

uint32_t GlobalRegisters()
{
    cRIShaderConstServer* server = cRIShaderConstServer::Current();
    // Counts the registers covered by the global block, four floats each, so 32 global floats make
    // 8 registers. With no server the count is 0, and every register counts as per-object.
    return server != nullptr ? server->GlobalBlockFloats() / 4u : 0u;
}

}  // namespace

cRIShaderVariation::~cRIShaderVariation()
{
    // The variation is unbound from the state cache before its shaders are released.
    if (cRIPlatformWDX9* platform = cRIPlatformWDX9::Current())
        platform->StateCache().UnbindShaderVariation(platform->Device(), this);
    Replace(m_vertexShader, static_cast<IDirect3DVertexShader9*>(nullptr));
    Replace(m_pixelShader, static_cast<IDirect3DPixelShader9*>(nullptr));
}

void cRIShaderVariation::SetShader(IDirect3DVertexShader9* shader)
{
    Replace(m_vertexShader, shader);
}

void cRIShaderVariation::SetShader(IDirect3DPixelShader9* shader)
{
    Replace(m_pixelShader, shader);
}

void cRIShaderVariation::MeasureRegisters()
{
    // first starts at kNoRegister and end at 0. Constants at register 4 (count 2) and register 10
    // (count 1) give first 4, end 11 and a span of 7.
    uint32_t first = kNoRegister;
    uint32_t end = 0;
    for (const cRIVariationConstant& constant : m_constants) {
        first = std::min(first, constant.registerIndex);
        end = std::max(end, constant.registerIndex + constant.registerCount);
    }
    m_firstRegister = uint16_t(first);
    // With no constants, the span is 0 and the first register stays kNoRegister, which
    // UploadConstants never reaches because it returns early on empty constants.
    m_registerSpan = m_constants.IsEmpty() ? 0 : uint16_t(end - first);
}

cRIShader::cRIShader(const cString& name, const cString& function, cShaderResource* resource)
    : m_function(function), m_resource(resource)
{
    SetName(name);
    // Allocates kConstantRegisters four-float registers from pool 5, zeroed so registers never
    // written upload as zero. If allocation fails, the block stays null, and both WriteConstantAt
    // and UploadConstants skip it.
    m_constantBlock = static_cast<float*>(AllocFromPool(5, kConstantRegisters * 4 * sizeof(float)));
    if (m_constantBlock != nullptr)
        std::memset(m_constantBlock, 0, kConstantRegisters * 4 * sizeof(float));
    // Registered with the resource under (name, function). The destructor removes that key only if
    // the weakly held resource still exists.
    if (resource != nullptr)
        resource->AddShaderRef(this, name, function);
}

cRIShader::~cRIShader()
{
    FreeToPool(m_constantBlock);
    // Cached variations are counted references. Null entries record failed builds and hold
    // nothing.
    for (cArray<cVariationEntry>& bucket : m_variations) {
        for (const cVariationEntry& entry : bucket) {
            if (entry.variation != nullptr)
                entry.variation->Release();
        }
    }
    if (cShaderResource* resource = Resource())
        resource->RemoveShaderRef(GetName(), m_function);
    // Releases one reference per AddInclude call, so an include added twice is released twice.
    for (cRIShader* include : m_includes)
        include->Release();
}

cShaderResource* cRIShader::Resource() const
{
    return static_cast<cShaderResource*>(m_resource.Get());
}

cRIShaderVariation* cRIShader::CurrentVariation() const
{
    return static_cast<cRIShaderVariation*>(m_current.Get());
}

void cRIShader::AddInclude(cRIShader* include)
{
    include->AddRef();
    m_includes.PushBack(include);
}

void cRIShader::AddIncludeRef(cRIShader* include)
{
    const cString& name = include->GetName();
    const cString& function = include->Function();
    // The name and function hashes are XORed, so different pairs can share a hash. The lambda
    // therefore compares both strings.
    const uint32_t hash = cShaderResource::HashOf(name) ^ cShaderResource::HashOf(function);
    auto matches = [&](const cIncludeRef& entry) { return entry.name == name && entry.function == function; };
    if (cIncludeRef* entry = m_includeRefs.FindFirst(hash, matches)) {
        // An existing entry is pointed at the new shader instead of being duplicated, so the map
        // keeps one entry per (name, function).
        entry->shader = include;
        return;
    }
    // The entry stores a weak pointer, not a counted one.
    m_includeRefs.Append(cIncludeRef{hash, name, function, cWPtr(include)});
}

cRIShader* cRIShader::FindIncludeRef(const cString& name, const cString& function) const
{
    const uint32_t hash = cShaderResource::HashOf(name) ^ cShaderResource::HashOf(function);
    auto matches = [&](const cIncludeRef& entry) { return entry.name == name && entry.function == function; };
    const cIncludeRef* entry = m_includeRefs.FindFirst(hash, matches);
    return entry != nullptr ? static_cast<cRIShader*>(entry->shader.Get()) : nullptr;
}

int32_t cRIShader::VariationCount() const
{
    int32_t count = 0;
    for (const cArray<cVariationEntry>& bucket : m_variations)
        count += bucket.Count();
    return count;
}

template <typename Build>
cRIShaderVariation* cRIShader::Select(uint32_t mask, Build build)
{
    // Mask 27 goes to bucket 27 % 13 = 1. Each bucket is searched linearly for the exact mask.
    cArray<cVariationEntry>& bucket = m_variations[mask % kVariationBuckets];
    cRIShaderVariation* variation = nullptr;
    const cVariationEntry* found = std::find_if(bucket.begin(), bucket.end(),
                                                [mask](const cVariationEntry& entry) { return entry.mask == mask; });
    if (found != bucket.end()) {
        variation = found->variation;
    } else {
        // build() may return null, and that null is cached too, so a failed mask is not rebuilt on
        // later selects.
        variation = build();
        bucket.PushBack({mask, variation});
    }
    // The result becomes current even when it is null, so a following Apply for a failed mask does
    // nothing.
    m_current = variation;
    return variation;
}

template <typename Upload>
void cRIShader::UploadConstants(const cRIShaderVariation& variation, Upload upload) const
{
    if (variation.Constants().IsEmpty() || m_constantBlock == nullptr)
        return;
    const uint32_t end = uint32_t(variation.FirstRegister()) + variation.RegisterSpan();
    // Registers inside the global block are skipped. A variation with first register 4 and span 8
    // has end 12, and with 8 global registers, start is 8, so registers 8 to 11 (four of them) are
    // uploaded.
    const uint32_t start = std::max(uint32_t(variation.FirstRegister()), GlobalRegisters());
    // Nothing is uploaded when the whole span lies inside the global block, or when the end passes
    // kConstantRegisters.
    if (end > start && end <= uint32_t(kConstantRegisters))
        upload(start, m_constantBlock + start * 4, end - start);
}

cRIVertexProgram::cRIVertexProgram(const cString& name, const cString& function, cShaderResource* resource)
    : cRIShader(name, function, resource)
{
    // Enters the current platform's vertex map after the base constructor has registered this
    // program with the resource.
    EnterProgramMap(&cRIDeviceObjectRegistry::vertexPrograms, this, name, function);
}

cRIVertexProgram::~cRIVertexProgram()
{
    LeaveProgramMap(&cRIDeviceObjectRegistry::vertexPrograms, this);
}

cRIShaderVariation* cRIVertexProgram::SelectVariation(const cRIMaterial* material, uint32_t mask)
{
    // The lambda runs only on a cache miss. Without a current shader manager, the miss caches
    // null.
    return Select(mask, [&] {
        cRIShaderManagerDX9* manager = cRIShaderManagerDX9::Current();
        return manager != nullptr ? manager->CreateVertexVariation(this, material, mask) : nullptr;
    });
}

void cRIVertexProgram::Apply(cRIPlatformWDX9& platform, const cRITextureOverrides& overrides,
                             const cRIMaterial* material)
{
    cRIShaderVariation* variation = CurrentVariation();
    IDirect3DDevice9* device = platform.Device();
    if (variation == nullptr || device == nullptr)
        return;
    // The shader is set before the constant check. A variation with no constants gets its shader
    // bound, but no textures and no upload.
    platform.StateCache().SetVertexShader(device, variation, variation->VertexShader());
    if (variation->Constants().IsEmpty())
        return;
    for (const cRIVariationSampler& sampler : variation->Samplers()) {
        // Vertex texture stages are numbered from D3DVERTEXTEXTURESAMPLER0, so register 0 maps to
        // that stage, not to pixel stage 0.
        BindTexture(platform, int32_t(D3DVERTEXTEXTURESAMPLER0) + sampler.registerIndex,
                    ChooseTexture(platform, sampler.materialSampler, overrides, material));
        if (const cRISamplerStateBlockWDX9* block = BlockOf(material, sampler.materialSampler))
            block->Apply(platform, uint32_t(sampler.registerIndex));
    }
    UploadConstants(*variation, [device](uint32_t start, const float* data, uint32_t count) {
        device->SetVertexShaderConstantF(start, data, count);
    });
}

cRIFragmentProgram::cRIFragmentProgram(const cString& name, const cString& function, cShaderResource* resource)
    : cRIShader(name, function, resource)
{
    EnterProgramMap(&cRIDeviceObjectRegistry::fragmentPrograms, this, name, function);
}

cRIFragmentProgram::~cRIFragmentProgram()
{
    LeaveProgramMap(&cRIDeviceObjectRegistry::fragmentPrograms, this);
}

cRIShaderVariation* cRIFragmentProgram::SelectVariation(const cRIMaterial* material, uint32_t mask)
{
    return Select(mask, [&] {
        cRIShaderManagerDX9* manager = cRIShaderManagerDX9::Current();
        return manager != nullptr ? manager->CreateFragmentVariation(this, material, mask) : nullptr;
    });
}

void cRIFragmentProgram::Apply(cRIPlatformWDX9& platform, const cRITextureOverrides& overrides,
                               const cRIMaterial* material)
{
    cRIShaderVariation* variation = CurrentVariation();
    IDirect3DDevice9* device = platform.Device();
    if (variation == nullptr || device == nullptr)
        return;
    // Here, samplers are bound even when the variation has no constants, and the pixel shader is
    // set last, after the constants.
    for (const cRIVariationSampler& sampler : variation->Samplers()) {
        BindTexture(platform, sampler.registerIndex,
                    ChooseTexture(platform, sampler.materialSampler, overrides, material));
        if (const cRISamplerStateBlockWDX9* block = BlockOf(material, sampler.materialSampler))
            block->Apply(platform, uint32_t(sampler.registerIndex));
    }
    UploadConstants(*variation, [device](uint32_t start, const float* data, uint32_t count) {
        device->SetPixelShaderConstantF(start, data, count);
    });
    platform.StateCache().SetPixelShader(device, variation, variation->PixelShader());
}

void cRIFragmentProgram::ApplyWithSamplers(cRIPlatformWDX9& platform, uint32_t mask, const cRISamplerSlot* slots)
{
    // Selected without a material, so slot i binds stage i and supplies that stage's texture and
    // sampler block.
    cRIShaderVariation* variation = SelectVariation(nullptr, mask);
    IDirect3DDevice9* device = platform.Device();
    if (variation == nullptr || device == nullptr)
        return;
    // Binds at most 16 samplers, because slots holds 16 entries. A variation with more samplers
    // binds only the first 16.
    const int32_t count = std::min(variation->Samplers().Count(), kSamplerSlots);
    for (int32_t i = 0; i < count; ++i) {
        // An empty slot gets the error texture for the variation sampler's kind. A set texture
        // with no device texture gets null instead of the error texture.
        cRITexture* texture = slots[i].texture != nullptr ? Loaded(slots[i].texture)
                                                          : ErrorTexture(platform, variation->Samplers()[i].kind);
        BindTexture(platform, i, texture);
        if (slots[i].block != nullptr)
            slots[i].block->Apply(platform, uint32_t(i));
    }
    UploadConstants(*variation, [device](uint32_t start, const float* data, uint32_t count) {
        device->SetPixelShaderConstantF(start, data, count);
    });
    platform.StateCache().SetPixelShader(device, variation, variation->PixelShader());
}
