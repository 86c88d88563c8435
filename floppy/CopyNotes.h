#pragma once

#include <functional>
#include <string>
#include <vector>

#include "floppy/CopyReport.h"
#include "floppy/DirectoryWalk.h"
#include "platform/Types.h"

// What a copy or a listing met, said in words: quorvane-cli prints each line as a note, the
// wizards add them after their own box texts. One wording for both, so they never tell a
// damaged file differently.
namespace fat12 {

// The byte ranges of the output that are filler, such as "512-1023,2048-2559"; empty for none.
std::string FillerRanges(const CopyReport& report);

// Whether the caller has said in a line of its own that the copy reached a bound of the disk (a
// short undeletion says how much it could gather), so that the lines do not say it again.
enum class EndNoted { No, Yes };

// One line each for what the copy met that makes the output untrustworthy, and for where it
// stopped short (a bound reached only when that is not noted already); none for a whole copy.
// seeListing is the command a user can run to see the listing ("quorvane-cli list").
std::vector<std::string> CopyWarnings(const CopyReport& report, const std::string& seeListing,
                                      EndNoted endNoted = EndNoted::No);

// The line for an output that was not whole, kept beside the earlier file of its name; none when
// it was not kept so.
std::vector<std::string> KeptLines(const CopyReport& report);
// The same for any output: name as the run names it, keptAs the name it was kept under.
std::string KeptNote(const std::string& name, const std::string& keptAs);

// text with lines after it, an empty line between them and each line on a line of its own;
// text alone when there are none.
CString WithLines(const CString& text, const std::vector<std::string>& lines);

// One line each for what kept files from a listing; none for a whole listing. verb says what a
// typed path there still does ("recovers"); shown spells a path of the disk for the reader.
std::vector<std::string> WalkDamageLines(const WalkDamage& damage, bool rootRead,
                                         const std::string& verb,
                                         const std::function<std::string(const CString&)>& shown);

// A directory as a reader names it: its path without filling spaces, "\\" for the root.
CString DirectoryPath(const CString& directory);

// The word that names why a gap left its directory out, for reports ("too-deep").
const char* GapWord(Gap::Kind kind);

}  // namespace fat12
