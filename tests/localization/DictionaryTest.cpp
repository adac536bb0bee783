/*
 * Tests how a dictionary file becomes key and text pairs and how lookups answer. Bytes go through
 * decodeFile, which drops the byte-order mark and replaces malformed UTF-8, then parseAndFillDic,
 * which splits lines into entries, then getTxt, which turns to a reserve dictionary when its own
 * text is absent or empty. Many tests skip the first step and hand text straight to the parser.
 * Problems show up as log lines, so each test sets up a LogCapture before it touches a dictionary.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <optional>
#include <string>
#include <vector>

#include "localization/LocalizationDictionary.h"
#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/text/Unicode.h"

namespace {

using localization::LocalizationDictionary;

// Opens the dictionary's parsing, reserve and check for the tests.
struct Dic : LocalizationDictionary {
    using LocalizationDictionary::checkForError;
    using LocalizationDictionary::parseAndFillDic;
    using LocalizationDictionary::reserveDictionary;
    // The flag holds for one parse only: parsing clears it, so it must be set again before another
    // trace.
    void traceNextParse() { _generateConstByTrace = true; }
};

using platform::LogCapture;

// Most expectations compare whole log lines, so this prefix has to match the dictionary's own to
// the character.
const std::string kErr = "[!!!LOCALISATION ERROR!!!] ";
const std::string kBom = "\xEF\xBB\xBF";

struct ParseCase {
    const char* name;
    std::string text;
    std::map<std::string, std::optional<std::string>> expect;  // none: not stored
};

class ParseRules : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseRules, StoresExactlyTheEntries) {
    LogCapture log;
    Dic d;
    d.parseAndFillDic(GetParam().text);
    // Only the listed keys are looked up, so a case that shows a line being skipped must name its
    // key with none.
    for (const auto& [key, want] : GetParam().expect) EXPECT_EQ(d.getTxt(key), want) << "key " << key;
}

// Lines are split at the line feed and lose their last character, whatever it is: normally the
// carriage return, but a real letter in an LF-only file ("abc" gives "ab") or in an unended last
// line. The length limit counts characters before that cut: "é=ü" with its carriage return is 4
// characters and is skipped, though its 6 bytes equal those of "ab=cd", which is stored.
INSTANTIATE_TEST_SUITE_P(
    Dictionary, ParseRules,
    ::testing::Values(
        ParseCase{"ShortLinesAreSkipped", "a=b\r\nab=cd\r\n", {{"a", std::nullopt}, {"ab", "cd"}}},
        ParseCase{"ShortLineCountsCharactersNotBytes", "é=ü\r\nжж=ёё\r\n", {{"é", std::nullopt}, {"жж", "ёё"}}},
        ParseCase{"CommentsAndLeadingSpacesAreSkipped",
                  "//IDS_A=x\r\n IDS_B=y\r\n/IDS_C=z\r\nIDS_D=w\r\n",
                  {{"//IDS_A", std::nullopt}, {" IDS_B", std::nullopt}, {"IDS_B", std::nullopt},
                   {"/IDS_C", std::nullopt}, {"IDS_D", "w"}}},
        ParseCase{"NothingIsTrimmedAndLaterEqualsStay",
                  "K = v \r\nEQ=a=b\r\n", {{"K ", " v "}, {"EQ", "a=b"}}},
        ParseCase{"BackslashIsALineBreak", "IDS_TWO=one\\two\r\n", {{"IDS_TWO", "one\ntwo"}}},
        ParseCase{"LastLineWithoutLineEndLosesItsLastCharacter",
                  "IDS_TR_NEW=New\r\nIDS_TR_INSTALL=Install", {{"IDS_TR_NEW", "New"}, {"IDS_TR_INSTALL", "Instal"}}},
        ParseCase{"LastCharacterIsACodePoint", "IDS_RU=нова", {{"IDS_RU", "нов"}}},
        ParseCase{"LaterDuplicateWins", "IDS_K=first\r\nIDS_K=second\r\n", {{"IDS_K", "second"}}},
        ParseCase{"LeadingByteOrderMarkIsNotPartOfTheKey", kBom + "IDS_TR_MORE_GAMES=more games\r\n",
                  {{"IDS_TR_MORE_GAMES", "more games"}}},
        ParseCase{"LineWithoutEqualsIsSkipped", "no equals sign here\r\nIDS_OK=yes\r\n", {{"IDS_OK", "yes"}}},
        ParseCase{"LfOnlyFileLosesALetterPerEntry", "IDS_A=abc\nIDS_B=def\n", {{"IDS_A", "ab"}, {"IDS_B", "de"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Dictionary, MissingEqualsIsLoggedWithItsLineNumber) {
    LogCapture log;
    Dic d;
    d.parseAndFillDic("IDS_1=a1\r\nIDS_2=a2\r\n//c\r\n\r\nIDS_5=a5\r\nIDS_6=a6\r\nbroken line\r\nIDS_8=a8\r\n");
    EXPECT_TRUE(log.hasLine(kErr + "sign '=' not exist in line:7"));
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(d.getTxt("IDS_8"), "a8");
}

TEST(Dictionary, EachParseReplacesTheWholeContent) {
    LogCapture log;
    Dic d;
    d.parseAndFillDic("IDS_OLD=old\r\n");
    d.parseAndFillDic("IDS_NEW=new\r\n");
    EXPECT_EQ(d.getTxt("IDS_OLD"), std::nullopt);
    EXPECT_EQ(d.getTxt("IDS_NEW"), "new");
}

TEST(Dictionary, LookupFallsBackToTheReserveAndLogsEachMiss) {
    platform::Context ctx;
    LogCapture log;
    Dic d;
    d.parseAndFillDic("IDS_EMPTY=\r\nIDS_HERE=here\r\n");
    // Without a reserve: an empty text is returned as stored, an unknown key as none; both logged.
    EXPECT_EQ(d.getTxt("IDS_EMPTY"), "");
    EXPECT_EQ(d.getTxt("IDS_NOPE"), std::nullopt);
    EXPECT_EQ(log.lines, (std::vector<std::string>{kErr + "::getTxt text is absent: IDS_EMPTY",
                                                   kErr + "::getTxt text is absent: IDS_NOPE"}));
    // Cleared so that the counts below cover only lookups made with a reserve.
    log.lines.clear();

    d.reserveDictionary("LocQUILLFEN_EN");
    EXPECT_EQ(d.getTxt("IDS_HERE"), "here");
    EXPECT_TRUE(log.lines.empty());
    // Replaces the main entries only; the reserve loaded above stays and answers for what is now
    // missing.
    d.parseAndFillDic("IDS_TR_NEW=\r\n");
    EXPECT_EQ(d.getTxt("IDS_TR_NEW"), "New");      // empty text counts as absent
    EXPECT_EQ(d.getTxt("IDS_TR_INSTALL"), "Install");
    EXPECT_EQ(d.getTxt("IDS_NOPE"), std::nullopt);  // logged by both dictionaries
    // One line each for IDS_TR_NEW and IDS_TR_INSTALL, which the reserve then answers, and two for
    // IDS_NOPE, which both dictionaries miss.
    EXPECT_EQ(log.lines.size(), 4u);
}

TEST(Dictionary, TraceWritesDeclarationsForOneParseOnly) {
    LogCapture log;
    Dic d;
    d.traceNextParse();
    d.parseAndFillDic("IDS_TR_NEW=New\r\n");
    // The same text again must add no second declaration, which shows that the first parse used up
    // the flag.
    d.parseAndFillDic("IDS_TR_NEW=New\r\n");
    EXPECT_EQ(log.lines, std::vector<std::string>{"public const IDS_TR_NEW:String = \"IDS_TR_NEW\";"});
}

TEST(Dictionary, CheckLogsDuplicatesMissingAndUselessTexts) {
    LogCapture log;
    Dic d;
    d.parseAndFillDic("IDS_A=a\r\nIDS_EXTRA=x\r\nIDS_E=\r\n");
    // IDS_A is listed twice, IDS_B has no entry, IDS_E has an empty text, which counts as absent,
    // and IDS_EXTRA is stored but not listed. The log order is part of the check: duplicates, then
    // absent texts from the end of the list backwards, then useless ones.
    d.checkForError({"IDS_A", "IDS_B", "IDS_A", "IDS_E"});
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             kErr + "same constant value: IDS_A IDS_A",
                             kErr + "text absent for constant: IDS_E",
                             kErr + "text absent for constant: IDS_B",
                             kErr + "useless text: IDS_EXTRA",
                         }));
}

TEST(Dictionary, BadFilesAreLoggedAndReadSafely) {
    platform::Context ctx;
    LogCapture log;
    EXPECT_EQ(LocalizationDictionary::decodeFile("", "LocX"), "");
    EXPECT_TRUE(log.hasLine(kErr + "dictionary file is empty: LocX"));

    // A missing mark is reported, but the text is still used unchanged.
    EXPECT_EQ(LocalizationDictionary::decodeFile("IDS_A=b\r\n", "LocNoMark"), "IDS_A=b\r\n");
    EXPECT_TRUE(log.hasLine(kErr + "dictionary file has no byte-order mark: LocNoMark"));

    log.lines.clear();
    // C3 opens a two-byte sequence that 28, a plain "(", cannot continue, so only C3 is replaced
    // and the bracket stays. FF can never occur in UTF-8. Two replacements still make one log
    // line.
    const std::string text = LocalizationDictionary::decodeFile(kBom + "IDS_A=x\xC3\x28y\xFF\r\n", "LocBad");
    EXPECT_EQ(text, "IDS_A=x\xEF\xBF\xBD(y\xEF\xBF\xBD\r\n");
    // Stops the test here on a wrong count, since the next line reads the first element.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].rfind(kErr, 0), 0u);

    log.lines.clear();
    EXPECT_EQ(LocalizationDictionary::readEmbeddedFile("LocQUILLFEN_XX"), "");
    EXPECT_TRUE(log.hasLine(kErr + "dictionary file not found: LocQUILLFEN_XX"));

    Dic d;
    // E2 82 is the start of a three-byte character; both bytes together become one replacement
    // character.
    d.parseAndFillDic("IDS_A=\xE2\x82\r\n");  // truncated sequence handed straight to the parser
    EXPECT_EQ(d.getTxt("IDS_A"), "\xEF\xBF\xBD");
}

// Random files built from the format's own pieces and stray bytes: parsing never fails, and every
// stored text is well-formed UTF-8.
TEST(Dictionary, RandomFilesParseSafely) {
    LogCapture log;
    const std::vector<std::string> pieces = {"IDS_", "K", "=", "\r\n", "\n", "\r", "\\", " ", "/", kBom,
                                             "\xFF", "\xC3", "\xA9", "\xE2\x82", "\xF0\x9F\x98\x80", "é", "ж", "x"};
    // The fixed seed builds the same files on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (int round = 0; round < 2000; ++round) {
        std::string bytes;
        const int n = static_cast<int>(rng() % 40);
        // Stray bytes may also join into valid characters, as C3 followed by A9 gives é. A file
        // has 0 to 39 pieces, so empty ones occur too.
        for (int i = 0; i < n; ++i) bytes += pieces[rng() % pieces.size()];
        const std::string text = LocalizationDictionary::decodeFile(bytes, "LocFuzz");
        ASSERT_TRUE(platform::text::isValidUtf8(text));
        Dic d;
        d.parseAndFillDic(text);
        // The parser must also cope with bytes that decodeFile has not repaired. This parse
        // replaces the one before, so the lookups below read its entries.
        d.parseAndFillDic(bytes);
        for (const char* key : {"IDS_K", "IDS_", "K", "IDS_KK"})
            if (const auto t = d.getTxt(key)) {
                ASSERT_TRUE(platform::text::isValidUtf8(*t));
            }
    }
}

TEST(Dictionary, ShippedFileReadsWithoutItsMark) {
    platform::Context ctx;
    LogCapture log;
    const std::string uk = LocalizationDictionary::readEmbeddedFile("LocQUILLFEN_UK");
    EXPECT_EQ(uk,
              "IDS_TR_MORE_GAMES=more games\r\nIDS_TR_NEW=New\r\nIDS_TR_INSTALL=Install\r\n"
              "// end of document DO NOT REMOVE THAT LINE\r\n");
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

}  // namespace
