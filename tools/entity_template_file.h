#pragma once
// The data tools' entity templates: a ".base" file in the text form loaded into an entity
// template resource of the given name.

#include <filesystem>
#include <string>

class cEntityResource;

// The loaded resource (the caller owns it), or null when the file cannot be read or loaded.
cEntityResource* LoadEntityTemplate(const std::filesystem::path& file, const std::string& name);
