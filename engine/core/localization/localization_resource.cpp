/*
 * Wraps a .loc file as a resource. Load copies the raw payload into m_bytes and reopens it for
 * reading through its envelope. It then parses the bytes into fresh cLocalizationData, and only
 * after that swaps the new data in and passes it to the designated localization server. Unload and
 * the destructor destroy the data, and CopyTo replays the stored bytes.
 */
#include "engine/core/localization/localization_resource.h"

#include "engine/core/localization/localization_server.h"
#include "engine/core/reflection/attribute.h"

BRISOLT_REGISTER_CLASS(cLocalizationResource);

namespace {

constexpr uint32_t kLocalizationResourceBits = 0x8000 | 0x10000;

}  // namespace

void cLocalizationResource::DeclareProperties(cClassRecord& record)
{
    static cAttributeString extensions("loc", kClassAttrFileExtensions);
    record.Attributes().Insert(&extensions);
}

cLocalizationResource::cLocalizationResource()
{
    SetFlags(kLocalizationResourceBits);
}

cLocalizationResource::~cLocalizationResource()
{
    Unload();
}

void cLocalizationResource::Unload()
{
    if (m_data != nullptr) {
        m_data->Destroy();
        m_data = nullptr;
    }
}

bool cLocalizationResource::Load(cStream& stream)
{
    const int64_t size = stream.GetTotalSize();
    // StreamNoHeader stores the bytes exactly as given, envelope included, so CopyTo can later
    // return them unchanged.
    if (size < 0 || !m_bytes.Open(StreamWrite | StreamNoHeader) || m_bytes.CopyFrom(stream, size) != size) {
        m_bytes.Close();
        return false;
    }
    m_bytes.Close();
    if (!m_bytes.Open(StreamRead)) {
        return false;
    }
    // The new data is built beside the old. If it fails to parse, the old data stays, because
    // Unload runs only after the read succeeds.
    auto* data = new (13) cLocalizationData;
    if (data == nullptr || !data->Read(m_bytes)) {
        if (data != nullptr) {
            data->Destroy();
        }
        m_bytes.Close();
        return false;
    }
    Unload();
    m_data = data;
    if (cLocalizationServer* server = cLocalizationServer::Instance()) {
        server->SetData(*m_data);
    }
    m_bytes.Close();
    return true;
}

bool cLocalizationResource::CopyTo(cStream& stream)
{
    if (!m_bytes.Open(StreamRead | StreamNoHeader)) {
        return false;
    }
    const int64_t size = m_bytes.GetTotalSize();
    const bool copied = stream.CopyFrom(m_bytes, size) == size;
    m_bytes.Close();
    return copied;
}
