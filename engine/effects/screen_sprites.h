#pragma once
// The sprite mechanism of camera dirt and water drops: records spawned on request, aged by a
// fixed 1/60 s step per update, expired ones reused before new ones are appended, and the count
// of live requests limited to the maximum. Main thread only.

#include "engine/core/containers/array.h"
#include "engine/core/object/global_ref.h"

#include <algorithm>
#include <cstdint>

class c3DTexture;

struct cSpriteCells {
    // The grid from the counts (a count below 1 is taken as 1), and the pixel size of a cell when
    // `texture` refers to a loaded texture (else 0). Answers that texture, null when there is none.
    c3DTexture* SetUp(const cGlobalRef& texture, int32_t columns, int32_t rows);
    // The texture rectangle of a random cell.
    void RandomRectangle(float& left, float& top, float& right, float& bottom) const;

    int32_t columnCount = 1;
    int32_t rowCount = 1;
    float cellU = 1.0f;
    float cellV = 1.0f;
    int32_t cellWidth = 0;
    int32_t cellHeight = 0;
};

// A unit vector along (x, y); (1, 0) for a zero vector.
void NormaliseDirection(float& x, float& y);

// Record has age and life; `advance` moves a live record, `spawn` makes one anew.
template <typename Record>
class cScreenSprites {
public:
    static constexpr float kStep = 1.0f / 60.0f;

    // One update; false when nothing is alive or requested (the records are then emptied).
    template <typename Advance, typename Spawn>
    bool Update(int32_t maxCount, Advance advance, Spawn spawn)
    {
        bool active = pendingCount > 0;
        for (Record& record : records) {
            if (record.age < record.life) {
                record.age += kStep;
                advance(record);
                active = true;
            } else if (pendingCount > 0) {
                spawn(record);
                --pendingCount;
                active = true;
            }
        }
        if (!active) {
            records.SetCount(0);
            return false;
        }
        pendingCount = std::min(pendingCount, maxCount - records.Count());
        for (; pendingCount > 0; --pendingCount) {
            Record record{};
            spawn(record);
            if (!records.PushBack(record)) {
                pendingCount = 0;
                break;
            }
        }
        return true;
    }

    cArray<Record> records;
    int32_t pendingCount = 0;
};
