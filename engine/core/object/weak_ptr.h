#pragma once
// Weak pointer to an engine object: {target, previous, next}.
//
// A weak pointer with a target is a node of the target's doubly linked list, whose head is in
// the target's header; it holds no reference. When the target is destroyed every node of the
// list is unlinked and reads null from then on. Copies and moves link the new pointer into the
// target's list, so weak pointers may live in engine arrays whose storage moves; a move puts
// the new pointer in the source's place in the list (no unlinking and pushing) and leaves the
// source null.
// Not locked: a weak pointer belongs to the thread that owns its target.

class cObject;

class cWPtr {
public:
    cWPtr() = default;
    // Inline: making a null pointer costs a compare.
    explicit cWPtr(cObject* target)
    {
        if (target != nullptr) {
            Assign(target);
        }
    }
    cWPtr(const cWPtr& other) { Assign(other.m_target); }
    cWPtr(cWPtr&& other) noexcept { TakePlaceOf(other); }
    cWPtr& operator=(const cWPtr& other)
    {
        Assign(other.m_target);
        return *this;
    }
    cWPtr& operator=(cWPtr&& other) noexcept
    {
        if (this != &other) {
            Assign(nullptr);
            TakePlaceOf(other);
        }
        return *this;
    }
    cWPtr& operator=(cObject* target)
    {
        Assign(target);
        return *this;
    }
    // Inline: dropping a null pointer costs a compare.
    ~cWPtr()
    {
        if (m_target != nullptr) {
            Unlink();
        }
    }

    // Nothing when the target is unchanged; otherwise unlinks from the old target's list and,
    // for a non-null target, pushes this pointer at the head of the new target's list.
    void Assign(cObject* target);

    cObject* Get() const { return m_target; }
    explicit operator bool() const { return m_target != nullptr; }
    bool operator==(const cWPtr& other) const { return m_target == other.m_target; }
    bool operator==(const cObject* target) const { return m_target == target; }

    cWPtr* Next() const { return m_next; }

private:
    friend class cObject;

    // Unlinks this node from its target's list and nulls its target and links.
    void Unlink();
    // This null pointer takes over the source's target and its place in the list; the source
    // becomes null.
    void TakePlaceOf(cWPtr& source);

    cObject* m_target = nullptr;
    cWPtr* m_previous = nullptr;
    cWPtr* m_next = nullptr;
};
