// A player profile's save data, read as the plain and as the wrapped form into a profile that
// holds its preferences. A read that fails leaves the profile as it was; one that succeeds
// holds only stored profile components, and writing the profile gives bytes that read back to
// as many components.

#include "engine/core/io/memory_stream.h"
#include "engine/online/player_profile.h"
#include "fuzz/support/fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void ReadForm(const uint8_t* data, size_t size, bool wrapped)
{
    cPlayerProfile profile;
    profile.MarkMemberOwned();
    profile.GetOrCreate<cUserPreferences>();
    cFixMemoryStream stream(data, size);
    if (!stream.Open(StreamRead))
        return;
    if (!profile.ReadSaveData(stream, wrapped)) {
        if (profile.Components().Count() != 1)
            std::abort();
        return;
    }
    for (cObject* component : profile.Components()) {
        if (!component->IsA(cPlayerProfileComponent::Class()) ||
            (component != profile.Components()[0] && cPlayerProfileComponent::IsNotStored(component->GetClass())))
            std::abort();
    }
    cMemoryStream written;
    if (!written.Open(StreamWrite | StreamNoHeader | StreamBinaryObjects) || !profile.WriteSaveData(written, wrapped))
        return;
    written.Close();
    cPlayerProfile copy;
    copy.MarkMemberOwned();
    cFixMemoryStream again(written.GetBytes().GetData(), written.GetBytes().GetLength());
    if (!again.Open(StreamRead) || !copy.ReadSaveData(again, wrapped) ||
        copy.Components().Count() != profile.Components().Count() - 1)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!FuzzClassesReady())
        return 0;
    ReadForm(data, size, false);
    ReadForm(data, size, true);
    return 0;
}
