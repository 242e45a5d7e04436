/*
 * Constructs a function reflection record that keeps its name, the name's hash and the native
 * pointer.
 */
#include "engine/core/reflection/function.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cFunction);

cFunction::cFunction(const char* name, Native native) : m_name(name), m_nameHash(m_name.Hash()), m_native(native) {}
