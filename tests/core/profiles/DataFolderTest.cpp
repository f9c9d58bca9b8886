// Where files live: the data root, cleaned names, profile folders, listing
// and deleting profiles.

#include "profiles/DataFolder.h"
#include "ProfilesTestEnv.h"
#include "profiles/PathText.h"
#include "profiles/PlatformFolders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace tavelo {
namespace {

using test::InPrivateHome;
using test::writeFile;
using testing::UnorderedElementsAre;

// Follows a path from its root to a single profile file. The environment, user-dirs.dirs and the
// program arguments decide the data root; the data folder Tavelo6 lies below it, and a cleaned
// camera name picks the folder below that. The name tests cover the two cleaning rules, the
// one-line check and the sort order as plain functions, while the store tests list, find and
// delete real files in a private home. Fixtures that touch folders start with empty program
// arguments, so a test wanting the other root sets its own.
class DataRoot : public InPrivateHome {};

TEST_F(DataRoot, DocumentsFolderByDefault) {
    EXPECT_EQ(dataRoot(), home() / "Documents");
    EXPECT_EQ(dataFolder(), home() / "Documents" / "Tavelo6");
    EXPECT_EQ(settingsPath(), home() / "Documents" / "Tavelo6" / "Tavelo.ini");
}

TEST_F(DataRoot, DocumentsFolderFromUserDirs) {
    std::filesystem::create_directories(home() / ".config");
    // Only the documents line counts, whatever comes before it, and $HOME in its value is replaced
    // by the home folder.
    writeFile(home() / ".config" / "user-dirs.dirs", "# written by xdg-user-dirs-update\n"
                                                     "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                     "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    EXPECT_EQ(dataRoot(), home() / "Dokumente");

    // From here each step adds a source that wins over the previous one: a user-dirs.dirs in
    // XDG_CONFIG_HOME beats the one in ~/.config, and the XDG_DOCUMENTS_DIR variable further down
    // beats both files.
    env.set("XDG_CONFIG_HOME", (home() / "cfg").string());
    std::filesystem::create_directories(home() / "cfg");
    writeFile(home() / "cfg" / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"/srv/docs/\"\n");
    EXPECT_EQ(dataRoot(), "/srv/docs") << "no trailing separator";

    env.set("XDG_DOCUMENTS_DIR", (home() / "direct").string());
    EXPECT_EQ(dataRoot(), home() / "direct");
}

TEST_F(DataRoot, RelativeOrEmptyXdgValuesAreIgnored) {
    // A relative path would depend on the working directory and an empty one names nothing, so
    // both fall back to the folders below the home.
    env.set("XDG_DATA_HOME", "relative/data");
    env.set("XDG_DOCUMENTS_DIR", "");
    EXPECT_EQ(userAppDataFolder(), home() / ".local" / "share");
    EXPECT_EQ(userDocumentsFolder(), home() / "Documents");
}

struct ArgsCase {
    std::vector<std::string> args;
    bool appData;
};

// GoogleTest finds this by the argument's type and shows the arguments in a failing case's name
// text instead of the raw bytes of the struct.
void PrintTo(const ArgsCase& c, std::ostream* os) {
    for (const auto& a : c.args)
        *os << "'" << a << "' ";
}

class DataRootSwitch : public InPrivateHome, public testing::WithParamInterface<ArgsCase> {};

TEST_P(DataRootSwitch, AppDataOnlyForTheSwitchInTheFirstTwoArguments) {
    // XDG_DATA_HOME gets a folder of its own, so the two possible answers, data and Documents,
    // can't be confused.
    env.set("XDG_DATA_HOME", (home() / "data").string());
    setProgramArgs(GetParam().args);
    EXPECT_EQ(dataRoot(), GetParam().appData ? home() / "data" : home() / "Documents");
}

// The switch is searched as a part of an argument, with its letter case: "x-appdatay" and a file
// name holding "-appdata" count, "-Appdata" does not. "-zell" works the same way. In third place,
// after "-silent" and "-trace", the switch is no longer looked at.
INSTANTIATE_TEST_SUITE_P(Cases, DataRootSwitch,
                         testing::Values(ArgsCase{{}, false}, ArgsCase{{"-appdata"}, true},
                                         ArgsCase{{"-silent", "-appdata"}, true},
                                         ArgsCase{{"-silent", "-trace", "-appdata"}, false},
                                         ArgsCase{{"-Appdata"}, false}, ArgsCase{{"x-appdatay"}, true},
                                         ArgsCase{{"-zell"}, true}, ArgsCase{{"-file:a.ccs", "-zell"}, true},
                                         ArgsCase{{"-file:my-appdata.ccs"}, true}));

TEST_F(DataRoot, AppDataDefaultsToLocalShare) {
    setProgramArgs(std::vector<std::string>{"-appdata"});
    EXPECT_EQ(dataRoot(), home() / ".local" / "share");
}

struct CleanCase {
    std::string name;
    std::string clean;
};

// Shows the raw camera name when a case fails.
void PrintTo(const CleanCase& c, std::ostream* os) {
    *os << c.name;
}

class CleanNameCases : public testing::TestWithParam<CleanCase> {};

TEST_P(CleanNameCases, KeepsAsciiLettersDigitsAndUnderscores) {
    EXPECT_EQ(cleanName(GetParam().name), GetParam().clean);
}

// Outer white space is trimmed, then an inner space or a plus becomes an underscore and other
// characters outside ASCII letters, digits and underscores vanish. So "HD Cam+ Pro" gets two
// underscores, one for the plus and one for the space, and "Камера ноутбука" keeps nothing but the
// one for its space. Different names can end up equal: both "Камера" and "" give an empty result.
INSTANTIATE_TEST_SUITE_P(
    Cases, CleanNameCases,
    testing::Values(CleanCase{"Logi C920 (Pro)", "Logi_C920_Pro"}, CleanCase{"HD Cam+ Pro", "HD_Cam__Pro"},
                    CleanCase{"Камера", ""}, CleanCase{"Камера ноутбука", "_"},
                    CleanCase{"Integrated Camera Камера", "Integrated_Camera_"},
                    CleanCase{"  \tpadded name \r\n", "padded_name"}, CleanCase{"../../etc/passwd", "etcpasswd"},
                    CleanCase{"a\\b/c:d*e?f\"g<h>i|j", "abcdefghij"}, CleanCase{"Größe 4K", "Gre_4K"},
                    CleanCase{"my_profile", "my_profile"}, CleanCase{"", ""}));

// Profile names typed in the window keep the letters and digits of every
// script; what is left out is named. A name the old rules made stays as it is.
TEST(ProfileNames, KeepLettersAndDigitsOfEveryScriptAndNameWhatIsLeftOut) {
    // The dropped list holds the texts shown for the characters left out, in order of first
    // appearance.
    struct Case {
        std::string typed;
        std::string name;
        std::vector<std::string> dropped;
    };
    // Each character left out is named once, however often it occurs: "!!!" gives one entry, and
    // two bad bytes give one "invalid UTF-8". Characters that can't be seen in quotes are
    // described instead, as "line break" or by code point, as U+200B. Spaces and pluses become
    // underscores and trimmed white space is not reported. The literal with the bad bytes is split
    // because a hex escape would swallow the "b" of "bytes".
    const std::vector<Case> cases = {
        {"Вечер", "Вечер", {}},
        {"Café Zürich", "Café_Zürich", {}},
        {"Ωμέγα 2", "Ωμέγα_2", {}},
        {"晚上好", "晚上好", {}},
        {"नमस्ते", "नमस्ते", {}},                 // combining vowel signs stay with their letters
        {"Cafe\xCC\x81", "Cafe\xCC\x81", {}}, // e and a combining acute accent
        {"a-b! c", "ab_c", {"\"-\"", "\"!\""}},
        {"Evening \xE2\x80\x94 late", "Evening__late", {"\"\xE2\x80\x94\""}},
        {"Night\nFake - Entry", "NightFake__Entry", {"line break", "\"-\""}},
        {"bad\xFF\xFE"
         "bytes",
         "badbytes",
         {"invalid UTF-8"}},
        {"emoji \xF0\x9F\x98\x80", "emoji_", {"\"\xF0\x9F\x98\x80\""}},
        {"zero\xE2\x80\x8Bwidth", "zerowidth", {"U+200B"}},
        {"  \tMy Desk + \r\n", "My_Desk__", {}},
        {"My_Desk__", "My_Desk__", {}},
        {"Late_Night", "Late_Night", {}},
        {"!!!", "", {"\"!\""}},
    };
    for (const auto& c : cases) {
        // Puts the typed text into every failure message of this round, since the checks below
        // don't name their case.
        SCOPED_TRACE(c.typed);
        const auto cleaned = cleanProfileName(c.typed);
        EXPECT_EQ(cleaned.name, c.name);
        EXPECT_EQ(cleaned.dropped, c.dropped);
        EXPECT_TRUE(isOneLineName(cleaned.name));
        // What the old rules kept, the new ones keep the same.
        const std::string old = cleanName(c.typed);
        // Profiles saved under the ASCII rule must still be found by their names. "Café Zürich"
        // used to become "Caf_Zrich", and cleaning that again has to return "Caf_Zrich" unchanged.
        if (cleanProfileName(old).name != old)
            ADD_FAILURE() << "an old name changes: " << old;
    }
}

TEST(ProfileNames, OneLineNamesAreValidUtf8WithoutBreaks) {
    // Looser than cleanProfileName: spaces and hyphens pass, and so does an empty name, so a
    // caller that needs a name must test for emptiness itself.
    EXPECT_TRUE(isOneLineName("Вечер - 晚上"));
    EXPECT_TRUE(isOneLineName(""));
    // Besides line feed, carriage return and tab, this refuses a byte that can't occur in UTF-8, a
    // sequence cut off after two of three bytes, the line separator U+2028 and the next-line
    // control U+0085. The split literal keeps the "b" out of the hex escape before it.
    for (const char* name : {"a\nb", "a\rb", "tab\there", "\xFF", "half\xE2\x82",
                             "a\xE2\x80\xA8"
                             "b",
                             "\xC2\x85"})
        EXPECT_FALSE(isOneLineName(name)) << name;
}

// Lists are sorted by name, without regard to letter case, numbers by value.
TEST(ProfileNames, SortWithoutRegardToCaseAndNumbersByValue) {
    // Holds pairs that differ only in case, in a leading zero or in an accent, and names in three
    // scripts, so that each rule of the order decides at least one place.
    std::vector<std::string> names = {"Late_Night", "Evening", "workhome", "Caf_Zrich", "Cam10",
                                      "cam2",       "Cam1",    "Вечер",    "вечер2",    "Ωμέγα",
                                      "Äpfel",      "apfel",   "Cam02",    "EVENING",   "Zoom"};
    // std::sort is not stable, so names that count as equal need a tie-break of their own. "Cam02"
    // and "cam2" both read as cam 2; the byte of "C" is smaller than that of "c", which puts
    // "Cam02" first.
    std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return profileNameLess(a, b); });
    // Names equal but for case or leading zeros keep one order: by their bytes.
    EXPECT_EQ(names,
              (std::vector<std::string>{"apfel", "Äpfel", "Caf_Zrich", "Cam1", "Cam02", "cam2", "Cam10", "EVENING",
                                        "Evening", "Late_Night", "workhome", "Zoom", "Ωμέγα", "Вечер", "вечер2"}));
}

class ProfileStore : public InPrivateHome {};

TEST_F(ProfileStore, ListsProfilesSortedByName) {
    const auto folder = profileFolderFor("Logi C920");
    ASSERT_TRUE(ensureFolder(folder));
    // The files are created out of order, so a sorted result can't come from the order of
    // creation. The name goes through pathFromUtf8 because one of them isn't ASCII.
    for (const char* name : {"Late_Night", "Evening", "workhome", "Caf_Zrich", "Cam10", "Cam9", "Café_Zürich"})
        writeFile(folder / pathFromUtf8(std::string(name) + ".ccs"), "");
    EXPECT_EQ(listProfilesIn(folder).names, (std::vector<std::string>{"Caf_Zrich", "Café_Zürich", "Cam9", "Cam10",
                                                                      "Evening", "Late_Night", "workhome"}));
}

TEST_F(ProfileStore, ProfileFolderIsTheCleanedNameUnderTheDataFolder) {
    EXPECT_EQ(profileFolderFor("Logi C920 (Pro)"), dataFolder() / "Logi_C920_Pro");
    // Cameras whose names clean to nothing therefore share one folder, and their profiles with it.
    EXPECT_EQ(profileFolderFor("Камера"), dataFolder()) << "an empty cleaned name uses the data folder itself";
}

TEST_F(ProfileStore, ProfileFileNamesCannotLeaveTheFolder) {
    const auto folder = dataFolder() / "Cam";
    // None of these calls needs the folder to exist: the path is worked out from the name alone
    // when no file is there.
    EXPECT_EQ(profileFilePath(folder, "desk"), folder / "desk.ccs");
    EXPECT_EQ(profileFilePath(folder, "my.profile"), folder / "my.profile.ccs");
    // Two dots are harmless as a name because the extension follows at once, which makes "...ccs"
    // an ordinary file name and no step upwards.
    EXPECT_EQ(profileFilePath(folder, ".."), folder / "...ccs");
    // A slash or backslash refuses the whole name; it is not stripped, so the caller gets no path
    // to a file it didn't ask for. The backslash counts too, although Linux allows it in file
    // names.
    EXPECT_EQ(profileFilePath(folder, "../../x"), std::nullopt);
    EXPECT_EQ(profileFilePath(folder, "a\\b"), std::nullopt);
}

TEST_F(ProfileStore, ListsOrdinaryCcsFilesWithoutTheirExtension) {
    const auto folder = profileFolderFor("Logi C920");
    ASSERT_TRUE(ensureFolder(folder));
    // Eight entries follow and three count as profiles. The extension matches in either case, only
    // the last one is cut off ("my.profile.ccs" lists as "my.profile"), and names starting with a
    // dot stay out.
    writeFile(folder / "desk.ccs", "[Camera Settings]\r\n");
    writeFile(folder / "my.profile.ccs", "");
    writeFile(folder / "UPPER.CCS", "");
    writeFile(folder / ".hidden.ccs", "");
    writeFile(folder / "notes.txt", "");
    writeFile(folder / "desk.ccs.bak", "");
    // The right extension isn't enough: a folder is not listed, and neither is the link below,
    // whose target doesn't exist.
    std::filesystem::create_directory(folder / "x.ccs");
    std::filesystem::create_symlink(folder / "missing-target", folder / "dangling.ccs");

    const auto list = listProfilesIn(folder);
    EXPECT_FALSE(list.error);
    EXPECT_TRUE(list.found());
    EXPECT_THAT(list.names, UnorderedElementsAre("desk", "my.profile", "UPPER"));
}

TEST_F(ProfileStore, ListingAnEmptyOrMissingFolder) {
    const auto folder = profileFolderFor("New Cam");
    // Listing doesn't create the folder. A folder that isn't there sets the error while an empty
    // one doesn't, so found() alone can't tell the two apart.
    const auto missing = listProfilesIn(folder);
    EXPECT_TRUE(missing.error);
    EXPECT_FALSE(missing.found());

    ASSERT_TRUE(ensureFolder(folder));
    const auto empty = listProfilesIn(folder);
    EXPECT_FALSE(empty.error);
    EXPECT_FALSE(empty.found());
}

TEST_F(ProfileStore, DeletingAProfile) {
    const auto folder = profileFolderFor("Cam");
    ASSERT_TRUE(ensureFolder(folder));
    writeFile(folder / "desk.ccs", "x");
    EXPECT_TRUE(deleteProfileIn(folder, "desk"));
    EXPECT_FALSE(std::filesystem::exists(folder / "desk.ccs"));
    EXPECT_TRUE(deleteProfileIn(folder, "desk")) << "a missing file is no error";
    EXPECT_TRUE(deleteProfileIn(profileFolderFor("Never Seen"), "x")) << "the folder is not needed";
    EXPECT_FALSE(std::filesystem::exists(profileFolderFor("Never Seen"))) << "and not created";

    // The extension fits but the entry is a folder, so deleting must fail and leave it in place.
    std::filesystem::create_directory(folder / "dir.ccs");
    EXPECT_FALSE(deleteProfileIn(folder, "dir")) << "a folder is not a profile";
    EXPECT_TRUE(std::filesystem::exists(folder / "dir.ccs"));
    // This path leads back to the very same folder, yet the separator alone is enough to refuse
    // it.
    EXPECT_FALSE(deleteProfileIn(folder, "../Cam/dir"));
}

TEST_F(ProfileStore, LoadAndDeleteFindTheFileTheListShows) {
    const auto folder = profileFolderFor("Cam");
    ASSERT_TRUE(ensureFolder(folder));
    // The list cuts off ".CCS" and ".ccs" alike, so a listed name no longer says how its file is
    // spelled. Loading and deleting have to look in the folder for the real spelling.
    writeFile(folder / "Upper.CCS", "x");
    ASSERT_EQ(listProfilesIn(folder).names, std::vector<std::string>{"Upper"});
    EXPECT_EQ(profileFilePath(folder, "Upper"), folder / "Upper.CCS");
    // No file of that name exists in this case, so the path falls back to the lower-case extension
    // a new file gets.
    EXPECT_EQ(profileFilePath(folder, "upper"), folder / "upper.ccs") << "the name itself keeps its case";
    // removeProfileIn tells a removed file from one that was not there, where deleteProfileIn
    // reports success for both.
    EXPECT_EQ(removeProfileIn(folder, "Upper"), ProfileRemoval::Removed);
    EXPECT_FALSE(std::filesystem::exists(folder / "Upper.CCS"));
    EXPECT_EQ(removeProfileIn(folder, "Upper"), ProfileRemoval::NotFound) << "nothing to say \" deleted\" about";
}

} // namespace
} // namespace tavelo
