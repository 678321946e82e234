/*
 * Checks how a command line is split into tokens, how an argv array is joined into such a line,
 * and how a GBK text is cut to a byte limit. Parsing fills a table that shellTokenCount and
 * shellToken then read, so each parse replaces the result of the one before. The table-driven
 * tests copy that result into a vector through tokensOf before comparing it. The join test feeds
 * its line back to the tokenizer, so both directions must agree on quoting.
 */
#include "portal/program_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies the tokens out, so the vector outlasts the next parse. The loop must stay below the
// count: shellToken gives null beyond it, and a std::string cannot be built from null.
std::vector<std::string> tokensOf(const char* line) {
    parseShellCommandLine(line);
    std::vector<std::string> tokens;
    for (int i = 0; i < shellTokenCount(); ++i)
        tokens.push_back(shellToken(i));
    return tokens;
}

std::string words(int count) {
    std::string line;
    for (int i = 0; i < count; ++i)
        line += (i ? " w" : "w") + std::to_string(i);
    return line;
}

// The tokens words() would yield, built without the tokenizer, so that firstWords(25) can be the
// expected result for words(30).
std::vector<std::string> firstWords(int count) {
    std::vector<std::string> tokens;
    for (int i = 0; i < count; ++i)
        tokens.push_back("w" + std::to_string(i));
    return tokens;
}

struct TokenCase {
    const char* name;
    std::string line;
    std::vector<std::string> tokens;
};

TEST(ShellCommandLine, SplitsTokensByTheLaunchersRules) {
    // A quote both ends the token before it and opens a new one, so a"b c"d gives three tokens. An
    // empty pair of quotes counts as a token, but a lone quote at the end of the line adds none.
    const TokenCase cases[] = {
        {"empty line", "", {}},
        {"only blanks", "   ", {}},
        {"shell start", "-123 -x -y -Player", {"-123", "-x", "-y", "-Player"}},
        {"ordinary start, quoted path",
         "\"/usr/games/Quorvel Game/quorvel\"",
         {"/usr/games/Quorvel Game/quorvel"}},
        {"quoted name with a blank",
         "-123 -x -y \"-Given Family\"",
         {"-123", "-x", "-y", "-Given Family"}},
        {"fewer than four tokens", "-123 -x", {"-123", "-x"}},
        {"thirty words keep twenty-five", words(30), firstWords(25)},
        {"exactly twenty-five", words(25), firstWords(25)},
        {"quote as last character", "abc \"", {"abc"}},
        {"quote right after a token", "abc\"", {"abc"}},
        {"quote inside a token ends it", "-\"a b\"", {"-", "a b"}},
        {"quote in the middle starts quoting", "a\"b c\"d", {"a", "b c", "d"}},
        {"tab is not a separator", "a\tb c", {"a\tb", "c"}},
        {"empty quotes give an empty token", "\"\"", {""}},
        {"empty quotes between tokens", "a \"\" b", {"a", "", "b"}},
        {"runs of blanks", "  a   b  ", {"a", "b"}},
        {"unclosed quote keeps blanks", "a \"b c", {"a", "b c"}},
        {"twenty-sixth quoted token is dropped", words(25) + " \"x y\"", firstWords(25)},
    };
    for (const TokenCase& c : cases)
        EXPECT_EQ(tokensOf(c.line.c_str()), c.tokens) << c.name;
}

TEST(ShellCommandLine, UnusedTokensAreNullAndAReparseClearsTheTable) {
    tokensOf("a b c");
    EXPECT_EQ(shellTokenCount(), 3);
    EXPECT_EQ(shellToken(3), nullptr);
    EXPECT_EQ(shellToken(-1), nullptr);
    // Slot 1 held "b" after the previous parse, so null there shows that the old entries were
    // cleared and not just the count lowered.
    tokensOf("z");
    EXPECT_EQ(shellTokenCount(), 1);
    EXPECT_EQ(shellToken(1), nullptr);
    // A null line counts as an empty one and still clears the table, "z" included.
    tokensOf(nullptr);
    EXPECT_EQ(shellTokenCount(), 0);
    EXPECT_EQ(shellToken(0), nullptr);
}

struct JoinCase {
    std::vector<std::string> arguments;  // without the program's path
    std::string line;
    std::vector<std::string> tokens;
};

TEST(ShellCommandLine, JoinedArgumentsReachTheTokenizerAsTheLauncherWroteThem) {
    const JoinCase cases[] = {
        {{}, "", {}},
        {{"-123", "-x", "-y", "-Player"}, "-123 -x -y -Player", {"-123", "-x", "-y", "-Player"}},
        {{"-123", "-x", "-y", "-Given Family"},
         "-123 -x -y \"-Given Family\"",
         {"-123", "-x", "-y", "-Given Family"}},
        {{"-123", "", "-y"}, "-123 \"\" -y", {"-123", "", "-y"}},
        {{"a\tb"}, "a\tb", {"a\tb"}},
    };
    for (const JoinCase& c : cases) {
        std::vector<std::string> all{"quorvel"};
        all.insert(all.end(), c.arguments.begin(), c.arguments.end());
        std::vector<char*> argv;
        // Taken only once all is complete, since a growing vector may move its strings and leave
        // these pointers dangling. No null ends the list, so the count passed must be exact.
        for (std::string& argument : all)
            argv.push_back(&argument[0]);
        std::string line = joinCommandLine(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(tokensOf(line.c_str()), c.tokens) << line;
    }
}

struct CutCase {
    const char* name;
    std::string text;
    // Bytes, not characters; the expected result is this many bytes from the front of text.
    size_t kept;
};

TEST(ShellCommandLine, NameIsCutWithoutSplittingADoubleByteCharacter) {
    const std::string pair = "\xD7\xA2";  // 注
    // With 126 letters before it, a pair fills bytes 127 and 128, so the limit of 127 would halve
    // it and the whole pair goes, leaving 126. After 125 letters it ends at 127 and stays.
    const CutCase cases[] = {
        {"short text stays", "Player", 6},
        {"long ASCII cut at 127", std::string(200, 'a'), 127},
        {"exactly 127", std::string(127, 'a'), 127},
        {"pair that would end at 128 goes", std::string(126, 'a') + pair, 126},
        {"pair that ends at 127 stays", std::string(125, 'a') + pair + "b", 127},
        {"all pairs: 63 fit",
         [&] {
             std::string s;
             for (int i = 0; i < 70; ++i)
                 s += pair;
             return s;
         }(),
         126},
        {"lead byte last counts as one", std::string(10, 'a') + "\xD7", 11},
    };
    for (const CutCase& c : cases) {
        std::string cut = cutGbk(c.text.c_str(), 127);
        EXPECT_EQ(cut.size(), c.kept) << c.name;
        EXPECT_EQ(cut, c.text.substr(0, c.kept)) << c.name;
    }
    EXPECT_EQ(cutGbk(nullptr, 127), "");
}

}  // namespace
