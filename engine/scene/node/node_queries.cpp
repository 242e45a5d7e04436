// Searches over a node tree by name.

#include "engine/scene/node/three_d_node.h"

// Depth-first and parent before children, so the first match in that order is returned. Null gives
// null.
c3DNode* c3DNode::FindByName(c3DNode* node, const cString& name)
{
    if (node == nullptr)
        return nullptr;
    if (node->GetName() == name)
        return node;
    for (int32_t i = 0; i < node->ChildCount(); ++i) {
        if (c3DNode* found = FindByName(node->ChildAt(i), name))
            return found;
    }
    return nullptr;
}

void c3DNode::CollectNamesExcluding(c3DNode* node, cArray<cString>& names, const cString& excluded)
{
    if (node == nullptr)
        return;
    const cString& name = node->GetName();
    // Collects the names of the whole subtree in the same order, leaving out any name that
    // contains the excluded text. An empty excluded text leaves out nothing.
    if (excluded.IsEmpty() || name.Find(excluded.Text(), excluded.Length()) < 0)
        names.PushBack(name);
    for (int32_t i = 0; i < node->ChildCount(); ++i)
        CollectNamesExcluding(node->ChildAt(i), names, excluded);
}
