#include "tools/data_file.h"

#include <fstream>

bool WriteFileAtomically(const std::filesystem::path& output, const uint8_t* bytes, std::size_t size)
{
    std::filesystem::path temporary = output;
    temporary += ".tmp";
    std::error_code error;
    if (output.has_parent_path())
        std::filesystem::create_directories(output.parent_path(), error);
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
        if (!file.flush()) {
            std::filesystem::remove(temporary, error);
            return false;
        }
    }
    std::filesystem::rename(temporary, output, error);
    return !error;
}
