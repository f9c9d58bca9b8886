// The data folder on Windows: the shell's known folders (Documents, roaming
// application data), and whole-file replacement with ReplaceFileW.

#include "profiles/AtomicFile.h"
#include "profiles/DataFolder.h"
#include "profiles/PlatformFolders.h"
#include "system/ProgramArgs.h"

#include "TempDir.h"

#include <gtest/gtest.h>

// windows.h first: the shell headers need its macros.
#include <windows.h>

#include <shlobj.h>

using namespace tavelo;
using tavelo::test::readFile;
using tavelo::test::TempDir;
using tavelo::test::writeFile;

namespace {

// Asks the shell directly, so the expected paths in the test below don't come from the functions
// it checks. A failed lookup gives an empty path.
std::filesystem::path shellFolder(REFKNOWNFOLDERID id) {
    PWSTR p = nullptr;
    std::filesystem::path result;
    // The shell may set the pointer even when it fails, and the caller must free it either way, so
    // the free stands outside the if. CoTaskMemFree accepts null.
    if (SUCCEEDED(::SHGetKnownFolderPath(id, 0, nullptr, &p)))
        result = p;
    ::CoTaskMemFree(p);
    return result;
}

TEST(DataFolderOnWindows, LivesInDocumentsOrInRoamingAppDataWithTheSwitch) {
    const auto documents = shellFolder(FOLDERID_Documents);
    const auto roaming = shellFolder(FOLDERID_RoamingAppData);
    // An empty path here means the lookup itself failed, so stop before comparing anything with
    // it.
    ASSERT_FALSE(documents.empty());
    EXPECT_EQ(userDocumentsFolder(), documents);
    EXPECT_EQ(userAppDataFolder(), roaming);
    EXPECT_TRUE(userHomeFolder().is_absolute());

    // The arguments outlive a single call: dataFolder() follows whatever was set last. Start from
    // an empty list, and empty it again at the end so that -appdata does not reach later tests.
    setProgramArgs(std::vector<std::string>{});
    EXPECT_EQ(dataFolder(), documents / "Tavelo6");
    EXPECT_EQ(settingsPath(), documents / "Tavelo6" / "Tavelo.ini");
    setProgramArgs(std::vector<std::string>{"-appdata"});
    EXPECT_EQ(dataFolder(), roaming / "Tavelo6");
    setProgramArgs(std::vector<std::string>{});
}

// ReplaceFileW keeps the replaced file's attributes and security on Windows;
// Wine's does not, so that part is for a Windows run only.
bool underWine() {
    // ntdll is loaded in every Windows process, and GetModuleHandleW adds no reference, so there
    // is nothing to release. Only Wine's ntdll exports this function.
    HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
}

TEST(AtomicFileOnWindows, ReplacesAnExistingFileAndLeavesNoTemporaryFile) {
    TempDir dir;
    const auto path = dir / "Tavelo.ini";
    ASSERT_TRUE(writeFileAtomically(path, "first").ok());
    EXPECT_EQ(readFile(path), "first");
    // The hidden attribute marks the old file. Nothing sets it again, so finding it after the
    // second write shows that it was carried over.
    ASSERT_TRUE(::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(writeFileAtomically(path, "second\r\n").ok());
    EXPECT_EQ(readFile(path), "second\r\n");
    if (!underWine()) {
        EXPECT_TRUE(::GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_HIDDEN) << "the old file's attributes stay";
    }
    // Only Tavelo.ini may remain; a leftover temporary file would make the count 2.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
        ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(AtomicFileOnWindows, AFailureBeforeTheReplaceKeepsTheOldFile) {
    TempDir dir;
    const auto path = dir / "profile.ccs";
    writeFile(path, "old");
    // The hook runs once the temporary file holds the new text but before the target is touched.
    // Returning false makes the write fail at that point.
    setBeforeRenameHook([](const std::filesystem::path& temp, const std::filesystem::path&) {
        EXPECT_EQ(readFile(temp), "new");
        return false;
    });
    const auto result = writeFileAtomically(path, "new");
    // Clear the hook before the later writes, or they would fail because of it and not because of
    // the read-only attribute or the missing folder.
    setBeforeRenameHook(nullptr);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.message(), "Unable to write to " + path.string());
    EXPECT_EQ(readFile(path), "old");

    // A read-only file is not replaced.
    ASSERT_TRUE(::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(writeFileAtomically(path, "new").ok());
    EXPECT_EQ(readFile(path), "old");
    ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);

    EXPECT_FALSE(writeFileAtomically(dir / "missing" / "x.ini", "x").ok()) << "the folder must exist";
}

TEST(ProfileFilesOnWindows, NonAsciiProfileNamesKeepTheirNameOnDisk) {
    TempDir dir;
    // The literal is split because a hex escape takes every hex digit that follows: unsplit, the c
    // of "che" would join \xbc.
    const std::string name = "K\xc3\xbc"
                             "che \xe6\x97\xa5"; // "Küche 日"
    const auto file = profileFilePath(dir.path(), name);
    ASSERT_TRUE(file);
    // Compared as wide text, since a narrow string in an ANSI code page such as 1252 cannot hold
    // the last character.
    EXPECT_EQ(file->filename().wstring(), L"K\u00fcche \u65e5.ccs");
    ASSERT_TRUE(writeFileAtomically(*file, "[Profile]\r\n").ok());
    EXPECT_TRUE(std::filesystem::exists(dir.path() / L"K\u00fcche \u65e5.ccs"));
    // The way back: both the listing and profileNameOf must drop .ccs and return the same UTF-8
    // bytes.
    EXPECT_EQ(listProfilesIn(dir.path()).names, (std::vector<std::string>{name}));
    EXPECT_EQ(profileNameOf(*file), name);
}

} // namespace
