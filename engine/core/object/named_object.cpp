/*
 * Gives engine objects a name held as a reflected property, finds named objects by walking child
 * lists along a '/'-separated path, and pairs objects by name using the kObjectMarked header flag.
 * FindNamed is the shared matcher. FindByPath runs it on each object's GetChildren, and
 * ClaimByName runs it while skipping marked objects. ClaimByName leaves its marks set, so
 * ClearMarks must run over the same objects before those names can be claimed again.
 */
#include "engine/core/object/named_object.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_string.h"

#include <cstring>

BRISOLT_REGISTER_CLASS(cNamedObject);

namespace {

// The named object among `objects` whose name has these bytes and whose flags allow it.
cNamedObject* FindNamed(std::span<cObject* const> objects, const char* name, int32_t length, bool unmarkedOnly)
{
    for (cObject* object : objects) {
        if (object == nullptr || !object->IsA(cNamedObject::Class())) {
            continue;
        }
        auto* named = static_cast<cNamedObject*>(object);
        if (unmarkedOnly && named->HasFlags(kObjectMarked)) {
            continue;
        }
        const cString& candidate = named->GetName();
        // Lengths are compared first, so memcmp never reads past either text, and "ab" never
        // matches a candidate named "abc".
        if (candidate.Length() == length && std::memcmp(candidate.Text(), name, static_cast<size_t>(length)) == 0) {
            return named;
        }
    }
    return nullptr;
}

}  // namespace

void cNamedObject::DeclareProperties(cClassRecord& record)
{
    // Static because its address is inserted into the class record's attributes.
    static cAttributeString namingProperty("Name", kClassAttrNamingProperty);
    record.Attributes().Insert(&namingProperty);
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyString>("Name", &cNamedObject::m_name, &cNamedObject::SetName);
}

void cNamedObject::SetName(const cString& name)
{
    m_name = name;
}

std::span<cObject* const> cNamedObject::GetChildren()
{
    return {};
}

cNamedObject* cNamedObject::FindByPath(const char* path, cNamedObject* root)
{
    if (path == nullptr || root == nullptr) {
        return nullptr;
    }
    const cString& rootName = root->GetName();
    if (std::strncmp(path, rootName.Text(), static_cast<size_t>(rootName.Length())) != 0) {
        return nullptr;
    }
    // A single slash right after the root's name is skipped, so "root" and "root/" both end at the
    // root.
    const char* cursor = path + rootName.Length();
    if (*cursor == '/') {
        ++cursor;
    }
    cNamedObject* current = root;
    while (*cursor != '\0') {
        const char* end = std::strchr(cursor, '/');
        int32_t length = static_cast<int32_t>(end != nullptr ? end - cursor : std::strlen(cursor));
        current = FindNamed(current->GetChildren(), cursor, length, false);
        if (current == nullptr) {
            return nullptr;
        }
        cursor += length;
        if (*cursor == '/') {
            ++cursor;
        }
    }
    return current;
}

cNamedObject* ClaimByName(std::span<cObject* const> objects, const cString& name)
{
    cNamedObject* claimed = FindNamed(objects, name.Text(), name.Length(), true);
    if (claimed != nullptr) {
        claimed->SetFlags(kObjectMarked);
    }
    return claimed;
}

void ClearMarks(std::span<cObject* const> objects)
{
    for (cObject* object : objects) {
        if (object != nullptr) {
            object->ClearFlags(kObjectMarked);
        }
    }
}
