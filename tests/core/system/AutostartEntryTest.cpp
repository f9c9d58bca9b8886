/*
 * Checks the desktop entry that starts the program at login, both its text and its life on disk as
 * the option is turned on, refreshed and turned off. Two small readers take the entry apart as a
 * desktop would, so the quoting of the program path is tested in both directions. The fixture
 * points the environment at a private home before each test, and its path helpers say where the
 * entry should appear there. Failures are provoked by putting a file where a folder belongs, or a
 * folder where a file belongs.
 */
#include "PrivateHome.h"

#include "system/DesktopEntry.h"
#include "system/xdg/XdgAutostartEntry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace tavelo::test {
namespace {

namespace fs = std::filesystem;

// The value of key in a desktop entry's text; nullopt when absent.
std::optional<std::string> valueOf(const std::string& entry, const std::string& key) {
    std::istringstream in(entry);
    std::string line;
    // The key has to stand at the start of the line and be followed directly by "=", so asking for
    // Exec does not match a line such as TryExec=. The first match wins.
    while (std::getline(in, line))
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    return std::nullopt;
}

// Reads an Exec value back as a desktop reads it: string escapes first, then
// the quoting of one argument. Returns nullopt for anything not quoted.
std::optional<std::string> execArgument(const std::string& value) {
    // First pass, undoing the escapes of the file format. The two layers must come off in this
    // order: a quote in the path stands in the file as two backslashes and a quote, becomes one
    // backslash and a quote here, and a bare quote in the second pass.
    std::string unescaped;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has no partner and is kept as it is.
        if (value[i] != '\\' || i + 1 == value.size()) {
            unescaped += value[i];
            continue;
        }
        const char next = value[++i];
        switch (next) {
        case 's':
            unescaped += ' ';
            break;
        case 'n':
            unescaped += '\n';
            break;
        case 't':
            unescaped += '\t';
            break;
        case 'r':
            unescaped += '\r';
            break;
        case '\\':
            unescaped += '\\';
            break;
        // An unknown escape keeps its backslash, so the second pass can still judge it.
        default:
            unescaped += '\\';
            unescaped += next;
        }
    }
    // The length check matters for a single quote character, which would otherwise count as both
    // the opening and the closing one.
    if (unescaped.size() < 2 || unescaped.front() != '"' || unescaped.back() != '"')
        return std::nullopt;
    std::string argument;
    // Runs between the outer quotes only. Looking one character ahead inside the loop stays in
    // range because the closing quote still follows.
    for (std::size_t i = 1; i + 1 < unescaped.size(); ++i) {
        char c = unescaped[i];
        if (c == '\\') {
            c = unescaped[++i];
            if (c != '"' && c != '`' && c != '$' && c != '\\')
                return std::nullopt; // not a valid escape inside quotes
        } else if (c == '"' || c == '`' || c == '$') {
            return std::nullopt; // must have been escaped
        } else if (c == '%') {
            // A doubled percent sign stands for one: the second is skipped and c still holds the
            // first, which is appended below.
            if (unescaped[++i] != '%')
                return std::nullopt; // a field code
        }
        argument += c;
    }
    return argument;
}

struct ExecCase {
    std::string program;
    std::string execLine; // as it stands in the file
};

class ExecLineTable : public testing::TestWithParam<ExecCase> {};

TEST_P(ExecLineTable, QuotesAndEscapesTheProgramPath) {
    const auto& c = GetParam();
    const std::string entry = autostartDesktopEntry(c.program);
    // The exact text is compared first. Reading it back then guards against an expected value in
    // the table that is itself wrongly quoted.
    EXPECT_EQ(valueOf(entry, "Exec"), c.execLine);
    EXPECT_EQ(execArgument(c.execLine), c.program) << "a desktop must read back the same path";
}

// Quotes, dollar signs and backticks get a backslash for the argument quoting, and that backslash
// is doubled for the file format. A backslash in the path therefore becomes four: one turns into
// two, and each of these is doubled. Percent signs are only doubled, while spaces, semicolons,
// ampersands and pipes need nothing beyond the surrounding quotes.
INSTANTIATE_TEST_SUITE_P(
    Paths, ExecLineTable,
    testing::Values(ExecCase{"/usr/bin/tavelo", R"("/usr/bin/tavelo")"},
                    ExecCase{"/home/ann/My Apps/Tavelo 7/tavelo", R"("/home/ann/My Apps/Tavelo 7/tavelo")"},
                    ExecCase{"/opt/say \"hi\"/tavelo", R"("/opt/say \\"hi\\"/tavelo")"},
                    ExecCase{"/opt/$HOME/tavelo", R"("/opt/\\$HOME/tavelo")"},
                    ExecCase{"/opt/back\\slash/tavelo", R"("/opt/back\\\\slash/tavelo")"},
                    ExecCase{"/opt/tick`date`/tavelo", R"("/opt/tick\\`date\\`/tavelo")"},
                    ExecCase{"/opt/100%f/tavelo", R"("/opt/100%%f/tavelo")"},
                    ExecCase{"/opt/semi;colon & pipe|/tavelo", R"("/opt/semi;colon & pipe|/tavelo")"}));

class AutostartFile : public testing::Test {
protected:
    void SetUp() override { m_home.setIn(m_env); }
    fs::path entryFile() const { return m_home.configHome() / "autostart" / kEntryName; }
    // The name earlier versions gave the entry.
    fs::path earlierEntryFile() const { return m_home.configHome() / "autostart" / "tavelo.desktop"; }

    // Joined by the compiler from two adjacent string literals, so the macro has to expand to a
    // literal.
    static constexpr const char* kEntryName = TAVELO_DESKTOP_ID ".desktop";

    // Members are destroyed in reverse order, so m_env goes while m_home still exists.
    PrivateHome m_home;
    ScopedEnv m_env;
};

TEST_F(AutostartFile, LivesInTheAutostartFolderOfTheConfigHome) {
    EXPECT_EQ(XdgAutostartEntry::defaultLocation(), entryFile());
    // With a relative path in the variable, the location has to fall back to .config under HOME.
    m_env.set("XDG_CONFIG_HOME", "relative/config");
    const char* home = std::getenv("HOME");
    ASSERT_TRUE(home);
    EXPECT_EQ(XdgAutostartEntry::defaultLocation(), fs::path(home) / ".config" / "autostart" / kEntryName)
        << "a relative XDG_CONFIG_HOME is ignored, as the base-directory rules say";
}

TEST_F(AutostartFile, OnWritesTheEntryOffRemovesIt) {
    const auto entry = createAutostartEntry();
    EXPECT_FALSE(entry->exists());
    EXPECT_TRUE(entry->disable().ok()) << "turning off with no entry changes nothing and reports nothing";

    ASSERT_TRUE(entry->enable("/opt/Tavelo/tavelo").ok());
    ASSERT_TRUE(entry->exists());
    const std::string text = readFile(entryFile());
    EXPECT_EQ(valueOf(text, "Type"), "Application");
    EXPECT_EQ(valueOf(text, "Exec"), R"("/opt/Tavelo/tavelo")");
    EXPECT_EQ(valueOf(text, "X-GNOME-Autostart-enabled"), "true");
    // Hidden=true tells a desktop to treat the entry as deleted, so the key must not appear in an
    // entry that is switched on.
    EXPECT_EQ(valueOf(text, "Hidden"), std::nullopt);
    // The group header has to open the file, since the keys belong to the group above them.
    EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u);

    ASSERT_TRUE(entry->disable().ok());
    EXPECT_FALSE(fs::exists(entryFile()));
}

TEST_F(AutostartFile, IsNamedLikeTheInstalledDesktopEntry) {
    // Spelled out in full here, so a change of the macro alone is noticed.
    EXPECT_EQ(std::string(kEntryName), "org.tavelo.Tavelo.desktop");
}

// An entry an earlier version wrote under the old name keeps the option on
// until the user changes it; then only the entry under the new name is left
// (when on), so the desktop never starts the program twice.
TEST_F(AutostartFile, TheEntryOfAnEarlierVersionCountsAndGoesWhenTheOptionChanges) {
    struct Case {
        const char* what;
        bool turnOn;
    };
    for (const Case& c : {Case{"turned on again", true}, Case{"turned off", false}}) {
        SCOPED_TRACE(c.what);
        // Each round starts from an empty config home; otherwise the entry written by the first
        // round would still be there when the second turns the option off.
        fs::remove_all(m_home.configHome());
        fs::create_directories(earlierEntryFile().parent_path());
        writeFile(earlierEntryFile(), "[Desktop Entry]\nType=Application\nExec=/old/tavelo\n");
        const auto entry = createAutostartEntry();
        EXPECT_TRUE(entry->exists()) << "the option shows as on";

        // Either choice has to remove the old file. Turning on leaves the new entry in its place,
        // turning off leaves none, and both cases then agree with exists().
        ASSERT_TRUE((c.turnOn ? entry->enable("/usr/bin/tavelo") : entry->disable()).ok());
        EXPECT_FALSE(fs::exists(earlierEntryFile()));
        EXPECT_EQ(fs::exists(entryFile()), c.turnOn);
        EXPECT_EQ(entry->exists(), c.turnOn);
    }
}

TEST_F(AutostartFile, AnEarlierEntryThatCannotBeRemovedIsReported) {
    // A folder with something in it under the old name cannot be deleted like a file, so turning
    // on cannot complete its clean-up and has to return an error.
    fs::create_directories(earlierEntryFile() / "not-empty");
    XdgAutostartEntry entry(entryFile());
    const WriteResult result = entry.enable("/usr/bin/tavelo");
    EXPECT_FALSE(result.ok());
    // Searches for the sentence instead of comparing the whole message, which may hold more text
    // around it.
    EXPECT_NE(result.message().find("Unable to remove " + earlierEntryFile().string()), std::string::npos)
        << result.message();
}

TEST_F(AutostartFile, EachStartWritesThePathTheProgramRunsFromNow) {
    XdgAutostartEntry entry(entryFile());
    ASSERT_TRUE(entry.enable("/home/ann/old place/tavelo").ok());
    ASSERT_TRUE(entry.refresh("/home/ann/new place/tavelo").ok());
    // The path contains a space, so the value is decoded before it is compared. Only the new path
    // may remain after the refresh.
    EXPECT_EQ(execArgument(*valueOf(readFile(entryFile()), "Exec")), "/home/ann/new place/tavelo");
}

TEST_F(AutostartFile, TurningOnClearsTheMarkADesktopSetToDisableIt) {
    fs::create_directories(entryFile().parent_path());
    // Sets both marks that keep an entry from starting. Turning on has to drop Hidden, set the
    // other key to true and replace the old program path.
    writeFile(entryFile(), "[Desktop Entry]\nType=Application\nName=Tavelo - Camera Settings Tool\n"
                           "Exec=/old/tavelo\nHidden=true\nX-GNOME-Autostart-enabled=false\n");
    XdgAutostartEntry entry(entryFile());
    ASSERT_TRUE(entry.enable("/usr/bin/tavelo").ok());
    const std::string text = readFile(entryFile());
    EXPECT_EQ(valueOf(text, "Hidden"), std::nullopt);
    EXPECT_EQ(valueOf(text, "X-GNOME-Autostart-enabled"), "true");
    EXPECT_EQ(valueOf(text, "Exec"), R"("/usr/bin/tavelo")");
}

TEST_F(AutostartFile, AFolderThatCannotBeMadeIsReported) {
    fs::create_directories(m_home.configHome());
    // A plain file occupies the folder's name, so the folder cannot be created and the entry has
    // nowhere to go.
    writeFile(m_home.configHome() / "autostart", "a file where the folder should be");
    XdgAutostartEntry entry(entryFile());
    const WriteResult result = entry.enable("/usr/bin/tavelo");
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.message().find("Unable to write to"), std::string::npos) << result.message();
    // The message must also name the entry, so the user can tell which file could not be written.
    EXPECT_NE(result.message().find(kEntryName), std::string::npos) << result.message();
}

TEST_F(AutostartFile, AnEntryThatCannotBeRemovedIsReported) {
    fs::create_directories(entryFile() / "not-empty"); // a folder in its place cannot be removed as a file
    XdgAutostartEntry entry(entryFile());
    // Unlike a missing entry, which counts as success when turning off, one that is present but
    // stays behind is an error.
    const WriteResult result = entry.disable();
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.message().find("Unable to remove"), std::string::npos) << result.message();
}

} // namespace
} // namespace tavelo::test
