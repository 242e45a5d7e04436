/*
 * Keeps the engine's shader constants by name, with a float image of their values for upload to
 * the device. The constructor reserves storage, registers the well-known table in order and
 * publishes itself as the current server; constants that shaders name later join through
 * FindOrAddConstant. The constants added during the first 48 table rows form the global block,
 * which SetGlobalValue may write and UploadGlobalConstants sends from register 0.
 * FindOrAddConstant and the value and count accessors take the lock.
 */
#include "engine/render/shaders/shader_const_server.h"

#include "engine/core/memory/memory_pools.h"

#include <atomic>
#include <cstring>

BRISOLT_REGISTER_CLASS(cRIShaderConstServer);

namespace {

// Holds the most recently constructed server; a destructor clears it only while it still points at
// that server.
std::atomic<cRIShaderConstServer*> gServer{nullptr};

// One table row: its name, its floats per element as declared and its element count. The floats
// are rounded up to whole four-float registers when the constant is added.
struct cWellKnown {
    const char* name;
    uint32_t floats;
    uint32_t elements;
};

// Counted from the start of kWellKnown, the first 13 rows end at SplitScreenOffset_SizeFactor and
// the first 48 at DOFParams.
constexpr int32_t kViewGroupRows = 13;
constexpr int32_t kGlobalBlockRows = 48;

constexpr cWellKnown kWellKnown[cRIShaderConstServer::kWellKnownCount] = {
    {"ProjMatrix", 16, 1}, {"ViewMatrix", 12, 1}, {"ViewProjMatrix", 16, 1}, {"InvViewProjMatrix", 16, 1},
    {"CamPos", 3, 1}, {"CamDirView", 3, 1}, {"CamDirUp", 3, 1}, {"CamDirRight", 3, 1},
    {"CASCADESHADOWINTERVALS", 4, 1}, {"DynamicShadowMatrix0", 16, 1}, {"DynamicToStaticShadowMul", 4, 1},
    {"DynamicToStaticShadowAdd", 4, 1}, {"SplitScreenOffset_SizeFactor", 4, 1}, {"Time", 2, 1}, {"Gamma", 1, 1},
    {"HalfRenderTargetSize", 2, 1}, {"invRT0Size", 2, 1}, {"cGlobalMeshUVm", 1, 1}, {"DamagePoints", 4, 4},
    {"UnitSize", 1, 1}, {"cTerrConsts0", 4, 1}, {"cTerrConstsEditor0", 4, 1}, {"cTerrConstsEditor1", 4, 1},
    {"cTerrConstsEditor2", 4, 1}, {"BrushUV", 2, 1}, {"BrushRadius", 1, 1}, {"AtmSunColor", 4, 1},
    {"AtmGroundColor", 4, 1}, {"AtmSkyColor", 4, 1}, {"AtmFogColor", 4, 1}, {"AtmFogBounds", 4, 1},
    {"AtmSunPosition", 4, 1}, {"AtmSunDirection", 4, 1}, {"AtmFoliageParams", 4, 1}, {"HDRParams", 4, 1},
    {"HDRParticleIntensity", 4, 1}, {"BlurCenter", 4, 1}, {"BlurPercent", 4, 1}, {"ErrorColor", 4, 1},
    {"sourceTexelSize", 2, 1}, {"destTexelSize", 2, 1}, {"gSaturation", 1, 1}, {"StaticShadowMatrix", 16, 1},
    {"StaticShadowVector", 4, 1}, {"AtmLightOcclusionFactors", 4, 1}, {"OceanTintColor", 4, 1},
    {"OceanDeepColor", 4, 1}, {"DOFParams", 4, 1}, {"GPURaycastEnabled", 1, 1}, {"WorldMatrices", 12, 1},
    {"WorldViewProjMatrix", 16, 1}, {"PosUnpack", 4, 1}, {"NormUnpack", 4, 1}, {"TexCoordUnpack", 4, 1},
    {"TexCoordTransform", 12, 8}, {"ColorTransform", 8, 1}, {"ObjectColor", 4, 1}, {"DebugColor", 4, 1},
    {"LocalTranslate", 3, 1}, {"NormalStrength", 1, 1}, {"SoftDelta", 1, 1}, {"cMeshUVm", 1, 1},
    {"Texture0UserParams", 4, 1}, {"cGlobalFoliageScale", 1, 1}, {"cTerrainSizeOffset", 4, 1},
};

}  // namespace

cRIShaderConstServer::cRIShaderConstServer()
    : m_constants(cMemoryManager::GetPool(5)), m_values(cMemoryManager::GetPool(5))
{
    m_constants.Reserve(1024);
    m_values.Reserve(4096);
    // The register image is kept apart from m_values but indexed by the same valueOffset; if the
    // allocation fails, value reads, writes and uploads all return early.
    m_registerImage = static_cast<float*>(AllocFromPool(5, kRegisterImageFloats * sizeof(float)));
    if (m_registerImage != nullptr)
        std::memset(m_registerImage, 0, kRegisterImageFloats * sizeof(float));
    RegisterConstants();
    // The server is published after registration with release ordering, so a thread that gets it
    // through Current also sees the filled tables.
    gServer.store(this, std::memory_order_release);
}

cRIShaderConstServer::~cRIShaderConstServer()
{
    // compare_exchange_strong needs an lvalue for the expected value; it clears gServer only while
    // gServer still holds this server.
    cRIShaderConstServer* self = this;
    gServer.compare_exchange_strong(self, nullptr);
    FreeToPool(m_registerImage);
}

cRIShaderConstServer* cRIShaderConstServer::Current()
{
    return gServer.load(std::memory_order_acquire);
}

void cRIShaderConstServer::RegisterConstants()
{
    for (int32_t row = 0; row < kWellKnownCount; ++row) {
        m_wellKnown[row] = FindOrAddConstant(cString(kWellKnown[row].name), kWellKnown[row].floats,
                                             kWellKnown[row].elements);
        // The checks run after each row is added, so row 13's floats still count toward the view
        // group and row 48's toward the global block. Rounded, the view group comes to 108 floats.
        if (row + 1 == kViewGroupRows)
            m_viewGroupClosed = true;
        if (row + 1 == kGlobalBlockRows) {
            m_globalBlockClosed = true;
            m_constantsAtClosing = m_constants.Count();
        }
    }
}

int32_t cRIShaderConstServer::FindLocked(const cString& name, uint32_t hash) const
{
    for (const cNameEntry& entry : m_names[hash % kNameBuckets]) {
        if (entry.hash == hash && m_constants[entry.index].name == name)
            return entry.index;
    }
    return -1;
}

int32_t cRIShaderConstServer::FindOrAddConstant(const cString& name, uint32_t floatsPerElement, uint32_t elements)
{
    cThreadLockGuard lock(m_lock);
    const uint32_t hash = name.Hash();
    const int32_t found = FindLocked(name, hash);
    if (found >= 0)
        return found;
    const int32_t index = m_constants.Count();
    cConstant constant;
    constant.valueOffset = uint32_t(m_values.Count());
    // Rounds up to whole registers: CamPos's 3 floats become 4, Gamma's 1 becomes 4, and
    // ProjMatrix's 16 stay 16.
    constant.floatsPerElement = (floatsPerElement + 3) / 4 * 4;
    constant.name.Assign(name.Text(), name.Length());
    constant.elements = elements;
    const uint32_t floats = constant.floatsPerElement * elements;
    if (!m_constants.PushBack(constant) || !m_values.SetCount(m_values.Count() + int32_t(floats)))
        return -1;
    // hash % kNameBuckets picks the chain that FindLocked walks; it compares the hash first, then
    // the full name.
    m_names[hash % kNameBuckets].PushBack(cNameEntry{hash, index});
    for (uint32_t i = 0; i < floats; ++i)
        m_values[int32_t(constant.valueOffset + i)] = 0.0f;
    if (!m_globalBlockClosed)
        m_globalBlockFloats = uint16_t(m_globalBlockFloats + floats);
    if (!m_viewGroupClosed)
        m_viewGroupFloats += int32_t(floats);
    return index;
}

void cRIShaderConstServer::GetConstantValue(int32_t index, float* destination)
{
    cThreadLockGuard lock(m_lock);
    if (index < 0 || index >= m_constants.Count() || m_registerImage == nullptr)
        return;
    const uint32_t offset = m_constants[index].valueOffset;
    // Exactly 16 floats are copied, and only when all of them lie inside the image; otherwise
    // destination is left as it was.
    if (offset + 16 <= kRegisterImageFloats)
        std::memcpy(destination, m_registerImage + offset, 16 * sizeof(float));
}

void cRIShaderConstServer::SetGlobalValue(int32_t index, const float* values, uint32_t count)
{
    cThreadLockGuard lock(m_lock);
    // Only constants registered before the global block closed can be written. The copy is capped
    // at the constant's rounded size, so CamPos takes at most 4 floats.
    if (index < 0 || index >= m_constantsAtClosing || m_registerImage == nullptr)
        return;
    const cConstant& constant = m_constants[index];
    const uint32_t floats = constant.floatsPerElement * constant.elements;
    std::memcpy(m_registerImage + constant.valueOffset, values, (count < floats ? count : floats) * sizeof(float));
}

void cRIShaderConstServer::UploadGlobalConstants(IDirect3DDevice9* device)
{
    if (device == nullptr || m_registerImage == nullptr)
        return;
    // With the full table registered into an empty server, 272 floats give 68 four-float
    // registers, sent to both the vertex and the pixel stage.
    const UINT registers = m_globalBlockFloats / 4;
    device->SetVertexShaderConstantF(0, m_registerImage, registers);
    device->SetPixelShaderConstantF(0, m_registerImage, registers);
}

int32_t cRIShaderConstServer::ConstantCount()
{
    cThreadLockGuard lock(m_lock);
    return m_constants.Count();
}

cRIShaderConstServer::cConstant cRIShaderConstServer::Constant(int32_t index)
{
    cThreadLockGuard lock(m_lock);
    // Returning by value gives the caller a copy that stays valid when later additions grow the
    // table.
    return m_constants[index];
}

int32_t cRIShaderConstServer::ValueStoreFloats()
{
    cThreadLockGuard lock(m_lock);
    return m_values.Count();
}
