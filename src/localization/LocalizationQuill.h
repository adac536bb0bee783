#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "localization/LocalizationDictionary.h"
#include "localization/TextFit.h"
#include "platform/core/Runtime.h"

namespace platform {
class MovieClip;
class TextField;
}  // namespace platform

namespace localization {

using TextFieldPtr = std::shared_ptr<platform::TextField>;

// One supported language.
struct LocLanguage {
    std::string strFile;    // the whole text of its dictionary file
    std::string iconLabel;  // names its flag picture, such as "en_us"
    std::string shortCode;  // selects it and is stored as the choice, such as "EN"
    std::string longName;   // its own name, such as "english"
    std::string tag;        // the language tag services are asked in, such as "pt-BR"
    bool rightToLeft = false;
};

// The dictionary as a service for screens: the language list and choice, letter-case modes, and
// texts shrunk until they fit their fields. Every field it wrote is remembered, so that a change of
// language rewrites and refits all of them.
class LocalizationQuill : public LocalizationDictionary {
public:
    static constexpr std::string_view MENU_ALIGNMENT_LEFT = "menuAlignmentLeft";
    static constexpr std::string_view MENU_ALIGNMENT_CENTER = "menuAlignmentCenter";
    static constexpr std::string_view CASE_UP = "caseUp";
    static constexpr std::string_view CASE_LOW = "caseLow";
    static constexpr std::string_view CASE_NO = "caseNo";
    static constexpr std::string_view CASE_UP_FIRST_ALL = "caseUpFirstAll";
    static constexpr std::string_view CASE_UP_FIRST = "caseUpFirst";
    static constexpr int WIDTH_MARGIN = kWidthMargin;
    // Store and entry of the language choice.
    static constexpr const char* kStoreName = "localization";
    static constexpr const char* kStoreKey = "loc";

    // Called after every change of language.
    std::function<void()> changeLangEvent;

    // Both arguments belong to a language menu this game does not have; they have no effect.
    explicit LocalizationQuill(int flagColumnNum = 3, std::string_view alignment = MENU_ALIGNMENT_CENTER);
    ~LocalizationQuill() override;
    LocalizationQuill(const LocalizationQuill&) = delete;
    LocalizationQuill& operator=(const LocalizationQuill&) = delete;

    // Chooses the language (the stored choice, else the system language, else the first one) and
    // switches to it.
    void loadCookiesOrUseOSlangOrSetDefault();

    void lcTxt(const TextFieldPtr& tf, const std::string& key, int maxLine = 3, std::string_view toCase = CASE_NO);
    // Writes the key's text into the field, fitted, and registers the field. A registered field keeps
    // the parameters of its first registration.
    void locText(const TextFieldPtr& tf, const std::string& key, int maxLine = 3, bool setY = true,
                 std::string_view toCase = CASE_NO, bool toCenter = true);
    // Writes a given text into the field, shrunk from `size` (-1: the field's own size) until it fits
    // in `maxLine` lines, and registers the field.
    void writeInArea(const TextFieldPtr& tf, const std::string& text, int maxLine = 1, int size = -1,
                     bool toCenter = true, bool setY = true, bool fromLoc = false);
    // Rewrites every registered field (after a change of language).
    void redrawTextFieldsText();
    // Refits every field registered through writeInArea.
    void redrawAreas();
    void removeTextFieldFromRedrawList(const TextFieldPtr& tf);
    // Rewrites every registered field each n seconds at `fps` frames per second.
    void redrawEveryNseconds(double n, int fps = 30);
    // Button behaviour for a clip: hand cursor, frame 2 under the pointer, frame 1 otherwise.
    void mcToBtn(const std::shared_ptr<platform::MovieClip>& mc);
    // The language menu: this game has none.
    std::shared_ptr<platform::MovieClip> mcComboBox() const { return nullptr; }

    const std::vector<LocLanguage>& languages() const { return _arrLang; }
    // Whether the current language is written right to left.
    bool rightToLeft() const { return langNow() && langNow()->rightToLeft; }
    // The current language, or nullptr before the first choice.
    const LocLanguage* langNow() const { return _langNow < 0 ? nullptr : &_arrLang[static_cast<std::size_t>(_langNow)]; }
    // Font-size correction of a language code.
    int sizeAdditive(const std::string& shortCode) const;
    // What the fits have measured, kept for fitting the same texts again.
    FitMeasures& fitMeasures() { return _fitMeasures; }

    // A case mode applied to a text; `locale` picks language-specific rules (Turkish dotted I).
    static std::string applyCase(std::string_view text, std::string_view toCase, std::string_view locale = {});

protected:
    // Reads an embedded dictionary file and appends the language.
    void addLanguage(const std::string& file, std::string iconLabel, std::string shortCode, std::string longName,
                     std::string tag = {}, bool rightToLeft = false);
    // Makes a language current: stores its code, loads its texts, makes its tag the application's
    // language (what services are asked in), rewrites every registered field.
    void changeLang(std::size_t index);

private:
    struct LocParams {
        std::string key;
        double centerY = 0;
        int maxLine = 3;
        std::string toCase;
        int size = 0;
        bool toCenter = true;
    };
    struct AreaParams {
        std::string text;
        double centerY = 0;
        int maxLine = 1;
        int size = 0;
        bool toCenter = true;
    };
    struct Stacked {
        long long elapsed = 0, period = 0, remaining = 0;
    };
    using FieldKey = std::weak_ptr<platform::TextField>;
    using FieldLess = std::owner_less<FieldKey>;

    void centre(platform::TextField& tf, double centerY) const;
    void frameStep();
    std::string caseLocale() const;

    std::vector<LocLanguage> _arrLang;
    long _langNow = -1;
    std::map<std::string, int> _langSizeAdditive;
    std::vector<FieldKey> _redrawList;
    std::map<FieldKey, LocParams, FieldLess> _redrawListParam;
    std::vector<FieldKey> _redrawListAreas;
    std::map<FieldKey, AreaParams, FieldLess> _redrawListParamAreas;
    std::map<std::string, Stacked> _redrawStack;
    std::vector<std::weak_ptr<platform::MovieClip>> _buttons;
    FitMeasures _fitMeasures;
    platform::Runtime* _runtime = nullptr;
    platform::Runtime::HookId _frameHook = 0;
};

}  // namespace localization
