// GoogleTest's hook for what its embedder provides, for the Windows build. The programs' compilers
// use the system's own threads, whose runtime has no std::mutex or std::condition_variable, the
// two that GoogleTest's Notification is made of. GoogleTest waits on one only in the tests of its
// own threads, which these tests never run: a flag that the waiter polls does.
#pragma once

#include <atomic>

#define GTEST_HAS_NOTIFICATION_ 1

namespace testing::internal {

class Notification {
public:
    Notification() = default;
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;

    void Notify() { m_notified.store(true); }
    void WaitForNotification() {
        while (!m_notified.load()) {
        }
    }

private:
    std::atomic<bool> m_notified{false};
};

}  // namespace testing::internal
