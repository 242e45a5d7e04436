#pragma once
// cTerrainTypeInfoResource: a terrain type map (".typemap"): a square map of one byte per cell.
// File (big-endian): n, the side in cells; m, a word kept as it is; then n x n bytes row after
// row. n is at most 1024, the size of the cell buffer. Nothing reads the map after loading.

#include "engine/core/resources/resource.h"

#include <cstdint>
#include <memory>

class cTerrainTypeInfoResource : public cFileResource {
    BRISOLT_CLASS(cTerrainTypeInfoResource, cFileResource);

public:
    static void DeclareProperties(cClassRecord& record);
    static constexpr uint32_t kMaxSide = 1024;

    // A side above 1024 or fewer bytes than n x n: false, and the resource keeps its old map.
    bool Load(cStream& stream) override;
    void Unload() override;

    uint32_t Side() const { return m_side; }
    uint32_t Second() const { return m_second; }
    // Cell (x, y); 0 outside the map.
    uint8_t Cell(uint32_t x, uint32_t y) const;

private:
    uint32_t m_side = 0;
    uint32_t m_second = 0;
    std::unique_ptr<uint8_t[]> m_cells;   // kMaxSide x kMaxSide once loaded
};
