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
