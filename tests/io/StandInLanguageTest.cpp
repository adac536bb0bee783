// The stand-in answers in the language a request asks for (Accept-Language), and its request log
// records what each request asked for; the game's client asks in the application's language.
#include <gtest/gtest.h>

#include <StandIn.h>

#include <regex>
#include <string>
#include <vector>

#include "IoTestSupport.h"
#include "platform/core/Context.h"
#include "platform/core/Json.h"
#include "platform/net/HttpClient.h"

using platform::Json;

namespace {

class StandInLanguage : public iotest::StandInSuite {
protected:
    standin::StandIn& s() { return *service_; }
    // A GET with an Accept-Language header (none when empty).
    std::string get(const std::string& target, const std::string& language) {
        std::string req = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(s().port()) +
                          "\r\nConnection: close\r\n";
        if (!language.empty()) req += "Accept-Language: " + language + "\r\n";
        auto r = s().raw(req + "\r\n");
        EXPECT_EQ(r.status, 200) << target;
        return r.body;
    }
    std::string script(const std::string& app, const std::string& language) {
        return get("/consent/consent.php?&application_id=" + app + "&os=LNX", language);
    }
};

// The texts of a script's text values, and the script with those texts taken out.
std::vector<std::string> textsOf(const std::string& script) {
    static const std::regex value(R"((^|[^A-Za-z0-9_])text:'([^']*)')");
    std::vector<std::string> out;
    for (std::sregex_iterator it(script.begin(), script.end(), value), end; it != end; ++it) out.push_back((*it)[2]);
    return out;
}
std::string withoutTexts(const std::string& script) {
    static const std::regex value(R"((^|[^A-Za-z0-9_])text:'[^']*')");
    return std::regex_replace(script, value, "$1text:''");
}
std::vector<std::string> linkTags(const std::string& script) {
    static const std::regex tag(R"(<a\s[^>]*>)");
    std::vector<std::string> out;
    for (std::sregex_iterator it(script.begin(), script.end(), tag), end; it != end; ++it) out.push_back(it->str());
    return out;
}

// Each language's script is the English one with every text translated: the same popups,
// elements, variables and scripts, and the links' tags (what a press on them does) unchanged.
TEST_F(StandInLanguage, TheConsentScriptIsTheEnglishOneWithItsTextsTranslated) {
    for (const char* app : {"com.marlowby.cosyrooms", "another.app"}) {
        const std::string english = script(app, "");
        ASSERT_FALSE(textsOf(english).empty());
        EXPECT_EQ(script(app, "en-GB"), english);
        for (const char* lang : {"de", "fr", "es", "ar", "ja"}) {
            SCOPED_TRACE(std::string(app) + " " + lang);
            const std::string translated = script(app, lang);
            EXPECT_EQ(withoutTexts(translated), withoutTexts(english));
            EXPECT_EQ(linkTags(translated), linkTags(english));
            const auto from = textsOf(english), to = textsOf(translated);
            ASSERT_EQ(from.size(), to.size());
            for (std::size_t i = 0; i < from.size(); ++i) EXPECT_NE(to[i], from[i]) << "left in English";
        }
    }
}

TEST_F(StandInLanguage, TheHeaderChoosesTheLanguageByWeightAndEnglishAnswersTheRest) {
    struct Case {
        const char* header;
        const char* title;  // of the policy page
    } cases[] = {
        {"", "Privacy Policy"},
        {"de-AT", "Datenschutzerklärung"},
        {"fr", "Politique de confidentialité"},
        {"es-MX", "Política de privacidad"},
        {"ar", "سياسة الخصوصية"},
        {"ja-JP", "プライバシーポリシー"},
        {"ko, ja;q=0.8, en;q=0.5", "プライバシーポリシー"},  // the best-liked language the stand-in speaks
        {"en;q=0.4, fr;q=0.9", "Politique de confidentialité"},
        {"pt-BR", "Privacy Policy"},                        // not spoken: English
        {"*", "Privacy Policy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        const std::string page = get("/consent/privacy.mobile.html?application_id=com.marlowby.cosyrooms&os=LNX", c.header);
        EXPECT_NE(page.find(std::string("<font size=\"+10\">") + c.title + "</font>"), std::string::npos);
        EXPECT_GE(page.size(), 3000u);
        EXPECT_EQ(page.find("{{origin}}"), std::string::npos);
    }
}

TEST_F(StandInLanguage, TheLogRecordsTheHeaderOfEveryRequest) {
    s().clearLog();
    get("/promo/index.php?r=campaign/viewMoreapps&key=k", "ja");
    get("/ads/interstitial?unit=u", "");
    const Json log = s().log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0]["acceptLanguage"], "ja");
    EXPECT_TRUE(log[1]["acceptLanguage"].is_null());
}

// The game's client asks in the application's language, unless a request names its own.
TEST_F(StandInLanguage, TheClientAsksInTheApplicationsLanguage) {
    platform::Context ctx;
    s().clearLog();
    ctx.app().language = "ar";
    auto first = platform::HttpClient::get(s().consentBase() + "privacy.mobile.html?application_id=a&os=LNX");
    ASSERT_TRUE(iotest::pumpUntil(ctx, [&] { return !first->pending(); }));
    EXPECT_NE(first->text().find("سياسة الخصوصية"), std::string::npos);
    platform::HttpOptions own;
    own.url = s().promoBase() + "index.php?r=campaign/view";
    own.headers = {{"accept-language", "de"}};
    auto second = platform::HttpClient::send(own);
    ASSERT_TRUE(iotest::pumpUntil(ctx, [&] { return !second->pending(); }));
    const Json log = s().log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0]["acceptLanguage"], "ar");
    EXPECT_EQ(log[1]["acceptLanguage"], "de");
}

}  // namespace
