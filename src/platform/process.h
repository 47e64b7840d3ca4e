// What the process is started with: its argument text and its current
// directory, in the form the driver reads them.
#ifndef GAKUFU_PLATFORM_PROCESS_H_
#define GAKUFU_PLATFORM_PROCESS_H_

#include <string>
#include <string_view>

namespace gakufu {

// Everything after the program's own name as one UTF-8 text: the arguments
// joined by single blanks. On Windows they are split from the command line
// as the C runtime splits them (quotes and escapes resolved).
std::string ArgumentText(int argc, char** argv);

// Settles how the process meets the system's signals: a file-size limit
// or a closed pipe then shows as a failed write, reported like any other,
// instead of ending the program before it can say so. Where it can, also
// keeps the memory the process frees for its next buffers.
void PrepareProcess();

// Where the program has no console of its own (a Windows program without
// a window), joins the console it was started from, if any, so that
// WriteStandardText reaches it; elsewhere does nothing.
void AttachParentConsole();

// Writes UTF-8 text to stdout or stderr. A Windows console is given the
// characters themselves, whatever its code page; a file or a pipe gets
// the UTF-8 bytes.
void WriteStandardText(std::string_view text, bool to_stderr);

// The current directory followed by the path separator ("" if unknown).
std::string CurrentDirPrefix();

// The folder of the running program, with a trailing separator ("" if
// unknown).
std::string ProgramDirPrefix();

}  // namespace gakufu

#endif  // GAKUFU_PLATFORM_PROCESS_H_
