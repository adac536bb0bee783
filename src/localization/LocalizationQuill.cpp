#include "localization/LocalizationQuill.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/display/MovieClip.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/TextField.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/text/Unicode.h"

namespace localization {

namespace {

// Horizontal over vertical on-screen scale of a field, from its full transform to the stage.
double screenAspect(const platform::DisplayObject& d) {
    const platform::Matrix m = d.concatenatedMatrix();
    const double sx = std::hypot(m.a, m.b);
    const double sy = std::hypot(m.c, m.d);
    return sy == 0 ? 1 : sx / sy;
}

int clampLines(int maxLine) { return std::clamp(maxLine, 1, 999); }

// Registries compare fields by object, so an expired entry never matches a live field.
template <class Key>
bool same(const Key& a, const Key& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}
template <class List, class Key>
bool holds(const List& list, const Key& id) {
    return std::any_of(list.begin(), list.end(), [&](const Key& k) { return same(k, id); });
}

// The language part of a code ("zh-CN" -> "ZH"); empty unless it is two letters, so that a
// three-letter language such as "fil" never picks the language whose code it begins with.
std::string languageCode(std::string_view code) {
    code = code.substr(0, code.find_first_of("-_"));
    if (code.size() != 2) return {};
    std::string out(code);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

LocalizationQuill::LocalizationQuill(int /*flagColumnNum*/, std::string_view /*alignment*/) {
    platform::log("[LocalizationQuill v1.73]");
    _langSizeAdditive = {{"SV", -2}, {"FR", -1}, {"PL", -1}};
    if (platform::Runtime::exists()) {
        _runtime = &platform::Runtime::current();
        _frameHook = _runtime->addFrameHook([this] { frameStep(); });
    }
}

LocalizationQuill::~LocalizationQuill() {
    if (_frameHook && platform::Runtime::alive(_runtime)) _runtime->removeFrameHook(_frameHook);
}

int LocalizationQuill::sizeAdditive(const std::string& shortCode) const {
    const auto it = _langSizeAdditive.find(shortCode);
    return it == _langSizeAdditive.end() ? 0 : it->second;
}

void LocalizationQuill::addLanguage(const std::string& file, std::string iconLabel, std::string shortCode,
                                    std::string longName, std::string tag, bool rightToLeft) {
    _arrLang.push_back({readEmbeddedFile(file), std::move(iconLabel), std::move(shortCode), std::move(longName),
                        std::move(tag), rightToLeft});
}

void LocalizationQuill::loadCookiesOrUseOSlangOrSetDefault() {
    if (_arrLang.empty()) return;
    std::string code;
    const auto stored = platform::KeyValueStore::open(kStoreName).get(kStoreKey);
    if (stored && stored->is_string() && !stored->get<std::string>().empty())
        code = stored->get<std::string>();
    else
        code = platform::Context::current().app().device.systemLanguage;
    code = languageCode(code);

    // From the last entry: "EN" picks the UK file and "AR" Arabic, never the Argentinian file.
    std::size_t chosen = 0;
    for (std::size_t i = _arrLang.size(); i-- > 0;) {
        if (!code.empty() && _arrLang[i].shortCode == code) {
            chosen = i;
            break;
        }
    }
    changeLang(chosen);
}

void LocalizationQuill::changeLang(std::size_t index) {
    _langNow = static_cast<long>(index);
    auto& store = platform::KeyValueStore::open(kStoreName);
    store.set(kStoreKey, _arrLang[index].shortCode);
    store.flush();
    if (!_arrLang[index].tag.empty()) platform::Context::current().app().language = _arrLang[index].tag;
    parseAndFillDic(_arrLang[index].strFile);
    redrawTextFieldsText();
    if (changeLangEvent) changeLangEvent();
}

std::string LocalizationQuill::caseLocale() const {
    const LocLanguage* lang = langNow();
    return lang ? platform::text::toLower(lang->shortCode) : std::string();
}

std::string LocalizationQuill::applyCase(std::string_view text, std::string_view toCase, std::string_view locale) {
    namespace t = platform::text;
    if (toCase == CASE_UP) return t::toUpper(text, locale);
    if (toCase == CASE_LOW) return t::toLower(text, locale);
    const bool all = toCase == CASE_UP_FIRST_ALL;
    if (!all && toCase != CASE_UP_FIRST) return std::string(text);

    std::string out;
    bool upperNext = true;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t next = t::nextCodePoint(text, i);
        const std::string_view ch = text.substr(i, next - i);
        const bool space = ch == " ";
        if (upperNext && (all || !space)) {
            out += t::toUpper(ch, locale);
            upperNext = false;
        } else {
            out += ch;
        }
        if (all && space) upperNext = true;
        i = next;
    }
    return out;
}

void LocalizationQuill::lcTxt(const TextFieldPtr& tf, const std::string& key, int maxLine, std::string_view toCase) {
    locText(tf, key, maxLine, true, toCase, true);
}

void LocalizationQuill::locText(const TextFieldPtr& tf, const std::string& key, int maxLine, bool setY,
                                std::string_view toCase, bool toCenter) {
    if (!tf || !langNow()) return;
    int size = static_cast<int>(tf->getTextFormat().size.value_or(12)) + 1;
    const FieldKey id = tf;
    if (!holds(_redrawList, id))
        _redrawList.push_back(id);
    else
        setY = false;

    // A field first written without setY is registered with its arguments all the same: without
    // them a change of language would rewrite it from an empty key.
    const auto stored = _redrawListParam.find(id);
    LocParams p;
    if (setY || stored == _redrawListParam.end()) {
        p = {key, tf->y() + tf->height() / 2, clampLines(maxLine), std::string(toCase), size, toCenter};
        _redrawListParam[id] = p;
    } else {
        p = stored->second;
    }

    const auto found = getTxt(p.key);
    std::string text = found && !found->empty() ? *found : "!!!" + p.key + "!!!";
    text = applyCase(text, p.toCase, caseLocale());
    writeInArea(tf, text, p.maxLine, p.size, false, false, true);
    if (p.toCenter) centre(*tf, p.centerY);
}

void LocalizationQuill::centre(platform::TextField& tf, double centerY) const {
    // Text is drawn under its field's whole transform, so its measured height is in the field's own
    // units however the screen is stretched: a squeezed field centres as an upright one. (Scaling
    // by the squeeze moved the text off centre whenever a field was written while shown, as the
    // rows the more-games screen recycles are.)
    tf.setY(-2 + centerY - tf.textHeight() / 2);
}

void LocalizationQuill::writeInArea(const TextFieldPtr& tf, const std::string& rawText, int maxLine, int size,
                                    bool toCenter, bool setY, bool fromLoc) {
    if (!tf) return;
    std::size_t replaced = 0;
    const std::string text = platform::text::sanitizeUtf8(rawText, &replaced);
    if (replaced) platform::log(std::string(errMsg) + "invalid UTF-8 in a text to fit, replaced: " + text);

    platform::TextFormat format = tf->getTextFormat();
    format.bold = true;
    FitBox box{static_cast<int>(tf->width()), static_cast<int>(tf->height()), 1};
    double centerY = tf->y() + tf->height() / 2;

    const FieldKey id = tf;
    const bool listed = holds(_redrawListAreas, id);
    if (!listed && !fromLoc)
        _redrawListAreas.push_back(id);
    else
        setY = false;
    // A registered field written again keeps its first parameters but shows the new text, which a
    // later refit must use.
    if (listed && !fromLoc)
        if (const auto it = _redrawListParamAreas.find(id); it != _redrawListParamAreas.end()) it->second.text = text;

    int startSize = size == -1 ? static_cast<int>(format.size.value_or(12)) + 1 : size + 1;
    if (!setY) {
        if (const auto it = _redrawListParamAreas.find(id); it != _redrawListParamAreas.end()) {
            centerY = it->second.centerY;
            maxLine = it->second.maxLine;
            startSize = it->second.size;
            toCenter = it->second.toCenter;
        }
    }
    if (startSize < 0) startSize = 30;
    // Fields squeezed to 75 or 80 % of their height's scale measure their text a tenth wider.
    const long aspect = std::lround(screenAspect(*tf) * 100);
    box.widthFactor = aspect == 75 || aspect == 80 ? 1.1 : 1;

    const FitResult fit = fitText(*tf, format, text, clampLines(maxLine), startSize, box, FitMethod::Fast, &_fitMeasures);
    const int corrected = std::max(kMinFitSize, fit.size + (langNow() ? sizeAdditive(langNow()->shortCode) : 0));
    // A fitted text already carries the format at its size; a text given up on was set back unformatted.
    if (!fit.fitted || corrected != fit.size) {
        format.size = corrected;
        tf->setTextFormat(format);
    }

    // Likewise a field first written without setY keeps these, so that refits do not start from the
    // size of the last fit and shrink the text at every change of language.
    if (!fromLoc && (setY || !_redrawListParamAreas.contains(id)))
        _redrawListParamAreas[id] = {text, centerY, clampLines(maxLine), startSize, toCenter};
    if (toCenter) centre(*tf, centerY);
}

void LocalizationQuill::redrawTextFieldsText() {
    for (std::size_t i = _redrawList.size(); i-- > 0;) {
        const auto tf = _redrawList[i].lock();
        if (!tf) {
            _redrawListParam.erase(_redrawList[i]);
            _redrawList.erase(_redrawList.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        locText(tf, {}, 0, false);
    }
    redrawAreas();
}

void LocalizationQuill::redrawAreas() {
    for (std::size_t i = _redrawListAreas.size(); i-- > 0;) {
        const auto tf = _redrawListAreas[i].lock();
        if (!tf) {
            _redrawListParamAreas.erase(_redrawListAreas[i]);
            _redrawListAreas.erase(_redrawListAreas.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // The text as given, not the field's text with the breaks of its last fit.
        const auto it = _redrawListParamAreas.find(_redrawListAreas[i]);
        writeInArea(tf, it != _redrawListParamAreas.end() ? it->second.text : tf->text(), 0, -1);
    }
}

void LocalizationQuill::removeTextFieldFromRedrawList(const TextFieldPtr& tf) {
    const FieldKey id = tf;
    std::erase_if(_redrawListAreas, [&](const FieldKey& k) { return same(k, id); });
    _redrawListParamAreas.erase(id);
}

void LocalizationQuill::redrawEveryNseconds(double n, int fps) {
    const long long period = std::max(1LL, std::llround(n * fps));
    _redrawStack["RedrawEveryNSec"] = {0, period, 999999999};
}

void LocalizationQuill::frameStep() {
    for (auto it = _redrawStack.begin(); it != _redrawStack.end();) {
        Stacked& s = it->second;
        if (++s.elapsed >= s.period) {
            s.elapsed = 0;
            --s.remaining;
            redrawTextFieldsText();
        }
        it = s.remaining <= 0 ? _redrawStack.erase(it) : std::next(it);
    }
}

void LocalizationQuill::mcToBtn(const std::shared_ptr<platform::MovieClip>& mc) {
    if (!mc) return;
    std::erase_if(_buttons, [](const auto& w) { return w.expired(); });
    const std::weak_ptr<platform::MovieClip> id = mc;
    if (holds(_buttons, id)) return;
    _buttons.push_back(id);
    mc->buttonMode = true;
    mc->useHandCursor = true;
    mc->mouseChildren = false;
    // The clip owns these listeners, so they may hold it by plain pointer.
    platform::MovieClip* clip = mc.get();
    mc->addEventListener(platform::MouseEvent::MOUSE_OVER, [clip](platform::Event&) { clip->gotoAndStop(2); });
    mc->addEventListener(platform::MouseEvent::MOUSE_OUT, [clip](platform::Event&) { clip->gotoAndStop(1); });
}

}  // namespace localization
