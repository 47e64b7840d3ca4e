// What the process is started with: its argument text and its current
// directory, in the form the driver reads them.
#ifndef GAKUFU_PLATFORM_PROCESS_H_
#define GAKUFU_PLATFORM_PROCESS_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace gakufu {

// The arguments after the program's own name, in UTF-8. On Windows they
// are split from the command line as the C runtime splits them (quotes and
// escapes resolved, blanks before a redirection dropped), whichever
// runtime the program is linked with.
std::vector<std::string> Arguments(int argc, char** argv);

// The folder for a report made to be read at once and thrown away, with a
// trailing separator ("" if unknown).
std::string TemporaryDirPrefix();

// Where the installer put the program, with a trailing separator: on
// Windows the folder its uninstaller registration names ("" when gakufu
// was never installed); elsewhere "".
std::string InstalledProgramDirPrefix();

// Settles how the process meets the system's signals: a file-size limit
// or a closed pipe then shows as a failed write, reported like any other,
// instead of ending the program before it can say so. Where it can, also
// keeps the memory the process frees for its next buffers.
void PrepareProcess();

// Readies the memory for a run that will hold about `bytes` at its
// largest: where the system offers large pages, that much of the heap is
// given them, so that touching it costs a page fault for every two
// megabytes instead of every four kilobytes. A small run, or one whose
// memory cannot be had now, is left as it is.
void PrepareHeap(std::size_t bytes);

// The current directory followed by the path separator ("" if unknown).
std::string CurrentDirPrefix();

// The folder of the running program, with a trailing separator ("" if
// unknown).
std::string ProgramDirPrefix();

}  // namespace gakufu

#endif  // GAKUFU_PLATFORM_PROCESS_H_
