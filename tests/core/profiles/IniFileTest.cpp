// Files on disk: read once, written back once, atomically, or not at all.

#include "profiles/IniFile.h"
#include "OrdinaryUser.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

namespace tavelo {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

// Runs IniFile against real files in temporary folders and compares bytes, file types and
// permission bits on disk. The usual path is to construct an IniFile, collect changes with
// writeInteger() or writeBool(), then call commit(), which fills a temporary file beside the
// target and renames it over. RenameHook installs a callback, shared by the whole process, that
// sees both paths between those two steps and decides by its return value whether the rename goes
// ahead. Tests of denied access work inside asOrdinaryUser(), possibly in a child process, so only
// a string comes back and the disk is checked afterwards.
class RenameHook {
public:
    explicit RenameHook(BeforeRenameHook hook) { setBeforeRenameHook(std::move(hook)); }
    // Clears the hook and does not restore an earlier one, so two RenameHook objects must not
    // overlap: the end of the inner one would silence the outer one too.
    ~RenameHook() { setBeforeRenameHook(nullptr); }
};

// Counts direct entries only, hidden names included, so a leftover temporary file with its leading
// dot would show up in the number.
std::size_t entriesIn(const std::filesystem::path& folder) {
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
}

TEST(IniFile, MissingFileReadsEmptyAndIsCreatedOnCommit) {
    TempDir dir;
    IniFile ini(dir / "Tavelo.ini");
    EXPECT_EQ(ini.readInteger("s", "x", 7), 7);
    ASSERT_TRUE(ini.commit()) << "nothing written, nothing to do";
    EXPECT_FALSE(std::filesystem::exists(dir / "Tavelo.ini"));

    ini.writeInteger("s", "x", 1);
    const auto result = ini.commit();
    ASSERT_TRUE(result) << result.message();
    EXPECT_EQ(readFile(dir / "Tavelo.ini"), "[s]\r\nx=1\r\n");
}

TEST(IniFile, AllWritesOfARoutineReachTheFileInOneRename) {
    TempDir dir;
    int renames = 0;
    // Declared after the counter it captures by reference, so it is destroyed first and the
    // callback cannot outlive the counter.
    RenameHook hook([&](const auto&, const auto&) {
        ++renames;
        return true;
    });
    IniFile ini(dir / "p.ccs");
    for (int i = 0; i < 40; ++i)
        ini.writeInteger("Camera Settings", "Key" + std::to_string(i), i);
    ASSERT_TRUE(ini.commit());
    ASSERT_TRUE(ini.commit()) << "a second commit without changes writes nothing";
    EXPECT_EQ(renames, 1);
    // A fresh object has to read from disk, and the lower-case names show that section and key
    // lookups ignore case.
    EXPECT_EQ(IniFile(dir / "p.ccs").readInteger("camera settings", "key39", 0), 39);
}

TEST(IniFile, InterruptedBeforeTheRenameLeavesTheOldFileByteForByte) {
    TempDir dir;
    // The odd layout is deliberate. The comment and the bare \n line ends must survive an edit,
    // while the changed line is rewritten without its spaces: "StartWithWindows = 1 " becomes
    // "StartWithWindows=0".
    const std::string old = "; mine\n[Tavelo-Settings]\nStartWithWindows = 1 \n";
    writeFile(dir / "Tavelo.ini", old);
    std::filesystem::path tempSeen;
    RenameHook hook([&](const std::filesystem::path& temp, const std::filesystem::path& target) {
        // Kept to prove at the end that the hook ran; a commit failing earlier would also leave
        // the old file intact.
        tempSeen = temp;
        EXPECT_EQ(temp.parent_path(), target.parent_path()) << "the temporary file is in the target's folder";
        EXPECT_EQ(readFile(temp), "; mine\n[Tavelo-Settings]\nStartWithWindows=0\nSmoothPTZ=1\n")
            << "the complete new content is on disk before the rename";
        return false; // the machine stops here
    });

    IniFile ini(dir / "Tavelo.ini");
    ini.writeBool("Tavelo-Settings", "StartWithWindows", false);
    ini.writeBool("Tavelo-Settings", "SmoothPTZ", true);
    const auto result = ini.commit();
    EXPECT_FALSE(result);
    EXPECT_EQ(result.message(), "Unable to write to " + (dir / "Tavelo.ini").string());
    EXPECT_EQ(readFile(dir / "Tavelo.ini"), old);
    EXPECT_FALSE(tempSeen.empty());
    EXPECT_EQ(entriesIn(dir.path()), 1u) << "no temporary file is left behind";
}

// A write killed between creating its temporary file and the rename leaves
// that file behind; the next write to the folder removes it once it is old
// enough that no write can still be going on. Files of other names, folders,
// links and a write going on right now are left alone.
TEST(IniFile, StaleTemporaryFilesOfOurNamingAreRemovedByTheNextWrite) {
    TempDir dir;
    // One minute past the age limit, so that the time the test itself takes cannot matter.
    const auto old = std::filesystem::file_time_type::clock::now() - kStaleTemporaryFileAge - std::chrono::minutes(1);
    auto file = [&](const std::string& name, bool stale) {
        writeFile(dir / name, "x");
        if (stale)
            std::filesystem::last_write_time(dir / name, old);
    };
    file(".Tavelo.ini.Ab3dE9.tmp", true);  // left by a killed write
    file(".desk.ccs.000000.tmp", true);    // of another target in the folder
    file(".Tavelo.ini.fresh1.tmp", false); // perhaps another process writing now
    file(".Tavelo.ini.backup", true);      // the user's own
    file(".Tavelo.ini.lock", true);        // the settings file's lock
    file("Tavelo.ini.Ab3dE9.tmp", true);   // not hidden: not ours
    file(".Tavelo.ini.Ab3d.tmp", true);    // too short
    file(".Tavelo.ini.Ab3-E9.tmp", true);  // not letters and digits
    std::filesystem::create_directory(dir / ".Folder.x.Ab3dE9.tmp");
    // The link's name matches the pattern and its target is a stale regular file, so a check that
    // followed links could take it for one to remove.
    std::filesystem::create_symlink(dir / ".desk.ccs.000000.tmp", dir / ".link.ccs.Zz9Zz9.tmp");

    // A second write while the first is between its temporary file and the rename.
    bool nested = false;
    RenameHook hook([&](const std::filesystem::path& temp, const std::filesystem::path&) {
        // The inner commit calls this same hook again. The flag is set before that commit,
        // otherwise each call would start another write without end.
        if (!nested) {
            nested = true;
            IniFile other(dir / "other.ini");
            other.writeInteger("s", "x", 2);
            EXPECT_TRUE(other.commit());
            EXPECT_TRUE(std::filesystem::exists(temp)) << "a write going on keeps its file";
        }
        return true;
    });
    IniFile ini(dir / "Tavelo.ini");
    ini.writeInteger("s", "x", 1);
    ASSERT_TRUE(ini.commit());
    EXPECT_EQ(readFile(dir / "Tavelo.ini"), "[s]\r\nx=1\r\n");

    // Of the ten entries set up above, two go: the stale files for Tavelo.ini and desk.ccs. Eight
    // stay and the two written files join them. A set is used because directory order is
    // unspecified.
    std::set<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        left.insert(entry.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{".Tavelo.ini.fresh1.tmp", ".Tavelo.ini.backup", ".Tavelo.ini.lock",
                                           "Tavelo.ini.Ab3dE9.tmp", ".Tavelo.ini.Ab3d.tmp", ".Tavelo.ini.Ab3-E9.tmp",
                                           ".Folder.x.Ab3dE9.tmp", ".link.ccs.Zz9Zz9.tmp", "Tavelo.ini", "other.ini"}));
}

// A matching name is a dot, a target name of at least one character, a dot, six letters or digits,
// and ".tmp" in lower case. In ".a.b.c.000000.tmp" the target name is "a.b.c"; in "..aZ09xy.tmp"
// it is empty, so that name is refused.
TEST(IniFile, TemporaryFileNames) {
    EXPECT_TRUE(isTemporaryFileName(".Tavelo.ini.aZ09xy.tmp"));
    EXPECT_TRUE(isTemporaryFileName(".a.b.c.000000.tmp"));
    for (const char* name : {".aZ09xy.tmp", "..aZ09xy.tmp", ".x.aZ09xy", ".x.aZ09xyz.tmp", ".x.aZ09x.tmp",
                             ".x-aZ09xy.tmp", ".x.aZ 9xy.tmp", "x.aZ09xy.tmp", ".x.aZ09xy.TMP", ""})
        EXPECT_FALSE(isTemporaryFileName(name)) << name;
}

TEST(IniFile, ReadOnlyFolderGivesUnableToWrite) {
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    const auto folder = dir / "ro";
    std::filesystem::create_directory(folder);
    writeFile(folder / "Tavelo.ini", "[s]\r\nx=1\r\n");
    ::chmod(folder.c_str(), 0555);

    const auto message = test::asOrdinaryUser([&] {
        IniFile ini(folder / "Tavelo.ini");
        ini.writeInteger("s", "x", 2);
        return ini.commit().message();
    });
    ::chmod(folder.c_str(), 0755);
    // The folder's mode is put back before this early exit, so it does not stay read-only whether
    // the test is skipped or goes on.
    if (!message)
        GTEST_SKIP() << "no ordinary user to test with";
    EXPECT_EQ(*message, "Unable to write to " + (folder / "Tavelo.ini").string());
    EXPECT_EQ(readFile(folder / "Tavelo.ini"), "[s]\r\nx=1\r\n");
}

TEST(IniFile, MissingFolderGivesUnableToWrite) {
    TempDir dir;
    // Two folder levels are absent; commit() has to report this as a failed write.
    IniFile ini(dir / "no" / "such" / "Tavelo.ini");
    ini.writeInteger("s", "x", 2);
    EXPECT_EQ(ini.commit().message(), "Unable to write to " + (dir / "no" / "such" / "Tavelo.ini").string());
}

TEST(IniFile, AFileThatCannotBeReadIsNeverWrittenOver) {
    TempDir dir;
    ::chmod(dir.path().c_str(), 0777); // the folder is writable for everyone: only the file is not readable
    writeFile(dir / "Tavelo.ini", "[Hotkeys]\r\nkey1=precious\r\n");
    ::chmod((dir / "Tavelo.ini").c_str(), 0200);
    const auto message = test::asOrdinaryUser([&] {
        IniFile ini(dir / "Tavelo.ini");
        // Reading falls back to the default, yet the object must remember that the read failed.
        // The folder allows a rename, so a commit that treated the file as empty would replace the
        // key with the new section alone. Both answers are joined by "|" because only one string
        // can be returned.
        std::string out = ini.readString("Hotkeys", "key1", "default") + "|";
        ini.writeInteger("s", "x", 1);
        return out + ini.commit().message();
    });
    ::chmod((dir / "Tavelo.ini").c_str(), 0644);
    if (!message)
        GTEST_SKIP() << "no ordinary user to test with";
    EXPECT_EQ(*message, "default|Unable to write to " + (dir / "Tavelo.ini").string());
    EXPECT_EQ(readFile(dir / "Tavelo.ini"), "[Hotkeys]\r\nkey1=precious\r\n");
}

// A FIFO would block the reader, a link to a device could read forever, an
// enormous file would take the memory: each is refused, read as empty, and
// never written over.
TEST(IniFile, OnlyRegularFilesOfASaneSizeAreRead) {
    TempDir dir;
    // Nobody opens the writing end, so an ordinary blocking open for reading would hang the test
    // here.
    ASSERT_EQ(::mkfifo((dir / "fifo.ini").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir / "zero.ini");
    // The ten bytes of valid text in front put the file ten bytes over kMaxIniFileSize. They also
    // make a partial read visible: it would give x=1 where 0 is expected.
    writeFile(dir / "huge.ini", "[s]\r\nx=1\r\n" + std::string(kMaxIniFileSize, '\n'));
    for (const char* name : {"fifo.ini", "zero.ini", "huge.ini"}) {
        SCOPED_TRACE(name);
        IniFile ini(dir / name);
        EXPECT_FALSE(ini.readable());
        EXPECT_FALSE(ini.problem().empty());
        EXPECT_EQ(ini.readInteger("s", "x", 0), 0);
        ini.writeInteger("s", "x", 2);
        EXPECT_FALSE(ini.commit());
    }
    // A rename would have put a regular file in place of the FIFO or the link, so their types show
    // that nothing was replaced.
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "fifo.ini"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "zero.ini"));
    writeFile(dir / "big.ini", "[s]\r\nx=1\r\n" + std::string(64 * 1024, ' '));
    EXPECT_EQ(IniFile(dir / "big.ini").readInteger("s", "x", 0), 1) << "a large file within the limit is read";
}

TEST(IniFile, KeepsPermissionsAndFollowsSymbolicLinks) {
    TempDir dir;
    std::filesystem::create_directory(dir / "real");
    writeFile(dir / "real" / "Tavelo.ini", "[s]\r\nx=1\r\n");
    ::chmod((dir / "real" / "Tavelo.ini").c_str(), 0640);
    std::filesystem::create_symlink(dir / "real" / "Tavelo.ini", dir / "link.ini");

    // The commit must resolve the link and replace the file it points to; renaming onto the link's
    // own path would turn it into a regular file.
    IniFile ini(dir / "link.ini");
    ini.writeInteger("s", "x", 2);
    ASSERT_TRUE(ini.commit());
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.ini"));
    EXPECT_EQ(readFile(dir / "real" / "Tavelo.ini"), "[s]\r\nx=2\r\n");
    struct stat st {};
    ASSERT_EQ(::stat((dir / "real" / "Tavelo.ini").c_str(), &st), 0);
    // The rename brings in a new file, so 0640 survives only if the mode is carried over. The mask
    // drops the file type bits from st_mode.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(IniFile, ANewFileGetsTheUsualPermissions) {
    TempDir dir;
    // The umask belongs to the whole process. It is fixed at 022 so that 0666 becomes 0644
    // wherever the test runs, and it is restored before the first assertion can leave the test.
    const mode_t old = ::umask(022);
    IniFile ini(dir / "Tavelo.ini");
    ini.writeInteger("s", "x", 1);
    const auto result = ini.commit();
    ::umask(old);
    ASSERT_TRUE(result);
    struct stat st {};
    ASSERT_EQ(::stat((dir / "Tavelo.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

} // namespace
} // namespace tavelo
