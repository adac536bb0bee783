// The game's own words: every key in each of the 27 dictionaries, and each text fitting its field in
// every language at the language's size, measured on the real fields by the real fitting.
#include <gtest/gtest.h>

#include <functional>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "Settings.h"
#include "localization/Languages.h"
#include "localization/LocalizationGAMETITLE.h"
#include "platform/assets/Library.h"
#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/services/DesktopRatingPrompt.h"
#include "platform/storage/TempStorage.h"

namespace {

using localization::LocalizationDictionary;
using localization::LocalizationGAMETITLE;
using W = LocalizationGAMETITLE;

// Opens the language switch, so that files sharing a code are reached too.
struct Words : LocalizationGAMETITLE {
    using LocalizationGAMETITLE::changeLang;
};

struct Parsed : LocalizationDictionary {
    explicit Parsed(const std::string& text) { parseAndFillDic(text); }
    using LocalizationDictionary::checkForError;
};

TEST(GameWords, EveryDictionaryHoldsEveryKeyAndNothingElse) {
    platform::Context ctx;
    const auto files = LocalizationGAMETITLE::dictionaryFiles();
    ASSERT_EQ(files.size(), 27u);
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        platform::LogCapture log;
        const std::string name = path.substr(path.find('/') + 1);
        Parsed dic(LocalizationDictionary::readEmbeddedFile(name));
        dic.checkForError(LocalizationGAMETITLE::keys());
        for (const std::string& key : LocalizationGAMETITLE::keys()) {
            const auto text = dic.getTxt(key);
            ASSERT_TRUE(text) << key;
            EXPECT_NE(text->find_first_not_of(" \n"), std::string::npos) << key << " is blank";
        }
        for (const auto& line : log.lines) ADD_FAILURE() << line;  // absent, useless or duplicate keys
    }
}

// The writing systems a language's texts may use, by its tag's language; letters outside every
// listed range (punctuation, digits, symbols) are not judged.
enum Script { Latin = 1, Cyrillic = 2, Arabic = 4, Han = 8, Kana = 16, Hangul = 32, Thai = 64, Devanagari = 128 };

int scriptOf(char32_t c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) ||
        (c >= 0x1E00 && c <= 0x1EFF))
        return Latin;
    if (c >= 0x400 && c <= 0x52F) return Cyrillic;
    if ((c >= 0x600 && c <= 0x6FF) || (c >= 0x750 && c <= 0x77F) || (c >= 0xFB50 && c <= 0xFEFF)) return Arabic;
    if (c >= 0x900 && c <= 0x97F) return Devanagari;
    if (c >= 0xE00 && c <= 0xE7F) return Thai;
    if ((c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) || (c >= 0xAC00 && c <= 0xD7AF)) return Hangul;
    if (c >= 0x3040 && c <= 0x30FF) return Kana;
    if (c >= 0x4E00 && c <= 0x9FFF) return Han;
    return 0;
}

int scriptsOfLanguage(const std::string& tag) {
    const std::string lang = tag.substr(0, tag.find('-'));
    if (lang == "ru") return Cyrillic;
    if (lang == "ar") return Arabic;
    if (lang == "zh") return Han;
    if (lang == "ja") return Han | Kana;
    if (lang == "ko") return Hangul;
    if (lang == "th") return Thai;
    if (lang == "hi") return Devanagari;
    return Latin;
}

std::u32string codePoints(const std::string& s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = n == 1 ? b : b & (0x3F >> (n - 1));
        for (int k = 1; k < n && i + k < s.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(c);
        i += n;
    }
    return out;
}

// Files of one language share texts when a translation is added: a line copied into the wrong
// file (the UK English file holding Ukrainian, the Argentinian Spanish one Arabic) shows a player
// words of another language, in another script.
TEST(GameWords, EveryTextIsWrittenInItsLanguagesScript) {
    platform::Context ctx;
    for (const localization::LanguageEntry& e : localization::supportedLanguages()) {
        SCOPED_TRACE(e.suffix);
        Parsed dic(LocalizationDictionary::readEmbeddedFile(std::string("LocGAMETITLE_") + e.suffix));
        const int allowed = scriptsOfLanguage(e.tag);
        for (const std::string& key : LocalizationGAMETITLE::keys()) {
            const std::string text = dic.getTxt(key).value_or("");
            int foreign = 0;
            for (char32_t c : codePoints(text)) foreign |= scriptOf(c) & ~allowed;
            EXPECT_EQ(foreign, 0) << key << " (" << e.tag << "): \"" << text << "\"";
        }
    }
}

// A field the game writes a key into: a text field of a library symbol, fitted in maxLine lines.
struct LibraryField {
    const char* key;
    const char* symbol;
    const char* path;
    int maxLine;
};
const LibraryField kLibraryFields[] = {
    {W::IDS_TR_LEAVE_GAME, "LeaveUiLeave", "txt", 1},
    {W::IDS_TR_YES, "LeaveUiYes", "txt", 1},
    {W::IDS_TR_NO, "LeaveUiNo", "txt", 1},
    {W::IDS_TR_TAP_TO_PLAY, "LeaveUiResume", "txt", 1},
    {W::IDS_TR_PRIVACY_POLICY, "McPolicy", "txt_title", 1},
    {W::IDS_TR_TRY_ANOTHER, "McParentsTask", "txt_wrong", 1},
    {W::IDS_TR_FORGET_ASK, "ForgetAsk", "txt", 2},
};

struct GameWordsFit : ::testing::Test {
    platform::Context ctx;
    platform::TempStorage storage;
    platform::LogCapture log;
    std::shared_ptr<platform::Stage> stage = std::make_shared<platform::Stage>(1280, 768);
    GameWordsFit() {
        storage.apply();
        ctx.set<platform::Stage>(stage);
        platform::Library::current().load(settings::kAssetsDir);
    }
};

// Fitted on the symbols' own fields, every text keeps the size the fitting starts at (with the
// language's size correction): none needs shrinking. The rating dialog draws its texts at fixed sizes, so each must
// fit its box as it is; the offline message sits in the policy's field at 35, in two lines at most.
TEST_F(GameWordsFit, EveryTextFitsItsFieldAtTheLanguagesSizeInEveryLanguage) {
    Words words;
    platform::DesktopRatingPrompt dialog("");
    std::ostringstream table;
    table << std::left << std::setw(6) << "lang";
    for (const auto& f : kLibraryFields) table << ' ' << std::setw(22) << f.key + 7;
    table << " rating offline\n";

    for (std::size_t i = 0; i < words.languages().size(); ++i) {
        words.changeLang(i);
        const std::string lang = words.langNow()->iconLabel;
        SCOPED_TRACE(lang);
        const int correction = words.sizeAdditive(words.langNow()->shortCode);
        table << std::setw(6) << lang;
        for (const auto& f : kLibraryFields) {
            auto clip = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(platform::Library::current().create(f.symbol));
            ASSERT_TRUE(clip) << f.symbol;
            auto tf = clip->child<platform::TextField>(f.path);
            ASSERT_TRUE(tf) << f.symbol << "." << f.path;
            // The fitting of a key tries the field's size + 1 first; a text that needs no shrinking
            // ends there, with the language's correction.
            const int full = static_cast<int>(tf->getTextFormat().size.value_or(0)) + 1 + correction;
            words.writeInto(*clip, f.path, f.key, f.maxLine);
            const int size = static_cast<int>(tf->getTextFormat().size.value_or(0));
            EXPECT_EQ(size, full) << f.key << ": \"" << words.text(f.key) << "\" shrank";
            EXPECT_EQ(tf->text().find("!!!"), std::string::npos) << f.key;
            table << ' ' << std::setw(22) << (std::to_string(size) + "/" + std::to_string(full));
        }

        dialog.setTitle(words.text(W::IDS_TR_RATE_US));
        dialog.setMessage(words.text(W::IDS_TR_RATE_AND_COMMENT));
        dialog.setButtonLabels(words.text(W::IDS_TR_RATE_NOW), words.text(W::IDS_TR_NOT_NOW),
                               words.text(W::IDS_TR_DO_NOT_ASK_AGAIN));
        dialog.showRateDialog();
        auto shown = stage->nativeLayer().child<platform::DisplayObjectContainer>("ratingDialog");
        ASSERT_TRUE(shown);
        int texts = 0, fitting = 0;
        std::function<void(const platform::DisplayObject&)> visit = [&](const platform::DisplayObject& d) {
            if (auto* tf = dynamic_cast<const platform::TextField*>(&d)) {
                ++texts;
                // The fitting's margin of 5 units: a one-line label across its width, the wrapped
                // message down its height.
                const bool ok = tf->wordWrap ? tf->textHeight() + 5 <= tf->fieldHeight()
                                             : tf->textWidth() + 5 <= tf->fieldWidth();
                fitting += ok;
                EXPECT_TRUE(ok) << "rating dialog: \"" << tf->text() << "\"";
            }
            if (auto* c = dynamic_cast<const platform::DisplayObjectContainer*>(&d))
                for (const auto& child : c->children()) visit(*child);
        };
        visit(*shown);
        EXPECT_EQ(texts, 5);
        table << ' ' << std::setw(6) << (std::to_string(fitting) + "/" + std::to_string(texts));

        auto policy = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(platform::Library::current().create("McPolicy"));
        auto field = policy->child<platform::TextField>("txt");
        field->setFieldSize(field->fieldWidth(), 150);
        field->setText(words.text(W::IDS_TR_PLEASE_CONNECT));
        platform::TextFormat message;
        message.size = 35;
        field->setTextFormat(message);
        EXPECT_TRUE(field->textHeight() + 5 <= field->fieldHeight()) << "offline message: " << field->numLines() << " lines";
        table << ' ' << field->numLines() << " lines\n";
    }
    std::cout << table.str();
}

}  // namespace
