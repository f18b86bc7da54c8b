// The script line parser on its own: every number is exact and within its range, or the line is
// refused with a message naming the word; nothing is cast silently.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/number_text.h"
#include "app/script_line.h"

using namespace app;

namespace {

// The comparison is of whole vectors, so a missing or surplus value fails a case as surely as a
// wrong one.
TEST(ScriptLine, NumbersAreReadExactly) {
    struct Case {
        const char* line;
        std::vector<double> values;
    };
    // Values keep the position of their argument, and a word that is not a number holds 0 in its
    // place. "set-pref NowLevel 2147483647" therefore gives {0, 2147483647}, with the number at
    // index 1. Several rows sit on a limit that is still accepted, such as wait 100000 and frames
    // 10000000.
    const Case cases[] = {
        {"wait 0", {0}},
        {"wait 2.5", {2.5}},
        {"wait 1e2", {100}},
        {"wait 100000", {100000}},
        {"frames 0", {0}},
        {"frames 10000000", {10000000}},
        {"start 3", {3}},
        {"contact -2", {-2}},  // a whole number; the game says which grades exist
        {"press -10.5 .25", {-10.5, 0.25}},
        {"drag 0 0 100 200 0.5", {0, 0, 100, 200, 0.5}},
        {"set-pref NowLevel -2147483648", {0, -2147483648.0}},
        {"set-pref NowLevel 2147483647", {0, 2147483647}},
        {"ad-sim fill 0.25", {0, 0.25}},
        {"ad-sim display-fail 1", {0, 1}},
        {"ad-sim reward-seconds 3600", {0, 3600}},
        {"ad-sim init-seconds 0", {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto line = parseScriptLine(c.line);
        // This must be an ASSERT: the next line dereferences the optional, which is undefined when
        // it is empty.
        ASSERT_TRUE(line.has_value());
        EXPECT_EQ(line->values, c.values);
    }
}

TEST(ScriptLine, ANumberThatIsNotWhatItsArgumentNeedsIsABadLine) {
    struct Case {
        const char* line;
        const char* mention;
    };
    // Some rows fail by range and others by spelling. For set-pref, 2147483648 is one past the
    // largest 32-bit integer, while 1e3 would be 1000 and in range but is refused because an
    // exponent is not whole-number text. Each mention is a fragment of the message, so rewording a
    // message in the parser means changing it here too.
    const Case cases[] = {
        {"wait -5", "'-5' is not a number of seconds from 0 to 100000"},
        {"wait 4e7", "'4e7' is not a number of seconds"},
        {"wait inf", "'inf' is not a number of seconds"},
        {"wait nan", "'nan' is not a number of seconds"},
        {"wait 0x10", "'0x10' is not a number of seconds"},
        {"wait 1e999", "'1e999' is not a number of seconds"},
        {"wait 5s", "'5s' is not a number of seconds"},
        {"frames -100", "'-100' is not a whole number of frames from 0 to 10000000"},
        {"frames 1e10", "'1e10' is not a whole number of frames"},
        {"frames 1.5", "'1.5' is not a whole number of frames"},
        {"frames 99999999999999999999", "is not a whole number of frames"},
        {"start 1.9", "'1.9' is not a grade (a whole number)"},
        {"start 1e10", "'1e10' is not a grade"},
        {"start 2147483648", "'2147483648' is not a grade"},
        {"contact 1e10", "'1e10' is not a grade"},
        {"press 1e30 0", "'1e30' is not a coordinate in pixels"},
        {"move 0 -1e300", "'-1e300' is not a coordinate"},
        {"drag 0 0 1 1 -1", "'-1' is not a number of seconds"},
        {"set-pref NowLevel 2147483648", "'2147483648' is not a 32-bit integer"},
        {"set-pref NowLevel 1e3", "'1e3' is not a 32-bit integer"},
        {"set-pref NowLevel 0x10", "'0x10' is not a 32-bit integer"},
        {"screenshot shot.jpg", "'shot.jpg' is not a file name ending in .png"},
        {"screenshot png", "'png' is not a file name ending in .png"},
        {"ad-sim speed 1", "'speed' is not an ad simulation knob (fill, load-seconds, display-fail"},
        {"ad-sim fill 1.5", "'1.5' is not a number from 0 to 1 (the knob fill)"},
        {"ad-sim display-fail -0.1", "'-0.1' is not a number from 0 to 1"},
        {"ad-sim reward-seconds 3601", "'3601' is not a number from 0 to 3600 (the knob reward-seconds)"},
        {"ad-sim load-seconds 0x10", "'0x10' is not a number from 0 to 3600"},
        {"ad-sim init-seconds nan", "'nan' is not a number from 0 to 3600"},
        {"ad-sim fill", "usage: ad-sim KNOB VALUE"},
        {"wait", "usage: wait SECONDS"},
        {"jump 3", "unknown command 'jump'"},
        {"echo \"open", "unterminated quote"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        try {
            parseScriptLine(c.line);
            // Reached when nothing was thrown. ADD_FAILURE records the failure without leaving the
            // loop, so the remaining lines are still tried. An exception of a type other than
            // ScriptError is not caught here and ends the test.
            ADD_FAILURE() << "accepted";
        } catch (const ScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mention), std::string::npos) << e.what();
        }
    }
}

TEST(ScriptLine, TheTextAfterAQuotedPathIsTakenAsWritten) {
    // Index 0 is the first argument, not the command. Quotes around that argument group its words,
    // so the space in "/a b" does not end it, and the blanks after it are skipped. Quotes in the
    // remaining text are kept as characters.
    const std::pair<const char*, const char*> cases[] = {
        {"expect-text \"Canvas/My Label\"  Two words", "Two words"},
        {"expect-text Label \"Not this\"", "\"Not this\""},
        {"expect-state \"/a b\" \"x y\"", "\"x y\""},
        {"expect-state /player/ex 1", "1"},
    };
    for (const auto& [text, after] : cases) {
        const auto line = parseScriptLine(text);
        ASSERT_TRUE(line.has_value()) << text;
        EXPECT_EQ(line->textAfter(0), after) << text;
    }
}

TEST(ScriptLine, BlankLinesAndCommentsAreNothing) {
    // The comment rows hold commands that would throw if they were parsed, so an empty result
    // shows that the # was seen first.
    for (const char* line : {"", "   ", "\t\r", "# wait -5", "  # frames 1.5"})
        EXPECT_FALSE(parseScriptLine(line).has_value()) << line;
}

TEST(NumberText, OnlyPlainDecimalTextIsANumber) {
    EXPECT_EQ(parseDecimal("12"), 12.0);
    EXPECT_EQ(parseDecimal("-0.5"), -0.5);
    EXPECT_EQ(parseDecimal("2E-1"), 0.2);
    // Signs, blanks and words that common library parsers accept are refused here. 1e400 is well
    // formed but beyond the range of a double, and it gives no value rather than infinity.
    for (const char* bad :
         {"", "-", ".", "+1", " 1", "1 ", "1.2.3", "1e", "e5", "0x1p3", "infinity", "NaN", "1e400"})
        EXPECT_FALSE(parseDecimal(bad).has_value()) << bad;
    EXPECT_EQ(parseWhole("-7", -10, 10), -7);
    // "11" is a proper whole number refused by the bounds -10 to 10. The last entry is one more
    // than a signed 64-bit integer can hold, so it must be refused and not wrap round into the
    // range.
    for (const char* bad : {"", "-", "1.0", "1e1", "0x1", "+1", "11", "9223372036854775808"})
        EXPECT_FALSE(parseWhole(bad, -10, 10).has_value()) << bad;
}

}  // namespace
