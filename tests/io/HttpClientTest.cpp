#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <StandIn.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "IoTestSupport.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Query.h"

using namespace platform;
using iotest::pumpFor;
using iotest::pumpUntil;

namespace {

class HttpClientTest : public iotest::StandInSuite {
protected:
    standin::StandIn& service() { return *service_; }
    // The base ends in a slash, so rest starts without one: "consent.php?" gives the path
    // /consent/consent.php?.
    std::string consent(const std::string& rest) { return service_->consentBase() + rest; }
    std::string promo(const std::string& rest) { return service_->promoBase() + rest; }

    // Records what a request raised.
    struct Outcome {
        // Counters rather than flags, so that an event raised twice, or a completion followed by
        // an error, shows in the numbers.
        int completes = 0;
        int errors = 0;
        // Stays -1 until an event arrives. An error without any HTTP answer sets it to 0, so the
        // two cases can be told apart.
        int status = -1;
        std::string text;
        std::size_t bytes = 0;
        std::string errorText;
        std::string cause;
        bool done() const { return completes + errors > 0; }
    };
    // Both listeners share ownership of the Outcome, so it outlives the test's own pointer if the
    // request is still held elsewhere. Attaching them after the request has started loses nothing,
    // because events wait for a frame.
    std::shared_ptr<Outcome> watch(const std::shared_ptr<HttpRequest>& req) {
        auto o = std::make_shared<Outcome>();
        req->then(
            [o](HttpEvent& e) {
                ++o->completes;
                o->status = e.status;
                o->text = e.text();
                o->bytes = e.bytes().size();
            },
            [o](HttpErrorEvent& e) {
                ++o->errors;
                o->status = e.status;
                o->errorText = e.text;
                o->cause = e.cause;
            });
        return o;
    }

    Context ctx;
};


TEST_F(HttpClientTest, TextArrivesOnTheMainThreadDuringAFrame) {
    std::string url = consent("consent.php?") + Query().add("application_id", "com.marlowby.cosyrooms").add("os", "LNX").str();
    auto req = HttpClient::get(url);
    auto o = watch(req);
    EXPECT_TRUE(req->pending());
    // However long the answer has been waiting, it is delivered only by a frame.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(o->done());
    auto mainThread = std::this_thread::get_id();
    // A default thread id equals no running thread, so the comparison below also fails if the
    // listener is never called.
    std::thread::id deliveredOn;
    // A second listener next to the one from watch; one completion reaches both.
    req->addEventListener(Event::COMPLETE, [&](Event&) { deliveredOn = std::this_thread::get_id(); });
    ASSERT_TRUE(pumpUntil(ctx, [&] { return o->done(); }));
    EXPECT_EQ(deliveredOn, mainThread);
    EXPECT_EQ(o->completes, 1);
    EXPECT_EQ(o->status, 200);
    EXPECT_EQ(req->state(), HttpRequest::State::Complete);
    EXPECT_EQ(o->text, iotest::standInData("consent/scripts/com.marlowby.cosyrooms.txt"));
    // Header names match in any case: this lookup is in lower case, the picture test below asks
    // for "Content-Type".
    EXPECT_EQ(req->header("content-type"), "text/plain; charset=utf-8");
    // The stand-in saw the consent service's wire form, leading "&" included.
    auto log = service().log("consent/script");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["target"], "/consent/consent.php?&application_id=com.marlowby.cosyrooms&os=LNX");
    EXPECT_EQ(HttpClient::current().pendingCount(), 0u);
}

TEST_F(HttpClientTest, PictureBytesArriveWhole) {
    auto req = HttpClient::get(promo("images/uploads/icon-sunny-farm.png"), HttpKind::Picture);
    auto o = watch(req);
    ASSERT_TRUE(pumpUntil(ctx, [&] { return o->done(); }));
    ASSERT_EQ(o->completes, 1);
    std::string file = iotest::standInData("promo/images/uploads/icon-sunny-farm.png");
    // The sizes must agree before the comparison below, which takes its length from the file alone
    // and would otherwise read past the end of a shorter answer.
    ASSERT_EQ(req->bytes().size(), file.size());
    // A char may be signed while the request's bytes are not. The first byte of a PNG, 0x89, would
    // be -119 on one side and 137 on the other, so it is cast before comparing.
    EXPECT_TRUE(std::equal(file.begin(), file.end(), req->bytes().begin(),
                           [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }));
    EXPECT_EQ(req->header("Content-Type"), "image/png");
}

TEST_F(HttpClientTest, FormPostCarriesItsBody) {
    // form() joins the pairs without the leading "&" that str() puts in front, as the logged body
    // below shows. The device id "null" is sent as plain text.
    std::string body = Query().add("id_game", 11).add("device_id", "null").add("creative_id", 201).add("master_id", 4711).form();
    auto req = HttpClient::postForm(promo("index.php?r=sendData/click"), body);
    auto o = watch(req);
    ASSERT_TRUE(pumpUntil(ctx, [&] { return o->done(); }));
    EXPECT_EQ(o->completes, 1);
    EXPECT_EQ(Json::parse(o->text)["result"], "ok");
    auto log = service().log("promo/sendData/click");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["method"], "POST");
    EXPECT_EQ(log[0]["body"], "id_game=11&device_id=null&creative_id=201&master_id=4711");
    EXPECT_EQ(log[0]["contentType"], "application/x-www-form-urlencoded");
    EXPECT_EQ(log[0]["form"][3], Json::array({"master_id", "4711"}));
}

TEST_F(HttpClientTest, EncodedValuesReachTheServerUnchanged) {
    // The safe-form change: what the server decodes equals what the plain form meant.
    std::string list = "101_11,102_12,103_13";
    // The query is already open after "?r=", so the leading "&" from str() continues it.
    // Unencoded, the "&" in "a b&c=d" would end device_id at "a b" and start a new pair c=d.
    std::string url = promo("index.php?r=sendData/moreappsImpression") +
                      Query().add("id_campaigns", list).add("master_id", 4711).add("device_id", "a b&c=d").str();
    auto o = watch(HttpClient::get(url));
    ASSERT_TRUE(pumpUntil(ctx, [&] { return o->done(); }));
    auto log = service().log("promo/sendData/moreappsImpression");
    ASSERT_EQ(log.size(), 1u);
    // The route written into the address comes first, so the three added pairs follow at 1 to 3 in
    // the order they were added.
    EXPECT_EQ(log[0]["query"][0], Json::array({"r", "sendData/moreappsImpression"}));
    EXPECT_EQ(log[0]["query"][1], Json::array({"id_campaigns", list}));
    EXPECT_EQ(log[0]["query"][2], Json::array({"master_id", "4711"}));
    EXPECT_EQ(log[0]["query"][3], Json::array({"device_id", "a b&c=d"}));
}

TEST_F(HttpClientTest, HttpErrorStatusIsAnIoError) {
    auto o = watch(HttpClient::get(promo("index.php?r=no/such/route")));
    ASSERT_TRUE(pumpUntil(ctx, [&] { return o->done(); }));
    EXPECT_EQ(o->errors, 1);
    EXPECT_EQ(o->completes, 0);
    // The server did answer, so the error event carries its status; compare the 0 of a closed or
    // refused connection.
    EXPECT_EQ(o->status, 404);
    EXPECT_EQ(o->cause, "HTTP 404");
    // The error text wraps the full address and puts the cause in brackets after it.
    EXPECT_EQ(o->errorText, "HTTP request failed: " + promo("index.php?r=no/such/route") + " (HTTP 404)");

    service().fault("promo/getAuth/index", "status", "500");
    auto req = HttpClient::get(promo("index.php?r=getAuth/index&key=k"));
    auto o2 = watch(req);
    ASSERT_TRUE(pumpUntil(ctx, [&] { return o2->done(); }));
    EXPECT_EQ(o2->errors, 1);
    EXPECT_EQ(o2->status, 500);
    // The request itself ends as Failed and keeps no text, whatever body came with the 500.
    EXPECT_EQ(req->state(), HttpRequest::State::Failed);
    EXPECT_TRUE(req->text().empty()) << "an error page is no answer";
}

TEST_F(HttpClientTest, ClosedConnectionIsAnIoError) {
    service().fault("consent/*", "close");
    auto o = watch(HttpClient::get(consent("privacy.mobile.html?application_id=x&os=LNX")));
    ASSERT_TRUE(pumpUntil(ctx, [&] { return o->done(); }));
    EXPECT_EQ(o->errors, 1);
    // No status was received, so it is 0. The cause only has to say something; its wording is not
    // fixed here.
    EXPECT_EQ(o->status, 0);
    EXPECT_FALSE(o->cause.empty());
}

TEST_F(HttpClientTest, MalformedAnswerStillCompletes) {
    service().fault("promo/campaign/view", "malformed");
    auto o = watch(HttpClient::get(promo("index.php?r=campaign/view&key=k&installed_games=null&age=-1")));
    ASSERT_TRUE(pumpUntil(ctx, [&] { return o->done(); }));
    // The client does not judge the content: broken JSON with a good status is a completion, and
    // callers have to check what they parse.
    ASSERT_EQ(o->completes, 1);
    // With false as the last argument the parser returns a discarded value instead of throwing.
    EXPECT_TRUE(Json::parse(o->text, nullptr, false).is_discarded());
    // Takes the place of the first fault, which had no count. With a count of 1 it covers the next
    // request, and the one after that gets the proper answer again.
    service().fault("promo/campaign/view", "malformed", "<html>oops</html>", 1);
    auto o2 = watch(HttpClient::get(promo("index.php?r=campaign/view")));
    ASSERT_TRUE(pumpUntil(ctx, [&] { return o2->done(); }));
    EXPECT_EQ(o2->text, "<html>oops</html>");
    auto o3 = watch(HttpClient::get(promo("index.php?r=campaign/view")));
    ASSERT_TRUE(pumpUntil(ctx, [&] { return o3->done(); }));
    EXPECT_FALSE(Json::parse(o3->text, nullptr, false).is_discarded()) << "count=1 applied once";
}

TEST_F(HttpClientTest, RefusedConnectionIsAnIoError) {
    // A port that nothing listens on: bind one, note it, close it.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0 and the system picks a free one when binding; getsockname then
    // tells which, in network byte order.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    int port = ntohs(addr.sin_port);
    close(fd);
    auto o = watch(HttpClient::get("http://127.0.0.1:" + std::to_string(port) + "/consent/consent.php"));
    ASSERT_TRUE(pumpUntil(ctx, [&] { return o->done(); }));
    EXPECT_EQ(o->errors, 1);
    EXPECT_EQ(o->status, 0);
    // The cause is compared word for word, and OfflineConsent in the shell tests raises the same
    // text.
    EXPECT_EQ(o->cause, "Couldn't connect to server");
}

TEST_F(HttpClientTest, AbortStopsEveryEvent) {
    service().fault("consent/script", "delay", "500");
    auto req = HttpClient::get(consent("consent.php?&application_id=x&os=LNX"));
    auto o = watch(req);
    // Waits until the server has logged the request, so that the abort meets one already under
    // way. The 500 ms delay keeps its answer from arriving first.
    ASSERT_TRUE(pumpUntil(ctx, [&] { return service().log("consent/script").size() == 1; }));
    req->abort();
    // The abort takes effect inside the call: the state and the pending count change without
    // another frame.
    EXPECT_EQ(req->state(), HttpRequest::State::Aborted);
    EXPECT_EQ(HttpClient::current().pendingCount(), 0u);
    pumpFor(ctx, 700);  // past the time the answer would have come
    EXPECT_FALSE(o->done());
    req->abort();  // again: nothing
    EXPECT_EQ(req->state(), HttpRequest::State::Aborted);
}

TEST_F(HttpClientTest, AbortAfterCompletionChangesNothing) {
    auto req = HttpClient::get(consent("cookie.privacy.php"));
    auto o = watch(req);
    ASSERT_TRUE(pumpUntil(ctx, [&] { return o->done(); }));
    req->abort();
    // Complete is a final state. A late abort neither renames it nor drops the text, which is
    // still parsed below.
    EXPECT_EQ(req->state(), HttpRequest::State::Complete);
    EXPECT_EQ(Json::parse(req->text())["learn_more_link"], service().origin() + "/consent/privacy.mobile.html");
}

TEST_F(HttpClientTest, TotalTimeOutIsAnIoError) {
    HttpLimits limits;
    // Well below the 2000 ms delay, so the client gives up while the server is still holding the
    // answer. The other limits keep their defaults, and the fixture's context is new for each
    // test, so this one does not carry over.
    limits.totalTimeoutMs = 300;
    HttpClient::current().setLimits(limits);
    service().fault("promo/getAuth/index", "delay", "2000");
    auto o = watch(HttpClient::get(promo("index.php?r=getAuth/index")));
    ASSERT_TRUE(pumpUntil(ctx, [&] { return o->done(); }));
    EXPECT_EQ(o->errors, 1);
    EXPECT_EQ(o->cause, "Timeout was reached");
}

TEST_F(HttpClientTest, DefaultLimitsAreTheAgreedOnes) {
    // Read from a client whose limits nobody has set. The byte caps come to 1048576 for text and
    // 8388608 for pictures; a changed default has to be changed here as well.
    HttpLimits l = HttpClient::current().limits();
    EXPECT_EQ(l.connectTimeoutMs, 10000);
    EXPECT_EQ(l.totalTimeoutMs, 30000);
    EXPECT_EQ(l.maxTextBytes, 1024u * 1024u);
    EXPECT_EQ(l.maxPictureBytes, 8u * 1024u * 1024u);
    EXPECT_EQ(l.maxRedirects, 5);
}

TEST_F(HttpClientTest, AnswersOverTheSizeCapAreRefused) {
    HttpLimits limits;
    limits.maxTextBytes = 100;
    // The icon is refused under this cap and accepted at the end of the test under the default
    // one.
    limits.maxPictureBytes = 1000;
    HttpClient::current().setLimits(limits);
    auto text = watch(HttpClient::get(consent("privacy.mobile.html")));
    auto pic = watch(HttpClient::get(promo("images/uploads/icon-sunny-farm.png"), HttpKind::Picture));
    auto small = watch(HttpClient::get(consent("consent.php?int_callback=1")));  // "ok\n"
    // All three are in flight together, so the two refusals must not disturb the small answer.
    ASSERT_TRUE(pumpUntil(ctx, [&] { return text->done() && pic->done() && small->done(); }));
    EXPECT_EQ(text->errors, 1);
    EXPECT_EQ(text->cause, "answer too large");
    EXPECT_EQ(pic->errors, 1);
    EXPECT_EQ(pic->cause, "answer too large");
    EXPECT_EQ(small->completes, 1);
    EXPECT_EQ(small->text, "ok\n");
    // The cap counts the decoded body, whatever came over the wire (a compressed answer this short
    // is longer than its text): exactly the cap is taken, one byte more is refused.
    for (std::size_t cap : {3, 2}) {
        limits.maxTextBytes = cap;
        // Set before the request is started. "ok\n" is three bytes, so it completes at cap 3 and
        // is refused at cap 2.
        HttpClient::current().setLimits(limits);
        auto o = watch(HttpClient::get(consent("consent.php?int_callback=1")));
        ASSERT_TRUE(pumpUntil(ctx, [&] { return o->done(); }));
        EXPECT_EQ(o->completes, cap == 3 ? 1 : 0) << "cap " << cap;
        // On completion the cause keeps its empty starting value, since the error listener alone
        // fills it.
        EXPECT_EQ(o->cause, cap == 3 ? "" : "answer too large") << "cap " << cap;
    }
    // The picture cap applies to pictures: the same icon as text is refused at 100 bytes, as a
    // picture with the default caps it passes.
    HttpClient::current().setLimits(HttpLimits{});
    auto pic2 = watch(HttpClient::get(promo("images/uploads/icon-sunny-farm.png"), HttpKind::Picture));
    ASSERT_TRUE(pumpUntil(ctx, [&] { return pic2->done(); }));
    EXPECT_EQ(pic2->completes, 1);
}

// Picture answers together are held to the picture budget: one that would go beyond it fails, and
// the bytes in flight are given back as transfers end. Texts are not counted.
TEST_F(HttpClientTest, PictureAnswersTogetherStayWithinThePictureBudget) {
    auto icon = promo("images/uploads/icon-sunny-farm.png");
    auto probe = watch(HttpClient::get(icon, HttpKind::Picture));
    ASSERT_TRUE(pumpUntil(ctx, [&] { return probe->done(); }));
    std::size_t size = probe->bytes;
    ASSERT_GT(size, 1000u);
    struct Case {
        std::size_t budget;
        bool arrives;
    } cases[] = {{size, true}, {size - 1, false}};
    for (auto c : cases) {
        HttpLimits limits;
        limits.pictureBudgetBytes = c.budget;
        HttpClient::current().setLimits(limits);
        auto pic = watch(HttpClient::get(icon, HttpKind::Picture));
        auto text = watch(HttpClient::get(consent("privacy.mobile.html")));  // larger than the budget
        ASSERT_TRUE(pumpUntil(ctx, [&] { return pic->done() && text->done(); }));
        EXPECT_EQ(pic->completes, c.arrives ? 1 : 0) << c.budget;
        EXPECT_EQ(pic->cause, c.arrives ? "" : "picture budget spent") << c.budget;
        EXPECT_EQ(text->completes, 1);
        EXPECT_EQ(HttpClient::current().pictureBytesInFlight(), 0u);
    }
}

TEST_F(HttpClientTest, AtMostFiveRedirectsAreFollowed) {
    // The parameter n is the number of redirects before the target, which is percent-encoded: %2F
    // stands for a slash. Five is exactly the default maxRedirects, six is one too many.
    auto five = HttpClient::get(service().origin() + "/__redirect?n=5&to=%2Fconsent%2Fcookie.privacy.php");
    auto o5 = watch(five);
    auto six = watch(HttpClient::get(service().origin() + "/__redirect?n=6&to=%2Fconsent%2Fcookie.privacy.php"));
    ASSERT_TRUE(pumpUntil(ctx, [&] { return o5->done() && six->done(); }));
    EXPECT_EQ(o5->completes, 1);
    // finalUrl is the address that gave the answer after the last redirect, not the one asked for.
    EXPECT_EQ(five->finalUrl(), service().origin() + "/consent/cookie.privacy.php");
    EXPECT_EQ(six->errors, 1);
    EXPECT_NE(six->cause.find("redirect"), std::string::npos) << six->cause;
}

TEST_F(HttpClientTest, OnlyHttpAndHttpsAreSpoken) {
    auto toFile = watch(HttpClient::get(service().origin() + "/__redirect?n=1&to=file%3A%2F%2F%2Fetc%2Fhostname"));
    auto ftp = watch(HttpClient::get("ftp://127.0.0.1/x"));
    auto file = watch(HttpClient::get("file:///etc/hostname"));
    auto junk = watch(HttpClient::get("not an address"));
    // Failures are never raised inside the call that starts the request.
    EXPECT_FALSE(ftp->done() || file->done() || junk->done());
    ASSERT_TRUE(pumpUntil(ctx, [&] { return toFile->done() && ftp->done() && file->done() && junk->done(); }));
    EXPECT_EQ(toFile->errors, 1);
    EXPECT_EQ(ftp->errors, 1);
    EXPECT_EQ(file->errors, 1);
    EXPECT_EQ(junk->errors, 1);
    EXPECT_TRUE(toFile->text.empty());
}

TEST_F(HttpClientTest, HttpsToAPlainServerFails) {
    auto o = watch(HttpClient::get("https://127.0.0.1:" + std::to_string(service().port()) + "/__health"));
    ASSERT_TRUE(pumpUntil(ctx, [&] { return o->done(); }));
    EXPECT_EQ(o->errors, 1);
}

// A server whose certificate nothing vouches for is refused: the stand-in speaks HTTPS with a
// self-signed certificate for 127.0.0.1 made for this test.
TEST_F(HttpClientTest, UnverifiableCertificatesAreRefused) {
    std::string templ = (std::filesystem::temp_directory_path() / "io-tls-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so the string has to be writable and the
    // path is taken from it afterwards.
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    std::filesystem::path dir = templ;
    std::string cert = (dir / "cert.pem").string(), key = (dir / "key.pem").string();
    std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                       "-addext subjectAltName=IP:127.0.0.1 -keyout " + key + " -out " + cert + " >/dev/null 2>&1";
    // Any failure of the command ends in a skip, a missing program as much as an unknown option.
    // GTEST_SKIP leaves the function, so the folder has to go first.
    if (std::system(make.c_str()) != 0) {
        std::filesystem::remove_all(dir);
        GTEST_SKIP() << "openssl cannot make a test certificate here";
    }
    {
        // Lives in a block of its own, so that it has ended before its certificate and key files
        // are removed.
        standin::StandIn tls({"--tls-cert", cert, "--tls-key", key});
        auto o = watch(HttpClient::get("https://127.0.0.1:" + std::to_string(tls.port()) + "/consent/cookie.privacy.php"));
        ASSERT_TRUE(pumpUntil(ctx, [&] { return o->done(); }));
        EXPECT_EQ(o->errors, 1);
        // This is libcurl's wording for a failed certificate check, which tells it apart from a
        // connection that failed for another reason.
        EXPECT_EQ(o->cause, "SSL peer certificate or SSH remote key was not OK");
        EXPECT_TRUE(o->text.empty());
    }
    std::filesystem::remove_all(dir);
}

TEST_F(HttpClientTest, ADroppedRequestStillCompletes) {
    int completes = 0;
    // No handle is kept here, so the request must be held by the client while it is in flight. The
    // pending count of 0 below shows that it is let go after delivery.
    HttpClient::get(consent("cookie.privacy.php"))->then([&](HttpEvent& e) {
        ++completes;
        EXPECT_TRUE(Json::parse(e.text()).contains("ans"));
    });
    ASSERT_TRUE(pumpUntil(ctx, [&] { return completes == 1; }));
    EXPECT_EQ(HttpClient::current().pendingCount(), 0u);
}

TEST_F(HttpClientTest, ListenersMayStartAndAbortRequests) {
    // Long enough that slow is still waiting when the first answer comes and its listener aborts
    // it.
    service().fault("promo/campaign/view", "delay", "3000");
    auto slow = HttpClient::get(promo("index.php?r=campaign/view"));
    auto slowOutcome = watch(slow);
    // Empty until the listener has run, which is why the pump condition tests the pointer before
    // asking whether it is done.
    std::shared_ptr<Outcome> second;
    auto first = HttpClient::get(consent("cookie.privacy.php"));
    // One request is dropped and another added while the client is delivering an event, so its
    // delivery must cope with its set of requests changing underneath it.
    first->then([&](HttpEvent&) {
        slow->abort();
        second = watch(HttpClient::get(promo("index.php?r=campaign/viewMoreapps")));
    });
    ASSERT_TRUE(pumpUntil(ctx, [&] { return second && second->done(); }));
    EXPECT_EQ(second->completes, 1);
    EXPECT_EQ(Json::parse(second->text)["total"], 12);
    pumpFor(ctx, 100);
    EXPECT_FALSE(slowOutcome->done());
    EXPECT_EQ(slow->state(), HttpRequest::State::Aborted);
}

TEST_F(HttpClientTest, ManyRequestsAtOnce) {
    // Twenty requests to one route, told apart by n from 0 to 19. One completion for each outcome
    // and 20 log entries together show that none was lost or sent twice.
    std::vector<std::shared_ptr<Outcome>> outcomes;
    for (int i = 0; i < 20; ++i)
        outcomes.push_back(watch(HttpClient::get(promo("index.php?r=sendData/impression") + Query().add("n", i).str())));
    ASSERT_TRUE(pumpUntil(ctx, [&] {
        return std::all_of(outcomes.begin(), outcomes.end(), [](auto& o) { return o->done(); });
    }));
    for (auto& o : outcomes) EXPECT_EQ(o->completes, 1);
    EXPECT_EQ(service().log("promo/sendData/impression").size(), 20u);
}

TEST_F(HttpClientTest, EndingTheContextAbortsWhatIsInFlight) {
    service().fault("consent/script", "delay", "400");
    // Declared outside the block so that the request and its outcome can still be examined once
    // the inner context has gone.
    std::shared_ptr<HttpRequest> req;
    std::shared_ptr<Outcome> o;
    {
        Context inner;
        req = HttpClient::get(consent("consent.php?&application_id=x&os=LNX"));
        o = watch(req);
        // One frame gets the request going; the answer is still held back by the 400 ms delay when
        // the block ends.
        inner.runtime().advanceFrame();
    }
    EXPECT_EQ(req->state(), HttpRequest::State::Aborted);
    req->abort();  // safe after its client is gone
    // Pumps the outer context past the 400 ms, so that an answer delivered late would be noticed.
    pumpFor(ctx, 600);
    EXPECT_FALSE(o->done());
}

TEST_F(HttpClientTest, EachContextHasItsOwnClient) {
    HttpClient* outer = &HttpClient::current();
    {
        Context inner;
        EXPECT_NE(&HttpClient::current(), outer);
        auto o = watch(HttpClient::get(consent("cookie.privacy.php")));
        // The request belongs to the inner context's client, so it is the inner context whose
        // frames are pumped, not ctx.
        ASSERT_TRUE(pumpUntil(inner, [&] { return o->done(); }));
        EXPECT_EQ(o->completes, 1);
    }
    // The outer client is the same object as before, so requests started from here on use it
    // again.
    EXPECT_EQ(&HttpClient::current(), outer);
}

}  // namespace

// On a virtual clock frames take no time: a loop that waits for outside work before each frame
// (as the headless host does) sees a slow answer after as many frames as it takes in real time.
TEST_F(HttpClientTest, FramesThatWaitForOutsideWorkSeeADelayedAnswerInRealTimeFrames) {
    service().fault("consent/script", "delay", "300");
    auto o = watch(HttpClient::get(consent("consent.php?&application_id=x&os=LNX")));
    Runtime& rt = ctx.runtime();
    int frames = 0;
    // The bound ends the loop if no answer comes: 150 frames of about 33 ms are roughly five
    // seconds.
    while (!o->done() && frames < 150) {
        // Waits at most one frame interval of real time, cut to whole milliseconds: 33 at 30
        // frames a second. It has to come before the frame, so that work that has just arrived is
        // delivered by that frame.
        rt.waitForOutsideWork(static_cast<int>(rt.frameIntervalMs()));
        ctx.runFrames();
        ++frames;
    }
    EXPECT_EQ(o->completes, 1);
    EXPECT_GE(frames, 5);    // 300 ms is about 9 frames at 30 a second
    EXPECT_LT(frames, 100);  // without the wait the loop runs 150 frames in a moment and gives up
    EXPECT_FALSE(rt.waitForOutsideWork(1000));  // nothing in flight any more: returns at once
}
