/*
 * Maintains the intrusive doubly linked list of weak pointers whose head sits in the target
 * object: Assign pushes a node at the head, Unlink splices it out and moves the head when the node
 * was first, and TakePlaceOf hands a node's exact place in the list to another pointer.
 */
#include "engine/core/object/weak_ptr.h"

#include "engine/core/object/object.h"

void cWPtr::Assign(cObject* target)
{
    // Reassigning the same target, including null to null, leaves the list order untouched.
    if (target == m_target) {
        return;
    }
    if (m_target != nullptr) {
        Unlink();
    }
    if (target != nullptr) {
        m_target = target;
        m_next = target->m_weakHead;
        if (m_next != nullptr) {
            m_next->m_previous = this;
        }
        target->m_weakHead = this;
    }
}

void cWPtr::Unlink()
{
    if (m_next != nullptr) {
        m_next->m_previous = m_previous;
    }
    if (m_previous != nullptr) {
        m_previous->m_next = m_next;
    } else {
        // No previous node means this node was the head, so the head passes to the next node.
        m_target->m_weakHead = m_next;
    }
    m_target = nullptr;
    m_previous = nullptr;
    m_next = nullptr;
}

void cWPtr::TakePlaceOf(cWPtr& source)
{
    m_target = source.m_target;
    if (m_target == nullptr) {
        return;
    }
    // The destination's own links are overwritten without unlinking, so it must be null on entry;
    // the move assignment ensures this with Assign(nullptr) first.
    m_previous = source.m_previous;
    m_next = source.m_next;
    if (m_next != nullptr) {
        m_next->m_previous = this;
    }
    if (m_previous != nullptr) {
        m_previous->m_next = this;
    } else {
        m_target->m_weakHead = this;
    }
    source.m_target = nullptr;
    source.m_previous = nullptr;
    source.m_next = nullptr;
}
