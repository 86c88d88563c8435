/*
 * Sums up in a few words what the kernel's inotify records tell of one file. The constructor sets
 * the watch, records queue up from then on, and Events empties the queue, so that a call tells
 * only of what came after the one before.
 */
#include "tests/support/WriteWatch.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

WriteWatch::WriteWatch(const std::filesystem::path& file)
    : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    // IN_CLOSE_WRITE comes for every close of a descriptor that was opened for writing, even
    // one that wrote nothing.
    if (m_fd < 0 || inotify_add_watch(m_fd, file.c_str(), IN_MODIFY | IN_CLOSE_WRITE) < 0) {
        ADD_FAILURE() << "cannot watch " << file << ": " << std::strerror(errno);
    }
}

WriteWatch::~WriteWatch() {
    if (m_fd >= 0) {
        close(m_fd);
    }
}

std::string WriteWatch::Events() {
    std::string events;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        // The descriptor does not block: an empty queue gives -1 here and ends the loop.
        const ssize_t got = read(m_fd, buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            const char* word = (event->mask & IN_MODIFY) ? "written" : "opened for writing";
            if (events.find(word) == std::string::npos) {
                events += events.empty() ? word : std::string(", ") + word;
            }
            // The name's len bytes follow the fixed part of a record.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return events;
}
