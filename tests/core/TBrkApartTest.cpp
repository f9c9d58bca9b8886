/*
 * Checks text splitting and its reverse. A table of cases sets separator, text and the empty-field
 * switch on a fresh object, calls BreakApart and compares StringList with the expected pieces. A
 * second test fills StringList and lets ReverseBreakApart rebuild BaseString, reusing one object
 * so that results left by an earlier call would show.
 */
#include "system/TBrkApart.h"

#include <gtest/gtest.h>

using tavelo::TBrkApart;
using Fields = std::vector<std::string>;

namespace {

struct SplitCase {
    std::string separator;
    std::string text;
    bool allowEmpty;
    Fields fields;
};

class BreakApartTable : public testing::TestWithParam<SplitCase> {};

TEST_P(BreakApartTable, SplitsAtEverySeparator) {
    const auto& c = GetParam();
    TBrkApart splitter;
    splitter.BreakString = c.separator;
    splitter.BaseString = c.text;
    splitter.AllowEmptyString = c.allowEmpty;
    splitter.BreakApart();
    EXPECT_EQ(splitter.StringList, c.fields);
    EXPECT_EQ(splitter.BaseString, c.text) << "input must stay unchanged";
}

// The separator matches as a whole, so " - " leaves "Cam -Prof" in one piece, and an empty
// separator does not split at all. With empty fields allowed, "a;b;" ends in an extra "" and an
// empty text yields one empty field instead of none. Pieces keep their spaces.
INSTANTIATE_TEST_SUITE_P(Cases, BreakApartTable,
                         testing::Values(SplitCase{";", "Left;37", false, {"Left", "37"}},
                                         SplitCase{";", "a;b;", false, {"a", "b"}},
                                         SplitCase{";", ";a", false, {"a"}},
                                         SplitCase{";", "a;;b", false, {"a", "b"}},
                                         SplitCase{";", "", false, {}},
                                         SplitCase{";", "abc", false, {"abc"}},
                                         SplitCase{";", "a;;b", true, {"a", "", "b"}},
                                         SplitCase{";", "a;b;", true, {"a", "b", ""}},
                                         SplitCase{";", "", true, {""}},
                                         SplitCase{"", "whole text", false, {"whole text"}},
                                         SplitCase{"", "", false, {}},
                                         SplitCase{" - ", "Cam - Prof", false, {"Cam", "Prof"}},
                                         SplitCase{" - ", "Cam -Prof", false, {"Cam -Prof"}},
                                         SplitCase{" - ", "A - B - C", false, {"A", "B", "C"}},
                                         SplitCase{"+", "Ctrl+Alt+F1", false, {"Ctrl", "Alt", "F1"}},
                                         SplitCase{"+", "F1", false, {"F1"}},
                                         SplitCase{";", " a ; b ", false, {" a ", " b "}}));

TEST(ReverseBreakApart, JoinsKeepingAnEmptyFirstElement) {
    TBrkApart splitter;
    splitter.BreakString = ";";
    splitter.StringList = {"", "a"};
    splitter.ReverseBreakApart();
    EXPECT_EQ(splitter.BaseString, ";a");

    // With empty fields off, an empty element in the middle vanishes together with its separator,
    // although the empty first element above kept its own.
    splitter.StringList = {"a", "", "b"};
    splitter.ReverseBreakApart();
    EXPECT_EQ(splitter.BaseString, "a;b");

    splitter.AllowEmptyString = true;
    splitter.ReverseBreakApart();
    EXPECT_EQ(splitter.BaseString, "a;;b");

    // Joining an empty list must overwrite the "a;;b" left from the previous call.
    splitter.StringList.clear();
    splitter.ReverseBreakApart();
    EXPECT_EQ(splitter.BaseString, "");
}

} // namespace
