#pragma once

#include <optional>
#include <string>

#include "floppy/Fat12.h"

// Long names as other systems store them beside an 8.3 entry: a run of entries of attribute 0x0F
// right before it, the last part first. Each holds 13 UCS-2 characters and the checksum of the
// 11 name bytes of the entry it belongs to, so a run left over from a deleted or renamed file is
// told apart from the entry's own:
//
//     byte  0      order: 1, 2, ... up to the first part of the name, which is 0x40 | n
//     bytes 1-10   characters 1-5        byte 11  0x0F      byte 13  checksum
//     bytes 14-25  characters 6-11       bytes 28-31  characters 12-13
//
// The name ends at a character 0x0000 (then 0xFFFF fill) or at the end of the last part.
namespace fat12 {

// The checksum of the 11 name bytes that a long-name entry carries.
BYTE ShortNameChecksum(const DirEntry& entry);

// A long name as the program's text: its Windows-1252 bytes; where Windows-1252 lacks a letter
// of it, on a system whose names are UTF-8 the name's own UTF-8 bytes (as the program's text
// holds such a system path), elsewhere that letter as "_".
CString LongNameBytes(const std::u16string& name);

// True when typed (the program's text, as LongNameBytes makes it) names the long name as FAT
// compares names: character by character, each in the upper case that the system gives it.
bool NamesLongName(const CString& typed, const std::u16string& name);

// Gathers the long-name entries of one directory as a walk meets them.
class LongNameCollector {
public:
    // An entry of the directory, in order. Any entry that is not part of a run ends the run,
    // after NameFor has had the chance to take it.
    void Feed(const DirEntry& entry);
    // The long name gathered for the entry that has just been fed, as LongNameBytes gives it: when
    // a whole run, parts 1 to n, stood right before it with its checksum. None otherwise.
    std::optional<CString> NameFor(const DirEntry& entry) const;
    // The same name in the characters the directory holds.
    std::optional<std::u16string> CharsFor(const DirEntry& entry) const;

private:
    std::u16string m_name;  // the parts gathered, in the order of the name
    int m_expected = 0;     // the order of the next part; 0 when the run is whole or broken
    int m_parts = 0;        // how many parts the run has
    BYTE m_checksum = 0;
    bool m_whole = false;    // parts n down to 1 were all met
    bool m_forNext = false;  // the run ended right before the last entry fed
};

// Gathers the long-name entries that a deleted file left in one directory, as a walk meets
// them. Deleting a file puts the deleted mark in the first byte of each of its entries, over
// each part's order, so a run of marked parts right before the deleted 8.3 entry is read nearest
// first, as parts 1, 2 and on, while they carry one checksum.
class DeletedLongNameCollector {
public:
    // An entry of the directory, in order; any entry that is not a marked part ends the run,
    // after NameFor has had the chance to take it.
    void Feed(const DirEntry& entry);
    // The long name gathered for the deleted entry just fed, as LongNameCollector gives one: when
    // a run stood right before it whose characters end as a name's do (a 0x0000 and 0xFFFF fill
    // in its last part; a name without an end only where it ends in the entry's extension), and
    // whose checksum is that of the entry's 11 name bytes with a first byte (the one the mark
    // took) that fits the name. None otherwise.
    std::optional<CString> NameFor(const DirEntry& entry) const;
    // The same name in the characters the directory holds.
    std::optional<std::u16string> CharsFor(const DirEntry& entry) const;

private:
    std::u16string m_name;  // the parts gathered, in the order of the name
    int m_parts = 0;
    BYTE m_checksum = 0;
    bool m_forNext = false;  // the run ended right before the last entry fed
};

}  // namespace fat12
