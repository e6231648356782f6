/*
 * Exercises file access on real temporary folders: the choice of writable folder, creating and
 * listing folders, looking up resources along search paths, and atomic writes with failures forced
 * at each step. The tests share one FileUtils instance, so the writable path, resource root,
 * search paths and fault hook set on it are process-wide state. Tests that expect a failed write
 * also capture the log and look for the step that failed.
 */
#include "engine/FileUtils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "support/TempDir.h"
#include "engine/Log.h"

namespace {

using engine::FileUtils;
using engine::WriteStep;

// The folder must already exist, since a stream does not create it. The temporary stream closes at
// the end of the statement, so the file is complete on return.
void put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Masks off the file type and keeps the permission bits along with setuid, setgid and sticky. The
// struct starts zeroed, so a failed stat yields mode 0 as well as a test failure.
mode_t modeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

TEST(FileUtilsTest, DefaultWritableFolderIsPerUser) {
    ::setenv("XDG_DATA_HOME", "/data/xdg", 1);
    ::setenv("HOME", "/home/someone", 1);
    // An absolute XDG_DATA_HOME wins over HOME; the application folder and a trailing slash are
    // appended.
    EXPECT_EQ(FileUtils::defaultWritablePath(), "/data/xdg/velmoria-poker/");
    // A relative XDG value is not to be used.
    ::setenv("XDG_DATA_HOME", "relative", 1);
    EXPECT_EQ(FileUtils::defaultWritablePath(), "/home/someone/.local/share/velmoria-poker/");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(FileUtils::defaultWritablePath(), "/home/someone/.local/share/velmoria-poker/");

    auto* fu = FileUtils::getInstance();
    fu->setWritablePath("/tmp/elsewhere");
    // The path was given without a trailing slash and comes back with one, so a file name can be
    // appended directly.
    EXPECT_EQ(fu->getWritablePath(), "/tmp/elsewhere/");
    fu->setWritablePath("");
    EXPECT_EQ(fu->getWritablePath(), "/home/someone/.local/share/velmoria-poker/");
}

TEST(FileUtilsTest, FoldersAreCreatedListedAndChecked) {
    testsupport::TempDir dir;
    auto* fu = FileUtils::getInstance();
    // None of the three levels exists yet, so createDirectory has to make the parents as well.
    const std::string deep = dir / "a/b/c";
    ASSERT_TRUE(fu->createDirectory(deep));
    EXPECT_TRUE(fu->isDirectoryExist(deep));
    EXPECT_TRUE(fu->createDirectory(deep + "/"));  // already there is fine
    EXPECT_FALSE(fu->isFileExist(deep));

    // Written in reverse alphabetical order, so the sorted listing below cannot simply be the
    // order of creation.
    put(dir / "a/zeta", "z");
    put(dir / "a/alpha", "a");
    EXPECT_TRUE(fu->isFileExist(dir / "a/zeta"));
    EXPECT_FALSE(fu->isDirectoryExist(dir / "a/zeta"));
    auto names = fu->listFiles(dir / "a");
    ASSERT_TRUE(names.has_value());
    // The listing holds bare names, sorted, with the subfolder b among the files. It does not
    // descend, so c is absent.
    EXPECT_EQ(*names, (std::vector<std::string>{"alpha", "b", "zeta"}));

    // Missing and empty folders are told apart.
    EXPECT_FALSE(fu->listFiles(dir / "missing").has_value());
    // A missing folder gives no value and an empty one gives an empty list. The assertion guards
    // the dereference on the next line.
    ASSERT_TRUE(fu->listFiles(deep).has_value());
    EXPECT_TRUE(fu->listFiles(deep)->empty());

    // A file in the way of a folder.
    EXPECT_FALSE(fu->createDirectory(dir / "a/zeta/sub"));

    EXPECT_TRUE(fu->removeFile(dir / "a/zeta"));
    EXPECT_FALSE(fu->isFileExist(dir / "a/zeta"));
    // The second removal finds nothing and reports false, so removing a missing file does not
    // count as success.
    EXPECT_FALSE(fu->removeFile(dir / "a/zeta"));
}

TEST(FileUtilsTest, FullPathSearchesPathsInOrderThenTheRoot) {
    testsupport::TempDir dir;
    auto* fu = FileUtils::getInstance();
    fu->createDirectory(dir / "res/hd");
    fu->createDirectory(dir / "res/sd");
    put(dir / "res/sd/card.png", "sd");
    put(dir / "res/hd/card.png", "hd");
    put(dir / "res/only_root.png", "root");
    fu->setResourceRoot(dir / "res");
    // Search paths are taken relative to the resource root, so "sd" means res/sd.
    fu->setSearchPaths({"sd"});

    EXPECT_EQ(fu->fullPathForFilename("card.png"), dir / "res/sd/card.png");
    // Both folders hold card.png. Putting hd in front of sd changes which one is found, so the
    // lookup has to follow the new order and not return the earlier result.
    fu->addSearchPath("hd", /*front=*/true);
    EXPECT_EQ(fu->fullPathForFilename("card.png"), dir / "res/hd/card.png");
    // Neither search path has this file, so the lookup falls back to the root itself.
    EXPECT_EQ(fu->fullPathForFilename("only_root.png"), dir / "res/only_root.png");
    EXPECT_TRUE(fu->isFileExist("only_root.png"));
    EXPECT_FALSE(fu->isFileExist("nowhere.png"));
    // An absolute path is returned unchanged; no such file is created here, so the lookup does not
    // need it to exist.
    EXPECT_EQ(fu->fullPathForFilename("/abs/file"), "/abs/file");
    EXPECT_EQ(fu->readFile("card.png").value_or(""), "hd");
}

TEST(FileUtilsTest, AtomicWriteReplacesTheFileWithTheRequestedMode) {
    testsupport::TempDir dir;
    auto* fu = FileUtils::getInstance();
    const std::string target = dir / "data.bin";
    // The length is given because the data contains a zero byte; without it the string would end
    // after "a". The bytes check that reading and writing are binary.
    const std::string bytes("a\0b\xff", 4);
    engine::WriteOptions opts;
    opts.mode = 0600;
    ASSERT_TRUE(fu->writeFileAtomically(target, "old", opts));
    // The second write meets an existing file, so this covers replacement and not only creation.
    ASSERT_TRUE(fu->writeFileAtomically(target, bytes, opts));
    EXPECT_EQ(fu->readFile(target).value_or(""), bytes);
    EXPECT_EQ(modeOf(target), 0600u);
    // Only the target remains, so the temporary file of either write is gone.
    EXPECT_EQ(*fu->listFiles(dir.path()), std::vector<std::string>{"data.bin"});

    // A named temporary file is used and gone after the rename.
    opts.tempPath = dir / "data.bin_temp";
    ASSERT_TRUE(fu->writeFileAtomically(target, "named", opts));
    EXPECT_EQ(fu->readFile(target).value_or(""), "named");
    EXPECT_FALSE(fu->isFileExist(opts.tempPath));
}

TEST(FileUtilsTest, FailedAtomicWriteKeepsTheOldFileAndLeavesNoTemporary) {
    for (WriteStep step : {WriteStep::Open, WriteStep::Write, WriteStep::Sync, WriteStep::Close,
                           WriteStep::Rename}) {
        SCOPED_TRACE(engine::writeStepName(step));
        // A new folder for each step, so a file left by one failure cannot affect the listing
        // checked for the next.
        testsupport::TempDir dir;
        auto* fu = FileUtils::getInstance();
        const std::string target = dir / "keep.txt";
        ASSERT_TRUE(fu->writeFileAtomically(target, "old contents"));

        engine::LogCapture log;
        // Returning true makes the write fail at that step. The hook is given the target's path,
        // not that of the temporary file.
        fu->setFaultHook([&](WriteStep s, const std::string& path) { return s == step && path == target; });
        EXPECT_FALSE(fu->writeFileAtomically(target, "new"));
        // The lambda refers to locals of this iteration, so it must be removed from the shared
        // instance before they go out of scope.
        fu->setFaultHook(nullptr);

        EXPECT_EQ(fu->readFile(target).value_or(""), "old contents");
        EXPECT_EQ(*fu->listFiles(dir.path()), std::vector<std::string>{"keep.txt"});
        EXPECT_TRUE(log.contains(std::string("failed at ") + engine::writeStepName(step))) << log.text();
    }
}

TEST(FileUtilsTest, WriteIntoAMissingFolderFails) {
    testsupport::TempDir dir;
    engine::LogCapture log;
    // An atomic write does not create parent folders, so it already fails at opening.
    EXPECT_FALSE(FileUtils::getInstance()->writeFileAtomically(dir / "no/such/file", "x"));
    EXPECT_TRUE(log.contains("failed at open"));
    EXPECT_FALSE(FileUtils::getInstance()->readFile(dir / "no/such/file").has_value());
}

}  // namespace
