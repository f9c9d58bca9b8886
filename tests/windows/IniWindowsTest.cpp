// INI files written by the Windows build read back the same through the
// Windows INI routines: the ANSI code page while every character fits,
// UTF-16 LE with BOM otherwise.

#include "profiles/IniFile.h"
#include "system/win/WideString.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <windows.h>

using namespace tavelo;
using tavelo::test::readFile;
using tavelo::test::TempDir;
using tavelo::test::writeFile;

namespace {

std::wstring systemRead(const std::filesystem::path& file, const wchar_t* section, const wchar_t* key) {
    wchar_t buffer[512] = {};
    ::GetPrivateProfileStringW(section, key, L"(missing)", buffer, 512, file.c_str());
    return buffer;
}

// UTF-8 literals as the program holds its text.
const std::string kCafe = "Caf\xc3\xa9 Kamera";                       // fits Windows-1252
const std::string kJapanese = "\xe3\x82\xab\xe3\x83\xa1\xe3\x83\xa9"; // does not

TEST(IniOnWindows, ANewFileIsWrittenInTheAnsiCodePageWhileEveryCharacterFits) {
    ASSERT_EQ(::GetACP(), 1252u) << "the expectations below are for Windows-1252";
    TempDir dir;
    const auto path = dir / "Tavelo.ini";
    {
        IniFile ini(path);
        ini.writeString("Cameras", "Name", kCafe);
        ini.writeInteger("Cameras", "Count", 2);
        ASSERT_TRUE(ini.commit().ok());
    }
    EXPECT_EQ(readFile(path), "[Cameras]\r\nName=Caf\xe9 Kamera\r\nCount=2\r\n") << "one byte per character, no BOM";
    EXPECT_EQ(systemRead(path, L"Cameras", L"Name"), L"Caf\u00e9 Kamera");
    EXPECT_EQ(::GetPrivateProfileIntW(L"Cameras", L"Count", -1, path.c_str()), 2);
    EXPECT_EQ(IniFile(path).readString("Cameras", "Name", ""), kCafe);
}

TEST(IniOnWindows, TextOutsideTheCodePageMakesTheFileUtf16WithBom) {
    TempDir dir;
    const auto fresh = dir / "fresh.ini";
    {
        IniFile ini(fresh);
        ini.writeString("Cameras", "Name", kJapanese);
        ASSERT_TRUE(ini.commit().ok());
    }
    const std::string bytes = readFile(fresh);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(systemRead(fresh, L"Cameras", L"Name"), win::toWide(kJapanese));
    EXPECT_EQ(IniFile(fresh).readString("Cameras", "Name", ""), kJapanese);

    // An existing code-page file keeps its other lines' text when it must widen.
    const auto old = dir / "old.ini";
    writeFile(old, "[Profile]\r\nLabel=Caf\xe9\r\n; note\r\n");
    {
        IniFile ini(old);
        ini.writeString("Profile", "Camera", kJapanese);
        ASSERT_TRUE(ini.commit().ok());
    }
    EXPECT_EQ(readFile(old).substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(systemRead(old, L"Profile", L"Label"), L"Caf\u00e9");
    EXPECT_EQ(systemRead(old, L"Profile", L"Camera"), win::toWide(kJapanese));

    // A code-page file whose bytes would read as UTF-8 widens as well, so
    // both readers agree.
    const auto ambiguous = dir / "ambiguous.ini";
    writeFile(ambiguous, "[P]\r\nA=\xe9\r\n");
    {
        IniFile ini(ambiguous);
        ini.writeString("P", "A", "\xc3\x83\xc2\xa9"); // "Ã©", in the code page C3 A9
        ASSERT_TRUE(ini.commit().ok());
    }
    EXPECT_EQ(systemRead(ambiguous, L"P", L"A"), L"\u00c3\u00a9");
    EXPECT_EQ(IniFile(ambiguous).readString("P", "A", ""), "\xc3\x83\xc2\xa9");
}

TEST(IniOnWindows, FilesTheSystemWroteReadTheSame) {
    TempDir dir;
    const auto path = dir / "system.ini";
    ASSERT_TRUE(::WritePrivateProfileStringW(L"Hotkeys", L"Profile 1", L"Ctrl+Alt+F9", path.c_str()));
    ASSERT_TRUE(::WritePrivateProfileStringW(L"Hotkeys", L"Label", L"K\u00fcche", path.c_str()));
    IniFile ini(path);
    EXPECT_EQ(ini.readString("Hotkeys", "Profile 1", ""), "Ctrl+Alt+F9");
    EXPECT_EQ(ini.readString("Hotkeys", "Label", ""), "K\xc3\xbc"
                                                      "che");
    ini.writeString("Hotkeys", "Label", "Wohnzimmer \xc3\xa4");
    ASSERT_TRUE(ini.commit().ok());
    EXPECT_EQ(systemRead(path, L"Hotkeys", L"Label"), L"Wohnzimmer \u00e4");
    EXPECT_EQ(systemRead(path, L"Hotkeys", L"Profile 1"), L"Ctrl+Alt+F9");
}

} // namespace
