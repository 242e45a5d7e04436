/*
 * Implements the forwarding base codec and the loopback codec that ends a chain. The base keeps
 * its open flags as the mode and hands each operation to the next codec. Close travels forward
 * through the chain, each codec closing the one behind it. Size, position and seek are forwarded
 * only while the allowed-mode mask keeps the matching capability bit. The loopback holds its
 * stream weakly, so once the stream is destroyed every loopback operation answers 0, false or -1.
 */
#include "engine/core/io/stream_codec.h"

#include "engine/core/io/stream.h"
#include "engine/core/reflection/class_registry.h"

// cLoopbackCodec is registered without a factory, so the registry cannot make it by name; it is
// built with the stream it serves passed to its constructor, as BuildCodecChain does.
BRISOLT_REGISTER_CLASS(cStreamCodec);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cLoopbackCodec);

// Never fails. BuildCodecChain gives up on the chain when an override's Open returns false.
bool cStreamCodec::Open(uint32_t flags, cStreamCodec* next)
{
    m_mode = flags;
    m_next = next;
    return true;
}

void cStreamCodec::Close()
{
    // Close recurses toward the back of the chain, so closing the front codec closes every codec,
    // as cStream::Finish does.
    if (cStreamCodec* next = Next()) {
        next->Close();
    }
    m_mode = 0;
}

std::size_t cStreamCodec::Read(void* dst, std::size_t count)
{
    cStreamCodec* next = Next();
    return next ? next->Read(dst, count) : 0;
}

std::size_t cStreamCodec::Write(const void* src, std::size_t count)
{
    cStreamCodec* next = Next();
    return next ? next->Write(src, count) : 0;
}

bool cStreamCodec::Flush()
{
    cStreamCodec* next = Next();
    // With no next codec nothing is pending, so the base reports success; the loopback answers
    // false instead once its stream is gone.
    return next ? next->Flush() : true;
}

// A codec whose mask clears a capability answers -1 for it: the bytes behind it are not the
// bytes the stream delivers.
int64_t cStreamCodec::GetSize()
{
    cStreamCodec* next = Next();
    return next && (m_allowedModeMask & StreamHasSize) ? next->GetSize() : -1;
}

int64_t cStreamCodec::Tell()
{
    cStreamCodec* next = Next();
    return next && (m_allowedModeMask & StreamHasPosition) ? next->Tell() : -1;
}

int64_t cStreamCodec::Seek(int64_t offset, int origin)
{
    cStreamCodec* next = Next();
    return next && (m_allowedModeMask & StreamCanSeek) ? next->Seek(offset, origin) : -1;
}

// Returning 0 tells the caller that no bytes are available in place.
std::size_t cStreamCodec::Take(std::size_t, const uint8_t*&)
{
    return 0;
}

// The weak pointer does not keep the stream alive; Stream() reads null after the stream is
// destroyed.
cLoopbackCodec::cLoopbackCodec(cStream* stream) : m_stream(stream) {}

cStream* cLoopbackCodec::Stream() const
{
    return static_cast<cStream*>(m_stream.Get());
}

// Open ignores its arguments, so the loopback's mode stays 0 and it has no next codec; its target
// was fixed at construction.
bool cLoopbackCodec::Open(uint32_t, cStreamCodec*)
{
    return true;
}

void cLoopbackCodec::Close() {}

std::size_t cLoopbackCodec::Read(void* dst, std::size_t count)
{
    cStream* stream = Stream();
    return stream ? stream->ReadRaw(dst, count) : 0;
}

std::size_t cLoopbackCodec::Write(const void* src, std::size_t count)
{
    cStream* stream = Stream();
    return stream ? stream->WriteRaw(src, count) : 0;
}

bool cLoopbackCodec::Flush()
{
    cStream* stream = Stream();
    return stream ? stream->FlushRaw() : false;
}

int64_t cLoopbackCodec::GetSize()
{
    cStream* stream = Stream();
    return stream ? stream->GetSizeRaw() : -1;
}

int64_t cLoopbackCodec::Tell()
{
    cStream* stream = Stream();
    return stream ? stream->TellRaw() : -1;
}

int64_t cLoopbackCodec::Seek(int64_t offset, int origin)
{
    cStream* stream = Stream();
    return stream ? stream->SeekRaw(offset, origin) : -1;
}

std::size_t cLoopbackCodec::Take(std::size_t count, const uint8_t*& data)
{
    cStream* stream = Stream();
    return stream ? stream->TakeRaw(count, data) : 0;
}
