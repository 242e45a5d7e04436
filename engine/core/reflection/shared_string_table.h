#pragma once
// The loader's table of shared 8-bit texts: one buffer per distinct text read from files,
// however many objects of a level hold it. The object loader owns one and clears it between
// loads; the text property kinds share the strings they read through it.
//
// Invariants: every entry holds a text and its hash (cString::Hash, h = h*31 + byte); no two
// entries hold equal texts; an entry shares the buffer of the text it was made from, so
// a shared buffer's count is its holders plus one for the entry. Buckets: hash % 1097.
// No lock: loads never overlap.

#include "engine/core/containers/hash_map.h"
#include "engine/core/text/string.h"

#include <cstdint>

class cSharedStringTable {
public:
    struct cEntry {
        uint32_t hash;
        cString text;
    };

    static constexpr int32_t kBucketCount = 1097;

    cSharedStringTable();
    cSharedStringTable(const cSharedStringTable&) = delete;
    cSharedStringTable& operator=(const cSharedStringTable&) = delete;

    int32_t Count() const { return m_entries.Count(); }

    // The entry whose text equals `text` (same hash, length and bytes), or null.
    const cEntry* Find(const cString& text) const;
    // Enters the text (sharing its buffer) unless an equal one is there already.
    void Insert(const cString& text);
    // A non-empty value takes the buffer of the equal entry, or is entered when there is none.
    void Share(cString& value);
    // Releases every entry; the table stays usable.
    void Clear();

private:
    const cEntry* Find(const cString& text, uint32_t hash) const;

    cHashMap<cEntry> m_entries;
};
