/*
 * Loads exactly Size bytes of a font into a pooled block. Each Load first drops the previous
 * block, so a failed load leaves Data null.
 */
#include "engine/scene/resources/font_resource.h"

#include "engine/core/io/stream.h"
#include "engine/core/memory/memory_pools.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/scene/geometry/byte_stage.h"

#include <algorithm>

BRISOLT_REGISTER_CLASS(cFontResource);

namespace {

constexpr int k3DPool = 14;

}  // namespace

void cFontResource::DeclareProperties(cClassRecord& record)
{
    static cAttributeString extensions("ttf;otf", kClassAttrFileExtensions);
    record.Attributes().Insert(&extensions);
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyU32>("Size", &cFontResource::m_size);
}

cFontResource::~cFontResource()
{
    Unload();
}

bool cFontResource::Load(cStream& stream)
{
    Unload();
    const int64_t left = stream.GetBytesLeft();
    // With a known length, the size is checked before anything is allocated: Size 8 with 7 bytes
    // left fails here.
    if (left >= 0 && m_size > static_cast<uint64_t>(left))
        return false;
    // A stream that cannot tell its length is read first, so that its bytes bound the block.
    cByteStage staged;
    if (left < 0 && !staged.Fill(stream, m_size))
        return false;
    // At least one byte, so Size 0 still yields a non-null block and Data shows the font as
    // loaded.
    auto* data = static_cast<uint8_t*>(AllocFromPool(k3DPool, std::max<uint32_t>(m_size, 1)));
    if (data == nullptr)
        return false;
    // A staged stream copies from the stage; otherwise Read must return all Size bytes. A short
    // read frees the block.
    const bool complete = left < 0 ? staged.CopyTo(data) : stream.Read(m_size, data) == m_size;
    if (!complete) {
        FreeToPool(data);
        return false;
    }
    m_data = data;
    return true;
}

void cFontResource::Unload()
{
    if (m_data != nullptr)
        FreeToPool(m_data);
    // Nulled whether or not a block was held, so repeated Unload calls free nothing twice.
    m_data = nullptr;
}
