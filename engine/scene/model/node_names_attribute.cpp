/*
 * Fills a node-name enumeration from the model found at "Model" on the owner's path. TreeOf
 * accepts either a node tree or a model resource, whose content is used. Names are added in
 * pre-order, each value paired with an empty display name.
 */
#include "engine/scene/model/mesh_resource.h"
#include "engine/scene/model/model_setup.h"

BRISOLT_REGISTER_CLASS(cAttributeEnum3DNodes);

namespace {

// The generated node adds no entry, but its children are still visited.
void AddNodeNames(cAttributeEnumItem& attribute, c3DNode* node)
{
    if (node == nullptr)
        return;
    if (!node->GetName().EqualsCStr(kExporterGeneratedNode)) {
        attribute.AddValueText(node->GetName().CStr());
        attribute.AddName(cStringW());
    }
    for (int32_t i = 0; i < node->ChildCount(); ++i)
        AddNodeNames(attribute, node->ChildAt(i));
}

c3DNode* TreeOf(cObject* object)
{
    if (object != nullptr && object->IsA(cModelResource::Class()))
        object = static_cast<cModelResource*>(object)->GetContent();
    return object != nullptr && object->IsA(c3DNode::Class()) ? static_cast<c3DNode*>(object) : nullptr;
}

}  // namespace

void cAttributeEnum3DNodes::Fill(cObject* owner)
{
    // Existing values are kept when no tree is found, because Clear comes after this check.
    c3DNode* tree = TreeOf(cObject::ResolvePath("Model", owner, 2));
    if (tree == nullptr)
        return;
    Clear();
    // The first value is "" and is labelled "No node set -"; the node names follow.
    AddValueText("");
    cStringW label;
    cString("No node set -").ToWide(label);
    AddName(label);
    AddNodeNames(*this, tree);
}
