// Files that come from outside the game: reading them safely, replacing them
// atomically.
//
//   std::string bytes, why;
//   if (ReadRegularFile(path, 64 * 1024, bytes, why) != FileRead::Read)
//       Log::Info("Settings: {} {}; starting empty", path, why);
//
// ReadRegularFile never blocks and never trusts a size it has not checked: it opens
// without blocking (a FIFO or a device answers at once), asks the open file what it
// is, and reads only a regular file no larger than the caller's bound.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dash {

enum class FileRead {
    Read,        ///< `bytes` holds the whole file
    Missing,     ///< nothing at that path
    NotRegular,  ///< a directory, FIFO, socket or device
    TooLarge,    ///< a regular file over the bound
    Unreadable,  ///< no permission, an I/O error ...
};

/// Reads the regular file at `path` if it holds at most `maxBytes`. Otherwise
/// `bytes` is empty and `why` says what was found, as a phrase that follows the
/// path in a log line ("is a directory", "is 3000000 bytes, over the 65536 allowed").
FileRead ReadRegularFile(const std::string& path, size_t maxBytes, std::string& bytes,
                         std::string& why);

/// Replaces `path` with `bytes`: a temporary file unique to this call beside it,
/// written and flushed to disk, renamed over `path`, then the folder flushed, so
/// a crash at any point leaves either the old or the new file. False (with `why`)
/// when it cannot; the old file is then untouched and no temporary file is left.
bool ReplaceFileAtomically(const std::string& path, std::string_view bytes, std::string& why);

}  // namespace dash
