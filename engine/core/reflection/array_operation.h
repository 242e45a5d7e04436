#pragma once
// Element operations of an array accessor, by code: accessor(op, index, value). Property kinds
// call them on their owner's accessor; the pointer arrays answer them (ptr_arrays.h). Ops 9 and
// 10 do not exist; an accessor answers 0 to the ops it has no use for.

#include <cstdint>

enum : int32_t {
    kArrayOpCount = 1,     // -> count
    kArrayOpCapacity = 2,  // -> capacity
    kArrayOpReserve = 3,   // reserve at least `index` elements -> new capacity
    kArrayOpInsert = 4,    // insert *value before `index` (-1 appends) -> its index
    kArrayOpReplace = 5,   // element `index` becomes *value
    kArrayOpRemove = 6,    // remove element `index` (owned objects destroyed, shared ones released)
    kArrayOpExtract = 7,   // take element `index` out into *value, without destroying or releasing
    kArrayOpRead = 8,      // element `index` into *value
    kArrayOpMemory = 11,   // -> bytes used by the elements
};
