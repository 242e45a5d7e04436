#pragma once
// The global object manager: hands out new global ids and finds global objects by id.
//
// Ids are DateID x 4096 + CounterID: the day number of the local date and a counter of the ids
// issued that day, both stored with the server so that ids stay unique across runs. Two
// tables, both id -> object: the object table (4091 buckets) of global objects, entered by
// cGlobalObject::SetGlobalID; the name table (1023 buckets) of resources, whose id is the
// CRC-32 of their lower-case name, entered by the resources themselves. An id is entered at
// most once per table: the first holder stays. Main thread only, no lock.

#include "engine/core/containers/hash_map.h"
#include "engine/core/object/stub_content.h"

#include <cstdint>

class cGlobalObject;

class cGlobalObjectManager : public cStubContent {
    BRISOLT_CLASS(cGlobalObjectManager, cStubContent);

public:
    static void DeclareProperties(cClassRecord& record);

    cGlobalObjectManager();
    ~cGlobalObjectManager() override;

    // The manager, null while none exists.
    static cGlobalObjectManager* Instance() { return s_instance; }

    // (year - 2008) x 371 + (month - 1) x 31 + (day - 1): 1 January 2008 is 0; with 371 days a
    // year, 31 December and the next 1 January share a number.
    static int32_t DayNumber(int year, int month, int day);

    // Takes the day number of the local date; a new day restarts CounterID at 0.
    void Init() override;

    // The next DateID x 4096 + CounterID (32-bit wrapping) that neither table holds.
    uint32_t GenerateID();

    // The object table, then the name table; null for 0 or an id nothing holds.
    cGlobalObject* FindObject(uint32_t id);
    cGlobalObject* FindInObjects(uint32_t id);
    cGlobalObject* FindInNames(uint32_t id);

    // Enter the object unless the table holds the id already; remove the object's own entry.
    void AddObject(uint32_t id, cGlobalObject* object);
    void RemoveObject(uint32_t id, const cGlobalObject* object);
    void AddName(uint32_t id, cGlobalObject* resource);
    void RemoveName(uint32_t id, const cGlobalObject* resource);

    // Integer properties, loaded with the server.
    int32_t CounterID = 0;      // ids issued on the day DateID
    int32_t DateID = 0;         // day number of the day the counter counts

private:
    using cTable = cIntHashMap<cGlobalObject*, uint32_t>;

    static void Add(cTable& table, uint32_t id, cGlobalObject* object);
    static void Remove(cTable& table, uint32_t id, const cGlobalObject* object);
    static cGlobalObject* Find(cTable& table, uint32_t id);

    static inline cGlobalObjectManager* s_instance = nullptr;

    cTable m_objects;
    cTable m_names;
};
