#pragma once
// The call journal and the forced results of the sound stand-in. Every library call starts with
//
//     if (const auto forced = fmod_host::EnterCall("System::init", maxChannels, flags))
//         return *forced;
//
// which journals the call (only while the journal is on, so a run without tests formats
// nothing) and answers the result forced for this call, if any.

#include "host/fmod/fmod.h"

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

namespace fmod_host {

bool JournalEnabled();
bool HasForcedResults();
void AppendToJournal(std::string entry);
// Counts the call of `method`; the result forced for it, if any.
std::optional<FMOD_RESULT> TakeForcedResult(const char* method);
void ClearForcedResults();

void AppendArgument(std::string& out, int32_t value);
void AppendArgument(std::string& out, uint32_t value);
void AppendArgument(std::string& out, float value);
void AppendArgument(std::string& out, bool value);
void AppendArgument(std::string& out, const char* text);
void AppendArgument(std::string& out, const FMOD_VECTOR* vector);
void AppendArgument(std::string& out, const void* pointer);

template <typename T>
void AppendArgument(std::string& out, T value)
    requires std::is_enum_v<T>
{
    AppendArgument(out, static_cast<int32_t>(value));
}

template <typename... Args>
std::optional<FMOD_RESULT> EnterCall(const char* method, const Args&... args)
{
    if (JournalEnabled()) {
        std::string entry(method);
        entry += '(';
        bool first = true;
        ((entry += first ? "" : ", ", first = false, AppendArgument(entry, args)), ...);
        entry += ')';
        AppendToJournal(std::move(entry));
    }
    if (!HasForcedResults())
        return std::nullopt;
    return TakeForcedResult(method);
}

}  // namespace fmod_host
