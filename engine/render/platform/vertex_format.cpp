/*
 * Turns vertex element lists into shared vertex formats and declarations, and into Direct3D 9
 * declaration elements. Element types and usages index two tables. A format copies its elements,
 * derives its stride and stays in the current platform's registry while it lives. A declaration
 * holds counted references to its stream formats and compares them by pointer, which matches equal
 * formats because the platform shares them.
 */
#include "engine/render/platform/vertex_format.h"

#include "engine/render/platform/platform.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cRIVertexFormat);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cRIVertexDeclaration);
BRISOLT_REGISTER_CLASS(cRIVertexDeclarationWDX9);

namespace {

struct cElementType {
    uint32_t bytes;
    BYTE declarationType;
};

// Indexed by engine element type, giving byte size and D3DDECLTYPE; type 0 is 1 byte yet declares
// as 17, the type an unknown type also gets.
constexpr cElementType kElementTypes[] = {
    {1, 17}, {4, 0}, {8, 1}, {12, 2}, {16, 3}, {4, 5}, {4, 8}, {4, 9}, {8, 10}, {4, 15}, {8, 16}, {4, 6}, {8, 7},
};
constexpr uint32_t kElementTypeCount = sizeof kElementTypes / sizeof kElementTypes[0];

constexpr BYTE kNoUsage = 0xFF;
// Indexed by engine usage; usages 0 and 10 have no Direct3D usage.
constexpr BYTE kUsages[] = {kNoUsage, 0, 1, 2, 3, 4, 5, 6, 7, 8, kNoUsage, 10, 11, 12, 13};
constexpr uint32_t kUsageCount = sizeof kUsages;

constexpr WORD kEndStream = 0xFF;

}  // namespace

uint32_t ElementTypeBytes(uint32_t type)
{
    return type < kElementTypeCount ? kElementTypes[type].bytes : 0;
}

BYTE DeclarationTypeOf(uint32_t type)
{
    return type < kElementTypeCount ? kElementTypes[type].declarationType : D3DDECLTYPE_UNUSED;
}

BYTE DeclarationUsageOf(uint32_t usage)
{
    return usage < kUsageCount ? kUsages[usage] : kNoUsage;
}

cRIVertexFormat::cRIVertexFormat(const cRIVertexElement* elements, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        m_elements.PushBack(elements[i]);
    // The stride is taken from the last element, so elements must come in offset order: a last
    // element at 24 with type 2 (8 bytes) gives 32. A count of 0 leaves the stride at 0.
    if (count > 0)
        m_stride = elements[count - 1].offset + ElementTypeBytes(elements[count - 1].type);
    // The format is registered only when a platform is current; the destructor removes it from
    // whichever platform is current then.
    if (cRIPlatformWDX9* platform = cRIPlatformWDX9::Current())
        platform->Registry().vertexFormats.Add(this);
}

cRIVertexFormat::~cRIVertexFormat()
{
    if (cRIPlatformWDX9* platform = cRIPlatformWDX9::Current())
        platform->Registry().vertexFormats.Remove(this);
}

bool cRIVertexFormat::HasElements(const cRIVertexElement* elements, int32_t count) const
{
    if (count != m_elements.Count())
        return false;
    for (int32_t i = 0; i < count; ++i) {
        if (!(m_elements[i] == elements[i]))
            return false;
    }
    return true;
}

cRIVertexDeclaration::cRIVertexDeclaration(cRIVertexFormat* const* streams, int32_t count)
{
    // At most 16 streams are kept and later ones are ignored; null entries stay as empty streams.
    m_streamCount = count < kMaxStreams ? count : kMaxStreams;
    for (int32_t i = 0; i < m_streamCount; ++i) {
        m_streams[i] = streams[i];
        if (m_streams[i] != nullptr)
            m_streams[i]->AddRef();
    }
}

cRIVertexDeclaration::~cRIVertexDeclaration()
{
    for (int32_t i = 0; i < m_streamCount; ++i) {
        if (m_streams[i] != nullptr)
            m_streams[i]->Release();
    }
}

bool cRIVertexDeclaration::HasStreams(cRIVertexFormat* const* streams, int32_t count) const
{
    if (count != m_streamCount)
        return false;
    for (int32_t i = 0; i < count; ++i) {
        if (m_streams[i] != streams[i])
            return false;
    }
    return true;
}

cRIVertexDeclarationWDX9::cRIVertexDeclarationWDX9(IDirect3DVertexDeclaration9* device,
                                                   cRIVertexFormat* const* streams, int32_t count)
    : cRIVertexDeclaration(streams, count), m_device(device)
{
}

cRIVertexDeclarationWDX9::~cRIVertexDeclarationWDX9()
{
    // The state cache is told first, so it no longer names this declaration once it is gone; the
    // device object's reference is released after that.
    if (cRIPlatformWDX9* platform = cRIPlatformWDX9::Current())
        platform->StateCache().UnbindVertexDeclaration(platform->Device(), this);
    if (m_device != nullptr)
        m_device->Release();
}

cArray<D3DVERTEXELEMENT9> BuildDeclarationElements(cRIVertexFormat* const* streams, int32_t count)
{
    cArray<D3DVERTEXELEMENT9> elements;
    // One counter per engine usage, plus one slot shared by every out-of-range usage; usages 0 and
    // 10 count separately even though both map to no usage.
    uint32_t usageCounts[kUsageCount + 1] = {};
    for (int32_t stream = 0; stream < count; ++stream) {
        // A skipped null stream still keeps its number, so the streams after it keep theirs.
        if (streams[stream] == nullptr)
            continue;
        for (const cRIVertexElement& element : streams[stream]->Elements()) {
            const uint32_t usage = element.usage < kUsageCount ? element.usage : kUsageCount;
            // The usage index counts the earlier elements, in any stream, that have the same
            // engine usage: usage 6 gets 0 in stream 0 and 1 in stream 1.
            elements.PushBack(D3DVERTEXELEMENT9{WORD(stream), WORD(element.offset), DeclarationTypeOf(element.type), 0,
                                                DeclarationUsageOf(element.usage), BYTE(usageCounts[usage]++)});
        }
    }
    elements.PushBack(D3DVERTEXELEMENT9{kEndStream, 0, D3DDECLTYPE_UNUSED, 0, 0, 0});
    return elements;
}
