/*
 * Finds the objects a load made that nothing outside them still reaches, and breaks them up.
 * cMadeGraph starts each counted object at its reference count. It then subtracts the shared
 * references made objects hold to one another and notes owned objects whose owner is made. Next it
 * marks alive the root, everything held from outside, and all they reach, working from a stack.
 * Only when no table or stack ran out of memory are the unmarked objects passed to
 * cObjectLoader::DropObjects.
 */
#include "engine/core/serialization/unreachable_objects.h"

#include "engine/core/containers/hash_map.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property.h"
#include "engine/core/serialization/held_objects.h"
#include "engine/core/serialization/object_loader.h"

namespace {

constexpr int32_t kMadeBuckets = 4091;

struct cMadeObject {
    // Starts as the reference count and ends as the count of references from outside the made
    // objects. It is non-zero when such references exist or when the count does not add up.
    int32_t outside = 0;       // counted objects: references not held by made objects
    bool ownedByMade = false;  // owned objects: their owner is a made object
    bool alive = false;
};

class cMadeGraph {
public:
    explicit cMadeGraph(const cWPtrList& made);

    // Takes the shared references among made objects off their counts and notes made owners.
    void CountInnerReferences();
    // Marks the root, the objects held from outside and everything they reach.
    void MarkAlive(cObject* root);
    // The made objects not marked; false when a table could not grow (nothing is known then).
    bool Unreachable(cWPtrList& garbage);

private:
    using cEntry = cIntHashEntry<cMadeObject, cObject*>;

    bool HeldFromOutside(const cObject* object, const cMadeObject& state) const;
    void Reach(cObject* object);
    void Spread();

    cIntHashMap<cMadeObject, cObject*> m_objects;
    cArray<cObject*> m_work;
    bool m_complete = true;
};

// An object listed twice or already gone is entered once or not at all. A failed insert marks the
// graph incomplete, so that nothing is dropped later.
cMadeGraph::cMadeGraph(const cWPtrList& made) : m_objects(kMadeBuckets, cMemoryManager::GetPool(0))
{
    for (const cWPtr& entry : made) {
        cObject* object = entry.Get();
        if (object != nullptr && m_objects.Find(object) == nullptr &&
            m_objects.Insert(object, cMadeObject{object->RefCount()}) == nullptr) {
            m_complete = false;
        }
    }
}

// Must run before MarkAlive, whose HeldFromOutside check reads the counts this leaves. For
// example, two made objects holding shared references only to each other, each with count 1, both
// end at 0 and stay unmarked unless the root reaches them.
void cMadeGraph::CountInnerReferences()
{
    for (cHashMapIterator<cEntry> it(m_objects); it.Next();) {
        ForEachHeld(it.Current().key, [this](const cProperty& property, cObject* held) {
            cMadeObject* state = m_objects.Find(held);
            if (state == nullptr) {
                return;
            }
            // A negative count marks an object that is owned rather than counted, so the holder is
            // its owner. Only references through shared properties are subtracted from a counted
            // object.
            if (held->RefCount() < 0) {
                state->ownedByMade = true;
            } else if ((property.Flags() & kPropertyShared) != 0) {
                --state->outside;
            }
        });
    }
}

// Objects of classes made by reference are kept whatever their counts say. For counted objects,
// outside != 0 keeps both those with outside references and those whose count went negative after
// the subtraction.
bool cMadeGraph::HeldFromOutside(const cObject* object, const cMadeObject& state) const
{
    if (object->GetClass()->Attributes().Has(kClassAttrCreateByReference)) {
        return true;
    }
    return object->RefCount() >= 0 ? state.outside != 0 : !state.ownedByMade;
}

// The root goes on the stack even when the load did not make it, so the made objects it holds are
// reached.
void cMadeGraph::MarkAlive(cObject* root)
{
    if (root != nullptr) {
        if (cMadeObject* state = m_objects.Find(root)) {
            state->alive = true;
        }
        // PushBack is called first so it always runs, and a failed push clears m_complete.
        m_complete = m_work.PushBack(root) && m_complete;
    }
    for (cHashMapIterator<cEntry> it(m_objects); it.Next();) {
        cEntry& entry = it.Current();
        if (!entry.value.alive && HeldFromOutside(entry.key, entry.value)) {
            entry.value.alive = true;
            m_complete = m_work.PushBack(entry.key) && m_complete;
        }
    }
    Spread();
}

// Works depth first from a stack until it is empty. Each object on it hands every object it holds
// to Reach.
void cMadeGraph::Spread()
{
    while (!m_work.IsEmpty()) {
        cObject* object = m_work.Back();
        m_work.PopBack();
        ForEachHeld(object, [this](const cProperty&, cObject* held) { Reach(held); });
    }
}

// Only made objects not yet marked are marked and pushed. This ends the walk on cycles and keeps
// it from going through objects the load did not make.
void cMadeGraph::Reach(cObject* object)
{
    cMadeObject* state = m_objects.Find(object);
    if (state != nullptr && !state->alive) {
        state->alive = true;
        m_complete = m_work.PushBack(object) && m_complete;
    }
}

// The result reflects every earlier allocation failure as well as those while filling the garbage
// list.
bool cMadeGraph::Unreachable(cWPtrList& garbage)
{
    for (cHashMapIterator<cEntry> it(m_objects); it.Next();) {
        if (!it.Current().value.alive) {
            m_complete = garbage.PushBack(cWPtr(it.Current().key)) && m_complete;
        }
    }
    return m_complete;
}

}  // namespace

void ReleaseUnreachableObjects(const cWPtrList& made, cObject* root)
{
    cMadeGraph graph(made);
    graph.CountInnerReferences();
    graph.MarkAlive(root);
    cWPtrList garbage;
    // An incomplete graph may have missed marks, so nothing is dropped then. An empty garbage list
    // skips the call.
    if (graph.Unreachable(garbage) && !garbage.IsEmpty()) {
        cObjectLoader::DropObjects(garbage);
    }
}
