#pragma once
// The stream and index bindings the draws share: a buffer that lives in a shared holder binds
// the holder's device buffer at its range's offset, any other its own device buffer; streams a
// draw does not use get the default vertex buffer. Through the state cache.

#include <cstdint>

class cRIIndexBuffer;
class cRIPlatformWDX9;
class cRIVertexBuffer;
class cRIVertexDeclaration;

// `offset` is added to the buffer's base offset.
void BindVertexStream(cRIPlatformWDX9& platform, int32_t stream, cRIVertexBuffer* buffer, uint32_t stride,
                      uint32_t frequency, uint32_t offset);
// Streams `from` to 15.
void BindDefaultStreams(cRIPlatformWDX9& platform, int32_t from);
// The stride the declaration gives the stream, else the buffer's own.
uint32_t StreamStride(const cRIVertexDeclaration* declaration, int32_t stream, const cRIVertexBuffer& buffer);
// Binds the index buffer; returns the first index of its range in the device buffer.
uint32_t BindIndices(cRIPlatformWDX9& platform, cRIIndexBuffer* indices);
