#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/system/Folder.h"

namespace sys {

// Whether a system path leads to a file that nothing may replace (a drive's own file), or names
// one that another file of the run is to take.
using Protected = std::function<bool(const std::string& path)>;

// An output file written as a new file beside the name it is for, which takes that name when it
// is committed: no file that exists is ever opened for writing, so a hard link planted under the
// name is replaced rather than written through, and what the name held stays whole until the
// new file is complete. Nothing is ever made under a name that leads to a protected file.
class Replacement {
public:
    // The new file for target (a system path, bare or not). Refused (errno set) when target
    // exists as anything but a plain file, or leads to a file that isProtected names.
    static std::optional<Replacement> Begin(const std::string& target, Protected isProtected);
    // The same for the name target inside folder, which the replacement holds until it is
    // committed.
    static std::optional<Replacement> Begin(std::shared_ptr<const Folder> folder,
                                            const std::string& target, Protected isProtected);

    Replacement(Replacement&& other) noexcept;
    Replacement& operator=(Replacement&&) = delete;
    Replacement(const Replacement&) = delete;
    ~Replacement();

    // The new file's descriptor, open for writing.
    int Fd() const { return m_fd; }
    // Flushes and closes the new file and renames it over the target, replacing a plain file;
    // what was written stays, as a partly written file would. False (errno set) when that fails:
    // the new file is then removed. Does nothing a second time.
    // Without the flush, the data reaches the device when the system gets to it (a batch of
    // outputs flushes the file system once at its end).
    // An output that is not whole (its run failed, was cancelled or interrupted, or its flush
    // failed, as on a full disk) never takes the place of a file at the target: it is kept beside
    // it as "TARGET.partial" ("TARGET.partial-2", ... when that is taken), which KeptAs names;
    // where nothing had the name, it takes the name as a whole one does. A replacement destroyed
    // without a commit is not whole.
    enum class Flush { Yes, No };
    enum class Whole { Yes, No };
    bool Commit(Flush flush = Flush::Yes, Whole whole = Whole::Yes);
    // The name in the target's folder that an output that was not whole was kept under, beside
    // the file that the target holds; empty when none was.
    const std::string& KeptAs() const { return m_keptAs; }

private:
    Replacement(int fd, std::shared_ptr<const Folder> folder, std::string temporary,
                std::string target, Protected isProtected);
    // Gives the new file the first partial name beside the target that nothing holds.
    bool KeepBeside();

    int m_fd;
    std::shared_ptr<const Folder> m_folder;
    std::string m_temporary;  // names inside the folder
    std::string m_target;
    Protected m_isProtected;
    std::string m_keptAs;
};

}  // namespace sys
