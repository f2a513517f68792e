/*
 * Checks the argument parsing and the mouse slack as plain functions, without a window or
 * messages. The switch cases sit in a table whose rows pair an argument string with the expected
 * mode and parent handle, and one loop runs them all; the other tests call skip_program_name and
 * moved_beyond_slack directly at their edge cases.
 */
#include "saver_args.h"

#include <gtest/gtest.h>

using scrnsave::SaverMode;

namespace {

// Gives the mode as text, so a failed comparison prints a name instead of a number.
const char* mode_name(SaverMode m) {
    switch (m) {
    case SaverMode::Configure: return "Configure";
    case SaverMode::Save: return "Save";
    case SaverMode::Preview: return "Preview";
    case SaverMode::ChangePassword: return "ChangePassword";
    case SaverMode::Invalid: return "Invalid";
    }
    return "?";
}

TEST(SaverCommandLine, EachSwitchAsTheSystemPassesIt) {
    struct Case {
        const wchar_t* arguments;
        SaverMode mode;
        std::uintptr_t parent;
    } cases[] = {
        {L"", SaverMode::Configure, 0},
        {L"   ", SaverMode::Configure, 0},
        {L"/s", SaverMode::Save, 0},
        {L"/S", SaverMode::Save, 0},
        {L"-s", SaverMode::Save, 0},
        {L"  /s  ", SaverMode::Save, 0},
        {L"/c", SaverMode::Configure, 0},
        {L"/c:1234", SaverMode::Configure, 1234},
        {L"/C 5678", SaverMode::Configure, 5678},
        {L"/c:", SaverMode::Configure, 0},
        {L"/p 65590", SaverMode::Preview, 65590},
        {L"/P:42", SaverMode::Preview, 42},
        {L"/l 7", SaverMode::Preview, 7},
        {L"/p", SaverMode::Invalid, 0},
        {L"/p 0", SaverMode::Invalid, 0},
        {L"/p abc", SaverMode::Invalid, 0},
        {L"/p 99999999999999999999999", SaverMode::Invalid, 0},
        {L"/a 12", SaverMode::ChangePassword, 0},
        {L"/x", SaverMode::Configure, 0},
    };
    // The long row of nines exceeds 64 bits, so parse_handle fails and "/p" becomes Invalid, just
    // as with no digits.
    for (const Case& c : cases) {
        scrnsave::SaverCommand got = scrnsave::parse_saver_command(c.arguments);
        // One side is a std::string, which makes this compare the text and not two pointers.
        EXPECT_EQ(mode_name(got.mode), std::string(mode_name(c.mode))) << "arguments \"" << c.arguments << '"';
        EXPECT_EQ(got.parent, c.parent) << "arguments";
    }
}

TEST(SaverCommandLine, ProgramNameSkippedQuotedOrNot) {
    EXPECT_STREQ(scrnsave::skip_program_name(L"\"C:\\Program Files\\idleveil.scr\" /s"), L"/s");
    EXPECT_STREQ(scrnsave::skip_program_name(L"idleveil.scr /p 12"), L"/p 12");
    EXPECT_STREQ(scrnsave::skip_program_name(L"idleveil.scr"), L"");
    // Without a closing quote the name runs to the end of the line, leaving no arguments.
    EXPECT_STREQ(scrnsave::skip_program_name(L"\"unterminated"), L"");
    EXPECT_STREQ(scrnsave::skip_program_name(nullptr), L"");
}

TEST(SaverInput, MouseEndsTheSaverOnlyBeyondTheSlack) {
    EXPECT_FALSE(scrnsave::moved_beyond_slack(100, 100, 100, 100));
    // Exactly 4 on both axes, one in each direction, is still within the slack.
    EXPECT_FALSE(scrnsave::moved_beyond_slack(100, 100, 104, 96));
    EXPECT_TRUE(scrnsave::moved_beyond_slack(100, 100, 105, 100));
    EXPECT_TRUE(scrnsave::moved_beyond_slack(100, 100, 100, 95));
}

}  // namespace
