/*
 * Loads a square map of one byte per cell from a stream into a fixed-size buffer, and reads cells
 * back by (x, y) in row order.
 */
#include "engine/scene/texture/terrain_type_info_resource.h"

#include "engine/core/io/stream.h"
#include "engine/core/reflection/attribute.h"

#include <cstring>

BRISOLT_REGISTER_CLASS(cTerrainTypeInfoResource);

void cTerrainTypeInfoResource::DeclareProperties(cClassRecord& record)
{
    static cAttributeString extensions("typemap", kClassAttrFileExtensions);
    record.Attributes().Insert(&extensions);
}

bool cTerrainTypeInfoResource::Load(cStream& stream)
{
    uint32_t side = 0;
    uint32_t second = 0;
    if (!stream.ReadU32(side) || !stream.ReadU32(second) || side > kMaxSide)
        return false;
    const uint64_t bytes = uint64_t{side} * side;
    // The buffer is always kMaxSide squared bytes, even for a side of 0, and only the first side x
    // side bytes are filled.
    auto cells = std::make_unique<uint8_t[]>(kMaxSide * kMaxSide);
    if (stream.Read(bytes, cells.get()) != bytes)
        return false;
    // The members change only after both reads succeed, so a failed load leaves the old map in
    // place.
    m_side = side;
    m_second = second;
    m_cells = std::move(cells);
    return true;
}

void cTerrainTypeInfoResource::Unload()
{
    m_cells.reset();
    m_side = 0;
    m_second = 0;
}

uint8_t cTerrainTypeInfoResource::Cell(uint32_t x, uint32_t y) const
{
    if (m_cells == nullptr || x >= m_side || y >= m_side)
        return 0;
    // Row-major: with side 4, cell (1, 2) is byte 2 * 4 + 1 = 9.
    return m_cells[uint64_t{y} * m_side + x];
}
