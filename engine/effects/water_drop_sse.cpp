/*
 * Registers the screen water-drop effect and its dummy variants, declares the template's editable
 * properties and runs the drops. Init reserves one record per allowed drop, sets up the texture
 * cell grid and creates the instanced draw. Each Update advances the shared sprite list, moving
 * the drops along their directions and refilling records through Spawn. It then writes one
 * instance vertex per active drop. Spawn draws each drop's place, size, life, speed and texture
 * cell from the template's ranges.
 */
#include "engine/effects/water_drop_sse.h"

#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_global_ptr.h"
#include "engine/core/reflection/property_int.h"
#include "engine/effects/effect_activity.h"
#include "engine/effects/effect_item_display.h"
#include "engine/effects/effect_random.h"

BRISOLT_REGISTER_CLASS(cWaterDropSSEBase);
BRISOLT_REGISTER_CLASS(cWaterDropSSE);
BRISOLT_REGISTER_CLASS(cWaterDropDummy1SSEBase);
BRISOLT_REGISTER_CLASS(cWaterDropDummy1SSE);
BRISOLT_REGISTER_CLASS(cWaterDropDummy2SSEBase);
BRISOLT_REGISTER_CLASS(cWaterDropDummy2SSE);
BRISOLT_REGISTER_CLASS(cWaterDropDummy3SSEBase);
BRISOLT_REGISTER_CLASS(cWaterDropDummy3SSE);
BRISOLT_REGISTER_CLASS(cWaterDropDummy4SSEBase);
BRISOLT_REGISTER_CLASS(cWaterDropDummy4SSE);
BRISOLT_REGISTER_CLASS(cWaterDropDummy5SSEBase);
BRISOLT_REGISTER_CLASS(cWaterDropDummy5SSE);
BRISOLT_REGISTER_CLASS(cWaterDropDummy6SSEBase);
BRISOLT_REGISTER_CLASS(cWaterDropDummy6SSE);
BRISOLT_REGISTER_CLASS(cWaterDropDummy7SSEBase);
BRISOLT_REGISTER_CLASS(cWaterDropDummy7SSE);
BRISOLT_REGISTER_CLASS(cWaterDropDummy8SSEBase);
BRISOLT_REGISTER_CLASS(cWaterDropDummy8SSE);

void cWaterDropSSEBase::DeclareProperties(cClassRecord& record)
{
    using C = cWaterDropSSEBase;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyGPtr>("Texture", &C::Texture).FileFilter(kEffectTextureFilter);
    declare.Add<cPropertyInt>("MaxWaterDropCount", &C::MaxWaterDropCount).Range(1, 1000);
    declare.Add<cPropertyInt>("TextureColumns", &C::TextureColumns).Help("Columns of texture frame grid").Range(1, 100);
    declare.Add<cPropertyInt>("TextureRows", &C::TextureRows).Help("Rows of texture frame grid").Range(1, 100);
    declare.Add<cPropertyFloat>("MinSpeed", &C::MinSpeed).Range(0.01, 1000);
    declare.Add<cPropertyFloat>("MaxSpeed", &C::MaxSpeed).Range(0.01, 1000);
    declare.Add<cPropertyFloat>("MinSizeFactor", &C::MinSizeFactor).Range(0.01, 1000000);
    declare.Add<cPropertyFloat>("MaxSizeFactor", &C::MaxSizeFactor).Range(0.01, 1000000);
    declare.Add<cPropertyFloat>("MinLifeTime", &C::MinLifeTime)
        .Help("Min lifetime of generated water droplets")
        .Range(0.01, 1000000);
    declare.Add<cPropertyFloat>("MaxLifeTime", &C::MaxLifeTime)
        .Help("Max lifetime of generated water droplets")
        .Range(0.01, 1000000);
    declare.Add<cPropertyFloat>("BlendFactor", &C::BlendFactor).Range(0, 1);
}

void cWaterDropSSE::Init()
{
    cScreenSpaceEffect::Init();
    const cWaterDropSSEBase* base = Template();
    if (base == nullptr) {
        return;
    }
    // Records are reserved up to the drop cap that Update passes to the sprite list.
    m_sprites.records.Reserve(base->MaxWaterDropCount);
    // The cell size found here scales each drop in Spawn, and the returned texture is bound to the
    // draw.
    c3DTexture* texture = Cells.SetUp(base->Texture, base->TextureColumns, base->TextureRows);
    m_draw.Create("WaterDropSM", "common/render/materials/effect/fx_waterdrop.mat", base->MaxWaterDropCount, texture);
    m_sprites.pendingCount = 0;
}

void cWaterDropSSE::Spawn(cWaterDropRecord& record) const
{
    const cWaterDropSSEBase* base = Template();
    // a and b are uniform in -1..1. The direction is the normalised position, so a drop at (0.5,
    // -0.5) moves along (0.707, -0.707), away from the centre.
    const float a = RandomUnit() * 2.0f - 1.0f;
    const float b = RandomUnit() * 2.0f - 1.0f;
    record.x = b;
    record.y = a;
    const float size = RandomBetween(base->MinSizeFactor, base->MaxSizeFactor);
    // One size factor scales both sides, e.g. 2 with a cell width of 32 gives 64.
    record.width = size * static_cast<float>(Cells.cellWidth);
    record.height = size * static_cast<float>(Cells.cellHeight);
    record.age = 0.0f;
    record.life = RandomBetween(base->MinLifeTime, base->MaxLifeTime);
    record.directionX = record.x;
    record.directionY = record.y;
    NormaliseDirection(record.directionX, record.directionY);
    record.speed = RandomBetween(base->MinSpeed, base->MaxSpeed);
    // Picks the texture rectangle of one cell of the grid.
    Cells.RandomRectangle(record.left, record.top, record.right, record.bottom);
}

void cWaterDropSSE::Update()
{
    const cWaterDropSSEBase* base = Template();
    if (base == nullptr) {
        return;
    }
    constexpr float kStep = cScreenSprites<cWaterDropRecord>::kStep;
    // The cap bounds the record count; the first lambda moves a live drop and the second refills a
    // record. When the list reports inactive, the count drops to 0 and nothing is drawn, though
    // the records remain.
    const bool active = m_sprites.Update(
        base->MaxWaterDropCount,
        [](cWaterDropRecord& record) {
            // Each step moves a drop by speed * direction * kStep.
            record.x += record.speed * record.directionX * kStep;
            record.y += record.speed * record.directionY * kStep;
        },
        [this](cWaterDropRecord& record) { Spawn(record); });
    m_instanceCount = active ? m_sprites.records.Count() : 0;
    if (m_instanceCount > 0) {
        NoteEffectActivity(kEffectActivityWaterDrops);
    }
    // WriteSpritePlacement fills the placement. Floats 4 and 5 carry the direction, and float 7
    // carries the fade scaled by BlendFactor.
    m_draw.Draw(m_instanceCount, [this, base](int32_t i, float* vertex) {
        const cWaterDropRecord& r = m_sprites.records[i];
        WriteSpritePlacement(vertex, r);
        vertex[4] = r.directionX;
        vertex[5] = r.directionY;
        vertex[7] = SpriteFade(r) * base->BlendFactor;
    });
}
