#pragma once
// File helpers: the writable folder, the resource search paths, existence
// checks, folder creation and listing, whole-file reads and atomic writes.
//
// The writable folder defaults to a per-user folder
// ("$XDG_DATA_HOME/velmoria-poker/", else "~/.local/share/velmoria-poker/");
// the app overrides it from --data-dir and tests point it at a temp folder.
// Folder paths handed out always end with '/'.
//
// Thread-safe: worker threads (downloads) write files while the game thread
// reads paths.
#include <sys/types.h>

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The steps of an atomic write, named so a test can make one of them fail.
enum class WriteStep { Open, Write, Sync, Close, Rename };

const char* writeStepName(WriteStep step);

struct WriteOptions {
    // Permission bits of the new file (before the umask for 0644; exact for
    // stricter modes such as 0600, which are applied with fchmod).
    mode_t mode = 0644;
    // Temporary file to write first. Empty: a unique name next to the target.
    // Callers whose readers fall back to a known temporary name pass it here.
    std::string tempPath;
    // fsync the file before the rename (and the folder after it).
    bool sync = true;
};

class FileUtils {
public:
    static FileUtils* getInstance();

    // The per-user default writable folder, derived from the environment.
    static std::string defaultWritablePath();

    // The writable folder, ending with '/'. Not created here; createDirectory
    // it before writing (Settings does).
    std::string getWritablePath() const;
    // Empty restores the default. A trailing '/' is added when missing.
    void setWritablePath(std::string_view dir);

    // Root that relative resource names and relative search paths start from
    // (default: the current directory, "").
    std::string getResourceRoot() const;
    void setResourceRoot(std::string_view dir);

    // Folders searched in order for relative names, each relative to the
    // resource root unless absolute.
    std::vector<std::string> getSearchPaths() const;
    void setSearchPaths(std::vector<std::string> paths);
    void addSearchPath(std::string_view path, bool front = false);

    // Absolute names come back unchanged. A relative name is looked up in the
    // search paths, then in the resource root; the first existing file wins.
    // Not found: the name under the resource root (which does not exist), so
    // callers get a path whose open fails rather than an empty string.
    std::string fullPathForFilename(std::string_view filename) const;

    // Relative names are resolved with fullPathForFilename.
    bool isFileExist(std::string_view path) const;
    bool isDirectoryExist(std::string_view path) const;

    // Creates the folder and any missing parents. True when it exists afterwards.
    bool createDirectory(std::string_view path, mode_t mode = 0755) const;

    // Names in the folder (no "." or ".."), sorted; nullopt when the folder
    // cannot be opened, so callers can tell "empty" from "unreadable".
    std::optional<std::vector<std::string>> listFiles(std::string_view dir) const;

    bool removeFile(std::string_view path) const;
    bool renameFile(std::string_view from, std::string_view to) const;

    // The whole file as bytes; nullopt when it cannot be opened or read.
    std::optional<std::string> readFile(std::string_view path) const;

    // Writes the temporary file, syncs it, closes it and renames it over
    // `path`. On any failure the temporary file is removed, the old file is
    // left as it was, a line is logged and false is returned.
    bool writeFileAtomically(std::string_view path, std::string_view bytes,
                             const WriteOptions& options = {}) const;

    // Test hook: called before each step of an atomic write with the target
    // path; returning true makes that step fail as if the system call had.
    using FaultHook = std::function<bool(WriteStep step, const std::string& path)>;
    void setFaultHook(FaultHook hook);

private:
    FileUtils();
    bool injectFault(WriteStep step, const std::string& path) const;

    mutable std::mutex mutex_;
    std::string writablePath_;
    std::string resourceRoot_;
    std::vector<std::string> searchPaths_;
    FaultHook faultHook_;
};

}  // namespace engine
