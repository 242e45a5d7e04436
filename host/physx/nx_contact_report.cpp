/*
 * Moves NxContactStreamIterator through pairs, patches and points; each index starts at
 * size_t(-1), so the first advance wraps it to 0, and entering a new pair or patch resets the
 * levels below.
 */
#include "host/physx/nx_contact_report.h"

bool NxContactStreamIterator::goNextPair()
{
    if (!m_stream || m_pair + 1 >= m_stream->pairs.size()) {
        return false;
    }
    ++m_pair;
    m_patch = size_t(-1);
    m_point = size_t(-1);
    return true;
}

bool NxContactStreamIterator::goNextPatch()
{
    if (m_patch + 1 >= pair().patches.size()) {
        return false;
    }
    ++m_patch;
    m_point = size_t(-1);
    return true;
}

bool NxContactStreamIterator::goNextPoint()
{
    if (m_point + 1 >= patch().points.size()) {
        return false;
    }
    ++m_point;
    return true;
}
