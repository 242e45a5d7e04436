// The text forms of the property kinds: the input (after its first byte), as UTF-8, is parsed
// by FromString into the single value or the element the first byte chooses, and appended by
// InsertFromString, for every property of a fuzz record (one of every kind); each value is then
// turned back into text.

#include "engine/core/reflection/property.h"
#include "fuzz/support/fuzz_classes.h"
#include "fuzz/support/fuzz_support.h"

#include <climits>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!FuzzClassesReady() || size == 0 || size > INT32_MAX) {
        return 0;
    }
    const int32_t index = static_cast<int32_t>(data[0] % 4) - 1;
    cStringW text;
    cString(reinterpret_cast<const char*>(data + 1), static_cast<int32_t>(size - 1)).UTF8ToWide(text);

    cObject* record = cClassRecord::CreateInstance(cFuzzDerivedRecord::Class(), 0);
    record->AddRef();
    for (const cProperty* property : record->GetClass()->Properties().All()) {
        property->FromString(record, index, text);
        property->InsertFromString(record, -1, text);
        property->ToString(record, index);
        property->ToDisplayString(record, -1);
    }
    ReleaseGraph(record);
    record->Release();
    return 0;
}
