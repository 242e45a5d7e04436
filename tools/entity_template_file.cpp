#include "tools/entity_template_file.h"

#include "engine/core/io/memory_stream.h"
#include "engine/world/entity/entity_resource.h"

#include <fstream>
#include <iterator>

cEntityResource* LoadEntityTemplate(const std::filesystem::path& file, const std::string& name)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return nullptr;
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    auto* resource = static_cast<cEntityResource*>(cClassRecord::CreateInstance(cEntityResource::Class(), 0));
    if (resource == nullptr)
        return nullptr;
    resource->SetName(cString(name.c_str()));
    cFixMemoryStream stream(text.data(), text.size());
    if (!stream.Open(StreamRead | StreamNoHeader) || !resource->Load(stream)) {
        resource->Destroy();
        return nullptr;
    }
    return resource;
}
