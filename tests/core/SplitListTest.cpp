/*
 * Checks how text is split into fields at a separator and joined again, with empty fields dropped
 * or kept. The split cases form one table run by a parameterised test, while the join checks stand
 * alone.
 */
#include "system/SplitList.h"

#include <gtest/gtest.h>

using tavelo::EmptyFields;
using tavelo::joinList;
using tavelo::splitList;
using Fields = std::vector<std::string>;

namespace {

struct SplitCase {
    std::string separator;
    std::string text;
    bool allowEmpty;
    Fields fields;
};

class SplitListTable : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitListTable, SplitsAtEverySeparator) {
    const auto& c = GetParam();
    EXPECT_EQ(splitList(c.text, c.separator, c.allowEmpty ? EmptyFields::Keep : EmptyFields::Drop), c.fields);
}

// An empty separator leaves the text whole. An empty text gives no field when empty ones are
// dropped, but one empty field when they are kept. Blanks around a field are not trimmed.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitListTable,
    testing::Values(SplitCase{";", "Left;37", false, {"Left", "37"}}, SplitCase{";", "a;b;", false, {"a", "b"}},
                    SplitCase{";", ";a", false, {"a"}}, SplitCase{";", "a;;b", false, {"a", "b"}},
                    SplitCase{";", "", false, {}}, SplitCase{";", "abc", false, {"abc"}},
                    SplitCase{";", "a;;b", true, {"a", "", "b"}}, SplitCase{";", "a;b;", true, {"a", "b", ""}},
                    SplitCase{";", "", true, {""}}, SplitCase{"", "whole text", false, {"whole text"}},
                    SplitCase{"", "", false, {}}, SplitCase{" - ", "Cam - Prof", false, {"Cam", "Prof"}},
                    SplitCase{" - ", "Cam -Prof", false, {"Cam -Prof"}},
                    SplitCase{" - ", "A - B - C", false, {"A", "B", "C"}},
                    SplitCase{"+", "Ctrl+Alt+F1", false, {"Ctrl", "Alt", "F1"}}, SplitCase{"+", "F1", false, {"F1"}},
                    SplitCase{";", " a ; b ", false, {" a ", " b "}}));

TEST(JoinList, JoinsKeepingAnEmptyFirstField) {
    // By default an empty field is left out unless it comes first, so the leading separator
    // survives here.
    EXPECT_EQ(joinList({"", "a"}, ";"), ";a");
    EXPECT_EQ(joinList({"a", "", "b"}, ";"), "a;b");
    EXPECT_EQ(joinList({"a", "", "b"}, ";", EmptyFields::Keep), "a;;b");
    EXPECT_EQ(joinList({}, ";"), "");
}

} // namespace
