// Test helpers for the host's tests: a temporary folder and a temporary environment variable.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace hosttest {

// A fresh folder under the system's temporary folder, removed with the object.
struct TempFolder {
    std::filesystem::path Path;
    TempFolder()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tavrel-host-XXXXXX").string();
        Path = mkdtemp(pattern.data());
    }
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(Path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
};

// Sets an environment variable for the life of the object.
struct EnvVar {
    std::string Name;
    std::optional<std::string> Old;
    EnvVar(const char* name, const std::string& value) : Name(name)
    {
        if (const char* v = std::getenv(name))
            Old = v;
        setenv(name, value.c_str(), 1);
    }
    ~EnvVar()
    {
        if (Old)
            setenv(Name.c_str(), Old->c_str(), 1);
        else
            unsetenv(Name.c_str());
    }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;
};

} // namespace hosttest
