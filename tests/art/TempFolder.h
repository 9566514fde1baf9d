// A fresh temporary folder for one test, removed with everything in it afterwards.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace art_test {

struct TempFolder {
    TempFolder()
        : path(std::filesystem::temp_directory_path() /
               ("tavrel-art-" + std::to_string(::getpid()) + "-" + std::to_string(serial++)))
    {
        // A killed run with the same process id may have left this folder behind.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder()
    {
        // A destructor that throws would end the program, so removal errors go here.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    // A copy's destructor would remove the folder while the other still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const
    {
        std::ofstream(path / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<std::uint8_t> Read(const std::filesystem::path& name) const
    {
        // A file that cannot be opened reads as empty.
        std::ifstream in(path / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Inline, so all test files of one program share the counter and names do not repeat.
    static inline int serial = 0;
    std::filesystem::path path;
};

} // namespace art_test
