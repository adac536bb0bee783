/*
 * Tests how the service picks a language, what each language file holds, how texts change case and
 * how a clip becomes a button. The choice follows a fixed order: a non-empty stored code, else the
 * system language, else the first language in the list. The result's code is written back to the
 * store, so one choice feeds the next. Where two files share a code, the later one in the list is
 * found. Fresh has to be built before the service is asked for, because the service chooses its
 * language from the device and the store when it is created.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "localization/LocQUILLFEN.h"
#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/MovieClip.h"
#include "platform/storage/Files.h"
#include "platform/storage/KeyValueStore.h"

namespace {

using localization::LocalizationQuill;
using localization::LocQUILLFEN;

// A fresh application context with a quiet log, the system language and an optional stored choice.
struct Fresh {
    platform::Context ctx;
    platform::LogCapture log;
    // An empty stored text is still written to the store, unlike nullptr, so the two cases can be
    // told apart.
    Fresh(const std::string& systemLanguage, const char* stored = nullptr) {
        ctx.app().device.systemLanguage = systemLanguage;
        if (stored) platform::KeyValueStore::open("localization").set("loc", stored);
    }
    // A choice that was never stored and an empty one both come back as an empty text.
    static std::string storedChoice() {
        return platform::KeyValueStore::open("localization").getOr("loc", "").get<std::string>();
    }
};

struct ChoiceCase {
    const char* system;
    const char* stored;  // nullptr: none
    const char* iconLabel;
    // The code, not the icon label, is what gets stored, so en_us and en_uk both leave EN.
    const char* storedAfter;
};

TEST(Language, ChoiceFromStoreSystemOrDefault) {
    // A stored code that matches nothing does not fall back to the system language: "de" with "XX"
    // gives the first language, not German. System languages are matched by their language part,
    // so "zh-CN" finds ZH, while "fil" must not be cut down to "fi".
    const std::vector<ChoiceCase> cases = {
        {"en", nullptr, "en_uk", "EN"},   // the later of the two EN files
        {"en-US", nullptr, "en_uk", "EN"},
        {"zh-CN", nullptr, "zh", "ZH"},
        {"pt-BR", nullptr, "pt", "PT"},   // BR only through a stored choice
        {"pt", nullptr, "pt", "PT"},
        {"ar", nullptr, "ar", "AR"},      // Arabic, never the Argentinian file
        {"no", nullptr, "en_us", "EN"},   // no entry: the first language
        {"fil", nullptr, "en_us", "EN"},  // a three-letter language is not Finnish
        {"", nullptr, "en_us", "EN"},
        {"fr", "SV", "sv", "SV"},
        {"fr", "MX", "es_mx", "MX"},
        {"fr", "BR", "br", "BR"},
        {"de", "", "de", "DE"},           // an empty stored choice counts as none
        {"de", "XX", "en_us", "EN"},
    };
    for (const auto& c : cases) {
        // Each case needs its own context, with an empty store and a new service. If the EN stored
        // by the second case were still there, "zh-CN" would come out as English.
        Fresh f(c.system, c.stored);
        auto& loc = LocQUILLFEN::INS();
        // The checks below dereference the pointer, so a missing language has to end the test
        // here.
        ASSERT_NE(loc.langNow(), nullptr);
        EXPECT_EQ(loc.langNow()->iconLabel, c.iconLabel) << "system " << c.system;
        EXPECT_EQ(Fresh::storedChoice(), c.storedAfter) << "system " << c.system;
        // Written to disk at once, not only at the end of the run.
        EXPECT_FALSE(platform::KeyValueStore::open("localization").dirty());
    }
}

TEST(Language, FirstLanguageIsStoredSoTheNextChoiceFindsTheUkFile) {
    Fresh f("no");
    auto& loc = LocQUILLFEN::INS();
    EXPECT_EQ(loc.langNow()->iconLabel, "en_us");
    int changes = 0;
    // Set after the service made its first choice, so only the reload below is counted.
    loc.changeLangEvent = [&] { ++changes; };
    // The first choice fell back to en_us and stored its code, EN. The reload now finds EN in the
    // store and takes the later file with that code, en_uk.
    loc.loadCookiesOrUseOSlangOrSetDefault();
    EXPECT_EQ(loc.langNow()->iconLabel, "en_uk");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(loc.getTxt(LocQUILLFEN::IDS_TR_MORE_GAMES), "more games");
}

// The order is part of the behaviour: the first entry is the default, and of two entries with one
// code the later is found. Moving UK before EN, or ARA before AR, would change which file a user
// gets.
TEST(Language, TheTwentySevenFilesInOrder) {
    // The file suffix, icon label and code are separate names: file ARA has icon ar and shares
    // code AR with the file AR, whose icon is es_ar.
    struct Lang { const char* file; const char* icon; const char* code; const char* name; const char* more; const char* fresh; const char* install; };
    const std::vector<Lang> table = {
        {"EN", "en_us", "EN", "english", "more games", "New", "Install"},
        {"UK", "en_uk", "EN", "english", "more games", "New", "Install"},
        {"RU", "ru", "RU", "русский", "больше игр", "нова", "устанавливать"},
        {"FR", "fr", "FR", "français", "plus de jeux", "nouveau", "installer"},
        {"AR", "es_ar", "AR", "español", "más juegos", "nuevo", "instalar"},
        {"MX", "es_mx", "MX", "español", "más juegos", "nuevo", "instalar"},
        {"BR", "br", "BR", "português", "mais jogos", "novo", "instalar"},
        {"PT", "pt", "PT", "português", "mais jogos", "novo", "instalar"},
        {"NL", "nl", "NL", "nederlands", "Meer spellen", "nieuw", "installeren"},
        {"ZH", "zh", "ZH", "中文", "更多游戏", "新", "设置"},
        {"DE", "de", "DE", "deutsch", "mehr Spiele", "Neuer", "installieren"},
        {"ES", "es", "ES", "español", "más juegos", "nuevo", "instalar"},
        {"IT", "it", "IT", "italiano", "altri giochi", "nuovo", "installare"},
        {"JA", "ja", "JA", "日本語", "より多くゲーム", "新しい", "インストール"},
        {"PL", "pl", "PL", "język polsk", "więcej gier", "nowy", "zainstalować"},
        {"SV", "sv", "SV", "svenska", "mer spel", "nytt", "Installera"},
        {"TR", "tr", "TR", "türkçe", "daha fazla oyun", "yeni", "kurmak"},
        {"KO", "ko", "KO", "한국어", "더 많은 게임더 많은 게임", "새로", "설치하다"},
        {"ARA", "ar", "AR", "العربية", "المزيد من الألعاب ", "جديد", "التثبت"},
        {"MS", "ms", "MS", "bahasa Melayu", "lebih banyak permainan", "baru ", "memasang"},
        {"TH", "th", "TH", "ไทย", "เกมเพิ่มเติม", "ใหม่", "ติดตั้ง"},
        {"DA", "da", "DA", "dansk", "flere spil", "Ny", "installere"},
        {"FI", "fi", "FI", "suomi", "lisää pelejä", "Ny", "installere"},
        {"HU", "hu", "HU", "magyar", "még több játék", "új", "telepítés"},
        {"NB", "nb", "NB", "norsk bokmål", "flere spill", "Ny", "installere"},
        {"HI", "hi", "HI", "हिन्दी, हिंदी", "और अधिक गेम्स", "नया ", "इंस्टॉल करें"},
        {"CS", "cs", "CS", "čeština", "více her", "nový", "Nainstalujte"},
    };
    Fresh f("en");
    const auto& langs = LocQUILLFEN::INS().languages();
    // Stops here on a different count, because the loop indexes the service's list by the table's
    // length.
    ASSERT_EQ(langs.size(), table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Lang& l = table[i];
        EXPECT_EQ(langs[i].iconLabel, l.icon);
        EXPECT_EQ(langs[i].shortCode, l.code);
        EXPECT_EQ(langs[i].longName, l.name);
        // Rebuilds the whole file from its three texts. The comparison is exact, so trailing
        // spaces such as the one in "baru " belong to the expected text.
        const std::string body = std::string("IDS_TR_MORE_GAMES=") + l.more + "\r\nIDS_TR_NEW=" + l.fresh +
                                 "\r\nIDS_TR_INSTALL=" + l.install + "\r\n// end of document DO NOT REMOVE THAT LINE\r\n";
        const auto bytes = platform::readResourceBytes(std::string("lang/LocQUILLFEN_") + l.file);
        ASSERT_TRUE(bytes) << l.file;
        // The resource on disk keeps its byte-order mark, while strFile, checked next, holds the
        // same text without it.
        EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "\xEF\xBB\xBF" + body) << l.file;
        EXPECT_EQ(langs[i].strFile, body) << l.file;
    }
    // Loading all the files may log only this version line; a complaint about any of them would
    // add another.
    EXPECT_EQ(f.log.lines, std::vector<std::string>{"[LocalizationQuill v1.73]"});
}

TEST(Language, EveryLanguageAnswersItsKeys) {
    Fresh f("en");
    auto& loc = LocQUILLFEN::INS();
    for (const auto& lang : loc.languages()) {
        // Selection goes through the stored code, so an entry that shares its code with a later
        // one leads to that later file: en_us selects en_uk here, and es_ar selects ar.
        platform::KeyValueStore::open("localization").set("loc", lang.shortCode);
        loc.loadCookiesOrUseOSlangOrSetDefault();
        for (const char* key : {LocQUILLFEN::IDS_TR_MORE_GAMES, LocQUILLFEN::IDS_TR_NEW, LocQUILLFEN::IDS_TR_INSTALL}) {
            const auto text = loc.getTxt(key);
            EXPECT_TRUE(text && !text->empty()) << lang.shortCode << " " << key;
        }
    }
    EXPECT_EQ(loc.getTxt("IDS_TR_NONE"), std::nullopt);  // neither the language nor the reserve has it
}

// The reserve answers every key in English whatever the language chosen.
TEST(Language, TheReserveHoldsTheEnglishTexts) {
    // Gives a look at the reserve, which stays owned by the service; the pointer is valid only as
    // long as the service lives.
    struct Opened : LocQUILLFEN {
        const localization::LocalizationDictionary* reserve() const { return _reserveDictionary.get(); }
    };
    Fresh f("de");
    // Built directly instead of through INS(), and after Fresh, so that it picks German from the
    // device.
    Opened loc;
    EXPECT_EQ(loc.getTxt(LocQUILLFEN::IDS_TR_MORE_GAMES), "mehr Spiele");
    ASSERT_NE(loc.reserve(), nullptr);
    // Asked directly, since the service's own lookup would answer with the German text.
    EXPECT_EQ(loc.reserve()->getTxt(LocQUILLFEN::IDS_TR_MORE_GAMES), "more games");
    EXPECT_EQ(loc.reserve()->getTxt(LocQUILLFEN::IDS_TR_NEW), "New");
    EXPECT_EQ(loc.reserve()->getTxt(LocQUILLFEN::IDS_TR_INSTALL), "Install");
}

TEST(CaseModes, Table) {
    // The locale matters only where the language has its own case rules: in Turkish "i" becomes
    // the dotted "İ", so "yeni" gives "YENİ".
    struct Case { const char* text; std::string_view mode; const char* out; const char* locale; };
    // CASE_UP_FIRST skips leading spaces to reach the first letter, and CASE_UP_FIRST_ALL does so
    // for each word; both keep the spaces as they are, doubled ones included. An unknown mode
    // leaves the text unchanged, as does a script without case.
    const std::vector<Case> cases = {
        {"больше игр", LocalizationQuill::CASE_UP, "БОЛЬШЕ ИГР", ""},
        {"plus de jeux", LocalizationQuill::CASE_UP, "PLUS DE JEUX", "fr"},
        {"MÉG TÖBB Játék", LocalizationQuill::CASE_LOW, "még több játék", ""},
        {"yeni", LocalizationQuill::CASE_UP, "YENİ", "tr"},
        {"mehr Spiele", LocalizationQuill::CASE_UP_FIRST_ALL, "Mehr Spiele", ""},
        {"élan vital  à", LocalizationQuill::CASE_UP_FIRST_ALL, "Élan Vital  À", ""},
        {"  more games", LocalizationQuill::CASE_UP_FIRST_ALL, "  More Games", ""},
        {"  more games", LocalizationQuill::CASE_UP_FIRST, "  More games", ""},
        {"ñu ñu", LocalizationQuill::CASE_UP_FIRST, "Ñu ñu", ""},
        {"more Games", LocalizationQuill::CASE_NO, "more Games", ""},
        {"more Games", "caseSomethingElse", "more Games", ""},
        {"更多游戏", LocalizationQuill::CASE_UP, "更多游戏", ""},
        {"", LocalizationQuill::CASE_UP_FIRST, "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocalizationQuill::applyCase(c.text, c.mode, c.locale), c.out) << c.text << " / " << c.mode;
}

TEST(Language, ClipAsButtonOnce) {
    Fresh f("en");
    auto& loc = LocQUILLFEN::INS();
    auto timeline = std::make_shared<platform::Timeline>();
    // Frames count from 1: the second is shown while the mouse is over the clip, the first once it
    // leaves.
    timeline->totalFrames = 2;
    auto mc = std::make_shared<platform::MovieClip>();
    mc->setTimeline(timeline);
    // Stopped, so that only the mouse events below move it between frames.
    mc->stop();
    loc.mcToBtn(mc);
    EXPECT_TRUE(mc->buttonMode);
    EXPECT_FALSE(mc->mouseChildren);
    mc->dispatchEvent(platform::MouseEvent::MOUSE_OVER);
    EXPECT_EQ(mc->currentFrame(), 2);
    mc->dispatchEvent(platform::MouseEvent::MOUSE_OUT);
    EXPECT_EQ(mc->currentFrame(), 1);
    // A clip already made a button is left alone.
    mc->mouseChildren = true;
    loc.mcToBtn(mc);
    // A second full setup would have switched mouseChildren off again, so the value still being
    // true shows that the call did nothing.
    EXPECT_TRUE(mc->mouseChildren);
}

}  // namespace
