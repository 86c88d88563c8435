#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A fresh directory that is the current directory for the life of the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // The bytes of a file in the directory; empty when it does not exist.
    std::vector<unsigned char> Read(const std::string& name) const;
    bool Exists(const std::string& name) const;
    // The names of the directory's entries, sorted.
    std::vector<std::string> Names() const;

private:
    std::filesystem::path m_path;
    std::filesystem::path m_previous;
};
