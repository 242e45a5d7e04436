/*
 * Runs the camera-dirt screen-space effect and declares its settings. Init sizes the sprite
 * records and builds the instanced draw from the template. Each Update lets the shared sprite list
 * age its records and spawn the requested ones, using Spawn to give each a random offset, size,
 * roll, lifetime and texture cell. It then writes one vertex block per live record. Every method
 * returns early when there is no template.
 */
#include "engine/effects/camera_dirt_sse.h"

#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_global_ptr.h"
#include "engine/core/reflection/property_int.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/effects/effect_activity.h"
#include "engine/effects/effect_item_display.h"
#include "engine/effects/effect_random.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cScreenSpaceEffectBase);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cScreenSpaceEffect);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cCameraDirtSSEBase);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cCameraDirtSSE);
BRISOLT_REGISTER_CLASS(cBrownPatchSSEBase);
BRISOLT_REGISTER_CLASS(cBrownPatchSSE);
BRISOLT_REGISTER_CLASS(cCameraDirtDummy1SSEBase);
BRISOLT_REGISTER_CLASS(cCameraDirtDummy1SSE);
BRISOLT_REGISTER_CLASS(cCameraDirtDummy2SSEBase);
BRISOLT_REGISTER_CLASS(cCameraDirtDummy2SSE);
BRISOLT_REGISTER_CLASS(cCameraDirtDummy3SSEBase);
BRISOLT_REGISTER_CLASS(cCameraDirtDummy3SSE);
BRISOLT_REGISTER_CLASS(cCameraDirtDummy4SSEBase);
BRISOLT_REGISTER_CLASS(cCameraDirtDummy4SSE);
BRISOLT_REGISTER_CLASS(cCameraDirtDummy5SSEBase);
BRISOLT_REGISTER_CLASS(cCameraDirtDummy5SSE);
BRISOLT_REGISTER_CLASS(cCameraDirtDummy6SSEBase);
BRISOLT_REGISTER_CLASS(cCameraDirtDummy6SSE);
BRISOLT_REGISTER_CLASS(cCameraDirtDummy7SSEBase);
BRISOLT_REGISTER_CLASS(cCameraDirtDummy7SSE);
BRISOLT_REGISTER_CLASS(cCameraDirtDummy8SSEBase);
BRISOLT_REGISTER_CLASS(cCameraDirtDummy8SSE);

void cCameraDirtSSEBase::DeclareProperties(cClassRecord& record)
{
    using C = cCameraDirtSSEBase;
    cPropertyDeclaration declare(record.Properties());
    // Texture, MaxCount, the grid and Additive are read only in Init, so changing them later has
    // no effect until the next Init.
    declare.Add<cPropertyGPtr>("Texture", &C::Texture).FileFilter(kEffectTextureFilter);
    declare.Add<cPropertyInt>("MaxCount", &C::MaxCount).Range(1, 1000);
    declare.Add<cPropertyFloat2>("CameraDirtRange", &C::CameraDirtRange)
        .Help("Range of water drop effect")
        .Range(0, 1000);
    declare.Add<cPropertyFloat2>("LifeTime", &C::LifeTime)
        .Help("Lifetime of generated screen space effects (min, max)")
        .Range(0, 1000000);
    declare.Add<cPropertyFloat2>("SizeFactor", &C::SizeFactor).Help("Size factor (min, max)").Range(0, 1000000);
    declare.Add<cPropertyFloat2>("Roll", &C::Roll).Help("Roll (min, max)").Range(0, 1000000);
    declare.Add<cPropertyInt>("TextureColumns", &C::TextureColumns).Help("Columns of texture frame grid").Range(1, 100);
    declare.Add<cPropertyInt>("TextureRows", &C::TextureRows).Help("Rows of texture frame grid").Range(1, 100);
    declare.Add<cPropertyBool>("Additive", &C::Additive).Help("Additive color blending (can't use normal)");
}

void cCameraDirtSSE::Init()
{
    cScreenSpaceEffect::Init();
    const cCameraDirtSSEBase* base = Template();
    if (base == nullptr) {
        return;
    }
    // MaxCount both reserves the records and sizes the instanced draw, so the two agree on the
    // largest number of sprites.
    m_sprites.records.Reserve(base->MaxCount);
    c3DTexture* texture = Cells.SetUp(base->Texture, base->TextureColumns, base->TextureRows);
    // Cells.SetUp must run first, because its texture is handed to the draw.
    m_draw.Create("CameraDirtSM", "common/render/materials/effect/fx_screenspace.mat", base->MaxCount, texture);
    if (base->Additive) {
        m_draw.SetPresetName(cString("AdditivePreset"));
    }
    // Requests made before Init are dropped.
    m_sprites.pendingCount = 0;
}

void cCameraDirtSSE::Spawn(cCameraDirtRecord& record) const
{
    const cCameraDirtSSEBase* base = Template();
    const float a = RandomUnit() * 2.0f - 1.0f;
    const float b = RandomUnit() * 2.0f - 1.0f;
    record.x = b;
    // The two random values are stored swapped, b into x and a into y, before NormaliseDirection.
    // The pair it leaves is then scaled by a distance drawn from CameraDirtRange, 0 to 1.414 by
    // default.
    record.y = a;
    NormaliseDirection(record.x, record.y);
    const float distance = RandomBetween(base->CameraDirtRange.x, base->CameraDirtRange.y);
    record.x *= distance;
    record.y *= distance;
    const float size = RandomBetween(base->SizeFactor.x, base->SizeFactor.y);
    // The size factor scales the pixel size of one cell: factor 1.2 with a 64-pixel cell gives
    // 76.8.
    record.width = size * static_cast<float>(Cells.cellWidth);
    record.height = size * static_cast<float>(Cells.cellHeight);
    record.roll = RandomBetween(base->Roll.x, base->Roll.y);
    record.age = 0.0f;
    record.life = RandomBetween(base->LifeTime.x, base->LifeTime.y);
    // Each patch also draws its own rectangle of the texture grid.
    Cells.RandomRectangle(record.left, record.top, record.right, record.bottom);
}

void cCameraDirtSSE::Update()
{
    const cCameraDirtSSEBase* base = Template();
    if (base == nullptr) {
        return;
    }
    const bool active = m_sprites.Update(
        base->MaxCount, [](cCameraDirtRecord&) {}, [this](cCameraDirtRecord& record) { Spawn(record); });
    // When the list reports itself inactive, nothing is drawn even if records remain.
    m_instanceCount = active ? m_sprites.records.Count() : 0;
    if (m_instanceCount > 0) {
        NoteEffectActivity(kEffectActivityScreenDirt);
    }
    m_draw.Draw(m_instanceCount, [this](int32_t i, float* vertex) {
        const cCameraDirtRecord& r = m_sprites.records[i];
        WriteSpritePlacement(vertex, r);
        // Slots 4 and 5 hold the roll and the fade, after the placement that WriteSpritePlacement
        // writes.
        vertex[4] = r.roll;
        vertex[5] = SpriteFade(r);
    });
}
