#pragma once
// Render commands: what one slot of the render command queue runs on the visualization thread.
//
// A command type pairs an executor with the name that the queue journal records. The producer
// builds the payload record in place in the queue's arena; the consumer runs the executor on
// it and then destroys the record.
//
// Payload rule: a record copies every value its executor reads. A shared object it names is
// held by one counted reference, taken when the record is built and dropped by the record's
// destructor right after the executor has run; texts are private copies (private_text.h), never
// cString copies sharing the producer's buffer. A record never points at producer memory that
// may change before the command runs.
//
// Declaring a command, in the file of its enqueue operation:
//     struct cSetNameRecord { cRIHandleCell* handle; cString name; };
//     void ExecSetName(cSetNameRecord& record);
//     constexpr auto kSetName = MakeRICommand<cSetNameRecord, ExecSetName>("cRC3DToRI::ExecSetName");
//     ... queue.Enqueue(kSetName, handle, PrivateCopy(name));

#include <cstdint>

struct cRICommandType {
    const char* name;               // the executor's name, as the queue journal records it
    void (*run)(void* payload);     // the executor on the record, then the record's destructor
};

// A command type that takes records of type Payload.
template <typename Payload>
struct cRICommand : cRICommandType {};

// The record of a command without payload: one byte, reserving 16.
struct cRINoPayload {};

namespace render_command_detail {

template <typename Payload, void (*Execute)(Payload&)>
void RunAndDestroy(void* payload)
{
    auto* record = static_cast<Payload*>(payload);
    Execute(*record);
    record->~Payload();
}

}  // namespace render_command_detail

template <typename Payload, void (*Execute)(Payload&)>
constexpr cRICommand<Payload> MakeRICommand(const char* name)
{
    return {{name, &render_command_detail::RunAndDestroy<Payload, Execute>}};
}
