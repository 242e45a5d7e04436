/*
 * Holds the application name and makes one shared application data object on demand. It picks the
 * first leaf class below cAppData, so a derived game class takes the place of the default. The
 * object is created with a reference taken, and that reference is held until ReleaseInstance drops
 * it.
 */
#include "engine/core/app/app_data.h"

#include <cstring>

BRISOLT_REGISTER_CLASS(cAppData);

namespace {

constexpr int kAppDataPool = 13;

}

cAppData::cAppData()
{
    SetName("UNNAMED APP");
}

cAppData* cAppData::GetInstance()
{
    if (s_instance != nullptr) {
        return s_instance;
    }
    cArray<const cClassRecord*> leaves;
    for (const cClassRecord* child : Class()->Children()) {
        cClassRecord::CollectLeafClasses(child, leaves);
    }
    // With no subclasses, leaves stays empty and cAppData itself is made, named "UNNAMED APP".
    const cClassRecord* cls = leaves.IsEmpty() ? Class() : leaves[0];
    cObject* object = cClassRecord::CreateInstance(cls, kAppDataPool);
    if (object != nullptr) {
        object->AddRef();
        s_instance = static_cast<cAppData*>(object);
    }
    return s_instance;
}

void cAppData::ReleaseInstance()
{
    cAppData* instance = s_instance;
    // Cleared first, so the next GetInstance creates a new object.
    s_instance = nullptr;
    if (instance != nullptr) {
        instance->Release();
    }
}

void cAppData::SetName(const char* name)
{
    // A name of 127 bytes or more is cut at 127 bytes. strncpy then writes no terminator, so the
    // next line adds one.
    std::strncpy(m_name, name, kNameSize - 1);
    m_name[kNameSize - 1] = '\0';
}
