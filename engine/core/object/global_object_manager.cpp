/*
 * Manages global ids. The newest manager becomes the process-wide instance. Init brings DateID up
 * to today. GenerateID combines date and counter and steps the counter until neither table holds
 * the id. Both tables keep the first holder of an id and remove an entry only when it belongs to
 * the given object.
 */
#include "engine/core/object/global_object_manager.h"

#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_int.h"
#include "host/win32/local_time.h"

BRISOLT_REGISTER_CLASS(cGlobalObjectManager);

void cGlobalObjectManager::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyInt>("CounterID", &cGlobalObjectManager::CounterID);
    declare.Add<cPropertyInt>("DateID", &cGlobalObjectManager::DateID);
}

cGlobalObjectManager::cGlobalObjectManager()
    : m_objects(4091, cMemoryManager::GetPool(0))
    , m_names(1023, cMemoryManager::GetPool(0))
{
    // The instance is whichever manager was constructed last.
    s_instance = this;
}

cGlobalObjectManager::~cGlobalObjectManager()
{
    // A manager that is no longer the instance leaves the current one alone.
    if (s_instance == this) {
        s_instance = nullptr;
    }
}

int32_t cGlobalObjectManager::DayNumber(int year, int month, int day)
{
    return (year - 2008) * 371 + (month - 1) * 31 + (day - 1);
}

void cGlobalObjectManager::Init()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    const int32_t today = DayNumber(now.wYear, now.wMonth, now.wDay);
    // The counter restarts only when the day number changes. With DateID 742, a day that also maps
    // to 742 keeps CounterID.
    if (today != DateID) {
        DateID = today;
        CounterID = 0;
    }
    // The stub-content Init runs after the date check.
    cStubContent::Init();
}

uint32_t cGlobalObjectManager::GenerateID()
{
    // Unsigned arithmetic: loaded values may be anything, and ids wrap rather than overflow.
    for (;;) {
        // DateID 742 and CounterID 0 give 742 x 4096 = 3039232.
        const uint32_t id = static_cast<uint32_t>(DateID) * 4096 + static_cast<uint32_t>(CounterID);
        // The counter advances even for ids that turn out to be taken, so those ids are never
        // tried again on that day.
        CounterID = static_cast<int32_t>(static_cast<uint32_t>(CounterID) + 1);
        // Loops until some id is free in both tables.
        if (Find(m_objects, id) == nullptr && Find(m_names, id) == nullptr) {
            return id;
        }
    }
}

cGlobalObject* cGlobalObjectManager::FindObject(uint32_t id)
{
    if (id == 0) {
        return nullptr;
    }
    cGlobalObject* object = Find(m_objects, id);
    return object != nullptr ? object : Find(m_names, id);
}

cGlobalObject* cGlobalObjectManager::FindInObjects(uint32_t id)
{
    return Find(m_objects, id);
}

cGlobalObject* cGlobalObjectManager::FindInNames(uint32_t id)
{
    return Find(m_names, id);
}

void cGlobalObjectManager::AddObject(uint32_t id, cGlobalObject* object)
{
    Add(m_objects, id, object);
}

void cGlobalObjectManager::RemoveObject(uint32_t id, const cGlobalObject* object)
{
    Remove(m_objects, id, object);
}

void cGlobalObjectManager::AddName(uint32_t id, cGlobalObject* resource)
{
    Add(m_names, id, resource);
}

void cGlobalObjectManager::RemoveName(uint32_t id, const cGlobalObject* resource)
{
    Remove(m_names, id, resource);
}

void cGlobalObjectManager::Add(cTable& table, uint32_t id, cGlobalObject* object)
{
    // Id 0 is never entered, and an id already present keeps its first holder.
    if (id != 0 && table.Find(id) == nullptr) {
        table.Insert(id, object);
    }
}

// Only the object's own entry goes: an object that shares an id with the first holder must not
// take the holder's entry with it.
void cGlobalObjectManager::Remove(cTable& table, uint32_t id, const cGlobalObject* object)
{
    table.RemoveFirst(id, [id, object](const cTable::cEntry& entry) {
        return entry.key == id && entry.value == object;
    });
}

cGlobalObject* cGlobalObjectManager::Find(cTable& table, uint32_t id)
{
    // Returns null when the table holds no entry for id.
    return table.FindOr(id, nullptr);
}
