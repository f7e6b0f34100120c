// Reading outside files without blocking or trusting their size; atomic replacement.
#include "engine/core/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace dash {

namespace {

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    return "not a regular file";
}

// Closes on every way out.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

bool WriteAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

FileRead ReadRegularFile(const std::string& path, size_t maxBytes, std::string& bytes,
                         std::string& why) {
    bytes.clear();
    why.clear();
    // No-block: opening a FIFO without a writer (or a device) returns at once.
    // No controlling terminal: a tty given as a file must not become ours.
    Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (file.fd < 0) {
        if (errno == ENOENT) {
            why = "is missing";
            return FileRead::Missing;
        }
        why = std::string("cannot be opened (") + std::strerror(errno) + ")";
        return FileRead::Unreadable;
    }
    struct stat st {};
    if (::fstat(file.fd, &st) != 0) {
        why = std::string("cannot be examined (") + std::strerror(errno) + ")";
        return FileRead::Unreadable;
    }
    if (!S_ISREG(st.st_mode)) {
        why = std::string("is ") + KindOf(st.st_mode) + ", not a file";
        return FileRead::NotRegular;
    }
    if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > maxBytes) {
        why = "is " + std::to_string(st.st_size) + " bytes, over the " + std::to_string(maxBytes) +
              " allowed";
        return FileRead::TooLarge;
    }
    // The file may grow after fstat: read one byte past the bound to notice.
    bytes.resize(static_cast<size_t>(st.st_size) + 1);
    size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (bytes.size() > maxBytes) break;
            bytes.resize(std::min(maxBytes + 1, bytes.size() * 2));
        }
        ssize_t n = ::read(file.fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::string("cannot be read (") + std::strerror(errno) + ")";
            bytes.clear();
            return FileRead::Unreadable;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    if (got > maxBytes) {
        why = "grew over the " + std::to_string(maxBytes) + " bytes allowed while being read";
        bytes.clear();
        return FileRead::TooLarge;
    }
    bytes.resize(got);
    return FileRead::Read;
}

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes, std::string& why) {
    namespace fs = std::filesystem;
    why.clear();
    // mkstemp: a new name each call, created exclusively, so two processes (or two
    // saves) never write into the same temporary file.
    std::string temp = path + ".tmp.XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) {
        why =
            std::string("cannot create a temporary file beside it (") + std::strerror(errno) + ")";
        return false;
    }
    temp = name.data();
    bool ok = WriteAll(fd, bytes);
    if (!ok) why = std::string("writing failed (") + std::strerror(errno) + ")";
    // On disk before the rename makes it the file.
    if (ok && ::fsync(fd) != 0) {
        why = std::string("flushing failed (") + std::strerror(errno) + ")";
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        why = std::string("closing failed (") + std::strerror(errno) + ")";
        ok = false;
    }
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
        why = std::string("cannot be replaced (") + std::strerror(errno) + ")";
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // The rename is durable once the folder's entry is on disk. Some file systems
    // cannot flush a folder; the file is in place either way.
    fs::path folder = fs::path(path).parent_path();
    if (folder.empty()) folder = ".";
    Descriptor dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd >= 0) ::fsync(dir.fd);
    return true;
}

std::string SafeFileName(std::string_view name) {
    std::string safe;
    safe.reserve(name.size());
    for (char c : name) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
        safe += kept ? c : '_';
    }
    for (char& c : safe) {
        if (c != '.') break;
        c = '_';
    }
    if (safe.empty()) safe = "_";
    if (safe.size() > kMaxSafeFileNameBytes) {
        // FNV-1a of the whole name, as 16 hex digits after a '-'.
        uint64_t hash = 1469598103934665603ull;
        for (char c : name) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 1099511628211ull;
        }
        char tail[18];
        std::snprintf(tail, sizeof tail, "-%016llx", static_cast<unsigned long long>(hash));
        safe.resize(kMaxSafeFileNameBytes - 17);
        safe += tail;
    }
    return safe;
}

}  // namespace dash
