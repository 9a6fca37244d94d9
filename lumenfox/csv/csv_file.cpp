#include "lumenfox/csv/csv_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <system_error>

#include "engine/core/errors.hpp"
#include "lumenfox/csv/huge_pages.hpp"

namespace Lumenfox::Csv {

namespace {

[[noreturn]] void FailIo(int error) { throw engine::IoError(std::system_category().message(error)); }

// Closes a descriptor on every path out of a scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }
    // Closes now, reporting the error that a late write-back may surface.
    int Close() {
        int rc = ::close(fd_);
        fd_ = -1;
        return rc == 0 ? 0 : errno;
    }

private:
    int fd_;
};

// Writes everything or returns the error number.
int WriteAll(int fd, std::string_view content) {
    while (!content.empty()) {
        ssize_t n = ::write(fd, content.data(), content.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        content.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

void WriteInPlace(const std::string& path, std::string_view content) {
    FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
    if (fd.Get() < 0) FailIo(errno);
    if (int error = WriteAll(fd.Get(), content)) FailIo(error);
    if (int error = fd.Close()) FailIo(error);
}

void ReplaceAtomically(const std::string& target, const struct stat& original, std::string_view content) {
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string temp = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + "." + name +
                       ".tmp-XXXXXX";
    FileDescriptor fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.Get() < 0) FailIo(errno);
    int error = 0;
    if (::fchmod(fd.Get(), original.st_mode & 07777) != 0) error = errno;
    if (error == 0 && (original.st_uid != ::geteuid() || original.st_gid != ::getegid())) {
        (void)!::fchown(fd.Get(), original.st_uid, original.st_gid);  // best effort: keeps the owner when allowed
    }
    if (error == 0) error = WriteAll(fd.Get(), content);
    if (error == 0 && ::fsync(fd.Get()) != 0) error = errno;
    if (error == 0) error = fd.Close();
    if (error == 0 && ::rename(temp.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        FailIo(error);
    }
    // Make the rename itself durable; a folder that cannot be synced still holds the new file.
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0) (void)::fsync(dir.Get());
}

}  // namespace

bool FileExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string ReadWholeFile(const std::string& path) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) FailIo(errno);
    struct stat st {};
    // Files under /proc report size 0, so the size is only a hint; read until the end.
    std::size_t capacity = 4096;
    if (::fstat(fd.Get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        capacity = static_cast<std::size_t>(st.st_size) + 1;  // + 1 to see the end in one pass
    }
    std::string text;
    text.reserve(capacity);
    AdviseHugePages(text.data(), text.capacity());
    text.resize(capacity);
    std::size_t used = 0;
    for (;;) {
        if (used == text.size()) text.resize(text.size() * 2);
        ssize_t n = ::read(fd.Get(), text.data() + used, text.size() - used);
        if (n < 0) {
            if (errno == EINTR) continue;
            FailIo(errno);
        }
        if (n == 0) break;
        used += static_cast<std::size_t>(n);
    }
    text.resize(used);
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    return text;
}

void ReplaceWholeFile(const std::string& path, std::string_view content) {
    // Replace the file a symbolic link points to, not the link.
    std::string target = path;
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
        target = resolved;
        std::free(resolved);
    }
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        ReplaceAtomically(target, st, content);
    } else {
        WriteInPlace(target, content);
    }
}

}  // namespace Lumenfox::Csv
