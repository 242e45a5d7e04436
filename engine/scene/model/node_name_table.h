#pragma once
// A name table of 47 buckets for the model set-up: entries filed by name (hash h = h * 31 + byte
// over the name's bytes), a lookup finds the first entry of a name in filing order, and a walk
// visits the buckets in order, each in filing order. Names are compared by length and bytes.

#include "engine/core/containers/array.h"
#include "engine/core/text/string.h"

#include <cstdint>

template <typename T>
class cNodeNameTable {
public:
    static constexpr uint32_t kBuckets = 47;

    struct cEntry {
        cString name;
        T* value;
    };

    void File(const cString& name, T* value) { m_buckets[BucketOf(name)].PushBack(cEntry{name, value}); }

    cEntry* Find(const cString& name)
    {
        cArray<cEntry>& bucket = m_buckets[BucketOf(name)];
        for (int32_t i = 0; i < bucket.Count(); ++i) {
            if (bucket[i].name == name)
                return &bucket[i];
        }
        return nullptr;
    }

    template <typename Visit>
    void ForEach(Visit visit) const
    {
        for (const cArray<cEntry>& bucket : m_buckets) {
            for (int32_t i = 0; i < bucket.Count(); ++i)
                visit(bucket[i]);
        }
    }

private:
    static uint32_t BucketOf(const cString& name)
    {
        uint32_t h = 0;
        for (int32_t i = 0; i < name.Length(); ++i)
            h = h * 31 + static_cast<uint8_t>(name.Text()[i]);
        return h % kBuckets;
    }

    cArray<cEntry> m_buckets[kBuckets];
};
