#pragma once
// WheelEntityType: the body of a car wheel's game entity, made by car loading from the wheel's
// 32-byte record, whose spatial reference (byte 16) car loading has replaced with the record key
// of the wheel's placement. Create binds the wheel's placement component; a wheel has no
// graphic component and no actor of its own.

#include "engine/platform/string_hash.h"
#include "game/race/prop_entity_types.h"
#include "game/ui/base/game_names.h"

#include <cstdint>

struct WheelEntityType : PropEntityBody {
    static constexpr uint32_t kTypeId = kWheelEntityTypeId;

    void Create(const uint8_t* wheelRecord) override;
};
