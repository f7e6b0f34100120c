// Files that come from outside the game: reading them safely, replacing them
// atomically, and names from outside made safe to put in a path.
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

inline constexpr size_t kMaxSafeFileNameBytes = 80;

/// `name` as one safe path component: ASCII letters, digits, '-', '_' and '.' are
/// kept; every other byte (separators, spaces, NUL, the bytes of non-ASCII or
/// broken UTF-8) becomes '_', and so do leading dots (no hidden file, never "." or
/// ".."). Empty becomes "_". A longer name is cut to kMaxSafeFileNameBytes with a
/// hash of the whole name at the end, so that long names stay apart.
///   SafeFileName("Velda Dash Off") == "Velda_Dash_Off"
///   SafeFileName("../../x") == "___.._x"
std::string SafeFileName(std::string_view name);

}  // namespace dash
