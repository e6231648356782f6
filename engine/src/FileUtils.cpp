/*
 * File access for the engine: locating resources, listing and reading them, and replacing files in
 * one step. Existence checks, listing and reading resolve names through fullPathForFilename, while
 * creating, removing, renaming and writing take the path as given. The mutex guards the writable
 * path, resource root, search paths and fault hook; methods copy what they need under it and do
 * their disk work after releasing it. Most failures come back as false or an empty optional, often
 * with a warning in the log.
 */
#include "engine/FileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "engine/Log.h"

namespace engine {

namespace {

constexpr const char* kTag = "FILE";
constexpr const char* kAppFolder = "velmoria-poker/";

// An empty folder stays empty, since adding a slash would turn it into the file system root.
std::string withSlash(std::string_view dir) {
    std::string s(dir);
    if (!s.empty() && s.back() != '/') {
        s.push_back('/');
    }
    return s;
}

bool isAbsolute(std::string_view path) { return !path.empty() && path.front() == '/'; }

// "a/b.txt" gives "a", "/x" gives "/", and a bare "x" gives ".", so the result can always be
// opened as a folder name.
std::string parentOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    if (slash == 0) {
        return "/";
    }
    return path.substr(0, slash);
}

bool statIs(const std::string& path, mode_t type) {
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file counts as a file.
    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == type;
}

std::string uniqueTempName(const std::string& target) {
    // One generator per thread, so no lock is needed.
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".tmp%016llx",
                  static_cast<unsigned long long>(rng()));
    // The temporary name stays in the target's folder, because rename cannot move a file across
    // file systems.
    return target + suffix;
}

// write() until done; EINTR is retried.
bool writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // write may take fewer bytes than offered, so the loop goes on from where it stopped.
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

const char* writeStepName(WriteStep step) {
    switch (step) {
        case WriteStep::Open: return "open";
        case WriteStep::Write: return "write";
        case WriteStep::Sync: return "sync";
        case WriteStep::Close: return "close";
        case WriteStep::Rename: return "rename";
    }
    return "?";
}

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

FileUtils::FileUtils() : writablePath_(defaultWritablePath()) {}

std::string FileUtils::defaultWritablePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative value is ignored and the next choice is tried. With HOME set to /home/u, the
    // result is /home/u/.local/share/ followed by kAppFolder.
    if (xdg != nullptr && isAbsolute(xdg)) {
        return withSlash(xdg) + kAppFolder;
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && isAbsolute(home)) {
        return withSlash(home) + ".local/share/" + kAppFolder;
    }
    // No usable home: keep data next to the process rather than nowhere.
    return std::string("./") + kAppFolder;
}

std::string FileUtils::getWritablePath() const {
    std::lock_guard lock(mutex_);
    return writablePath_;
}

void FileUtils::setWritablePath(std::string_view dir) {
    std::lock_guard lock(mutex_);
    // An empty argument restores the default.
    writablePath_ = dir.empty() ? defaultWritablePath() : withSlash(dir);
}

std::string FileUtils::getResourceRoot() const {
    std::lock_guard lock(mutex_);
    return resourceRoot_;
}

void FileUtils::setResourceRoot(std::string_view dir) {
    std::lock_guard lock(mutex_);
    resourceRoot_ = withSlash(dir);
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard lock(mutex_);
    return searchPaths_;
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
    // The slashes matter because fullPathForFilename joins folder and name without adding one.
    // Duplicates are kept here, unlike in addSearchPath.
    for (auto& p : paths) {
        p = withSlash(p);
    }
    std::lock_guard lock(mutex_);
    searchPaths_ = std::move(paths);
}

void FileUtils::addSearchPath(std::string_view path, bool front) {
    std::lock_guard lock(mutex_);
    const auto p = withSlash(path);
    // Compared after the slash is added, so "img" and "img/" count as the same. A path already
    // listed keeps its place, even when front is true.
    if (std::find(searchPaths_.begin(), searchPaths_.end(), p) != searchPaths_.end()) {
        return;
    }
    if (front) {
        searchPaths_.insert(searchPaths_.begin(), p);
    } else {
        searchPaths_.push_back(p);
    }
}

std::string FileUtils::fullPathForFilename(std::string_view filename) const {
    if (filename.empty() || isAbsolute(filename)) {
        return std::string(filename);
    }
    std::string root;
    std::vector<std::string> paths;
    {
        std::lock_guard lock(mutex_);
        // Copied so that the stat calls below run without holding the lock.
        root = resourceRoot_;
        paths = searchPaths_;
    }
    for (const auto& dir : paths) {
        // With root "/res/" and search path "hd/", "a.png" is tried as "/res/hd/a.png". The first
        // path that exists as a file or folder wins.
        std::string candidate = (isAbsolute(dir) ? dir : root + dir);
        candidate.append(filename);
        if (statIs(candidate, S_IFREG) || statIs(candidate, S_IFDIR)) {
            return candidate;
        }
    }
    // Nothing matched: the path under the root is returned without a check, so the caller's own
    // open reports a missing file.
    return root + std::string(filename);
}

bool FileUtils::isFileExist(std::string_view path) const {
    return !path.empty() && statIs(fullPathForFilename(path), S_IFREG);
}

bool FileUtils::isDirectoryExist(std::string_view path) const {
    return !path.empty() && statIs(fullPathForFilename(path), S_IFDIR);
}

bool FileUtils::createDirectory(std::string_view path, mode_t mode) const {
    if (path.empty()) {
        return false;
    }
    const std::string full(path);
    // Walk every prefix ending before a '/', then the whole path.
    for (size_t pos = 1; pos <= full.size(); ++pos) {
        if (pos != full.size() && full[pos] != '/') {
            continue;
        }
        const std::string prefix = full.substr(0, pos);
        // For "a/b/c" this makes "a", "a/b" and "a/b/c". Existing entries are accepted, whatever
        // their type, which is why the final path is checked after the loop. Starting pos at 1
        // avoids an empty prefix for absolute paths.
        if (::mkdir(prefix.c_str(), mode) != 0 && errno != EEXIST) {
            ENGINE_LOG_WARN(kTag, "cannot create folder %s: %s", prefix.c_str(), std::strerror(errno));
            return false;
        }
    }
    if (!statIs(full, S_IFDIR)) {
        ENGINE_LOG_WARN(kTag, "not a folder: %s", full.c_str());
        return false;
    }
    return true;
}

std::optional<std::vector<std::string>> FileUtils::listFiles(std::string_view dir) const {
    const std::string full = fullPathForFilename(dir);
    DIR* d = ::opendir(full.c_str());
    if (d == nullptr) {
        // An empty optional means the folder could not be opened; an empty folder gives an empty
        // list.
        return std::nullopt;
    }
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) {
            continue;
        }
        names.emplace_back(e->d_name);
    }
    ::closedir(d);
    // readdir promises no order, so sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

bool FileUtils::removeFile(std::string_view path) const {
    // A string_view need not end in a null byte, which unlink requires.
    const std::string p(path);
    return ::unlink(p.c_str()) == 0;
}

bool FileUtils::renameFile(std::string_view from, std::string_view to) const {
    const std::string f(from);
    const std::string t(to);
    if (::rename(f.c_str(), t.c_str()) != 0) {
        ENGINE_LOG_WARN(kTag, "cannot rename %s to %s: %s", f.c_str(), t.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

std::optional<std::string> FileUtils::readFile(std::string_view path) const {
    const std::string full = fullPathForFilename(path);
    const int fd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    std::string bytes;
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Logged before close, which could overwrite errno.
            ENGINE_LOG_WARN(kTag, "cannot read %s: %s", full.c_str(), std::strerror(errno));
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        bytes.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return bytes;
}

void FileUtils::setFaultHook(FaultHook hook) {
    std::lock_guard lock(mutex_);
    faultHook_ = std::move(hook);
}

bool FileUtils::injectFault(WriteStep step, const std::string& path) const {
    FaultHook hook;
    {
        std::lock_guard lock(mutex_);
        // The hook runs on a copy outside the lock, so it can call back into this object without a
        // deadlock.
        hook = faultHook_;
    }
    if (hook && hook(step, path)) {
        // Gives the simulated failure an errno, so fail logs it like a real one.
        errno = EIO;
        return true;
    }
    return false;
}

bool FileUtils::writeFileAtomically(std::string_view path, std::string_view bytes,
                                    const WriteOptions& options) const {
    // The bytes go to a temporary file that is then renamed over the target, so readers see either
    // the old content or the complete new one. A failure on the way leaves the old target in
    // place, provided tempPath names a different file.
    const std::string target(path);
    const std::string temp = options.tempPath.empty() ? uniqueTempName(target) : options.tempPath;

    // Set only once open has succeeded, so a failed open does not unlink a file this call never
    // opened.
    bool created = false;
    int fd = -1;
    auto fail = [&](WriteStep step, int openFd) {
        // Saved first, because the logging, close and unlink calls may change errno.
        const int err = errno;
        ENGINE_LOG_WARN(kTag, "write of %s failed at %s: %s", target.c_str(), writeStepName(step),
                        std::strerror(err));
        if (openFd >= 0) {
            ::close(openFd);
        }
        if (created) {
            ::unlink(temp.c_str());
        }
        return false;
    };
    if (injectFault(WriteStep::Open, target)) {
        return fail(WriteStep::Open, fd);
    }
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, options.mode);
    if (fd < 0) {
        return fail(WriteStep::Open, fd);
    }
    created = true;
    // A stricter mode than the umask allows for must hold exactly (key files).
    if ((options.mode & 077) == 0 && ::fchmod(fd, options.mode) != 0) {
        // open applies the mode only when it creates the file, so a leftover temporary file would
        // otherwise keep its old bits. 0600 & 077 is 0, so fchmod runs; 0644 leaves 044 and skips
        // it.
        return fail(WriteStep::Open, fd);
    }
    if (injectFault(WriteStep::Write, target) || !writeAll(fd, bytes)) {
        return fail(WriteStep::Write, fd);
    }
    // The data must reach the disk before the rename, or a crash could leave the target name on
    // incomplete content.
    if (options.sync && (injectFault(WriteStep::Sync, target) || ::fsync(fd) != 0)) {
        return fail(WriteStep::Sync, fd);
    }
    // Asked before the real close, which still runs, so a simulated fault does not leak the
    // descriptor.
    const bool closeFault = injectFault(WriteStep::Close, target);
    if (::close(fd) != 0 || closeFault) {
        if (closeFault) {
            // The close in between may have changed errno.
            errno = EIO;
        }
        // Passes -1 because the descriptor must not be closed a second time.
        return fail(WriteStep::Close, -1);
    }
    if (injectFault(WriteStep::Rename, target) || ::rename(temp.c_str(), target.c_str()) != 0) {
        return fail(WriteStep::Rename, -1);
    }
    if (options.sync) {
        // Make the rename itself durable; failure here loses nothing already
        // renamed, so it is not reported.
        const int dfd = ::open(parentOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            ::fsync(dfd);
            ::close(dfd);
        }
    }
    return true;
}

}  // namespace engine
