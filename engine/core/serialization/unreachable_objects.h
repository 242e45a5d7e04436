#pragma once
// The objects a load made and then left behind: the value that held them was skipped, replaced
// or dropped, yet they stay alive through references among themselves (a record that refers to
// its own number, two that refer to each other).
//
// Trial deletion over the made objects: a counted object's reference count less the shared
// references other made objects hold to it leaves the references from outside. Alive are the
// root, objects of classes made by reference (possibly instances shared with others), counted
// objects held from outside (or whose count does not add up), owned objects without a made
// owner, and every made object these reach. The rest is broken up as a failed load's objects
// are (cObjectLoader::DropObjects), which releases what they held, nothing more: objects the
// load did not make are never destroyed or changed.

#include "engine/core/object/ptr_arrays.h"

class cObject;

// `made`: the objects the load made (gone ones are skipped); `root`: the load's result, or null.
// Does nothing when memory for its tables runs out.
void ReleaseUnreachableObjects(const cWPtrList& made, cObject* root);
