#pragma once

#include <filesystem>
#include <string>

// Watches one file (its inode, whatever name reaches it) for being opened for writing or
// written, through the kernel's file notifications: what a test needs to tell that a drive's own
// image was never written, even through a link.
class WriteWatch {
public:
    explicit WriteWatch(const std::filesystem::path& file);
    ~WriteWatch();
    WriteWatch(const WriteWatch&) = delete;
    WriteWatch& operator=(const WriteWatch&) = delete;

    // What happened to the file since the watch began or since the last call, as words
    // ("written", "opened for writing"); empty when nothing did.
    std::string Events();

private:
    int m_fd;
};
