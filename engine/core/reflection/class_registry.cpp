#include "engine/core/reflection/class_registry.h"

#include "engine/core/containers/hash_map.h"
#include "engine/core/memory/memory_pools.h"
#include "engine/core/object/object.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/text/string.h"

#include <cstring>
#include <utility>

namespace {

constexpr int32_t kRegistryBuckets = 251;
constexpr int kRegistryBucketPool = 13;
constexpr int32_t kFirstOrderListValue = 8000;

}  // namespace

// The name table (by name hash) and the index table (filled at finalisation), plus the
// initialisation-order attributes that finalisation makes for the classes of an order list.
struct cClassRegistry::cTables {
    cTables()
        : names(kRegistryBuckets, cMemoryManager::GetPool(kRegistryBucketPool)),
          indices(kRegistryBuckets, cMemoryManager::GetPool(kRegistryBucketPool))
    {
    }
    ~cTables()
    {
        for (cAttributeInt* attribute : orderAttributes) {
            delete attribute;
        }
    }

    cStringHashMap<cClassRecord*> names;
    cIntHashMap<cClassRecord*> indices;
    cArray<cAttributeInt*> orderAttributes;
};

cClassRegistry::cClassRegistry() : m_tables(new cTables()) {}

cClassRegistry::~cClassRegistry()
{
    delete m_tables;
}

void cClassRegistry::EnterName(cClassRecord* record)
{
    cString name;
    name.SetLiteral(record->Name());
    m_tables->names.Insert(name, record);
    if (record->Parent() == nullptr && m_root == nullptr) {
        m_root = record;
    }
}

const cClassRecord* cClassRegistry::FindClass(const char* name) const
{
    cClassRecord* const* record = m_tables->names.Find(name, static_cast<int32_t>(std::strlen(name)));
    return record != nullptr ? *record : nullptr;
}

const cClassRecord* cClassRegistry::FindClassByIndex(int32_t index) const
{
    cClassRecord* const* record = m_tables->indices.Find(index);
    return record != nullptr ? *record : nullptr;
}

bool cClassRegistry::FinalizeHierarchy()
{
    if (m_finalized || m_root == nullptr) {
        return true;
    }
    m_finalized = true;

    // The registry owns its records; the collection only reads them.
    cArray<const cClassRecord*> collected;
    cClassRecord::CollectDerived(m_root, collected);
    cArray<cClassRecord*> classes;
    for (const cClassRecord* record : collected) {
        classes.PushBack(const_cast<cClassRecord*>(record));
    }

    cArray<cClassRecord*> prioritised;
    cArray<cClassRecord*> others;
    for (cClassRecord* record : classes) {
        ApplyOrderList(record);
        record->m_attributes.InitAll();
        record->CompletePropertyTable();
        (record->m_attributes.Find(kClassAttrIndexPriority) != nullptr ? prioritised : others).PushBack(record);
    }
    NumberClasses(prioritised, others);
    BuildIsACodes(m_root);
    return !HasNameHashCollision(classes);
}

// A class that finds its own name in its order list gets attribute 65 = 8000 minus the name's
// position; otherwise it takes its parent's attribute 65, which may itself come from the list.
void cClassRegistry::ApplyOrderList(cClassRecord* record)
{
    auto* list = static_cast<const cAttributeStringList*>(record->m_attributes.Find(kClassAttrOrderList));
    if (list == nullptr) {
        return;
    }
    int32_t position = list->IndexOf(record->m_name);
    if (position >= 0) {
        auto* order = new cAttributeInt(kClassAttrInitOrder, kFirstOrderListValue - position);
        if (order != nullptr) {
            m_tables->orderAttributes.PushBack(order);
            record->m_attributes.Insert(order);
        }
        return;
    }
    if (record->m_parent != nullptr) {
        if (cAttribute* inherited = record->m_parent->m_attributes.Find(kClassAttrInitOrder)) {
            record->m_attributes.Insert(inherited);
        }
    }
}

// Classes with attribute 64 first, highest value first (the earlier one on a tie), then the
// rest in breadth-first order.
void cClassRegistry::NumberClasses(cArray<cClassRecord*>& prioritised, const cArray<cClassRecord*>& others)
{
    auto enter = [this](cClassRecord* record) {
        record->m_index = m_nextIndex++;
        m_tables->indices.Insert(record->m_index, record);
    };
    while (!prioritised.IsEmpty()) {
        int32_t best = 0;
        for (int32_t i = 1; i < prioritised.Count(); ++i) {
            if (prioritised[i]->m_attributes.GetValue(kClassAttrIndexPriority, 0) >
                prioritised[best]->m_attributes.GetValue(kClassAttrIndexPriority, 0)) {
                best = i;
            }
        }
        enter(prioritised[best]);
        prioritised.RemoveAt(best);
    }
    for (cClassRecord* record : others) {
        enter(record);
    }
}

// Gives the subtree of `record` its is-a codes and returns the depth of its code tree. Bits are
// pushed from the leaves upwards, so the lowest bits of a code hold the branches nearest the root.
// Siblings are paired like a Huffman tree: the two shallowest groups merge first, which keeps
// codes short.
int32_t cClassRegistry::BuildIsACodes(cClassRecord* record)
{
    record->m_isACode = 0;
    record->m_isAMask = 0;
    const cArray<cClassRecord*>& children = record->m_children;
    if (children.IsEmpty()) {
        return 0;
    }
    if (children.Count() == 1) {
        int32_t depth = BuildIsACodes(children[0]);
        PushBit(children[0], 0);
        record->m_soleLeaf = children[0]->m_soleLeaf;
        return depth + 1;
    }
    record->m_soleLeaf = nullptr;

    struct cGroup {
        int32_t depth;
        cArray<cClassRecord*> members;
    };
    cArray<cGroup> groups;
    for (cClassRecord* child : children) {
        cGroup* group = groups.EmplaceBack();
        group->depth = BuildIsACodes(child);
        group->members.PushBack(child);
    }
    while (groups.Count() > 1) {
        int32_t first = -1;
        int32_t second = -1;
        int32_t firstDepth = 99;
        int32_t secondDepth = 99;
        for (int32_t i = 0; i < groups.Count(); ++i) {
            int32_t depth = groups[i].depth;
            if (depth < firstDepth || depth < secondDepth) {
                if (firstDepth >= secondDepth) {
                    first = i;
                    firstDepth = depth;
                } else {
                    second = i;
                    secondDepth = depth;
                }
            }
        }
        cGroup& merged = groups[first];
        for (cClassRecord* member : merged.members) {
            PushBit(member, 0);
        }
        for (cClassRecord* member : groups[second].members) {
            PushBit(member, 1);
            merged.members.PushBack(member);
        }
        merged.depth = std::max(firstDepth, secondDepth) + 1;
        int32_t last = groups.Count() - 1;
        if (second != last) {
            groups[second] = std::move(groups[last]);
        }
        groups.PopBack();
    }
    return groups[0].depth;
}

void cClassRegistry::PushBit(cClassRecord* record, uint32_t bit)
{
    record->m_isACode = record->m_isACode * 2 + bit;
    record->m_isAMask = record->m_isAMask * 2 + 1;
    for (cClassRecord* child : record->m_children) {
        PushBit(child, bit);
    }
}

bool cClassRegistry::HasNameHashCollision(const cArray<cClassRecord*>& classes)
{
    for (int32_t i = 0; i < classes.Count(); ++i) {
        for (int32_t j = i + 1; j < classes.Count(); ++j) {
            if (classes[i]->m_nameHash == classes[j]->m_nameHash) {
                return true;
            }
        }
    }
    return false;
}

// The process-wide registry and the count of registered classes. The registry sits in static
// storage and is constructed by the first registration, so its lifetime is that of the
// registrations alone, not of the static-initialisation order.
namespace {

alignas(cClassRegistry) unsigned char g_registryStorage[sizeof(cClassRegistry)];
cClassRegistry* g_registry = nullptr;
int32_t g_registrars = 0;

}  // namespace

cClassRegistry& cClassRegistry::Global()
{
    if (g_registry == nullptr) {
        g_registry = new (g_registryStorage) cClassRegistry();
    }
    return *g_registry;
}

namespace class_registration {

void AddRegistrar()
{
    ++g_registrars;
}

void RemoveRegistrar(cClassRecord*& record)
{
    cClassRecord::Destroy(std::exchange(record, nullptr));
    if (--g_registrars == 0 && g_registry != nullptr) {
        std::exchange(g_registry, nullptr)->~cClassRegistry();
        // Statics destroyed after the last record still release into the pools: their releases
        // are ignored and the memory stays readable until the process ends.
        cMemoryManager::Shutdown();
    }
}

cClassRecord* MakeRecord(cClassRecord*& record, const char* name, cClassRecord* parent,
                         cClassRecord::Factory factory, uint32_t size, void (*declare)(cClassRecord&))
{
    record = cClassRecord::Create(cClassRegistry::Global(), name, parent, factory, size);
    if (record != nullptr && declare != nullptr) {
        declare(*record);
    }
    return record;
}

}  // namespace class_registration
